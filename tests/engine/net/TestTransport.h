#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetMessage.h"
#include "engine/net/NetSequencer.h"
#include "engine/net/NetTransport.h"

namespace net_test {

// Passes everything to the transport it wraps and keeps a copy of every packet sent, so a test
// can read what went on the wire. Crash() drops the wrapped transport without a word, as a
// device that loses power does.
class TestTransport final : public engine::NetTransport {
 public:
  struct Sent {
    engine::NetPeerId peer;
    engine::NetChannel channel;
    std::vector<std::uint8_t> packet;
    // The message without the layer's sequence header.
    std::span<const std::uint8_t> Message() const {
      return std::span<const std::uint8_t>(packet).subspan(engine::NetSequencer::kHeaderBytes);
    }
    engine::NetMessage::Type Type() const {
      return static_cast<engine::NetMessage::Type>(packet[engine::NetSequencer::kHeaderBytes]);
    }
  };

  explicit TestTransport(std::unique_ptr<engine::NetTransport> inner) : inner_(std::move(inner)) {}

  void Crash() { inner_.reset(); }

  // Sent packets of one message type, oldest first.
  std::vector<const Sent*> SentOfType(engine::NetMessage::Type type) const {
    std::vector<const Sent*> out;
    for (const auto& s : sent) {
      if (s.Type() == type)
        out.push_back(&s);
    }
    return out;
  }

  bool Poll(engine::NetTransportEvent& event) override { return inner_ && inner_->Poll(event); }
  bool Send(engine::NetPeerId peer, engine::NetChannel channel,
            std::span<const std::uint8_t> bytes) override {
    sent.push_back({peer, channel, {bytes.begin(), bytes.end()}});
    return inner_ && inner_->Send(peer, channel, bytes);
  }
  void Disconnect(engine::NetPeerId peer, std::uint32_t code) override {
    if (inner_)
      inner_->Disconnect(peer, code);
  }
  void Flush() override {
    if (inner_)
      inner_->Flush();
  }
  void Close(std::uint32_t code) override {
    if (inner_)
      inner_->Close(code);
  }
  std::string PeerAddress(engine::NetPeerId peer) const override {
    return inner_ ? inner_->PeerAddress(peer) : "?";
  }
  std::uint16_t LocalPort() const override { return inner_ ? inner_->LocalPort() : 0; }
  std::size_t Capacity() const override { return inner_ ? inner_->Capacity() : 0; }

  std::vector<Sent> sent;

 private:
  std::unique_ptr<engine::NetTransport> inner_;
};

}  // namespace net_test
