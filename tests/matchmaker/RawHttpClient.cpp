/*
 * Talks HTTP over a bare TCP socket and finds the end of each response itself. The constructor
 * binds the chosen source address and connects; on failure fd_ is left at -1, and later calls
 * return at once. ReadResponse collects bytes in pending_ until a head and its body are complete,
 * and leaves what follows for the next call. ClosedWithin reads from the same socket but throws
 * the bytes away, so a response it swallows cannot be read later.
 */
#include "matchmaker/RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace matchmaker::testing {

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How many body bytes the head announces, or -1 when the head is not complete yet.
long Expected(const std::string& bytes, std::size_t& headEnd) {
  headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string::npos)
    return -1;
  headEnd += 4;
  const std::size_t at = bytes.find("Content-Length: ");
  if (at == std::string::npos || at > headEnd)
    return 0;
  // 16 is the length of the searched text. With "HTTP/1.1 200 OK", then "Content-Length: 2" and
  // the blank line, the field starts at 17, its digit is at 33 and the body begins at 38.
  return std::strtol(bytes.c_str() + at + 16, nullptr, 10);
}

}  // namespace

RawHttpClient::RawHttpClient(std::uint16_t port, const std::string& from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawHttpClient::~RawHttpClient() {
  if (fd_ >= 0)
    ::close(fd_);
}

bool RawHttpClient::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    pollfd ready{fd_, POLLOUT, 0};
    // A peer that stops reading without closing counts as gone after a second.
    if (::poll(&ready, 1, 1000) <= 0)
      return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test; MSG_DONTWAIT takes only what fits, so the waiting stays in poll.
    const ssize_t wrote = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno == EAGAIN)
      continue;
    if (wrote <= 0)
      return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return fd_ >= 0;
}

std::string RawHttpClient::ReadResponse(double seconds) {
  const double until = Now() + seconds;
  while (fd_ >= 0) {
    std::size_t headEnd = 0;
    const long body = Expected(pending_, headEnd);
    if (body >= 0 && pending_.size() >= headEnd + static_cast<std::size_t>(body)) {
      std::string response = pending_.substr(0, headEnd + static_cast<std::size_t>(body));
      pending_.erase(0, response.size());
      return response;
    }
    const double left = until - Now();
    pollfd ready{fd_, POLLIN, 0};
    // The added millisecond keeps a remainder such as 0.4 ms from becoming a poll of 0, which
    // would spin.
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0)
      return "";
    char buffer[65536];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
      return "";
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
  return "";
}

bool RawHttpClient::ClosedWithin(double seconds) {
  const double until = Now() + seconds;
  while (fd_ >= 0) {
    const double left = until - Now();
    pollfd ready{fd_, POLLIN, 0};
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0)
      return false;
    char buffer[65536];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
      return true;
  }
  return true;
}

int StatusOf(const std::string& response) {
  if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12)
    return 0;
  // Nine characters, as in "HTTP/1.1 ", come before the code; the size check leaves room for its
  // three digits.
  return std::atoi(response.c_str() + 9);
}

std::string BodyOf(const std::string& response) {
  const std::size_t at = response.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : response.substr(at + 4);
}

}  // namespace matchmaker::testing
