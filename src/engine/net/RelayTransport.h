#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/WallClock.h"
#include "engine/net/NetTransport.h"

namespace engine {

// A seat at the match-making service's relay, seen as an ordinary transport with one peer (the
// other seat). It dials the relay over another transport (EnetTransport), says hello with the
// seat's token, and reports the other seat as Connected once the relay says both are there; from
// then on packets go both ways on their own channels. The rules are in RelayProtocol.h.
//
// As the host's transport it stands for a listening socket: a Disconnected event comes only for
// a peer that was Connected. As the guest's it stands for a connection attempt: a relay that
// hangs up before the host is there is a Disconnected event, as a refused connection is.
class RelayTransport final : public NetTransport {
 public:
  enum class Role { Host, Guest };
  // The only peer's id.
  static constexpr NetPeerId kPartner = 1;

  // Keep-alives are paced by `clock` (the steady clock when null): the relay's idle limit is in
  // real seconds, whatever the game's pace.
  static std::unique_ptr<RelayTransport> Connect(const std::string& relayHost, std::uint16_t relayPort,
                                                 std::string token, Role role, std::string& error,
                                                 std::shared_ptr<const WallClock> clock = nullptr);
  // Over a given transport that is connecting to the relay (tests and benchmarks).
  RelayTransport(std::unique_ptr<NetTransport> relay, std::string token, Role role,
                 std::shared_ptr<const WallClock> clock = nullptr);

  bool Poll(NetTransportEvent& event) override;
  bool Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) override;
  void Disconnect(NetPeerId peer, std::uint32_t code) override;
  void Flush() override;
  void Close(std::uint32_t code) override;
  std::string PeerAddress(NetPeerId peer) const override;
  std::size_t Capacity() const override { return 1; }

  bool Partnered() const { return partnered_; }
  // The code the relay gave when it hung up (0 while connected, or when it went silent).
  std::uint32_t EndCode() const { return endCode_; }

 private:
  void KeepAlive();

  std::unique_ptr<NetTransport> relay_;
  std::string token_;
  Role role_;
  NetPeerId relayPeer_ = 0;
  bool partnered_ = false;
  bool ended_ = false;
  std::uint32_t endCode_ = 0;
  std::shared_ptr<const WallClock> clock_;
  double lastSent_ = 0.0;  // seconds on clock_
};

}  // namespace engine
