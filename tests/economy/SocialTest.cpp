// The game's links: each opens its own address through the engine's opener (here the recording
// one a headless run has), and a link without an address opens nothing and says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "economy/Social.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/UrlOpener.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

// State is reset before and after each test, so an address set by one test is gone when the next
// starts; the test of links without addresses depends on that.
class SocialTest : public ::testing::Test {
 protected:
  SocialTest() {
    bocce::ResetProcessState();
    auto recorder = std::make_unique<engine::RecordingUrlOpener>();
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
    // installed service owns the recorder, so the pointer is only for use within the test.
    opener = recorder.get();
    engine::UrlOpener::Install(std::move(recorder));
  }
  ~SocialTest() override { bocce::ResetProcessState(); }

  engine::RecordingUrlOpener* opener = nullptr;
  testing_support::LogCapture log;
};

TEST_F(SocialTest, EachLinkOpensItsOwnAddressInTheBrowser) {
  Social::SetAddress(Social::Link::Store, "https://bocce.test/store");
  Social::SetAddress(Social::Link::LikeFacebook, "https://bocce.test/like");
  Social::SetAddress(Social::Link::Facebook, "https://bocce.test/social");
  Social::SetAddress(Social::Link::Twitter, "https://bocce.test/short");
  int storeOpened = 0;
  engine::ScopedConnection<> counted(Social::StoreOpened(), [&] { ++storeOpened; });
  Social::OpenStore();
  Social::LikeFacebook();
  Social::OpenFacebook();
  Social::OpenTwitter();
  EXPECT_EQ(opener->Opened(),
            (std::vector<std::string>{"https://bocce.test/store", "https://bocce.test/like",
                                      "https://bocce.test/social", "https://bocce.test/short"}));
  // Four links were opened but the signal came once: the other three do not raise it.
  EXPECT_EQ(storeOpened, 1);
}

TEST_F(SocialTest, ALinkWithoutAnAddressOpensNothingAndIsLogged) {
  int storeOpened = 0;
  engine::ScopedConnection<> counted(Social::StoreOpened(), [&] { ++storeOpened; });
  Social::OpenStore();
  Social::OpenTwitter();
  EXPECT_TRUE(opener->Opened().empty());
  EXPECT_TRUE(log.Contains("no address is set for the link 'storeUrl'"));
  EXPECT_TRUE(log.Contains("no address is set for the link 'twitterUrl'"));
  // The signal tells of the request, not of an opened page: it fires once here although the store
  // has no address.
  EXPECT_EQ(storeOpened, 1);
}

TEST(UrlOpener, WithoutAWindowNothingIsOpenedOnlyRecorded) {
  bocce::ResetProcessState();
  // A pointer dynamic_cast gives null for any other type, so this holds only if the reset state
  // supplies a recorder without one being installed.
  EXPECT_NE(dynamic_cast<engine::RecordingUrlOpener*>(&engine::UrlOpener::Service()), nullptr);
}

}  // namespace
}  // namespace bocce
