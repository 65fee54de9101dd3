/*
 * Checks how the platform settings are read from a JSON file in the data directory, overridden by
 * command line flags and installed. Read returns plain Values, while Install changes the
 * process-wide addresses that Internet and Social report. Tests that install therefore uninstall
 * and reset at their end, or their addresses could reach later tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/PlatformSetup.h"
#include "economy/Internet.h"
#include "economy/Social.h"
#include "engine/core/DataDirectory.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;

class PlatformSetupTest : public ::testing::Test {
 protected:
  PlatformSetupTest() {
    // The members below are initialised before this body runs, so dir already has its value.
    fs::create_directories(dir);
    engine::DataDirectory::Set(dir);
  }
  ~PlatformSetupTest() override {
    engine::DataDirectory::Clear();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on file before Read
  // opens it. Each call replaces the previous content.
  void WriteFile(const std::string& json) { std::ofstream(dir / PlatformSetup::kFileName) << json; }

  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("bocce-platform-setup-" + std::to_string(::getpid()));
  testing_support::LogCapture log;
};

TEST_F(PlatformSetupTest, TheFileSetsTheValuesAndTheFlagsWinOverIt) {
  WriteFile(R"({"platform": "android", "cloudDir": "/tmp/synced", "onlineCheckUrl": "http://127.0.0.1:9/",
               "adsReady": false, "adCountdownSeconds": 3})");
  PlatformSetup::Values v = PlatformSetup::Read(AppOptions{});
  EXPECT_EQ(v.platform, engine::GameServices::Platform::Android);
  EXPECT_EQ(v.cloudDir, "/tmp/synced");
  EXPECT_EQ(v.onlineCheckUrl, "http://127.0.0.1:9/");
  EXPECT_FALSE(v.adsReady);
  EXPECT_EQ(v.adCountdownSeconds, 3.0);
  AppOptions flags;
  flags.platform = "ios";
  flags.cloudDir = "/tmp/other";
  v = PlatformSetup::Read(flags);
  EXPECT_EQ(v.platform, engine::GameServices::Platform::Ios);
  EXPECT_EQ(v.cloudDir, "/tmp/other");
}

TEST_F(PlatformSetupTest, BadValuesAreLoggedAndLeaveTheDefaults) {
  // Three kinds of bad input: an object with wrong values, JSON that is not an object, and text
  // that is not JSON.
  for (const char* json :
       {R"({"platform": "windows", "adCountdownSeconds": -1, "adsReady": "yes"})", "[1, 2]", "not json"}) {
    SCOPED_TRACE(json);
    WriteFile(json);
    const PlatformSetup::Values v = PlatformSetup::Read(AppOptions{});
    EXPECT_EQ(v.platform, engine::GameServices::Platform::Desktop);
    EXPECT_TRUE(v.adsReady);
    EXPECT_EQ(v.adCountdownSeconds, 5.0);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
  }
  // Only the first document has this key, so the message comes from it.
  EXPECT_TRUE(log.Contains("bad value for \"platform\""));
}

TEST_F(PlatformSetupTest, WithoutAnAddressOfItsOwnTheOnlineCheckAsksTheConfiguredMatchMaker) {
  PlatformSetup::Values v;
  v.matchmakerUrl = "http://10.1.2.3:9000/";
  PlatformSetup::Install(v);
  // The configured address ends in a slash, and the result still has just one before "health".
  EXPECT_EQ(Internet::Address(), "http://10.1.2.3:9000/health");
  // Its own setting stays first.
  v.onlineCheckUrl = "http://127.0.0.1:9/";
  PlatformSetup::Install(v);
  EXPECT_EQ(Internet::Address(), "http://127.0.0.1:9/");
  PlatformSetup::Uninstall();
  Internet::ResetForTesting();
}

TEST_F(PlatformSetupTest, TheLinksAddressesAreSettingsAndABadOneIsLoggedAndLeftUnset) {
  WriteFile(R"({"storeUrl": "https://bocce.test/store", "twitterUrl": 7})");
  PlatformSetup::Values v = PlatformSetup::Read(AppOptions{});
  EXPECT_TRUE(log.Contains("twitterUrl"));
  PlatformSetup::Install(v);
  EXPECT_EQ(Social::Address(Social::Link::Store), "https://bocce.test/store");
  // One address was a number and the next was not in the file; both read as empty.
  EXPECT_EQ(Social::Address(Social::Link::Twitter), "");
  EXPECT_EQ(Social::Address(Social::Link::Facebook), "");
  PlatformSetup::Uninstall();
  Social::ResetForTesting();
  Internet::ResetForTesting();
}

}  // namespace
}  // namespace bocce
