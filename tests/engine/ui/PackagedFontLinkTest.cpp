/*
 * Builds a throwaway install tree under the temp directory, points the resource root at it and
 * loads the default font through whatever lies at the font's path. The first test puts a working
 * link there, the second a series of things that must fail in both the lookup and the load. The
 * resource root and search roots are process-wide, so the fixture saves them, strips them for the
 * test and puts them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Resources.h"
#include "engine/ui/Font.h"
#include "support/NotAFile.h"

// The package's assets hold the UI font as a relative link to the system's DejaVu Sans; anything
// else under that name is refused without a hang, and the build's copy is not there to hide it.
namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::NotAFile;

class PackagedFontLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leftovers under the same process id would make create_symlink throw, since it refuses a name
    // that already exists.
    fs::remove_all(temp);
    fs::create_directories(font.parent_path());
    for (const fs::path& root : searchRoots)
      Resources::RemoveSearchRoot(root);
    Resources::SetRoot(assets);
  }
  void TearDown() override {
    Resources::SetRoot(previousRoot);
    for (const fs::path& root : searchRoots)
      Resources::AddSearchRoot(root);
    fs::remove_all(temp);
  }

  // These initialisers run when the fixture is constructed, before SetUp changes the roots, so
  // they hold the values TearDown restores.
  fs::path previousRoot = Resources::Root();
  std::vector<fs::path> searchRoots = Resources::SearchRoots();
  fs::path temp = fs::temp_directory_path() / ("bocce-font-link-" + std::to_string(::getpid()));
  // As installed: <prefix>/share/bocce/assets/Fonts/Gohan.ttf -> ../../../fonts/...
  fs::path assets = temp / "usr" / "share" / "bocce" / "assets";
  fs::path font = assets / "Fonts" / "Gohan.ttf";
};

TEST_F(PackagedFontLinkTest, TheRelativeLinkReachesTheSystemFont) {
  ASSERT_TRUE(fs::exists(Font::kFallbackFontPath)) << "fonts-dejavu-core is a build dependency";
  fs::create_directories(temp / "usr" / "share" / "fonts" / "truetype" / "dejavu");
  fs::create_symlink(Font::kFallbackFontPath,
                     temp / "usr" / "share" / "fonts" / "truetype" / "dejavu" / "DejaVuSans.ttf");
  // The target is resolved from the link's own directory: up from Fonts to assets, bocce and then
  // share, which leads to share/fonts/truetype/dejavu/DejaVuSans.ttf.
  fs::create_symlink("../../../fonts/truetype/dejavu/DejaVuSans.ttf", font);
  const FontHandle loaded = Font::LoadResource(Font::kDefaultFontResource);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->FamilyName(), "DejaVu Sans");
}

TEST_F(PackagedFontLinkTest, ADanglingLinkALinkLoopOrNoFileIsRefused) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& font);
  };
  const Case cases[] = {
      {"a dangling link",
       [](const fs::path& f) { fs::create_symlink("../../../fonts/none/Missing.ttf", f); }},
      {"a link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
  };
  for (const Case& c : cases) {
    // Removes the link itself and not its target, so the next case finds the name free.
    fs::remove_all(font);
    c.make(font);
    EXPECT_FALSE(Resources::Find(Font::kDefaultFontResource, {".ttf"})) << c.what;
    EXPECT_FALSE(Font::LoadResource(Font::kDefaultFontResource)) << c.what;
  }
  for (const NotAFile::Kind kind : NotAFile::All()) {
    const NotAFile thing(kind, font);
    EXPECT_FALSE(Resources::Find(Font::kDefaultFontResource, {".ttf"})) << NotAFile::Name(kind);
    EXPECT_FALSE(Font::LoadResource(Font::kDefaultFontResource)) << NotAFile::Name(kind);
  }
}

}  // namespace
}  // namespace engine
