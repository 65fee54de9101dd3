#pragma once

#include <string>

namespace matchmaker {

// One request as the HTTP front has read it: complete, within every bound, the body de-chunked.
struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string body;
  bool keepAlive = true;        // HTTP/1.1 unless "Connection: close"; HTTP/1.0 only when asked
  bool expectContinue = false;  // the client waits for "100 Continue" before its body
};

}  // namespace matchmaker
