#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace matchmaker::testing {

// A real redis-server of the test's own, on a free loopback port, with its files in a temporary
// folder and no persistence; ended with the object.
class RedisServerProcess {
 public:
  RedisServerProcess();
  ~RedisServerProcess();
  RedisServerProcess(const RedisServerProcess&) = delete;
  RedisServerProcess& operator=(const RedisServerProcess&) = delete;

  bool Running() const { return ready_; }
  int Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // Stops the server in its tracks (SIGSTOP) and lets it go on (SIGCONT): a hung server.
  void Pause();
  void Resume();
  // Ends the server; Start runs a new one, empty, on the same port (false if it does not answer).
  void Stop();
  bool Start();
  bool Restart() { return Stop(), Start(); }

 private:
  void Launch();

  pid_t pid_ = -1;
  int port_ = 0;
  bool ready_ = false;
  std::filesystem::path dir_;
};

}  // namespace matchmaker::testing
