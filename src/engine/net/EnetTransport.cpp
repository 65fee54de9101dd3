#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool EnsureEnet(std::string& error) {
  static const bool ok = enet_initialize() == 0;
  if (!ok)
    error = "ENet could not be initialised";
  return ok;
}

std::string AddressText(const ENetAddress& address) {
  char ip[64] = {};
  if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0)
    return "?";
  return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace

struct EnetTransport::Impl {
  ENetHost* host = nullptr;
  std::unordered_map<ENetPeer*, NetPeerId> ids;
  std::unordered_map<NetPeerId, ENetPeer*> peers;
  NetPeerId lastId = 0;
  bool serviceFailed = false;
  // The peer that left last and its address, so that whoever hears of the hang-up can still
  // say who it was.
  NetPeerId goneId = 0;
  std::string goneAddress;

  ~Impl() {
    if (host)
      enet_host_destroy(host);
  }

  NetPeerId IdOf(ENetPeer* peer) {
    const auto it = ids.find(peer);
    if (it != ids.end())
      return it->second;
    const NetPeerId id = ++lastId;
    ids[peer] = id;
    peers[id] = peer;
    return id;
  }

  void Forget(ENetPeer* peer) {
    const auto it = ids.find(peer);
    if (it == ids.end())
      return;
    goneId = it->second;
    goneAddress = AddressText(peer->address);
    peers.erase(it->second);
    ids.erase(it);
  }
};

EnetTransport::EnetTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EnetTransport::~EnetTransport() = default;

std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& bindAddress, std::uint16_t port,
                                                     std::size_t maxPeers, std::string& error) {
  if (!EnsureEnet(error))
    return nullptr;
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    error = "'" + bindAddress + "' is not an IPv4 address";
    return nullptr;
  }
  address.port = port;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(&address, maxPeers, kNetChannelCount, 0, 0);
  if (!impl->host) {
    error = "could not listen on " + bindAddress + ":" + std::to_string(port);
    return nullptr;
  }
  return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address, std::uint16_t port,
                                                      std::string& error, const std::string& from) {
  if (!EnsureEnet(error))
    return nullptr;
  ENetAddress target{};
  if (enet_address_set_host(&target, address.c_str()) != 0) {
    error = "could not resolve '" + address + "'";
    return nullptr;
  }
  target.port = port;
  ENetAddress local{};
  if (!from.empty() && enet_address_set_host_ip(&local, from.c_str()) != 0) {
    error = "not an address to send from: '" + from + "'";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(from.empty() ? nullptr : &local, 1, kNetChannelCount, 0, 0);
  if (!impl->host) {
    error = "could not open a client socket";
    return nullptr;
  }
  ENetPeer* peer = enet_host_connect(impl->host, &target, kNetChannelCount, 0);
  if (!peer) {
    error = "could not start connecting to " + address + ":" + std::to_string(port);
    return nullptr;
  }
  // An attempt that has no answer gives up after a few seconds, so that whoever started it can
  // try again soon (a guest started before its host) or tell the player. Once connected, the
  // usual time-outs apply again.
  enet_peer_timeout(peer, 0, kConnectAttemptMilliseconds, kConnectAttemptMilliseconds);
  impl->IdOf(peer);
  return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

// A live peer is heard at least every ping interval (half a second), whatever the game sends: a
// peer silent for kSilenceLimitMs is gone. ENet's own time-out waits for one reliable packet to
// fail all its resends, which takes far longer on a clean link and can strike early on a lossy
// one; silence of several seconds needs many datagrams lost in a row.
bool EnetTransport::PollSilence(NetTransportEvent& event) {
  const enet_uint32 now = enet_time_get();
  for (const auto& [peer, id] : impl_->ids) {
    // Unsigned arithmetic: right across the wrap of ENet's millisecond clock. A receive stamped
    // after `now` (within this very call) is not silence.
    const enet_uint32 silent = now - peer->lastReceiveTime;
    if (peer->state != ENET_PEER_STATE_CONNECTED || silent >= 0x80000000u || silent < kSilenceLimitMs)
      continue;
    Log::Warning("Nothing heard from " + AddressText(peer->address) + " for " + std::to_string(silent) +
                 " ms: the connection is lost.");
    const NetPeerId lost = id;
    enet_peer_reset(peer);
    impl_->Forget(peer);
    event = NetTransportEvent{NetTransportEvent::Type::Disconnected, lost, NetChannel::Reliable, {}, 0};
    return true;
  }
  return false;
}

bool EnetTransport::Poll(NetTransportEvent& event) {
  if (!impl_->host)
    return false;
  ENetEvent e;
  // A timeout of 0: look at the socket and return; the game never waits here.
  const int result = enet_host_service(impl_->host, &e, 0);
  if (result < 0) {
    if (!impl_->serviceFailed)
      Log::Warning("The network socket reported an error; it will be tried again.");
    impl_->serviceFailed = true;
    return false;
  }
  // Silence is judged only once everything that arrived has been taken: after a long frame of
  // this device's own, the peer's packets are waiting, not missing.
  if (result == 0)
    return PollSilence(event);
  impl_->serviceFailed = false;
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
      enet_peer_timeout(e.peer, 0, 0, 0);
      event = NetTransportEvent{
          NetTransportEvent::Type::Connected, impl_->IdOf(e.peer), NetChannel::Reliable, {}, 0};
      return true;
    case ENET_EVENT_TYPE_DISCONNECT:
      event = NetTransportEvent{
          NetTransportEvent::Type::Disconnected, impl_->IdOf(e.peer), NetChannel::Reliable, {}, e.data};
      impl_->Forget(e.peer);
      return true;
    case ENET_EVENT_TYPE_RECEIVE: {
      event.type = NetTransportEvent::Type::Received;
      event.peer = impl_->IdOf(e.peer);
      event.channel = e.channelID == 0 ? NetChannel::Reliable : NetChannel::Unreliable;
      event.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
      event.code = 0;
      enet_packet_destroy(e.packet);
      return true;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
  return false;
}

bool EnetTransport::Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) {
  const auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end())
    return false;
  // Flags 0 on a channel make ENet's unreliable sequenced delivery.
  const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (!packet)
    return false;
  if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void EnetTransport::Disconnect(NetPeerId peer, std::uint32_t code) {
  const auto it = impl_->peers.find(peer);
  if (it != impl_->peers.end())
    enet_peer_disconnect_later(it->second, code);
}

void EnetTransport::DisconnectNow(NetPeerId peer, std::uint32_t code) {
  const auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end())
    return;
  ENetPeer* const gone = it->second;
  impl_->Forget(gone);
  enet_peer_disconnect_now(gone, code);
}

void EnetTransport::Flush() {
  if (impl_->host)
    enet_host_flush(impl_->host);
}

void EnetTransport::Close(std::uint32_t code) {
  if (!impl_->host)
    return;
  // The disconnect notice goes out at once (unacknowledged); on a working link it arrives, and
  // otherwise the peer notices the silence.
  for (const auto& [id, peer] : impl_->peers)
    enet_peer_disconnect_now(peer, code);
  impl_->ids.clear();
  impl_->peers.clear();
  enet_host_flush(impl_->host);
  enet_host_destroy(impl_->host);
  impl_->host = nullptr;
}

std::string EnetTransport::PeerAddress(NetPeerId peer) const {
  const auto it = impl_->peers.find(peer);
  if (it != impl_->peers.end())
    return AddressText(it->second->address);
  return peer == impl_->goneId ? impl_->goneAddress : "?";
}

std::uint16_t EnetTransport::LocalPort() const {
  if (!impl_->host)
    return 0;
  ENetAddress address{};
  if (enet_socket_get_address(impl_->host->socket, &address) != 0)
    return 0;
  return address.port;
}

std::size_t EnetTransport::Capacity() const {
  return impl_->host ? impl_->host->peerCount : 0;
}

void EnetTransport::Wait(std::uint32_t milliseconds) {
  if (!impl_->host)
    return;
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  enet_socket_wait(impl_->host->socket, &condition, milliseconds);
}

std::uint64_t EnetTransport::WireBytesSent() const {
  return impl_->host ? impl_->host->totalSentData : 0;
}

std::uint64_t EnetTransport::WireBytesReceived() const {
  return impl_->host ? impl_->host->totalReceivedData : 0;
}

}  // namespace engine
