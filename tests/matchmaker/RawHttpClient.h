#pragma once

#include <cstdint>
#include <string>

namespace matchmaker::testing {

// A TCP client that sends exactly the bytes a test gives it, from a chosen loopback address, so
// that tests can be the slow, flooding or malformed clients a real HTTP client never is.
class RawHttpClient {
 public:
  // Connects from `from` (any 127.x.y.z; the loopback answers them all) to 127.0.0.1:`port`.
  RawHttpClient(std::uint16_t port, const std::string& from = "127.0.0.1");
  ~RawHttpClient();
  RawHttpClient(const RawHttpClient&) = delete;
  RawHttpClient& operator=(const RawHttpClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // False once the peer has closed or reset the connection.
  bool Send(const std::string& bytes);
  // One whole response (head and the body its Content-Length gives), or "" if none came within
  // `seconds`.
  std::string ReadResponse(double seconds);
  // True when the peer closes the connection within `seconds` (whatever it sends first).
  bool ClosedWithin(double seconds);

 private:
  int fd_ = -1;
  std::string pending_;
};

// The status code of a response ReadResponse gave, 0 for none.
int StatusOf(const std::string& response);
// Its body.
std::string BodyOf(const std::string& response);

}  // namespace matchmaker::testing
