/*
 * Runs a private redis-server as a child process and steers it with signals. The constructor picks
 * the folder and port once; Launch forks and waits, and Start comes back to it after Stop with
 * both unchanged. A pid_ above zero means a child that still has to be reaped, while ready_ turns
 * true only once a connection has succeeded.
 */
#include "matchmaker/RedisServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>
#include <vector>

namespace matchmaker::testing {

namespace {

// The port is left at zero for bind, so the kernel picks a free one and getsockname reads it back.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

RedisServerProcess::RedisServerProcess() {
  char pattern[] = "/tmp/bocce-redis-XXXXXX";
  if (!mkdtemp(pattern))
    return;
  dir_ = pattern;
  port_ = FreeLoopbackPort();
  Launch();
}

void RedisServerProcess::Launch() {
  ready_ = false;
  pid_ = fork();
  if (pid_ == 0) {
    const std::string port = std::to_string(port_);
    const std::string dir = dir_.string();
    execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--dir",
           dir.c_str(), "--save", "", "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning",
           nullptr);
    // Reached only if exec fails; _exit keeps the child from running the test program's exit
    // handlers.
    _exit(127);
  }
  // The server is a separate process: wait (at most 10 s) until it takes connections.
  for (int i = 0; i < 1000 && pid_ > 0; ++i) {
    if (Answers(port_)) {
      ready_ = true;
      return;
    }
    int status = 0;
    // Reaps a child that died early, such as one whose exec failed, so the wait ends at once and
    // Stop has no stale pid to signal.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void RedisServerProcess::Stop() {
  if (pid_ > 0) {
    // A process halted by Pause would not act on SIGTERM until continued, and the waitpid below
    // would block.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  ready_ = false;
}

void RedisServerProcess::Pause() {
  if (pid_ > 0)
    kill(pid_, SIGSTOP);
}

void RedisServerProcess::Resume() {
  if (pid_ > 0)
    kill(pid_, SIGCONT);
}

bool RedisServerProcess::Start() {
  if (pid_ <= 0)
    Launch();
  return ready_;
}

RedisServerProcess::~RedisServerProcess() {
  Stop();
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

}  // namespace matchmaker::testing
