#include "matchmaker/Relay.h"

#include "engine/core/Log.h"
#include "engine/net/RelayProtocol.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {

using engine::NetChannel;
using engine::NetPeerId;
using engine::NetTransportEvent;

Relay::Relay(engine::NetTransport& transport, MatchStore& store, const Clock& clock, std::string instance,
             Limits limits)
    : transport_(transport),
      store_(store),
      clock_(clock),
      instance_(std::move(instance)),
      limits_(limits),
      lastTouch_(clock.Now()) {}

int Relay::Poll() {
  int handled = 0;
  NetTransportEvent event;
  while (transport_.Poll(event)) {
    ++handled;
    switch (event.type) {
      case NetTransportEvent::Type::Connected:
        OnConnected(event.peer);
        break;
      case NetTransportEvent::Type::Received:
        OnReceived(event.peer, event.channel, event.data);
        break;
      case NetTransportEvent::Type::Disconnected:
        OnDisconnected(event.peer);
        break;
    }
  }
  handled += courier_.TakeReplies();
  Tick();
  return handled;
}

void Relay::OnConnected(NetPeerId id) {
  // A transport reuses a peer's number only after its hang-up; should one not have been heard,
  // the old connection ends here first.
  if (peers_.count(id))
    OnDisconnected(id);
  std::string address = transport_.PeerAddress(id);
  address = address.substr(0, address.rfind(':'));
  if (!HelloRoomFor(address)) {
    ++stats_.helloCapRefusals;
    transport_.DisconnectNow(id, engine::kRelayCodeBadHello);
    return;
  }
  Peer& peer = peers_[id];
  peer = Peer{};
  peer.since = peer.lastHeard = clock_.Now();
  peer.address = address;
  ++awaitingByAddress_[address];
  ++awaitingTotal_;
}

bool Relay::HelloRoomFor(const std::string& address) const {
  const std::size_t capacity = transport_.Capacity();
  if (capacity > 0 &&
      static_cast<double>(awaitingTotal_ + 1) > limits_.helloShare * static_cast<double>(capacity))
    return false;
  const auto it = awaitingByAddress_.find(address);
  return it == awaitingByAddress_.end() || it->second < limits_.helloPerAddress;
}

void Relay::NoLongerAwaiting(Peer& peer) {
  if (peer.address.empty())
    return;
  const auto it = awaitingByAddress_.find(peer.address);
  if (it != awaitingByAddress_.end() && --it->second == 0)
    awaitingByAddress_.erase(it);
  --awaitingTotal_;
  peer.address.clear();
}

void Relay::Refuse(NetPeerId id, Peer& peer, std::uint32_t code) {
  NoLongerAwaiting(peer);
  peer.state = PeerState::Closing;
  transport_.Disconnect(id, code);
}

void Relay::OnReceived(NetPeerId id, NetChannel channel, const std::vector<std::uint8_t>& data) {
  const auto it = peers_.find(id);
  if (it == peers_.end())
    return;
  Peer& peer = it->second;
  if (peer.state == PeerState::Closing)
    return;
  if (peer.state == PeerState::AwaitingHello) {
    // Anything after the hello and before its seat is known is dropped, keep-alives included: no
    // partner can be paired yet, so there is nobody to forward it to. A slow store must not turn
    // a seat's first keep-alive into a refused hello.
    if (peer.helloSent)
      return;
    if (channel != NetChannel::Reliable) {
      ++stats_.refusedHellos;
      Refuse(id, peer, engine::kRelayCodeBadHello);
      return;
    }
    OnHello(id, peer, data);
    return;
  }

  const double now = clock_.Now();
  if (!peer.packets.Take(1, now) || !peer.bytes.Take(static_cast<double>(data.size()), now)) {
    ++stats_.floodCutoffs;
    engine::Log::Warning("Relay: match " + peer.matchId + " seat " + std::to_string(peer.seat) +
                         " over its rate cap, cut off");
    const std::string matchId = peer.matchId;
    Refuse(id, peer, engine::kRelayCodeFlood);
    EndMatch(matchId, engine::kRelayCodePartnerLeft, true);
    return;
  }
  peer.lastHeard = now;
  if (channel == NetChannel::Unreliable && data.empty())
    return;  // a keep-alive
  const auto match = matches_.find(peer.matchId);
  if (match == matches_.end() || !match->second.paired)
    return;
  const NetPeerId other = match->second.peers[1 - peer.seat];
  if (other == 0)
    return;
  if (channel == NetChannel::Reliable) {
    scratch_.resize(data.size() + 1);
    scratch_[0] = engine::kRelayData;
    std::copy(data.begin(), data.end(), scratch_.begin() + 1);
    transport_.Send(other, channel, scratch_);
  } else {
    transport_.Send(other, channel, data);
  }
  ++stats_.packetsForwarded;
  stats_.bytesForwarded += data.size();
}

void Relay::OnHello(NetPeerId id, Peer& peer, const std::vector<std::uint8_t>& data) {
  const std::string token(data.begin() + (data.empty() ? 0 : 1), data.end());
  if (data.size() != 1 + engine::kRelayTokenLength || data[0] != engine::kRelayHello ||
      !SeatToken::WellFormed(token)) {
    ++stats_.refusedHellos;
    Refuse(id, peer, engine::kRelayCodeBadHello);
    return;
  }
  const std::string digest = SeatToken::Digest(token);
  peer.helloSent = true;
  courier_.Send([this, id, digest] {
    std::optional<SeatRecord> seat = store_.FindSeat(digest);
    return [this, id, digest, seat] { OnSeatFound(id, digest, seat); };
  });
}

void Relay::OnSeatFound(NetPeerId id, const std::string& digest, const std::optional<SeatRecord>& seat) {
  const auto it = peers_.find(id);
  if (it == peers_.end() || it->second.state != PeerState::AwaitingHello)
    return;  // gone, or out of time, while its seat was looked up
  Peer& peer = it->second;
  if (!seat || seat->instance != instance_ || seat->seat < 0 || seat->seat > 1) {
    ++stats_.refusedHellos;
    engine::Log::Info("Relay: a hello named no seat of this relay");
    Refuse(id, peer, engine::kRelayCodeBadHello);
    return;
  }
  Match& match = matches_[seat->matchId];
  if (match.used[seat->seat]) {
    ++stats_.refusedHellos;
    engine::Log::Info("Relay: match " + seat->matchId + " seat " + std::to_string(seat->seat) + " is taken");
    Refuse(id, peer, engine::kRelayCodeSeatTaken);
    return;
  }
  const double now = clock_.Now();
  NoLongerAwaiting(peer);
  match.used[seat->seat] = true;
  match.peers[seat->seat] = id;
  match.record.id = seat->matchId;
  match.record.name = seat->name;
  match.record.instance = seat->instance;
  match.record.relayHost = seat->relayHost;
  match.record.relayPort = seat->relayPort;
  match.digests[seat->seat] = digest;
  peer.state = PeerState::Seated;
  peer.matchId = seat->matchId;
  peer.seat = seat->seat;
  peer.lastHeard = now;
  peer.bytes = TokenBucket(limits_.bytesPerSecond, limits_.bytesPerSecond * limits_.burstSeconds, now);
  peer.packets = TokenBucket(limits_.packetsPerSecond, limits_.packetsPerSecond * limits_.burstSeconds, now);
  engine::Log::Info("Relay: match " + seat->matchId + " seat " + std::to_string(seat->seat) + " connected");
  if (match.peers[0] != 0 && match.peers[1] != 0) {
    match.paired = true;
    ++stats_.matchesPaired;
    const std::uint8_t joined[] = {engine::kRelayPartnerJoined};
    transport_.Send(match.peers[0], NetChannel::Reliable, joined);
    transport_.Send(match.peers[1], NetChannel::Reliable, joined);
  }
}

void Relay::OnDisconnected(NetPeerId id) {
  const auto it = peers_.find(id);
  if (it == peers_.end())
    return;
  NoLongerAwaiting(it->second);
  const bool seated = it->second.state == PeerState::Seated;
  const std::string matchId = it->second.matchId;
  const auto match = matches_.find(matchId);
  if (match != matches_.end() && match->second.peers[it->second.seat] == id)
    match->second.peers[it->second.seat] = 0;
  peers_.erase(it);
  if (seated) {
    engine::Log::Info("Relay: a seat of match " + matchId + " left");
    EndMatch(matchId, engine::kRelayCodePartnerLeft, true);
  }
}

void Relay::EndMatch(const std::string& matchId, std::uint32_t code, bool removeRecord) {
  const auto it = matches_.find(matchId);
  if (it == matches_.end())
    return;
  for (int seat = 0; seat < 2; ++seat) {
    const NetPeerId id = it->second.peers[seat];
    if (id == 0)
      continue;
    const auto peer = peers_.find(id);
    if (peer != peers_.end() && peer->second.state != PeerState::Closing)
      Refuse(id, peer->second, code);
  }
  if (removeRecord) {
    for (int seat = 0; seat < 2; ++seat) {
      if (it->second.used[seat]) {
        courier_.Send([this, matchId, digest = it->second.digests[seat]] {
          store_.Leave(matchId, digest);
          return StoreCourier::Reply();
        });
        break;
      }
    }
  }
  // Forgetting the match is safe: its seats are gone from the store, so their tokens name
  // nothing any more and a second hello with one is refused.
  matches_.erase(it);
}

void Relay::Tick() {
  const double now = clock_.Now();
  std::vector<std::string> idle;
  std::vector<NetPeerId> mute;
  for (auto& [id, peer] : peers_) {
    if (peer.state == PeerState::AwaitingHello && now - peer.since > limits_.helloSeconds) {
      mute.push_back(id);
    } else if (peer.state == PeerState::Seated && now - peer.lastHeard > limits_.idleSeconds) {
      ++stats_.idleDrops;
      idle.push_back(peer.matchId);
      Refuse(id, peer, engine::kRelayCodeIdle);
    }
  }
  for (const std::string& matchId : idle)
    EndMatch(matchId, engine::kRelayCodePartnerLeft, true);
  // A connection that never said hello gets no grace: its place is free at once, so that
  // re-dialling mute connections cannot keep the places taken by hang-ups still in progress.
  for (const NetPeerId id : mute) {
    ++stats_.refusedHellos;
    NoLongerAwaiting(peers_.at(id));
    peers_.erase(id);
    transport_.DisconnectNow(id, engine::kRelayCodeBadHello);
  }

  if (now - lastTouch_ < limits_.touchSeconds || touching_)
    return;
  lastTouch_ = now;
  // A paired match is kept alive by its traffic here; one that waits for its guest lives only
  // as long as its host's keep-alives reach the service, so that a seat waiting at the relay for
  // a partner who is gone does not keep the record forever. The store is asked on the courier's
  // thread; a match it has lost is ended when the answer comes back.
  // A store that has forgotten everything (restarted empty) gets back every match this relay
  // carries: a paired one with both seats, one still waiting with its host's seat and listed
  // again, so that its host's keep-alives find it and a guest can still join. The store says
  // Forgotten once per loss, so the rest of the round takes a missing match as forgotten too.
  struct Carried {
    MatchRecord record;
    bool paired;
    std::string digests[2];
  };
  std::vector<Carried> carried;
  for (const auto& [matchId, match] : matches_)
    carried.push_back(
        Carried{match.record, match.paired, {match.digests[0], match.paired ? match.digests[1] : ""}});
  touching_ = true;
  courier_.Send([this, carried = std::move(carried)] {
    std::vector<std::string> gone;
    bool lost = false;
    for (const Carried& match : carried) {
      const std::string& matchId = match.record.id;
      MatchStore::Result found = match.paired ? store_.Touch(matchId) : store_.Check(matchId);
      if (found == MatchStore::Result::Forgotten || (lost && found == MatchStore::Result::NotFound)) {
        lost = true;
        // A guest waiting at the relay for a host that never came has nothing to put back.
        if (match.digests[0].empty()) {
          gone.push_back(matchId);
          continue;
        }
        engine::Log::Warning("Relay: the match list was lost; match " + matchId + " is registered again" +
                             (match.paired ? "" : " and listed"));
        found = store_.Restore(match.record, match.digests[0], match.digests[1]);
      }
      if (found == MatchStore::Result::NotFound)
        gone.push_back(matchId);
    }
    return [this, gone = std::move(gone)] {
      touching_ = false;
      for (const std::string& matchId : gone) {
        if (!matches_.count(matchId))
          continue;
        engine::Log::Info("Relay: match " + matchId + " left the list; its seats are closed");
        EndMatch(matchId, engine::kRelayCodeMatchOver, false);
      }
    };
  });
}

}  // namespace matchmaker
