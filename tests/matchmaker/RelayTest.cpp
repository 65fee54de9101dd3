// The relay over real ENet sockets on loopback: two seats of a match see an ordinary connection;
// forged and reused tokens forward nothing; a seat that floods is cut off while another match
// goes on; silent seats are dropped. The relay's clock is driven by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/ManualWallClock.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RelayProtocol.h"
#include "engine/net/RelayTransport.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/Relay.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {
namespace {

using engine::NetChannel;
using engine::NetTransportEvent;
using engine::RelayTransport;

// One side of a test: a RelayTransport and what it has heard.
struct Seat {
  std::unique_ptr<RelayTransport> transport;
  int connected = 0;
  int disconnected = 0;
  std::uint32_t code = 0;
  std::vector<std::pair<NetChannel, std::string>> received;

  void Pump() {
    NetTransportEvent event;
    while (transport->Poll(event)) {
      if (event.type == NetTransportEvent::Type::Connected)
        ++connected;
      else if (event.type == NetTransportEvent::Type::Disconnected) {
        ++disconnected;
        code = event.code;
      } else
        received.emplace_back(event.channel, std::string(event.data.begin(), event.data.end()));
    }
    transport->Flush();
  }
  void Send(NetChannel channel, const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    transport->Send(RelayTransport::kPartner, channel, bytes);
  }
};

// The memory store with a gate on seat look-ups, as a slow store would answer them: while the
// gate is shut, a hello waits for its seat on the relay's courier thread.
class GatedSeatStore final : public MatchStore {
 public:
  GatedSeatStore(const Clock& clock, double ttlSeconds) : store_(clock, ttlSeconds) {}
  ~GatedSeatStore() override { Open(); }

  void Shut() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  int SeatsAskedFor() const { return asked_.load(); }

  Result Create(MatchRecord& record, const std::string& hostDigest, const std::string& address) override {
    return store_.Create(record, hostDigest, address);
  }
  Result List(int page, int pageSize, const std::string& nameFilter,
              std::vector<MatchRecord>& matches) override {
    return store_.List(page, pageSize, nameFilter, matches);
  }
  Result Join(const std::string& id, const std::string& guestDigest, MatchRecord& record) override {
    return store_.Join(id, guestDigest, record);
  }
  Result Leave(const std::string& id, const std::string& digest) override { return store_.Leave(id, digest); }
  Result KeepAlive(const std::string& id, const std::string& digest) override {
    return store_.KeepAlive(id, digest);
  }
  Result Touch(const std::string& id) override { return store_.Touch(id); }
  Result Check(const std::string& id) override { return store_.Check(id); }
  Result Restore(const MatchRecord& record, const std::string& hostDigest,
                 const std::string& guestDigest) override {
    return store_.Restore(record, hostDigest, guestDigest);
  }
  std::optional<SeatRecord> FindSeat(const std::string& digest) override {
    ++asked_;
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
    return store_.FindSeat(digest);
  }
  bool Exists(const std::string& id) override { return store_.Exists(id); }
  std::size_t Count() { return store_.Count(); }

 private:
  MemoryMatchStore store_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  std::atomic<int> asked_{0};
};

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    listener_ = engine::EnetTransport::Listen("127.0.0.1", 0, 64, error);
    ASSERT_TRUE(listener_) << error;
    Relay::Limits limits;
    limits.packetsPerSecond = 50;
    limits.burstSeconds = 2;
    limits.idleSeconds = 20;
    relay_ = std::make_unique<Relay>(*listener_, store_, clock_, "here", limits);
  }
  // A failed check must not leave the courier's thread waiting at the gate.
  void TearDown() override { store_.Open(); }

  // Creates a match in the store and returns its host and guest tokens.
  std::pair<std::string, std::string> Match(const std::string& instance = "here") {
    MatchRecord record;
    record.name = "m";
    record.instance = instance;
    const std::string host = SeatToken::Make();
    const std::string guest = SeatToken::Make();
    EXPECT_EQ(store_.Create(record, SeatToken::Digest(host), "127.0.0.1"), MatchStore::Result::Ok);
    MatchRecord joined;
    EXPECT_EQ(store_.Join(record.id, SeatToken::Digest(guest), joined), MatchStore::Result::Ok);
    return {host, guest};
  }

  std::unique_ptr<Seat> Dial(const std::string& token, RelayTransport::Role role,
                             std::shared_ptr<const engine::WallClock> seatClock = nullptr) {
    auto seat = std::make_unique<Seat>();
    std::string error;
    seat->transport = RelayTransport::Connect("127.0.0.1", listener_->LocalPort(), token, role, error,
                                              std::move(seatClock));
    EXPECT_TRUE(seat->transport) << error;
    seats_.push_back(seat.get());
    return seat;
  }

  // Lets the packets cross loopback: polls everyone until `done` holds (at most 20000 rounds).
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      relay_->Poll();
      listener_->Flush();
      for (Seat* seat : seats_)
        seat->Pump();
      if (done())
        return true;
      std::this_thread::yield();
    }
    return false;
  }
  void PumpRounds(int rounds) {
    PumpUntil([&] { return --rounds <= 0; });
  }

  ManualClock clock_;
  GatedSeatStore store_{clock_, 30};
  std::unique_ptr<engine::EnetTransport> listener_;
  std::unique_ptr<Relay> relay_;
  std::vector<Seat*> seats_;
};

TEST_F(RelayTest, BothSeatsSeeAConnectionAndPacketsCrossOnTheirChannels) {
  const auto [hostToken, guestToken] = Match();
  auto host = Dial(hostToken, RelayTransport::Role::Host);
  PumpRounds(200);
  EXPECT_EQ(host->connected, 0);  // alone at the relay: nobody is connected yet
  auto guest = Dial(guestToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return host->connected == 1 && guest->connected == 1; }));

  host->Send(NetChannel::Reliable, "spawn ball");
  guest->Send(NetChannel::Reliable, "throw");
  guest->Send(NetChannel::Unreliable, "pose");
  ASSERT_TRUE(PumpUntil([&] { return guest->received.size() == 1 && host->received.size() == 2; }));
  EXPECT_EQ(guest->received[0], std::make_pair(NetChannel::Reliable, std::string("spawn ball")));
  EXPECT_EQ(host->received[0], std::make_pair(NetChannel::Reliable, std::string("throw")));
  EXPECT_EQ(host->received[1], std::make_pair(NetChannel::Unreliable, std::string("pose")));
  EXPECT_EQ(relay_->Counters().packetsForwarded.load(), 3u);

  // One side leaves: the other hears of it, and the match is off the list.
  host->transport->Disconnect(RelayTransport::kPartner, 7);
  ASSERT_TRUE(PumpUntil([&] { return guest->disconnected == 1; }));
  EXPECT_EQ(guest->code, engine::kRelayCodePartnerLeft);
  // The relay tells the store on its courier's thread: the record goes soon after.
  EXPECT_TRUE(PumpUntil([&] { return store_.Count() == 0u; }));
}

TEST_F(RelayTest, AGuestThatArrivesFirstWaitsForItsHost) {
  const auto [hostToken, guestToken] = Match();
  auto guest = Dial(guestToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return relay_->Connections() == 1; }));
  PumpRounds(200);
  auto host = Dial(hostToken, RelayTransport::Role::Host);
  ASSERT_TRUE(PumpUntil([&] { return host->connected == 1 && guest->connected == 1; }));
  guest->Send(NetChannel::Reliable, "hello host");
  ASSERT_TRUE(PumpUntil([&] { return host->received.size() == 1; }));
  host->Send(NetChannel::Reliable, "hello guest");
  ASSERT_TRUE(PumpUntil([&] { return guest->received.size() == 1; }));
  EXPECT_EQ(guest->received[0].second, "hello guest");
}

// A store slower than a seat's keep-alive period: the keep-alive that follows the hello reaches
// the relay while the seat is still being looked up, and must not be taken for a missing hello.
TEST_F(RelayTest, AKeepAliveWhileTheSeatIsLookedUpIsNoRefusedHello) {
  const auto [hostToken, guestToken] = Match();
  const auto guestClock = std::make_shared<engine::ManualWallClock>(0.0);
  store_.Shut();
  auto guest = Dial(guestToken, RelayTransport::Role::Guest, guestClock);
  ASSERT_TRUE(PumpUntil([&] { return store_.SeatsAskedFor() == 1; }));
  guestClock->Advance(engine::kRelayKeepAliveSeconds + 1.0);
  PumpRounds(200);  // the keep-alive crosses loopback and is read by the relay
  store_.Open();

  auto host = Dial(hostToken, RelayTransport::Role::Host);
  ASSERT_TRUE(PumpUntil([&] { return host->connected == 1 && guest->connected == 1; }));
  EXPECT_EQ(guest->disconnected, 0);
  EXPECT_EQ(relay_->Counters().refusedHellos.load(), 0u);
}

TEST_F(RelayTest, ForgedForeignAndReusedTokensForwardNothing) {
  const auto [hostToken, guestToken] = Match();
  const auto [otherHost, otherGuest] = Match("elsewhere");
  auto host = Dial(hostToken, RelayTransport::Role::Host);
  auto forged = Dial(SeatToken::Make(), RelayTransport::Role::Guest);
  auto foreign = Dial(otherGuest, RelayTransport::Role::Guest);
  auto guest = Dial(guestToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return forged->disconnected && foreign->disconnected && guest->connected; }));
  EXPECT_EQ(forged->code, engine::kRelayCodeBadHello);
  EXPECT_EQ(foreign->code, engine::kRelayCodeBadHello);
  EXPECT_EQ(forged->connected + foreign->connected, 0);

  // The host's token again, while the host is there: refused, and the match goes on.
  auto twin = Dial(hostToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return twin->disconnected == 1; }));
  EXPECT_EQ(twin->code, engine::kRelayCodeSeatTaken);
  host->Send(NetChannel::Reliable, "still here");
  ASSERT_TRUE(PumpUntil([&] { return guest->received.size() == 1; }));
  EXPECT_EQ(twin->received.size(), 0u);

  // After the match: the guest's token names nothing any more.
  guest->transport->Disconnect(RelayTransport::kPartner, 0);
  ASSERT_TRUE(PumpUntil([&] { return host->disconnected == 1; }));
  auto late = Dial(guestToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return late->disconnected == 1; }));
  EXPECT_EQ(late->connected, 0);
  EXPECT_EQ(relay_->Counters().packetsForwarded.load(), 1u);
}

TEST_F(RelayTest, AFloodingSeatIsCutOffWhileAnotherMatchGoesOn) {
  const auto [floodHost, floodGuest] = Match();
  const auto [calmHost, calmGuest] = Match();
  auto a = Dial(floodHost, RelayTransport::Role::Host);
  auto b = Dial(floodGuest, RelayTransport::Role::Guest);
  auto c = Dial(calmHost, RelayTransport::Role::Host);
  auto d = Dial(calmGuest, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return a->connected && b->connected && c->connected && d->connected; }));

  // The cap is 50 packets a second with a burst of 100; the clock stands still.
  for (int i = 0; i < 300; ++i)
    a->Send(NetChannel::Unreliable, "x");
  ASSERT_TRUE(PumpUntil([&] { return a->disconnected == 1 && b->disconnected == 1; }));
  EXPECT_EQ(a->code, engine::kRelayCodeFlood);
  EXPECT_EQ(relay_->Counters().floodCutoffs.load(), 1u);
  EXPECT_LE(b->received.size(), 100u);

  c->Send(NetChannel::Reliable, "calm");
  ASSERT_TRUE(PumpUntil([&] { return d->received.size() == 1; }));
  EXPECT_EQ(c->disconnected + d->disconnected, 0);
}

TEST_F(RelayTest, SilentSeatsAndConnectionsWithoutHelloAreDropped) {
  const auto [hostToken, guestToken] = Match();
  auto host = Dial(hostToken, RelayTransport::Role::Host);
  auto guest = Dial(guestToken, RelayTransport::Role::Guest);
  ASSERT_TRUE(PumpUntil([&] { return host->connected && guest->connected; }));
  std::string error;
  auto mute = engine::EnetTransport::Connect("127.0.0.1", listener_->LocalPort(), error);
  ASSERT_TRUE(mute);
  int muteGone = 0;
  const auto pumpMute = [&] {
    NetTransportEvent event;
    while (mute->Poll(event))
      muteGone += event.type == NetTransportEvent::Type::Disconnected ? 1 : 0;
    return muteGone;
  };
  ASSERT_TRUE(PumpUntil([&] { return pumpMute() >= 0 && relay_->Connections() == 3; }));
  clock_.Advance(6);  // past the time a connection has to say hello
  ASSERT_TRUE(PumpUntil([&] { return pumpMute() == 1; }));
  EXPECT_EQ(host->disconnected, 0);

  clock_.Advance(21);  // past the idle limit, the seats having said nothing (keep-alives go by real time)
  ASSERT_TRUE(PumpUntil([&] { return host->disconnected == 1 && guest->disconnected == 1; }));
  EXPECT_EQ(relay_->Counters().idleDrops.load(), 2u);
}

}  // namespace
}  // namespace matchmaker
