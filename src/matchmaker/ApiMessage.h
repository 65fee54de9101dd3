#pragma once

#include <string>

namespace matchmaker {

// A request as MatchApi sees it: the method, the target as sent (path and query), the body and
// the client's IP address (what the caps on open matches count by). The HTTP server has already
// bounded the header block; MatchApi bounds the rest.
struct ApiRequest {
  std::string method;
  std::string target;
  std::string body;
  std::string address;
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON
};

}  // namespace matchmaker
