#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/net/NetTransport.h"
#include "matchmaker/Clock.h"
#include "matchmaker/MatchStore.h"
#include "matchmaker/StoreCourier.h"
#include "matchmaker/TokenBucket.h"

namespace matchmaker {

// The relay: both seats of a match connect out to it and it forwards every packet of one to the
// other on the same channel, so that each game sees an ordinary connection (the wire rules are
// in engine/net/RelayProtocol.h). It runs on one thread, over any listening NetTransport.
//
// What it enforces: the first packet is a hello with a token whose seat the store knows and that
// belongs to a match of this instance; each seat is taken by one connection once (a second or
// later connection with the same token is refused, also after the first has gone); each seat has
// a byte and a packet rate cap and is cut off when it floods; a silent seat is dropped; a match
// ends for both seats when one leaves, and it is then taken off the list.
class Relay {
 public:
  struct Limits {
    double bytesPerSecond = 256 * 1024;
    double packetsPerSecond = 600;
    double burstSeconds = 2;  // the caps allow this many seconds' worth at once
    double idleSeconds = 20;  // a seat silent this long is dropped (games send keep-alives)
    double helloSeconds = 5;  // a connection has this long to say hello
    double touchSeconds = 5;  // how often live matches are refreshed in the store
    // Connections that have not said hello yet: at most this many from one address, and at
    // most this share of the transport's places in all, so that one process cannot fill the
    // relay and seated players always have room. Over either, a connection is hung up at once.
    // Many players may share one address (a carrier's NAT), so the first cap is not small.
    std::size_t helloPerAddress = 32;
    double helloShare = 0.5;
  };

  struct Stats {
    std::atomic<std::uint64_t> packetsForwarded{0};
    std::atomic<std::uint64_t> bytesForwarded{0};
    std::atomic<std::uint64_t> refusedHellos{0};
    std::atomic<std::uint64_t> floodCutoffs{0};
    std::atomic<std::uint64_t> idleDrops{0};
    std::atomic<std::uint64_t> matchesPaired{0};
    std::atomic<std::uint64_t> helloCapRefusals{0};  // connections hung up over a hello cap
  };

  Relay(engine::NetTransport& transport, MatchStore& store, const Clock& clock, std::string instance,
        Limits limits);

  // Handles every waiting event of the transport, then the timers. Returns how many events it
  // handled.
  int Poll();
  const Stats& Counters() const { return stats_; }
  std::size_t Connections() const { return peers_.size(); }
  std::size_t LiveMatches() const { return matches_.size(); }
  std::size_t AwaitingHello() const { return awaitingTotal_; }

 private:
  enum class PeerState { AwaitingHello, Seated, Closing };
  struct Peer {
    PeerState state = PeerState::AwaitingHello;
    double since = 0;
    double lastHeard = 0;
    std::string matchId;
    int seat = 0;
    std::string address;     // the IP address while it awaits its hello, else empty
    bool helloSent = false;  // its seat is being looked up
    TokenBucket bytes;
    TokenBucket packets;
  };
  struct Match {
    engine::NetPeerId peers[2] = {0, 0};
    bool used[2] = {false, false};
    std::string digests[2];
    bool paired = false;
    MatchRecord record;  // as the store listed it, to list it again should the store forget it
  };

  void OnConnected(engine::NetPeerId id);
  void OnReceived(engine::NetPeerId id, engine::NetChannel channel, const std::vector<std::uint8_t>& data);
  void OnHello(engine::NetPeerId id, Peer& peer, const std::vector<std::uint8_t>& data);
  void OnSeatFound(engine::NetPeerId id, const std::string& digest, const std::optional<SeatRecord>& seat);
  void OnDisconnected(engine::NetPeerId id);
  void Tick();
  void Refuse(engine::NetPeerId id, Peer& peer, std::uint32_t code);
  bool HelloRoomFor(const std::string& address) const;
  // Counts the peer out of those awaiting their hello (once; later calls do nothing).
  void NoLongerAwaiting(Peer& peer);
  // Ends the match: hangs up on its seats that are still there with `code` and, when
  // `removeRecord`, takes it off the store.
  void EndMatch(const std::string& matchId, std::uint32_t code, bool removeRecord);

  engine::NetTransport& transport_;
  MatchStore& store_;
  const Clock& clock_;
  const std::string instance_;
  const Limits limits_;
  Stats stats_;
  std::unordered_map<engine::NetPeerId, Peer> peers_;
  std::unordered_map<std::string, Match> matches_;
  std::unordered_map<std::string, std::size_t> awaitingByAddress_;
  std::size_t awaitingTotal_ = 0;
  double lastTouch_ = 0;
  std::vector<std::uint8_t> scratch_;
  bool touching_ = false;  // a round of touches is with the courier
  // Last, so that it is gone (its thread joined) before anything its calls use.
  StoreCourier courier_;
};

}  // namespace matchmaker
