// Connections that never say hello cannot fill the relay: one address holds only a few places
// while it is silent, all silent ones together at most half of them, and seated players keep
// theirs. The transport is scripted, so the test names each connection's address.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/net/RelayProtocol.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/Relay.h"
#include "matchmaker/ScriptedListener.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {
namespace {

using testing::ScriptedListener;

std::vector<std::uint8_t> Hello(const std::string& token) {
  std::vector<std::uint8_t> bytes{engine::kRelayHello};
  bytes.insert(bytes.end(), token.begin(), token.end());
  return bytes;
}

constexpr std::size_t kPerAddress = 4;

Relay::Limits Limits() {
  Relay::Limits limits;
  limits.helloPerAddress = kPerAddress;
  return limits;
}

class RelayHelloCapTest : public ::testing::Test {
 protected:
  std::pair<std::string, std::string> Match() {
    MatchRecord record;
    record.name = "m";
    record.instance = "here";
    const std::string host = SeatToken::Make();
    const std::string guest = SeatToken::Make();
    EXPECT_EQ(store_.Create(record, SeatToken::Digest(host), "127.0.0.1"), MatchStore::Result::Ok);
    MatchRecord joined;
    EXPECT_EQ(store_.Join(record.id, SeatToken::Digest(guest), joined), MatchStore::Result::Ok);
    return {host, guest};
  }

  // The seats are looked up off the relay's thread: poll until the answers are in.
  bool PollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100000; ++i) {
      relay_.Poll();
      if (done())
        return true;
      std::this_thread::yield();
    }
    return false;
  }

  // Both seats of a new match arrive from addresses of their own and say hello; their peers.
  std::pair<engine::NetPeerId, engine::NetPeerId> SeatAMatch() {
    const auto [hostToken, guestToken] = Match();
    const engine::NetPeerId host = listener_.Arrive("10.0.0.2");
    const engine::NetPeerId guest = listener_.Arrive("10.0.0.3");
    relay_.Poll();
    listener_.Say(host, Hello(hostToken));
    listener_.Say(guest, Hello(guestToken));
    PollUntil([&] { return relay_.Counters().matchesPaired.load() > 0; });
    return {host, guest};
  }

  ManualClock clock_;
  MemoryMatchStore store_{clock_, 30};
  ScriptedListener listener_{64};
  Relay relay_{listener_, store_, clock_, "here", Limits()};
};

TEST_F(RelayHelloCapTest, OneAddressHoldsOnlyAFewSilentPlacesAndOthersStillGetIn) {
  std::vector<engine::NetPeerId> flood;
  for (int i = 0; i < 100; ++i)
    flood.push_back(listener_.Arrive("10.0.0.1"));
  relay_.Poll();
  EXPECT_EQ(relay_.AwaitingHello(), kPerAddress);
  EXPECT_EQ(listener_.HungUpAtOnce(), 100 - kPerAddress);

  const auto [host, guest] = SeatAMatch();
  ASSERT_EQ(relay_.Counters().matchesPaired.load(), 1u);
  EXPECT_FALSE(listener_.HungUp(host));
  EXPECT_FALSE(listener_.HungUp(guest));
  EXPECT_EQ(relay_.AwaitingHello(), kPerAddress);
}

TEST_F(RelayHelloCapTest, SilentConnectionsTakeAtMostHalfThePlacesAndLeaveWhenTheirTimeIsUp) {
  const auto [host, guest] = SeatAMatch();
  ASSERT_EQ(relay_.Counters().matchesPaired.load(), 1u);

  for (int a = 0; a < 40; ++a)
    for (int i = 0; i < 4; ++i)
      listener_.Arrive("10.1.0." + std::to_string(a + 1));
  relay_.Poll();
  EXPECT_EQ(relay_.AwaitingHello(), 32u);  // half of 64
  EXPECT_FALSE(listener_.HungUp(host));
  EXPECT_FALSE(listener_.HungUp(guest));

  clock_.Advance(Relay::Limits{}.helloSeconds + 1);
  relay_.Poll();
  EXPECT_EQ(relay_.AwaitingHello(), 0u);
  const engine::NetPeerId late = listener_.Arrive("10.1.0.1");
  relay_.Poll();
  EXPECT_FALSE(listener_.HungUp(late));
  EXPECT_EQ(relay_.AwaitingHello(), 1u);
  EXPECT_FALSE(listener_.HungUp(host));
}

}  // namespace
}  // namespace matchmaker
