#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "matchmaker/ApiMessage.h"
#include "matchmaker/MatchStore.h"

namespace matchmaker {

// The service's HTTP+JSON interface, apart from the HTTP server so that it can be tested and
// fuzzed on its own:
//   GET  /matches?page=P&pageSize=S&name=F   open matches, oldest first
//   POST /matches            {"name": N, "size": 2}   creates a match and takes the host's seat
//   POST /matches/ID/join                             takes the guest's seat
//   POST /matches/ID/leave      {"token": T}          ends the match
//   POST /matches/ID/keepalive  {"token": T}          the host says it is still there
// A seat comes back as {"match": {...}, "token": T, "relay": {"host": H, "port": P}}. Every
// failure is a 4xx (or 503 when the store is down) with {"error": "..."}.
class MatchApi {
 public:
  // Bounds of what a request may carry.
  static constexpr std::size_t kMaxBodyBytes = 4096;
  static constexpr std::size_t kMaxTargetBytes = 1024;
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr int kMaxPage = 10000;
  static constexpr int kMaxPageSize = 50;
  static constexpr int kMatchSize = 2;  // two seats: the relay pairs a host with one guest

  struct Where {
    std::string instance;  // names this instance in the records it creates
    std::string relayHost;
    std::uint16_t relayPort = 0;
  };

  MatchApi(MatchStore& store, Where where);

  ApiResponse Handle(const ApiRequest& request);

  // Splits "a=1&b=x%20y" into decoded pairs; false on bad escapes, repeats or too many pairs.
  static bool ParseQuery(const std::string& query, std::map<std::string, std::string>& pairs);
  // Valid UTF-8 without control characters.
  static bool PlainText(const std::string& text);

 private:
  ApiResponse ListMatches(const std::string& query);
  ApiResponse CreateMatch(const std::string& body);
  ApiResponse JoinMatch(const std::string& id);
  ApiResponse SeatCall(const std::string& id, const std::string& body, bool leave);

  MatchStore& store_;
  const Where where_;
};

}  // namespace matchmaker
