/*
 * Builds one instance and runs it. Start creates the pieces in order of need: transport, store,
 * request API, limiter, relay, then the HTTP front, whose handler calls Handle. HTTP requests pass
 * the rate limiter and then MatchApi, while a separate thread drives the relay; both sides work on
 * the same store. The flag running_ keeps the relay loop going and decides whether Stop has
 * anything to end.
 */
#include "matchmaker/MatchmakingService.h"

#include <time.h>

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RelayProtocol.h"
#include "engine/services/MatchmakingApi.h"
#include "matchmaker/HttpFront.h"
#include "matchmaker/MatchApi.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/RedisMatchStore.h"
#include "matchmaker/Relay.h"
#include "matchmaker/RequestRateLimiter.h"

namespace matchmaker {

namespace {

// The head's bound besides its 8 KiB; the body's is the interface's.
constexpr std::size_t kMaxHeaders = 32;

// The clock counts the calling thread alone, so RunRelay must call this itself to measure the
// relay. 2 s and 500,000,000 ns come out as 2.5.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

MatchmakingService::MatchmakingService(MatchmakingServiceOptions options, const Clock& clock)
    : options_(std::move(options)), clock_(clock) {}

MatchmakingService::~MatchmakingService() {
  Stop();
}

// On failure `error` is set and running_ stays false, so the destructor's Stop returns at once; no
// thread of this class has been started by then.
bool MatchmakingService::Start(std::string& error) {
  // HTTP port 8080 gives 8081 here. A port of 0 stays 0, so that the relay gets a free port too
  // instead of port 1.
  const std::uint16_t wantedRelayPort =
      options_.relayPort ? *options_.relayPort
                         : (options_.port == 0 ? 0 : static_cast<std::uint16_t>(options_.port + 1));
  transport_ = engine::EnetTransport::Listen(options_.bindAddress, wantedRelayPort,
                                             options_.maxRelayConnections, error);
  if (!transport_)
    return false;
  // Read back after binding, since a requested 0 is now a real port; the default instance name and
  // the address given to games are built from it.
  relayPort_ = transport_->LocalPort();
  const std::string relayHost = options_.relayHost.empty() ? options_.bindAddress : options_.relayHost;
  const std::string instance =
      options_.instance.empty() ? relayHost + ":" + std::to_string(relayPort_) : options_.instance;

  if (options_.redisUrl.empty()) {
    store_ = std::make_unique<MemoryMatchStore>(clock_, options_.matchTtlSeconds, options_.openMatches);
  } else {
    RedisMatchStore::Address address;
    RedisMatchStore::ParseUrl(options_.redisUrl, address);
    // The Redis store counts its time to live in whole seconds. Rounding up means a match never
    // lives shorter than asked: 1.5 becomes 2.
    auto redis = std::make_unique<RedisMatchStore>(
        address, static_cast<int>(std::ceil(options_.matchTtlSeconds)), options_.openMatches);
    if (!redis->Connect(error)) {
      error = "Redis at " + options_.redisUrl + " does not answer: " + error;
      return false;
    }
    store_ = std::move(redis);
  }
  api_ = std::make_unique<MatchApi>(*store_, MatchApi::Where{instance, relayHost, relayPort_});
  limiter_ = std::make_unique<RequestRateLimiter>(clock_, options_.requestsPerSecond);
  relay_ = std::make_unique<Relay>(*transport_, *store_, clock_, instance, options_.relayLimits);

  HttpFront::Limits limits = options_.httpLimits;
  limits.request.maxHeaders = kMaxHeaders;
  limits.request.maxBodyBytes = engine::MatchmakingApi::kMaxBodyBytes;
  // With the list in memory a request needs no network round trip; with Redis the handler can
  // block on a reply.
  limits.handlerNeverWaits = options_.redisUrl.empty();
  http_ = std::make_unique<HttpFront>(limits, [this](const HttpRequest& request, const std::string& address) {
    return Handle(request, address);
  });
  if (!http_->Listen(options_.bindAddress, options_.port, error))
    return false;
  httpPort_ = http_->Port();
  // Must be set before the relay thread starts: RunRelay tests it first and would otherwise close
  // the transport and end.
  running_ = true;
  http_->Start();
  relayThread_ = std::thread([this] { RunRelay(); });
  engine::Log::Info("bocce-matchmaker: HTTP on " + options_.bindAddress + ":" + std::to_string(httpPort_) +
                    ", relay on UDP " + std::to_string(relayPort_) + " as " + instance +
                    (options_.redisUrl.empty() ? ", list in memory" : ", list in Redis"));
  return true;
}

HttpResponse MatchmakingService::Handle(const HttpRequest& request, const std::string& address) {
  // Checked before the API, so a refused request never reaches the store.
  if (!limiter_->Allow(address))
    return HttpResponse{429, R"({"error":"too many requests"})", 1};
  const ApiResponse answer = api_->Handle(ApiRequest{request.method, request.target, request.body, address});
  // The path names at most a match id; tokens travel only in bodies and are never logged.
  engine::Log::Debug(request.method + " " + request.target.substr(0, request.target.find('?')) + " " +
                     std::to_string(answer.status));
  return HttpResponse{answer.status, answer.body, 0};
}

void MatchmakingService::RunRelay() {
  while (running_.load()) {
    const int handled = relay_->Poll();
    transport_->Flush();
    relayCpu_.store(ThreadCpuSeconds());
    // Nothing waiting: sleep on the socket (a datagram wakes it at once). ENet's resends and
    // pings need a service every few milliseconds, and every service walks all the host's peer
    // slots, so a busy loop would cost a core.
    if (handled == 0)
      transport_->Wait(5);
  }
  // Closed on this thread, after the last Poll, so that no other thread works on the transport
  // while the loop still uses it.
  transport_->Close(engine::kRelayCodeMatchOver);
}

void MatchmakingService::Stop() {
  // The exchange lets one call do the shutdown and also tells the relay loop to end. A repeated
  // call, or one without a successful Start, returns here.
  if (!running_.exchange(false))
    return;
  http_->Stop();
  if (relayThread_.joinable())
    relayThread_.join();
}

}  // namespace matchmaker
