#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/NetTransport.h"

namespace engine {

// The UDP transport, over ENet: channel 0 reliable and ordered, channel 1 unreliable sequenced.
// Listen opens a host socket; Connect opens a client socket and starts connecting (the
// Connected or Disconnected event tells how it went). ENet stays inside EnetTransport.cpp.
class EnetTransport final : public NetTransport {
 public:
  // How long a connection attempt waits for an answer before it fails.
  static constexpr std::uint32_t kConnectAttemptMilliseconds = 3000;

  // A connected peer not heard from for this long is lost (see PollSilence).
  static constexpr std::uint32_t kSilenceLimitMs = 4000;

  // bindAddress is a dotted IPv4 address ("0.0.0.0" for every interface); port 0 picks a free
  // port (LocalPort() tells which). Null (with `error` set) when the socket cannot be opened.
  static std::unique_ptr<EnetTransport> Listen(const std::string& bindAddress, std::uint16_t port,
                                               std::size_t maxPeers, std::string& error);
  // `address` is an IPv4 address or a host name. `from`, when given, is the local address to
  // send from (a loopback test may speak as several machines: 127.0.0.2, 127.0.0.3...).
  static std::unique_ptr<EnetTransport> Connect(const std::string& address, std::uint16_t port,
                                                std::string& error, const std::string& from = "");

  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  bool Poll(NetTransportEvent& event) override;
  bool Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) override;
  void Disconnect(NetPeerId peer, std::uint32_t code) override;
  void DisconnectNow(NetPeerId peer, std::uint32_t code) override;
  void Flush() override;
  void Close(std::uint32_t code) override;
  std::string PeerAddress(NetPeerId peer) const override;
  std::uint16_t LocalPort() const override;
  std::size_t Capacity() const override;

  // Blocks until a datagram is waiting or `milliseconds` have passed. For a server's own thread
  // (the match-making relay); the game's frame loop never waits.
  void Wait(std::uint32_t milliseconds);

  // UDP payload bytes this socket has sent and received, ENet's own headers, acknowledgements
  // and resends included (ENet's counters, which wrap at 4 GiB).
  std::uint64_t WireBytesSent() const;
  std::uint64_t WireBytesReceived() const;

 private:
  struct Impl;
  explicit EnetTransport(std::unique_ptr<Impl> impl);
  bool PollSilence(NetTransportEvent& event);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
