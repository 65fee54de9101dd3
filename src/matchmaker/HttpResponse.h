#pragma once

#include <string>

namespace matchmaker {

// What the front sends back: always JSON, always with its length, in one write.
struct HttpResponse {
  int status = 200;
  std::string body;
  int retryAfterSeconds = 0;  // 0: no Retry-After header
};

}  // namespace matchmaker
