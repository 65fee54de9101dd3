/*
 * Runs the two text components inside a real runtime: one fills a text from a key, the other hands
 * a font to the texts below its object. Both tests build their scene objects first, step the
 * runtime by a single 1/60 s frame and then read the Text components, because the work happens
 * during that frame and not when a component is added. The localization test also needs its small
 * English table in a temporary resource root before the step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SystemLanguage.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "services/FontChanger.h"
#include "services/Localization.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;

class LocalizationComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(temp);
    fs::create_directories(temp / "Localization");
    // String_No has a semicolon with nothing after it, so the key exists with an empty text, which
    // is different from a key the table leaves out.
    std::ofstream(temp / "Localization" / "English.txt") << "String_Yes;Yes please\nString_No;\n";
    engine::Resources::SetRoot(temp);
    engine::SetSystemLanguageOverride(engine::SystemLanguage::English);
  }
  void TearDown() override {
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(temp);
  }

  testing_support::LogCapture log;
  // Read when the fixture is constructed, so before SetUp points the root at the temporary folder;
  // TearDown needs the old value.
  fs::path previousRoot = engine::Resources::Root();
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path temp = fs::temp_directory_path() / ("bocce-localized-text-" + std::to_string(::getpid()));
};

TEST_F(LocalizationComponentTest, SetsItsTextFromItsKeyWhenItStarts) {
  struct Case {
    const char* key;
    const char* shown;
  };
  const Case cases[] = {
      {"String_Yes", "Yes please"},
      {"String_No", ""},               // a key with an empty text shows nothing
      {"String_Ok", "scene text"},     // a key the table has no text for
      {"String_Maybe", "scene text"},  // not a key
      {"string_yes", "scene text"},    // key names are exact
      {"", "scene text"},
  };
  engine::Runtime rt;
  std::vector<engine::Text*> texts;
  for (const Case& c : cases) {
    engine::SceneObject& object = rt.CreateObject(std::string("Label ") + c.key);
    engine::Text& text = object.AddComponent<engine::Text>();
    text.SetText("scene text");
    object.AddComponent<Localization>().SetKey(c.key);
    texts.push_back(&text);
  }
  // Setting the key leaves the text alone; the lookup waits for the first step.
  EXPECT_EQ(texts[0]->GetText(), "scene text") << "not before it starts";
  rt.Step(1.0 / 60.0);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(texts[i]->GetText(), cases[i].shown) << cases[i].key;
}

TEST(FontChangerTest, GivesEveryTextBelowItTheGameFontAtTheEndOfItsStartFrame) {
  testing_support::LogCapture log;
  engine::Runtime rt;
  const engine::FontHandle sceneFont = engine::Font::LoadFile(engine::Font::kFallbackFontPath);
  ASSERT_TRUE(sceneFont);
  engine::SceneObject& panel = rt.CreateObject("Panel");
  engine::SceneObject& hidden = rt.CreateObject("Hidden", &panel);
  engine::SceneObject& deep = rt.CreateObject("Deep", &hidden);
  engine::SceneObject& outside = rt.CreateObject("Outside");
  std::vector<engine::Text*> below;
  for (engine::SceneObject* o : {&panel, &hidden, &deep})
    below.push_back(&o->AddComponent<engine::Text>());
  engine::Text& other = outside.AddComponent<engine::Text>();
  for (engine::Text* t : below)
    t->SetFont(sceneFont);
  other.SetFont(sceneFont);
  // Deep sits below Hidden, so this makes two of the three texts inactive, and the changer still
  // has to reach them.
  hidden.SetActive(false);

  panel.AddComponent<FontChanger>();
  bool sceneFontWhileDrawing = false;
  // The hook records which font is set during the first frame's render phase. After the step the
  // font is a different one, so the swap must come later in that same frame.
  rt.AddHook(engine::FramePhase::Render, [&] {
    if (rt.Clock().FrameCount() == 1)
      sceneFontWhileDrawing = below[0]->GetFont() == sceneFont;
  });
  rt.Step(1.0 / 60.0);
  EXPECT_TRUE(sceneFontWhileDrawing) << "the start frame is drawn with the scene font";
  for (engine::Text* t : below) {
    ASSERT_TRUE(t->GetFont());
    EXPECT_NE(t->GetFont(), sceneFont) << t->Owner().Name();
    EXPECT_EQ(t->GetFont()->Name(), "Fonts/Gohan") << t->Owner().Name();
  }
  // Equal handles, not just equal names: the font is shared, not loaded again for each text.
  EXPECT_EQ(below[1]->GetFont(), below[2]->GetFont()) << "one font for all";
  EXPECT_EQ(other.GetFont(), sceneFont) << "only texts below the changer";
}

}  // namespace
}  // namespace bocce
