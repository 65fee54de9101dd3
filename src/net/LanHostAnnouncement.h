#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bocce {

// A LAN host's announcement (MatchMaker::ServerData): who hosts, and where to join.
//
// On the wire it is a compact JSON object with exactly the members "PlayerName", "Ip" and "Port"
// in that order, followed by one U+0000; the discovery service carries it as UTF-16, at most
// 1024 bytes, so the text is at most kMaxTextUnits code units with the U+0000.
struct LanHostAnnouncement {
  static constexpr std::size_t kMaxTextUnits = 512;
  // The longest name that fits beside the longest address and port: 512 units, less the U+0000
  // and the 53 of {"PlayerName":"","Ip":"255.255.255.255","Port":65535}.
  static constexpr std::size_t kMaxPlayerNameUnits = kMaxTextUnits - 1 - 53;

  std::string PlayerName;
  std::string Ip;
  int Port = 0;

  LanHostAnnouncement() = default;
  LanHostAnnouncement(std::string playerName, std::string ip, int port)
      : PlayerName(std::move(playerName)), Ip(std::move(ip)), Port(port) {}

  // The JSON text, without the U+0000.
  std::string ToJson() const;
  // ToJson() and the U+0000: the broadcast payload. A name too long to announce is shortened to
  // kMaxPlayerNameUnits (whole characters).
  std::string Payload() const;

  // Reads the text up to its first U+0000 (or all of it when there is none). Members missing
  // take empty values (empty strings, port 0); members of other names are ignored; a member of
  // the wrong kind, or anything but one JSON object, is refused with the parser's message in
  // `error`.
  static std::optional<LanHostAnnouncement> FromJson(std::string_view text, std::string& error);

  // Stops this device's listener and connects to the host at Ip:Port. False when the client
  // cannot start.
  bool JoinServer() const;

  bool operator==(const LanHostAnnouncement&) const = default;
};

}  // namespace bocce
