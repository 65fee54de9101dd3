#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/MatchmakingApi.h"

namespace engine {

// The client of the match-making service (the interface MatchmakingApi declares). Requests run
// off the main thread through HttpClient with a time limit each; every answer comes back on the
// main thread as (success, extendedInfo, result), where extendedInfo says what failed.
class MatchmakingClient {
 public:
  using ListDone = std::function<void(bool, const std::string&, std::vector<MatchmakingMatch>)>;
  using SeatDone = std::function<void(bool, const std::string&, MatchmakingSeat)>;
  using Done = std::function<void(bool, const std::string&)>;

  // `baseUrl` is "http://HOST:PORT" (a trailing slash is dropped).
  explicit MatchmakingClient(std::string baseUrl, double timeLimitSeconds = 5.0);

  void ListMatches(int page, int pageSize, const std::string& nameFilter, ListDone done) const;
  void CreateMatch(const std::string& name, int size, SeatDone done) const;
  void JoinMatch(const std::string& id, SeatDone done) const;
  void Leave(const std::string& id, const std::string& token, Done done) const;
  void KeepAlive(const std::string& id, const std::string& token, Done done) const;

  // The readers of the service's answers (true when the response is a success of that shape).
  static bool ReadList(const HttpResponse& response, std::vector<MatchmakingMatch>& matches,
                       std::string& info);
  static bool ReadSeat(const HttpResponse& response, MatchmakingSeat& seat, std::string& info);
  static bool ReadDone(const HttpResponse& response, std::string& info);
  // "a b" -> "a%20b": everything but unreserved characters escaped.
  static std::string Escape(const std::string& text);

 private:
  HttpRequestOptions Options() const;

  std::string baseUrl_;
  double timeLimitSeconds_;
};

}  // namespace engine
