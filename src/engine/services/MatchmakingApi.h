#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A listed match of the match-making service.
struct MatchmakingMatch {
  std::string id;
  std::string name;
  int size = 2;
  int players = 1;
};

// A seat in a match: the relay to dial and the token to say hello with.
struct MatchmakingSeat {
  MatchmakingMatch match;
  std::string token;
  std::string relayHost;
  std::uint16_t relayPort = 0;
};

// The match-making service's HTTP+JSON interface, declared once for both of its sides: the
// service (bocce-matchmaker's MatchApi) reads the requests and writes the answers, the game's
// MatchmakingClient writes the requests and reads the answers. Each shape has its writer and its
// reader next to each other in MatchmakingApi.cpp.
//
//   GET  /matches?page=P&pageSize=S&name=F   ListQuery     -> 200 MatchList (open matches, oldest first)
//   POST /matches                            CreateRequest -> 201 Seat (the host's seat)
//   POST /matches/ID/join                    "{}"          -> 200 Seat (the guest's seat)
//   POST /matches/ID/leave                   SeatRequest   -> 200 Done (ends the match)
//   POST /matches/ID/keepalive               SeatRequest   -> 200 Done (the host is still there)
//   GET  /health                                           -> 200 Done (the service answers: the
//                                                             game's online check asks it)
//
// A Seat is {"match": {"id", "name", "size", "players"}, "token": T, "relay": {"host": H,
// "port": P}}. Every failure is a 4xx (or 503 when the store is down) with Failure's
// {"error": "..."}.
//
// The readers of requests are the service's and strict: an unknown member, a repeated parameter
// or a name that is not plain text refuses the request with the reason. The readers of answers
// are the client's and lenient where the game can go on: a listed match it cannot read is left
// out, counts of another type keep their defaults.
class MatchmakingApi {
 public:
  // Bounds of what a request may carry.
  static constexpr std::size_t kMaxBodyBytes = 4096;
  static constexpr std::size_t kMaxTargetBytes = 1024;
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr std::size_t kMaxQueryPairs = 8;
  static constexpr int kMaxPage = 10000;
  static constexpr int kMaxPageSize = 50;
  static constexpr int kDefaultPageSize = 10;
  static constexpr int kMatchSize = 2;  // two seats: the relay pairs a host with one guest
  // What the client keeps of an answer.
  static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

  static constexpr int kOk = 200;
  static constexpr int kCreated = 201;

  static constexpr const char* kGet = "GET";
  static constexpr const char* kPost = "POST";
  static constexpr const char* kMatchesPath = "/matches";
  static constexpr const char* kHealthPath = "/health";
  // Where the service answers unless a setting says otherwise.
  static constexpr const char* kDefaultServiceUrl = "http://127.0.0.1:8080";
  // The health address of the service at `serviceUrl` ("http://HOST:PORT", a trailing slash
  // dropped).
  static std::string HealthUrl(std::string serviceUrl);
  // The body of a join, which carries nothing.
  static constexpr const char* kEmptyBody = "{}";

  // The calls on one seat: POST /matches/ID/<action>.
  enum class SeatAction { Join, Leave, KeepAlive };
  struct SeatPath {
    std::string id;
    SeatAction action = SeatAction::Join;
    std::string Write() const;
    // False when `path` is not "/matches/ID/<action>" with a known action; the id is not checked.
    bool Read(const std::string& path);
  };

  struct ListQuery {
    int page = 0;
    int pageSize = kDefaultPageSize;
    std::string name;  // a filter on the match names; empty lists all
    // The target, path and query.
    std::string Write() const;
    // Reads the query part (after '?'); on failure `error` says why.
    bool Read(const std::string& query, std::string& error);
  };

  struct CreateRequest {
    std::string name;
    int size = kMatchSize;
    std::string Write() const;
    bool Read(const std::string& body, std::string& error);
  };

  // The body of a leave or a keepalive. Read checks that the token is a string; whether it is
  // well formed is the service's to judge.
  struct SeatRequest {
    std::string token;
    std::string Write() const;
    bool Read(const std::string& body, std::string& error);
    static constexpr const char* kBadToken = "token must be the seat's token";
  };

  struct MatchList {
    std::vector<MatchmakingMatch> matches;
    std::string Write() const;
    bool Read(const std::string& body);
  };

  struct Seat {
    MatchmakingSeat seat;
    std::string Write() const;
    bool Read(const std::string& body);
  };

  struct Done {
    std::string Write() const;
  };

  struct Failure {
    std::string error;
    std::string Write() const;
    // True when `body` is a failure with an "error" text.
    bool Read(const std::string& body);
  };

  // Splits "a=1&b=x%20y" into decoded pairs; false on bad escapes, repeats or too many pairs.
  static bool ParseQuery(const std::string& query, std::map<std::string, std::string>& pairs);
  // "a b" -> "a%20b": everything but unreserved characters escaped.
  static std::string Escape(const std::string& text);
  // Valid UTF-8 without control characters.
  static bool PlainText(const std::string& text);
};

}  // namespace engine
