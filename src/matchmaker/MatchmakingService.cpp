#include "matchmaker/MatchmakingService.h"

#include <httplib.h>
#include <time.h>

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RelayProtocol.h"
#include "engine/services/MatchmakingApi.h"
#include "matchmaker/MatchApi.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/RedisMatchStore.h"
#include "matchmaker/Relay.h"
#include "matchmaker/RequestRateLimiter.h"

namespace matchmaker {

namespace {

// Beyond the server's own bounds (8 KiB a header line, the body's length).
constexpr std::size_t kMaxHeaders = 32;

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

bool MatchmakingService::Start(std::string& error) {
  const std::uint16_t wantedRelayPort =
      options_.relayPort ? *options_.relayPort
                         : (options_.port == 0 ? 0 : static_cast<std::uint16_t>(options_.port + 1));
  transport_ = engine::EnetTransport::Listen(options_.bindAddress, wantedRelayPort,
                                             options_.maxRelayConnections, error);
  if (!transport_)
    return false;
  relayPort_ = transport_->LocalPort();
  const std::string relayHost = options_.relayHost.empty() ? options_.bindAddress : options_.relayHost;
  const std::string instance =
      options_.instance.empty() ? relayHost + ":" + std::to_string(relayPort_) : options_.instance;

  if (options_.redisUrl.empty()) {
    store_ = std::make_unique<MemoryMatchStore>(clock_, options_.matchTtlSeconds);
  } else {
    RedisMatchStore::Address address;
    RedisMatchStore::ParseUrl(options_.redisUrl, address);
    auto redis =
        std::make_unique<RedisMatchStore>(address, static_cast<int>(std::ceil(options_.matchTtlSeconds)));
    if (!redis->Connect(error)) {
      error = "Redis at " + options_.redisUrl + " does not answer: " + error;
      return false;
    }
    store_ = std::move(redis);
  }
  api_ = std::make_unique<MatchApi>(*store_, MatchApi::Where{instance, relayHost, relayPort_});
  limiter_ = std::make_unique<RequestRateLimiter>(clock_, options_.requestsPerSecond);
  relay_ = std::make_unique<Relay>(*transport_, *store_, clock_, instance, options_.relayLimits);

  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(engine::MatchmakingApi::kMaxBodyBytes);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (!limiter_->Allow(request.remote_addr)) {
      response.status = 429;
      response.set_header("Retry-After", "1");
      response.set_content(R"({"error":"too many requests"})", "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.headers.size() > kMaxHeaders) {
      response.status = 431;
      response.set_content(R"({"error":"too many headers"})", "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    const ApiResponse answer = api_->Handle(ApiRequest{request.method, request.target, request.body});
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
    // The path names at most a match id; tokens travel only in bodies and are never logged.
    engine::Log::Debug(request.method + " " + request.path + " " + std::to_string(answer.status));
  };
  http_->Get(".*", handle);
  http_->Post(".*", handle);
  http_->Put(".*", handle);
  http_->Delete(".*", handle);
  http_->Patch(".*", handle);
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    response.status = 500;
    response.set_content(R"({"error":"internal error"})", "application/json");
  });
  const int port = options_.port == 0
                       ? http_->bind_to_any_port(options_.bindAddress)
                       : (http_->bind_to_port(options_.bindAddress, options_.port) ? options_.port : -1);
  if (port <= 0) {
    error = "could not listen on " + options_.bindAddress + ":" + std::to_string(options_.port);
    return false;
  }
  httpPort_ = static_cast<std::uint16_t>(port);
  running_ = true;
  httpThread_ = std::thread([this] { http_->listen_after_bind(); });
  // A stop before the server loop runs would be lost (the loop would then wait for ever): Start
  // returns once it runs, so that Stop always ends it.
  for (int i = 0; i < 20000 && !http_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  relayThread_ = std::thread([this] { RunRelay(); });
  engine::Log::Info("bocce-matchmaker: HTTP on " + options_.bindAddress + ":" + std::to_string(httpPort_) +
                    ", relay on UDP " + std::to_string(relayPort_) + " as " + instance +
                    (options_.redisUrl.empty() ? ", list in memory" : ", list in Redis"));
  return true;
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
  transport_->Close(engine::kRelayCodeMatchOver);
}

void MatchmakingService::Stop() {
  if (!running_.exchange(false))
    return;
  http_->stop();
  if (httpThread_.joinable())
    httpThread_.join();
  if (relayThread_.joinable())
    relayThread_.join();
}

}  // namespace matchmaker
