#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An installed program finds everything under its prefix; one run from its build folder keeps
// the build's source and generated folders.
class ResourcesInstalledTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Resources::SetRoot(previousRoot);
    for (const fs::path& root : Resources::SearchRoots())
      Resources::RemoveSearchRoot(root);
    for (const fs::path& root : previousSearchRoots)
      Resources::AddSearchRoot(root);
    fs::remove_all(temp);
  }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  fs::path previousRoot = Resources::Root();
  std::vector<fs::path> previousSearchRoots = Resources::SearchRoots();
  fs::path temp = fs::temp_directory_path() / ("bocce-installed-" + std::to_string(::getpid()));
};

TEST_F(ResourcesInstalledTest, AnInstalledProgramReadsTheAssetsBesideIt) {
  Write(temp / "prefix" / "bin" / "bocce", "");
  Write(temp / "prefix" / "share" / "bocce" / "assets" / "Text" / "Installed.txt", "from the prefix");
  ASSERT_TRUE(Resources::UseInstalledAssets(temp / "prefix" / "bin" / "bocce"));
  EXPECT_EQ(Resources::Root(), fs::canonical(temp / "prefix" / "share" / "bocce" / "assets"));
  // The build's generated folder is no longer looked in: the installed folder holds those too.
  EXPECT_TRUE(Resources::SearchRoots().empty());
  EXPECT_EQ(Resources::LoadText("Text/Installed"), "from the prefix");
}

TEST_F(ResourcesInstalledTest, AProgramWithNothingBesideItKeepsTheBuildsFolders) {
  Write(temp / "build" / "bocce", "");
  EXPECT_FALSE(Resources::UseInstalledAssets(temp / "build" / "bocce"));
  EXPECT_EQ(Resources::Root(), previousRoot);
  EXPECT_EQ(Resources::SearchRoots(), previousSearchRoots);
}

}  // namespace
}  // namespace engine
