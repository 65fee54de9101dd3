/*
 * Checks that the window's size and fullscreen state survive from one run to the next through a
 * file in the data directory. Remember() writes it and Recall() reads it back, taking the given
 * defaults for whatever the file does not supply. The fixture points the data directory at a
 * folder of its own, which has to happen before either call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/WindowMemory.h"
#include "engine/core/DataDirectory.h"

namespace bocce {
namespace {

class WindowMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per process and test: CTest runs the tests of this file side by side.
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("bocce-window-memory-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is removed first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::DataDirectory::Set(dir_);
  }
  void TearDown() override {
    engine::DataDirectory::Clear();
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next Recall().
  void Write(const std::string& text) { std::ofstream(WindowMemory::FilePath()) << text; }
  std::filesystem::path dir_;
};

TEST_F(WindowMemoryTest, TheNextWindowOpensAsTheLastWasLeft) {
  const engine::Window::Options defaults;
  // No file exists yet at this point.
  EXPECT_EQ(WindowMemory::Recall(defaults).width, defaults.width);
  WindowMemory::Remember(1600, 900, false);
  engine::Window::Options next = WindowMemory::Recall(defaults);
  EXPECT_EQ(next.width, 1600);
  EXPECT_EQ(next.height, 900);
  EXPECT_FALSE(next.fullscreen);
  // Left fullscreen: it opens fullscreen, and leaving fullscreen goes back to 1600 x 900, not to
  // the screen's size.
  WindowMemory::Remember(3840, 2160, true);
  next = WindowMemory::Recall(defaults);
  EXPECT_TRUE(next.fullscreen);
  EXPECT_EQ(next.width, 1600);
  EXPECT_EQ(next.height, 900);
}

TEST_F(WindowMemoryTest, AFileThatDescribesNoWindowGivesTheDefaults) {
  const engine::Window::Options defaults;
  // One unusable size rejects both: a width of 10 also discards the valid height of 720 beside it.
  const std::vector<std::string> files = {
      "not json",
      "[1280, 720]",
      "{\"width\": 10, \"height\": 720}",
      "{\"width\": 1280, \"height\": 99999}",
      "{\"width\": \"wide\", \"height\": 720}",
      "{\"width\": 1280.5, \"height\": 720}",
      "{\"height\": 720}",
  };
  for (const std::string& text : files) {
    Write(text);
    const engine::Window::Options got = WindowMemory::Recall(defaults);
    EXPECT_EQ(got.width, defaults.width) << text;
    EXPECT_EQ(got.height, defaults.height) << text;
    EXPECT_EQ(got.fullscreen, defaults.fullscreen) << text;
  }
  // A wrong fullscreen value is dropped alone, and the two valid sizes still count.
  Write("{\"fullscreen\": \"yes\", \"width\": 1024, \"height\": 768}");
  const engine::Window::Options partial = WindowMemory::Recall(defaults);
  EXPECT_EQ(partial.width, 1024);
  EXPECT_FALSE(partial.fullscreen);
}

}  // namespace
}  // namespace bocce
