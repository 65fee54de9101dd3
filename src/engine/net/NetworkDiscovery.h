#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/NetworkDiscoverySettings.h"

namespace engine {

// LAN discovery over UDP broadcast. A broadcaster sends a short text every interval; a listener
// hears the texts of every broadcaster on its networks and hands each one, with the address it
// came from, to its handler. The same object is one or the other, never both.
//
// Datagram: a header of 8 bytes (key as a little-endian 32-bit number, then version and
// sub-version as little-endian 16-bit numbers), then the text as UTF-16 little-endian code units,
// at most kMaxPayloadBytes. A datagram with another header is another program's and is skipped
// without a word; one that is too long, has an odd number of text bytes or is not valid UTF-16 is
// refused (logged) and listening goes on.
//
// Nothing blocks: Update sends what is due and reads what is waiting. The clock is the caller's
// (real seconds), so tests drive it.
class NetworkDiscovery {
 public:
  static constexpr std::size_t kHeaderBytes = 8;
  static constexpr std::size_t kMaxPayloadBytes = 1024;
  // Datagrams read per Update at most, so that a flood cannot hold a frame.
  static constexpr int kMaxReadsPerUpdate = 64;

  // One announcement: the text sent from `sourceAddress` ("" for any) to `broadcastAddress`. A
  // device with several networks sends one per network, each naming its own address.
  struct Announcement {
    std::string sourceAddress;
    std::string broadcastAddress;
    std::string text;  // UTF-8
  };

  enum class DecodeStatus { Ok, NotOurs, TooLong, BadText };
  struct Decoded {
    DecodeStatus status = DecodeStatus::NotOurs;
    std::string text;  // UTF-8, when Ok; a U+0000 in the text stays in it
    std::string error;
  };

  using Handler = std::function<void(const std::string& fromAddress, const std::string& text)>;

  struct Counters {
    std::uint64_t sent = 0;
    std::uint64_t accepted = 0;
    std::uint64_t refused = 0;  // too long, bad text or unreadable
    std::uint64_t notOurs = 0;
  };

  explicit NetworkDiscovery(NetworkDiscoverySettings settings = {});
  ~NetworkDiscovery();
  NetworkDiscovery(const NetworkDiscovery&) = delete;
  NetworkDiscovery& operator=(const NetworkDiscovery&) = delete;

  // The datagram for `utf8Text`; empty, with `error` set, when the text is not valid UTF-8 or
  // does not fit in kMaxPayloadBytes.
  static std::vector<std::uint8_t> Encode(const NetworkDiscoverySettings& settings, std::string_view utf8Text,
                                          std::string& error);
  static Decoded Decode(const NetworkDiscoverySettings& settings, std::span<const std::uint8_t> datagram);
  // UTF-16 code units `utf8Text` takes (0 when it is not valid UTF-8).
  static std::size_t Utf16Units(std::string_view utf8Text);

  // Opens one socket per announcement; the first announcement goes out at the next Update.
  // False (with `error`) when no announcement can be sent or a socket cannot be opened.
  bool StartAsBroadcaster(std::vector<Announcement> announcements, std::string& error);
  // Binds the discovery port on every address, shared with other listeners on this device.
  bool StartAsListener(std::string& error);
  void Stop();
  bool IsBroadcaster() const;
  bool IsListener() const;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  void Update(double nowSeconds);

  const NetworkDiscoverySettings& Settings() const { return settings_; }
  const Counters& Stats() const { return counters_; }

 private:
  struct Impl;

  void Send();
  void Receive();

  NetworkDiscoverySettings settings_;
  std::unique_ptr<Impl> impl_;
  Handler handler_;
  Counters counters_;
};

}  // namespace engine
