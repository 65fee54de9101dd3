/*
 * Checks that the chosen UI scale is applied, stored in a file and read back, and that bad values
 * fall back or are refused. The choice is held in static state and the file lies in a data
 * directory, so the fixture points that directory at a temporary folder. The tests compare the
 * stored percentage with the scale the UI system really uses.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/DataDirectory.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "services/UiScaleSetting.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

class UiScaleSettingTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time apart. Whatever an
  // earlier run with the same id left there is deleted first, so a test begins without a settings
  // file.
  UiScaleSettingTest() {
    dir = std::filesystem::temp_directory_path() / ("bocce-uiscale-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataDirectory::Set(dir);
  }
  ~UiScaleSettingTest() override {
    engine::DataDirectory::Clear();
    std::filesystem::remove_all(dir);
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before Load reads it.
  void Write(const std::string& text) { std::ofstream(UiScaleSetting::FilePath()) << text; }
  // Relies on AddSystem returning the system already there; a new one would not have the scale
  // just set.
  float Applied() { return rt.AddSystem<engine::UiSystem>(rt).UserScale(); }

  std::filesystem::path dir;
  engine::Runtime rt;
};

TEST_F(UiScaleSettingTest, AChoiceIsAppliedAndKeptForTheNextStart) {
  // 100 comes last on purpose to be useful: were it not written because it is the default, Load
  // would still find the 150 of the round before.
  for (const int percent : {125, 150, 100}) {
    ASSERT_TRUE(UiScaleSetting::SetPercent(percent, rt));
    EXPECT_FLOAT_EQ(Applied(), percent / 100.0f);
    // Plays a new start: the choice is forgotten and the scale set back to 1, so only the file can
    // bring the value back.
    UiScaleSetting::ResetForTesting();
    rt.AddSystem<engine::UiSystem>(rt).SetUserScale(1.0f);
    UiScaleSetting::Load(rt);
    EXPECT_EQ(UiScaleSetting::Percent(), percent);
    EXPECT_FLOAT_EQ(Applied(), percent / 100.0f);
  }
}

TEST_F(UiScaleSettingTest, AValueThatIsNoChoiceIsRefused) {
  testing_support::LogCapture log;
  // Starting from 125 rather than the default shows that a refusal keeps the current choice
  // instead of resetting it.
  ASSERT_TRUE(UiScaleSetting::SetPercent(125, rt));
  for (const int percent : {0, 110, 175, -150}) {
    EXPECT_FALSE(UiScaleSetting::SetPercent(percent, rt)) << percent;
    EXPECT_EQ(UiScaleSetting::Percent(), 125);
  }
  EXPECT_FLOAT_EQ(Applied(), 1.25f);
}

TEST_F(UiScaleSettingTest, AFileWithoutAScaleOfTheChoicesReadsAsOneHundred) {
  struct Case {
    const char* what;
    const char* text;
    bool warns;
  };
  // A missing file is normal and gives no warning; a file that cannot be used does. 150.5 would
  // pass as 150 if its fraction were cut off, and 4294967446 is 4294967296 + 150.
  const Case cases[] = {
      {"no file", nullptr, false},
      {"not JSON", "15O %", true},
      {"not an object", "[150]", true},
      {"no scale", "{\"other\": 150}", true},
      {"a scale of no choice", "{\"uiScalePercent\": 175}", true},
      {"a string", "{\"uiScalePercent\": \"150\"}", true},
      {"a fraction", "{\"uiScalePercent\": 150.5}", true},
      {"150 plus 2^32, which a 32-bit read would take for 150", "{\"uiScalePercent\": 4294967446}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From 150 % in use, so that falling back shows.
    ASSERT_TRUE(UiScaleSetting::SetPercent(150, rt));
    if (c.text)
      Write(c.text);
    else
      std::filesystem::remove(UiScaleSetting::FilePath());
    // Created after SetPercent, so that only messages from Load are counted.
    testing_support::LogCapture log;
    UiScaleSetting::Load(rt);
    EXPECT_EQ(UiScaleSetting::Percent(), 100);
    EXPECT_FLOAT_EQ(Applied(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, c.warns);
  }
}

TEST(UiSystemUserScale, RefusesScalesOutOfRangeAndKeepsTheLastGoodOne) {
  engine::Runtime rt;
  engine::UiSystem& ui = rt.AddSystem<engine::UiSystem>(rt);
  testing_support::LogCapture log;
  // NaN makes every ordered comparison false, so a check for "too small or too large" alone would
  // let it through.
  for (const float bad : {0.0f, -1.0f, 10.0f, std::numeric_limits<float>::quiet_NaN()}) {
    ui.SetUserScale(bad);
    EXPECT_FLOAT_EQ(ui.UserScale(), 1.0f);
  }
  ui.SetUserScale(1.5f);
  EXPECT_FLOAT_EQ(ui.UserScale(), 1.5f);
}

}  // namespace
}  // namespace bocce
