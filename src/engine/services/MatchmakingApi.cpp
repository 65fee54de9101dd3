/*
 * Turns match-making requests and answers into text and back, so that both ends of the connection
 * share one format. Paths and queries are built with Escape, and ParseQuery splits a query before
 * decoding its parts. Bodies are parsed as JSON with exceptions off, so malformed JSON ends in a
 * false return and not a throw. The readers of queries and request bodies also fill in a reason.
 * Some readers change fields before they find a fault, so a result counts only when the reader
 * returned true.
 */
#include "engine/services/MatchmakingApi.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr const char* kSeatPrefix = "/matches/";

// SeatPath's Write and Read both take their words from here, so a new action needs a case here and
// an entry in Read's list.
const char* ActionName(MatchmakingApi::SeatAction action) {
  switch (action) {
    case MatchmakingApi::SeatAction::Join:
      return "join";
    case MatchmakingApi::SeatAction::Leave:
      return "leave";
    case MatchmakingApi::SeatAction::KeepAlive:
      return "keepalive";
  }
  return "";
}

// The whole text must be the number: from_chars stops at the x of "12x", so `end` falls short and
// the text is refused, as is one with a leading space or plus. Six characters cannot overflow a
// 32-bit int. `value` may be overwritten even when the result is false, as with 99 against a
// `high` of 50.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6)
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Undoes Escape (and a form's '+' for a space).
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it.
      if (i + 2 >= text.size())
        return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0)
        return false;
      // "%41" gives 4 * 16 + 1 = 65, the letter A. Adding 2 skips the digits, and the loop's own
      // step passes on to the next character.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// The body as a JSON object; an empty body is an empty object.
bool BodyObject(const std::string& body, json& object) {
  if (body.empty()) {
    object = json::object();
    return true;
  }
  object = json::parse(body, nullptr, false);
  return !object.is_discarded() && object.is_object();
}

// nlohmann reads a braced list of pairs that each start with a string as an object, not as an
// array.
json MatchJson(const MatchmakingMatch& match) {
  return {{"id", match.id}, {"name", match.name}, {"size", match.size}, {"players", match.players}};
}

bool ReadMatch(const json& value, MatchmakingMatch& match) {
  // On a const json, operator[] needs a key that exists, so each contains test has to come before
  // its lookup.
  if (!value.is_object() || !value.contains("id") || !value["id"].is_string() || !value.contains("name") ||
      !value["name"].is_string())
    return false;
  match.id = value["id"].get<std::string>();
  match.name = value["name"].get<std::string>();
  // Counts of another type are ignored rather than trusted (or thrown over).
  const auto count = [&](const char* key, int fallback) {
    // Integers outside 0 to 64 fall back too, and the range is checked as long long before the
    // cast to int. So 65 players reads as 1, and a size of 2.0 falls back because it is a float.
    const auto it = value.find(key);
    return it != value.end() && it->is_number_integer() && it->get<long long>() >= 0 &&
                   it->get<long long>() <= 64
               ? static_cast<int>(it->get<long long>())
               : fallback;
  };
  match.size = count("size", 2);
  match.players = count("players", 1);
  return !match.id.empty();
}

}  // namespace

std::string MatchmakingApi::SeatPath::Write() const {
  return kSeatPrefix + Escape(id) + "/" + ActionName(action);
}

bool MatchmakingApi::SeatPath::Read(const std::string& path) {
  const std::string prefix = kSeatPrefix;
  if (path.compare(0, prefix.size(), prefix) != 0)
    return false;
  // "/matches/abc/join" leaves "abc/join": the slash is at 3, the id is "abc" and the name "join".
  // With "abc/x/join" the name would be "x/join", which matches no action. The id is kept as sent,
  // with its percent escapes still in place.
  const std::string rest = path.substr(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos)
    return false;
  const std::string name = rest.substr(slash + 1);
  for (const SeatAction known : {SeatAction::Join, SeatAction::Leave, SeatAction::KeepAlive}) {
    if (name == ActionName(known)) {
      id = rest.substr(0, slash);
      action = known;
      return true;
    }
  }
  return false;
}

std::string MatchmakingApi::ListQuery::Write() const {
  return std::string(kMatchesPath) + "?page=" + std::to_string(page) +
         "&pageSize=" + std::to_string(pageSize) + "&name=" + Escape(name);
}

bool MatchmakingApi::ListQuery::Read(const std::string& query, std::string& error) {
  std::map<std::string, std::string> pairs;
  if (!ParseQuery(query, pairs)) {
    error = "the query cannot be read";
    return false;
  }
  *this = ListQuery{};
  // The pairs come in key order, so the first bad one named is the same whatever the order sent.
  for (const auto& [key, value] : pairs) {
    // A parameter that is absent keeps its default from the reset above; one that is present but
    // empty ("page=") fails in ParseInt.
    if (key == "page") {
      if (!ParseInt(value, 0, kMaxPage, page)) {
        error = "page must be a whole number from 0 to " + std::to_string(kMaxPage);
        return false;
      }
    } else if (key == "pageSize") {
      if (!ParseInt(value, 1, kMaxPageSize, pageSize)) {
        error = "pageSize must be a whole number from 1 to " + std::to_string(kMaxPageSize);
        return false;
      }
    } else if (key == "name") {
      // The limit counts decoded bytes, not characters: 32 two-byte letters fill the 64.
      if (value.size() > kMaxNameBytes || !PlainText(value)) {
        error = "name must be plain text of at most " + std::to_string(kMaxNameBytes) + " bytes";
        return false;
      }
      name = value;
    } else {
      error = "unknown query parameter";
      return false;
    }
  }
  return true;
}

std::string MatchmakingApi::CreateRequest::Write() const {
  // A name with broken bytes still goes out (with U+FFFD), for the service to judge.
  return json{{"name", name}, {"size", size}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool MatchmakingApi::CreateRequest::Read(const std::string& body, std::string& error) {
  json object;
  if (!BodyObject(body, object)) {
    error = "the body must be a JSON object";
    return false;
  }
  const auto named = object.find("name");
  if (named == object.end() || !named->is_string()) {
    error = "name must be a string";
    return false;
  }
  const std::string text = named->get<std::string>();
  if (text.empty() || text.size() > kMaxNameBytes || !PlainText(text)) {
    error = "name must be plain text of 1 to " + std::to_string(kMaxNameBytes) + " bytes";
    return false;
  }
  const auto sized = object.find("size");
  // Size may be left out, but when given it must be an integer: 2.0 is refused although it equals
  // 2.
  if (sized != object.end() && (!sized->is_number_integer() || sized->get<long long>() != kMatchSize)) {
    error = "size must be 2";
    return false;
  }
  for (const auto& [key, value] : object.items()) {
    if (key != "name" && key != "size") {
      // dump quotes and escapes the key, so control characters in it do not reach the message raw.
      error = "unknown member " + json(key).dump();
      return false;
    }
  }
  // Assigned only after every check, so a refused body leaves the request as it was.
  name = text;
  size = kMatchSize;
  return true;
}

std::string MatchmakingApi::SeatRequest::Write() const {
  return json{{"token", token}}.dump();
}

bool MatchmakingApi::SeatRequest::Read(const std::string& body, std::string& error) {
  json object;
  if (!BodyObject(body, object)) {
    error = "the body must be a JSON object";
    return false;
  }
  const auto found = object.find("token");
  if (found == object.end() || !found->is_string()) {
    error = kBadToken;
    return false;
  }
  token = found->get<std::string>();
  return true;
}

std::string MatchmakingApi::MatchList::Write() const {
  json list = json::array();
  for (const MatchmakingMatch& match : matches)
    list.push_back(MatchJson(match));
  return json{{"matches", list}}.dump();
}

bool MatchmakingApi::MatchList::Read(const std::string& body) {
  matches.clear();
  const json object = json::parse(body, nullptr, false);
  if (!object.is_object() || !object.contains("matches") || !object["matches"].is_array())
    return false;
  for (const json& value : object["matches"]) {
    // A fresh match for each entry keeps counts from carrying over to the next. An array without
    // one readable entry still succeeds, with an empty list.
    MatchmakingMatch match;
    if (ReadMatch(value, match))
      matches.push_back(std::move(match));
  }
  return true;
}

std::string MatchmakingApi::Seat::Write() const {
  return json{{"match", MatchJson(seat.match)},
              {"token", seat.token},
              {"relay", {{"host", seat.relayHost}, {"port", seat.relayPort}}}}
      .dump();
}

bool MatchmakingApi::Seat::Read(const std::string& body) {
  const json object = json::parse(body, nullptr, false);
  // The tests run left to right, each guarding the lookups after it. ReadMatch writes straight
  // into seat.match, so a bad token or relay returns false with the match already replaced.
  if (!object.is_object() || !object.contains("match") || !ReadMatch(object["match"], seat.match) ||
      !object.contains("token") || !object["token"].is_string() || !object.contains("relay") ||
      !object["relay"].is_object() || !object["relay"].contains("host") ||
      !object["relay"]["host"].is_string() || !object["relay"].contains("port") ||
      !object["relay"]["port"].is_number_unsigned() || object["relay"]["port"].get<unsigned>() > 65535)
    return false;
  seat.token = object["token"].get<std::string>();
  seat.relayHost = object["relay"]["host"].get<std::string>();
  seat.relayPort = static_cast<std::uint16_t>(object["relay"]["port"].get<unsigned>());
  return true;
}

std::string MatchmakingApi::Done::Write() const {
  return json{{"ok", true}}.dump();
}

std::string MatchmakingApi::Failure::Write() const {
  return json{{"error", error}}.dump();
}

// Leaves `error` alone on false. MatchmakingClient tries this on the body of any unexpected
// status, which need not be JSON at all.
bool MatchmakingApi::Failure::Read(const std::string& body) {
  const json object = json::parse(body, nullptr, false);
  if (!object.is_object() || !object.contains("error") || !object["error"].is_string())
    return false;
  error = object["error"].get<std::string>();
  return true;
}

bool MatchmakingApi::ParseQuery(const std::string& query, std::map<std::string, std::string>& pairs) {
  pairs.clear();
  std::size_t start = 0;
  // For "a=1" the part ends at 3, `start` becomes 4 and the loop stops. "a=1&" runs once more with
  // an empty part, which is skipped. An empty query is valid and gives no pairs.
  while (start <= query.size() && !query.empty()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    const std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      std::string key;
      std::string value;
      // Decoding comes after the split, so a %26 inside a value does not divide it. Without an
      // equals sign `eq` is npos, the whole part becomes the key and the value stays empty.
      if (!Unescape(part.substr(0, eq), key) ||
          (eq != std::string::npos && !Unescape(part.substr(eq + 1), value)))
        return false;
      // The count is tested before inserting, so a ninth pair fails. Keys are compared decoded,
      // which makes "a=1&%61=2" a repeat.
      if (pairs.size() >= kMaxQueryPairs || !pairs.emplace(std::move(key), std::move(value)).second)
        return false;
    }
    start = end + 1;
  }
  return true;
}

std::string MatchmakingApi::Escape(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would index outside kDigits; the
    // cast prevents that. Byte 0xC3 gives 12 and 3, written "%C3".
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
        u == '.' || u == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kDigits[u >> 4]);
      out.push_back(kDigits[u & 0x0f]);
    }
  }
  return out;
}

// Empty text passes, so a caller that needs some text must test for that itself, as
// CreateRequest::Read does.
bool MatchmakingApi::PlainText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8::Step step = Utf8::DecodeOne(text, i);
    // Malformed UTF-8, the C0 controls, DEL and the C1 controls are refused.
    const char32_t c = step.codePoint;
    if (!step.valid || c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
      return false;
    i += step.length;
  }
  return true;
}

std::string MatchmakingApi::HealthUrl(std::string serviceUrl) {
  // Strips every trailing slash, since kHealthPath brings its own.
  while (!serviceUrl.empty() && serviceUrl.back() == '/')
    serviceUrl.pop_back();
  return serviceUrl + kHealthPath;
}

}  // namespace engine
