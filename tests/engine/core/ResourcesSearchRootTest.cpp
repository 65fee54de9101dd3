/*
 * Checks which file a resource name resolves to when extra search roots stand behind the main
 * assets folder. The fixture builds three small folders and points the process-wide Resources at
 * one of them, then takes its roots out again so that later tests find the former state. The last
 * test uses the default roots instead and loads the generated font.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesSearchRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(temp);
    // Each copy holds its own text, so the loaded text tells which root answered.
    Write(temp / "main" / "Text" / "Both.txt", "main");
    Write(temp / "extra" / "Text" / "Both.txt", "extra");
    Write(temp / "extra" / "Text" / "OnlyExtra.txt", "only extra");
    Write(temp / "later" / "Text" / "OnlyExtra.txt", "later");
    Resources::SetRoot(temp / "main");
  }
  void TearDown() override {
    Resources::RemoveSearchRoot(temp / "extra");
    Resources::RemoveSearchRoot(temp / "later");
    Resources::SetRoot(previousRoot);
    fs::remove_all(temp);
  }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Read while the fixture is constructed, before SetUp replaces the root.
  fs::path previousRoot = Resources::Root();
  fs::path temp = fs::temp_directory_path() / ("bocce-search-roots-" + std::to_string(::getpid()));
};

TEST_F(ResourcesSearchRootTest, TheAssetsFolderWinsAndExtraRootsAreSearchedInOrder) {
  EXPECT_FALSE(Resources::LoadText("Text/OnlyExtra"));
  Resources::AddSearchRoot(temp / "extra");
  Resources::AddSearchRoot(temp / "later");
  Resources::AddSearchRoot(temp / "extra");  // already there: stays first
  EXPECT_EQ(Resources::LoadText("Text/Both"), "main");
  EXPECT_EQ(Resources::LoadText("Text/OnlyExtra"), "only extra");
  Resources::RemoveSearchRoot(temp / "extra");
  EXPECT_EQ(Resources::LoadText("Text/OnlyExtra"), "later");
  // From the main root this path leads back to Both.txt, which exists, so the empty result comes
  // from refusing the climb and not from a missing file.
  EXPECT_FALSE(Resources::Find("../main/Text/Both", Resources::TextExtensions())) << "still no way out";
}

TEST(ResourcesGeneratedAssetsTest, TheBuildCopiesTheUiFontThere) {
  // The font is not in git; the build puts it in the generated assets, searched by default.
  const auto file = Resources::Find(Font::kDefaultFontResource, {".ttf"});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->filename(), "Gohan.ttf");
  const FontHandle font = Font::LoadResource(Font::kDefaultFontResource);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
}

}  // namespace
}  // namespace engine
