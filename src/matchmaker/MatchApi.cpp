#include "matchmaker/MatchApi.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Utf8.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {

namespace {

using nlohmann::json;

ApiResponse Error(int status, const std::string& message) {
  return {status, json{{"error", message}}.dump()};
}

ApiResponse StoreError(MatchStore::Result result) {
  switch (result) {
    case MatchStore::Result::NotFound:
      return Error(404, "no such match");
    case MatchStore::Result::Full:
      return Error(409, "the match is full");
    case MatchStore::Result::Forbidden:
      return Error(403, "the token is not a seat of this match");
    case MatchStore::Result::Unavailable:
    case MatchStore::Result::Ok:
      break;
  }
  return Error(503, "the match list is not available");
}

json MatchJson(const MatchRecord& record) {
  return {{"id", record.id}, {"name", record.name}, {"size", record.size}, {"players", record.players}};
}

bool ParseInt(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6)
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 19 || id[0] == '0')
    return false;
  for (const char c : id)
    if (c < '0' || c > '9')
      return false;
  return true;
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

bool Decode(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size())
        return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0)
        return false;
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

}  // namespace

MatchApi::MatchApi(MatchStore& store, Where where) : store_(store), where_(std::move(where)) {}

bool MatchApi::ParseQuery(const std::string& query, std::map<std::string, std::string>& pairs) {
  pairs.clear();
  std::size_t start = 0;
  while (start <= query.size() && !query.empty()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    const std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      std::string key;
      std::string value;
      if (!Decode(part.substr(0, eq), key) || (eq != std::string::npos && !Decode(part.substr(eq + 1), value)))
        return false;
      if (pairs.size() >= 8 || !pairs.emplace(std::move(key), std::move(value)).second)
        return false;
    }
    start = end + 1;
  }
  return true;
}

bool MatchApi::PlainText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const engine::Utf8::Step step = engine::Utf8::DecodeOne(text, i);
    // Malformed UTF-8, the C0 controls, DEL and the C1 controls are refused.
    const char32_t c = step.codePoint;
    if (!step.valid || c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
      return false;
    i += step.length;
  }
  return true;
}

ApiResponse MatchApi::Handle(const ApiRequest& request) {
  if (request.target.size() > kMaxTargetBytes)
    return Error(414, "the request target is too long");
  if (request.body.size() > kMaxBodyBytes)
    return Error(413, "the request body is too large");
  const std::size_t mark = request.target.find('?');
  const std::string path = request.target.substr(0, mark);
  const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);

  if (path == "/matches") {
    if (request.method == "GET")
      return ListMatches(query);
    if (request.method == "POST")
      return CreateMatch(request.body);
    return Error(405, "use GET or POST");
  }
  static const std::string kPrefix = "/matches/";
  if (path.compare(0, kPrefix.size(), kPrefix) == 0) {
    const std::string rest = path.substr(kPrefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
      return Error(404, "no such resource");
    const std::string id = rest.substr(0, slash);
    const std::string action = rest.substr(slash + 1);
    if (action != "join" && action != "leave" && action != "keepalive")
      return Error(404, "no such resource");
    if (request.method != "POST")
      return Error(405, "use POST");
    if (!ValidId(id))
      return Error(400, "the match id is not a number");
    if (action == "join")
      return JoinMatch(id);
    return SeatCall(id, request.body, action == "leave");
  }
  return Error(404, "no such resource");
}

ApiResponse MatchApi::ListMatches(const std::string& query) {
  std::map<std::string, std::string> pairs;
  if (!ParseQuery(query, pairs))
    return Error(400, "the query cannot be read");
  int page = 0;
  int pageSize = 10;
  std::string name;
  for (const auto& [key, value] : pairs) {
    if (key == "page") {
      if (!ParseInt(value, 0, kMaxPage, page))
        return Error(400, "page must be a whole number from 0 to " + std::to_string(kMaxPage));
    } else if (key == "pageSize") {
      if (!ParseInt(value, 1, kMaxPageSize, pageSize))
        return Error(400, "pageSize must be a whole number from 1 to " + std::to_string(kMaxPageSize));
    } else if (key == "name") {
      if (value.size() > kMaxNameBytes || !PlainText(value))
        return Error(400, "name must be plain text of at most " + std::to_string(kMaxNameBytes) + " bytes");
      name = value;
    } else {
      return Error(400, "unknown query parameter");
    }
  }
  std::vector<MatchRecord> matches;
  const MatchStore::Result result = store_.List(page, pageSize, name, matches);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  json list = json::array();
  for (const MatchRecord& record : matches)
    list.push_back(MatchJson(record));
  return {200, json{{"matches", list}}.dump()};
}

ApiResponse MatchApi::CreateMatch(const std::string& body) {
  json object;
  if (!BodyObject(body, object))
    return Error(400, "the body must be a JSON object");
  const auto name = object.find("name");
  if (name == object.end() || !name->is_string())
    return Error(400, "name must be a string");
  const std::string text = name->get<std::string>();
  if (text.empty() || text.size() > kMaxNameBytes || !PlainText(text))
    return Error(400, "name must be plain text of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
  const auto size = object.find("size");
  if (size != object.end() && (!size->is_number_integer() || size->get<long long>() != kMatchSize))
    return Error(400, "size must be 2");
  for (const auto& [key, value] : object.items())
    if (key != "name" && key != "size")
      return Error(400, "unknown member " + json(key).dump());

  MatchRecord record;
  record.name = text;
  record.size = kMatchSize;
  record.instance = where_.instance;
  record.relayHost = where_.relayHost;
  record.relayPort = where_.relayPort;
  const std::string token = SeatToken::Make();
  const MatchStore::Result result = store_.Create(record, SeatToken::Digest(token));
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  return {201, json{{"match", MatchJson(record)},
                    {"token", token},
                    {"relay", {{"host", record.relayHost}, {"port", record.relayPort}}}}
                   .dump()};
}

ApiResponse MatchApi::JoinMatch(const std::string& id) {
  MatchRecord record;
  const std::string token = SeatToken::Make();
  const MatchStore::Result result = store_.Join(id, SeatToken::Digest(token), record);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  // The relay that carries the match is the one of the instance that created it.
  return {200, json{{"match", MatchJson(record)},
                    {"token", token},
                    {"relay", {{"host", record.relayHost}, {"port", record.relayPort}}}}
                   .dump()};
}

ApiResponse MatchApi::SeatCall(const std::string& id, const std::string& body, bool leave) {
  json object;
  if (!BodyObject(body, object))
    return Error(400, "the body must be a JSON object");
  const auto token = object.find("token");
  if (token == object.end() || !token->is_string() || !SeatToken::WellFormed(token->get<std::string>()))
    return Error(400, "token must be the seat's token");
  const std::string digest = SeatToken::Digest(token->get<std::string>());
  const MatchStore::Result result = leave ? store_.Leave(id, digest) : store_.KeepAlive(id, digest);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  return {200, json{{"ok", true}}.dump()};
}

}  // namespace matchmaker
