/*
 * Writes a LAN host's announcement as JSON, reads one back and joins the host it names. Payload
 * shortens the name on a copy, then ToJson builds the text. FromJson checks each member's kind and
 * range before storing it, and JoinServer checks the port once more, since an announcement can
 * also be built directly.
 */
#include "net/LanHostAnnouncement.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/net/NetworkDiscovery.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/NetworkDiscoveryClient.h"

namespace bocce {
namespace {

// Compact, with characters outside ASCII left as they are. Invalid UTF-8 becomes the replacement
// character, where the default handler would throw.
std::string JsonString(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The longest prefix of `text` of at most `units` UTF-16 code units, cut between characters.
// Only reached with well-formed text: Utf16Units has decoded it first.
std::string PrefixOfUnits(const std::string& text, std::size_t units) {
  std::size_t end = 0;
  std::size_t used = 0;
  while (end < text.size()) {
    const engine::Utf8::Step step = engine::Utf8::DecodeOne(text, end);
    // Code points from 0x10000 up take a surrogate pair. With units 3, "ab" followed by an emoji
    // needs 2 + 2 = 4, so the cut falls after "ab".
    const std::size_t need = step.codePoint >= 0x10000 ? 2 : 1;
    if (used + need > units)
      break;
    used += need;
    end += step.length;
  }
  return text.substr(0, end);
}

}  // namespace

std::string LanHostAnnouncement::ToJson() const {
  // Put together by hand to keep the member order: nlohmann::json sorts its keys and would write
  // Ip first.
  return "{\"PlayerName\":" + JsonString(PlayerName) + ",\"Ip\":" + JsonString(Ip) +
         ",\"Port\":" + std::to_string(Port) + "}";
}

std::string LanHostAnnouncement::Payload() const {
  LanHostAnnouncement sent = *this;
  if (engine::NetworkDiscovery::Utf16Units(sent.PlayerName) > kMaxPlayerNameUnits)
    sent.PlayerName = PrefixOfUnits(sent.PlayerName, kMaxPlayerNameUnits);
  std::string text = sent.ToJson();
  text.push_back('\0');
  return text;
}

std::optional<LanHostAnnouncement> LanHostAnnouncement::FromJson(std::string_view text, std::string& error) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos)
    text = text.substr(0, nul);
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  LanHostAnnouncement data;
  if (const auto it = json.find("PlayerName"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "PlayerName is not a string";
      return std::nullopt;
    }
    data.PlayerName = it->get<std::string>();
  }
  if (const auto it = json.find("Ip"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "Ip is not a string";
      return std::nullopt;
    }
    data.Ip = it->get<std::string>();
  }
  if (const auto it = json.find("Port"); it != json.end() && !it->is_null()) {
    // A number with a fraction part, such as 7777.0, is no integer and is refused. An unsigned
    // value too large for int64 turns negative in the conversion and fails the lower bound.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 65535) {
      error = "Port is not a port number";
      return std::nullopt;
    }
    data.Port = it->get<int>();
  }
  return data;
}

bool LanHostAnnouncement::JoinServer() const {
  if (NetworkDiscoveryClient* listener = NetworkDiscoveryClient::Instance())
    listener->StopBroadcast();
  // Port 0 passes FromJson, as the value of a missing member, but cannot be joined. The upper
  // bound keeps the cast below from wrapping: 65537 would become port 1.
  if (Port <= 0 || Port > 65535) {
    engine::Log::Error("Cannot join " + Ip + ": port " + std::to_string(Port) + " is not a port.");
    return false;
  }
  return GameNetworkLobbyManager::StartClient(Ip, static_cast<std::uint16_t>(Port));
}

}  // namespace bocce
