#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "matchmaker/Clock.h"
#include "matchmaker/HttpRequest.h"
#include "matchmaker/HttpResponse.h"
#include "matchmaker/MatchmakingServiceOptions.h"

namespace engine {
class EnetTransport;
}

namespace matchmaker {

class HttpFront;
class MatchApi;
class MatchStore;
class Relay;
class RequestRateLimiter;

// One instance of the service: the HTTP interface (its own front, see HttpFront) and the relay on a thread
// of its own, over one match store. Start binds both sockets (so that a port of 0 is known once
// it returns); Stop ends both threads.
class MatchmakingService {
 public:
  MatchmakingService(MatchmakingServiceOptions options, const Clock& clock);
  ~MatchmakingService();
  MatchmakingService(const MatchmakingService&) = delete;
  MatchmakingService& operator=(const MatchmakingService&) = delete;

  bool Start(std::string& error);
  void Stop();

  std::uint16_t HttpPort() const { return httpPort_; }
  std::uint16_t RelayPort() const { return relayPort_; }
  const Relay& RelayCounters() const { return *relay_; }
  const HttpFront& HttpCounters() const { return *http_; }
  // CPU seconds the relay's thread has used so far.
  double RelayCpuSeconds() const { return relayCpu_.load(); }

 private:
  HttpResponse Handle(const HttpRequest& request, const std::string& address);
  void RunRelay();

  MatchmakingServiceOptions options_;
  const Clock& clock_;
  std::unique_ptr<MatchStore> store_;
  std::unique_ptr<MatchApi> api_;
  std::unique_ptr<RequestRateLimiter> limiter_;
  std::unique_ptr<HttpFront> http_;
  std::unique_ptr<engine::EnetTransport> transport_;
  std::unique_ptr<Relay> relay_;
  std::thread relayThread_;
  std::atomic<bool> running_{false};
  std::atomic<double> relayCpu_{0};
  std::uint16_t httpPort_ = 0;
  std::uint16_t relayPort_ = 0;
};

}  // namespace matchmaker
