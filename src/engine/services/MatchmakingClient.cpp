/*
 * Turns each match-making call into one HTTP request and its response into a success flag, an
 * error text and a result. The request methods build the URL and body, take their limits from
 * Options and pass the response to ReadList, ReadSeat or ReadDone. Those readers are static, first
 * let Failed judge transport and status, and only then look at the JSON. The callbacks capture
 * just the caller's function and not the client, so an answer does not need the client to be
 * alive.
 */
#include "engine/services/MatchmakingClient.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// A failure's text: the service's own "error" member when it gave one, else the transport's.
bool Failed(const HttpResponse& response, int expected, std::string& info) {
  // Without a response there is no status or body to judge, so the transport's error is the only
  // text available.
  if (!response.received) {
    info = "no answer from the match-making service: " + response.error;
    return true;
  }
  // A 201 passes wherever 200 is expected, as a service may answer a creation that way.
  if (response.status == expected || (expected == 200 && response.status == 201))
    return false;
  // An error body need not be JSON. A failed parse gives a value that is not an object, and the
  // text is then just the status, such as "status 404".
  const json body = json::parse(response.body, nullptr, false);
  std::string message = "status " + std::to_string(response.status);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    message += ": " + body["error"].get<std::string>();
  info = message;
  return true;
}

bool ReadMatch(const json& value, MatchmakingMatch& match) {
  // The order matters: each member is checked for presence before it is indexed, because indexing
  // a const JSON object with a missing key is undefined.
  if (!value.is_object() || !value.contains("id") || !value["id"].is_string() || !value.contains("name") ||
      !value["name"].is_string())
    return false;
  match.id = value["id"].get<std::string>();
  match.name = value["name"].get<std::string>();
  // Counts of another type are ignored rather than trusted (or thrown over).
  const auto count = [&](const char* key, int fallback) {
    // Accepts whole numbers from 0 to 64. A size of 4 is kept, while 65, -1, 4.0 or "4" give the
    // fallback.
    const auto it = value.find(key);
    return it != value.end() && it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 64
               ? static_cast<int>(it->get<long long>())
               : fallback;
  };
  match.size = count("size", 2);
  match.players = count("players", 1);
  // An empty id is refused, since joining, leaving and keeping alive all put the id into the URL.
  return !match.id.empty();
}

}  // namespace

MatchmakingClient::MatchmakingClient(std::string baseUrl, double timeLimitSeconds)
    : baseUrl_(std::move(baseUrl)), timeLimitSeconds_(timeLimitSeconds) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/')
    baseUrl_.pop_back();
}

// Shared by all requests: the body limit is 65536 bytes, and a redirect is not followed, so its
// status reaches Failed and counts as a failure.
HttpRequestOptions MatchmakingClient::Options() const {
  HttpRequestOptions options;
  options.timeLimitSeconds = timeLimitSeconds_;
  options.maxBodyBytes = 64 * 1024;
  options.followRedirects = false;
  return options;
}

std::string MatchmakingClient::Escape(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Made unsigned first, because a plain char may be negative for bytes above 127 and the shift
    // below would then give an index outside kDigits.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
        u == '.' || u == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      // High half first, then low: '/' is 0x2F and becomes "%2F". Text in UTF-8 is escaped byte by
      // byte, so a two-byte character gives two such groups.
      out.push_back(kDigits[u >> 4]);
      out.push_back(kDigits[u & 0x0f]);
    }
  }
  return out;
}

bool MatchmakingClient::ReadList(const HttpResponse& response, std::vector<MatchmakingMatch>& matches,
                                 std::string& info) {
  // Cleared before anything can fail, so a failed read leaves no matches from an earlier one.
  matches.clear();
  if (Failed(response, 200, info))
    return false;
  const json body = json::parse(response.body, nullptr, false);
  if (!body.is_object() || !body.contains("matches") || !body["matches"].is_array()) {
    info = "the match list cannot be read";
    return false;
  }
  for (const json& value : body["matches"]) {
    MatchmakingMatch match;
    // An unreadable entry is dropped by itself and the call still succeeds, so the list may be
    // shorter than what the service sent.
    if (ReadMatch(value, match))
      matches.push_back(std::move(match));
  }
  return true;
}

bool MatchmakingClient::ReadSeat(const HttpResponse& response, MatchmakingSeat& seat, std::string& info) {
  if (Failed(response, 200, info))
    return false;
  const json body = json::parse(response.body, nullptr, false);
  // ReadMatch fills seat.match in the middle of this test, so a false return can leave the seat
  // partly filled. The token and relay fields are written only after everything has passed.
  if (!body.is_object() || !body.contains("match") || !ReadMatch(body["match"], seat.match) ||
      !body.contains("token") || !body["token"].is_string() || !body.contains("relay") || !body["relay"].is_object() ||
      !body["relay"].contains("host") || !body["relay"]["host"].is_string() || !body["relay"].contains("port") ||
      !body["relay"]["port"].is_number_unsigned() || body["relay"]["port"].get<unsigned>() > 65535) {
    info = "the seat cannot be read";
    return false;
  }
  seat.token = body["token"].get<std::string>();
  seat.relayHost = body["relay"]["host"].get<std::string>();
  seat.relayPort = static_cast<std::uint16_t>(body["relay"]["port"].get<unsigned>());
  return true;
}

// Only the status counts here; the body of a success is not read.
bool MatchmakingClient::ReadDone(const HttpResponse& response, std::string& info) {
  return !Failed(response, 200, info);
}

void MatchmakingClient::ListMatches(int page, int pageSize, const std::string& nameFilter, ListDone done) const {
  // The filter is free text, so it is escaped: a '&' in it becomes "%26" and cannot begin another
  // parameter.
  const std::string url = baseUrl_ + "/matches?page=" + std::to_string(page) +
                          "&pageSize=" + std::to_string(pageSize) + "&name=" + Escape(nameFilter);
  HttpClient::GetAsync(url, Options(), [done = std::move(done)](HttpResponse response) {
    std::vector<MatchmakingMatch> matches;
    std::string info;
    const bool ok = ReadList(response, matches, info);
    if (done)
      done(ok, info, std::move(matches));
  });
}

void MatchmakingClient::CreateMatch(const std::string& name, int size, SeatDone done) const {
  // The replace handler puts a replacement character in place of invalid UTF-8 in the name, where
  // the default handler would throw.
  const std::string body = json{{"name", name}, {"size", size}}.dump(-1, ' ', false, json::error_handler_t::replace);
  HttpClient::PostAsync(baseUrl_ + "/matches", body, Options(), [done = std::move(done)](HttpResponse response) {
    MatchmakingSeat seat;
    std::string info;
    const bool ok = ReadSeat(response, seat, info);
    if (done)
      done(ok, info, std::move(seat));
  });
}

void MatchmakingClient::JoinMatch(const std::string& id, SeatDone done) const {
  // Joining has nothing to send beyond the id in the path, so the body is an empty JSON object.
  HttpClient::PostAsync(baseUrl_ + "/matches/" + Escape(id) + "/join", "{}", Options(),
                        [done = std::move(done)](HttpResponse response) {
    MatchmakingSeat seat;
    std::string info;
    const bool ok = ReadSeat(response, seat, info);
    if (done)
      done(ok, info, std::move(seat));
  });
}

void MatchmakingClient::Leave(const std::string& id, const std::string& token, Done done) const {
  // The id goes into the path and is escaped for it; the token travels in the JSON body and needs
  // only JSON's own quoting.
  HttpClient::PostAsync(baseUrl_ + "/matches/" + Escape(id) + "/leave", json{{"token", token}}.dump(), Options(),
                        [done = std::move(done)](HttpResponse response) {
    std::string info;
    const bool ok = ReadDone(response, info);
    if (done)
      done(ok, info);
  });
}

// Sends a single request per call and sets up no timer, so repeating it is up to the caller.
void MatchmakingClient::KeepAlive(const std::string& id, const std::string& token, Done done) const {
  HttpClient::PostAsync(baseUrl_ + "/matches/" + Escape(id) + "/keepalive", json{{"token", token}}.dump(), Options(),
                        [done = std::move(done)](HttpResponse response) {
    std::string info;
    const bool ok = ReadDone(response, info);
    if (done)
      done(ok, info);
  });
}

}  // namespace engine
