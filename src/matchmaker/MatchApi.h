#pragma once

#include <cstdint>
#include <string>

#include "matchmaker/ApiMessage.h"
#include "matchmaker/MatchStore.h"

namespace matchmaker {

// The service's side of the HTTP+JSON interface that engine::MatchmakingApi declares (routes,
// shapes, bounds), apart from the HTTP server so that it can be tested and fuzzed on its own: it
// routes a request, reads it with the interface's readers, asks the store and writes the answer.
// Every failure is a 4xx (or 503 when the store is down or the list is full) with
// {"error": "..."}.
class MatchApi {
 public:
  struct Where {
    std::string instance;  // names this instance in the records it creates
    std::string relayHost;
    std::uint16_t relayPort = 0;
  };

  MatchApi(MatchStore& store, Where where);

  ApiResponse Handle(const ApiRequest& request);

 private:
  ApiResponse ListMatches(const std::string& query);
  ApiResponse CreateMatch(const std::string& body, const std::string& address);
  ApiResponse JoinMatch(const std::string& id);
  ApiResponse SeatCall(const std::string& id, const std::string& body, bool leave);

  MatchStore& store_;
  const Where where_;
};

}  // namespace matchmaker
