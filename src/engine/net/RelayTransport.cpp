/*
 * Wraps a connection to the relay so that its caller sees one peer, kPartner. Poll drives it all:
 * it paces the keep-alive, answers the relay's Connected with the hello, and turns what the relay
 * sends into events of the partner. Two states gate the rest: relayPeer_ is nonzero while the
 * relay is connected, and partnered_ is set once the other seat is announced. Send refuses until
 * then, so the caller must keep polling even while it has nothing to send.
 */
#include "engine/net/RelayTransport.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SteadyWallClock.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RelayProtocol.h"

namespace engine {

std::unique_ptr<RelayTransport> RelayTransport::Connect(const std::string& relayHost, std::uint16_t relayPort,
                                                        std::string token, Role role, std::string& error,
                                                        std::shared_ptr<const WallClock> clock) {
  std::unique_ptr<NetTransport> relay = EnetTransport::Connect(relayHost, relayPort, error);
  if (!relay)
    return nullptr;
  // No hello has gone out yet; it waits for the Connected event in Poll.
  return std::make_unique<RelayTransport>(std::move(relay), std::move(token), role, std::move(clock));
}

RelayTransport::RelayTransport(std::unique_ptr<NetTransport> relay, std::string token, Role role,
                               std::shared_ptr<const WallClock> clock)
    : relay_(std::move(relay)),
      token_(std::move(token)),
      role_(role),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyWallClock>()) {}

bool RelayTransport::Poll(NetTransportEvent& event) {
  KeepAlive();
  NetTransportEvent inner;
  // Events that concern only the relay are consumed here and the loop goes on, so false means the
  // inner transport has nothing more to give.
  while (relay_ && relay_->Poll(inner)) {
    switch (inner.type) {
      case NetTransportEvent::Type::Connected: {
        relayPeer_ = inner.peer;
        std::vector<std::uint8_t> hello;
        hello.reserve(1 + token_.size());
        hello.push_back(kRelayHello);
        hello.insert(hello.end(), token_.begin(), token_.end());
        relay_->Send(relayPeer_, NetChannel::Reliable, hello);
        relay_->Flush();
        // The hello counts as traffic: sent at 12.0 s, it puts the first keep-alive at 17.0 s or
        // later.
        lastSent_ = clock_->Now();
        break;
      }
      case NetTransportEvent::Type::Disconnected: {
        // Worked out before partnered_ is cleared below; a host still waiting gets no event, only
        // the log line and EndCode().
        const bool report = partnered_ || role_ == Role::Guest;
        ended_ = true;
        endCode_ = inner.code;
        if (!partnered_)
          Log::Warning("The relay hung up before the match began (code " + std::to_string(inner.code) + ")");
        partnered_ = false;
        relayPeer_ = 0;
        if (report) {
          event = NetTransportEvent{
              NetTransportEvent::Type::Disconnected, kPartner, NetChannel::Reliable, {}, inner.code};
          return true;
        }
        break;
      }
      case NetTransportEvent::Type::Received: {
        if (inner.channel == NetChannel::Unreliable) {
          // Unreliable packets carry no kind byte and may overtake the reliable join notice; those
          // that do are dropped.
          if (!partnered_)
            break;
          event = NetTransportEvent{NetTransportEvent::Type::Received, kPartner, NetChannel::Unreliable,
                                    std::move(inner.data), 0};
          return true;
        }
        if (inner.data.empty())
          break;
        const std::uint8_t kind = inner.data[0];
        if (kind == kRelayPartnerJoined && !partnered_) {
          partnered_ = true;
          event =
              NetTransportEvent{NetTransportEvent::Type::Connected, kPartner, NetChannel::Reliable, {}, 0};
          return true;
        }
        if (kind == kRelayData && partnered_) {
          // Strips the kind byte: 00 07 09 reaches the caller as 07 09.
          inner.data.erase(inner.data.begin());
          event = NetTransportEvent{NetTransportEvent::Type::Received, kPartner, NetChannel::Reliable,
                                    std::move(inner.data), 0};
          return true;
        }
        break;
      }
    }
  }
  return false;
}

void RelayTransport::KeepAlive() {
  if (!relay_ || relayPeer_ == 0)
    return;
  const double now = clock_->Now();
  if (now - lastSent_ < kRelayKeepAliveSeconds)
    return;
  // Send moves this time too, so keep-alives fill only quiet spells, also after the partner has
  // joined.
  lastSent_ = now;
  relay_->Send(relayPeer_, NetChannel::Unreliable, {});
}

bool RelayTransport::Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) {
  if (peer != kPartner || !partnered_ || !relay_)
    return false;
  // The replication layer sends no empty packets; an empty unreliable one would be taken for a
  // keep-alive and not forwarded.
  if (!relay_->Send(relayPeer_, channel, bytes))
    return false;
  lastSent_ = clock_->Now();
  return true;
}

void RelayTransport::Disconnect(NetPeerId peer, std::uint32_t code) {
  // Works before the partner joins as well. State stays as it is until Poll sees the Disconnected
  // event or Close is called.
  if (peer == kPartner && relay_ && relayPeer_ != 0)
    relay_->Disconnect(relayPeer_, code);
}

void RelayTransport::Flush() {
  if (relay_)
    relay_->Flush();
}

void RelayTransport::Close(std::uint32_t code) {
  if (relay_)
    relay_->Close(code);
  // Cleared without an event; from here Send returns false and KeepAlive does nothing.
  partnered_ = false;
  relayPeer_ = 0;
}

std::string RelayTransport::PeerAddress(NetPeerId peer) const {
  if (peer != kPartner || !relay_)
    return "?";
  return "relay " + relay_->PeerAddress(relayPeer_ == 0 ? 1 : relayPeer_);
}

}  // namespace engine
