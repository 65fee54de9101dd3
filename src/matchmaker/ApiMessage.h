#pragma once

#include <string>

namespace matchmaker {

// A request as MatchApi sees it: the method, the target as sent (path and query) and the body.
// The HTTP server has already bounded the header block; MatchApi bounds the rest.
struct ApiRequest {
  std::string method;
  std::string target;
  std::string body;
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON
};

}  // namespace matchmaker
