#include "engine/services/HttpClient.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/core/MainThread.h"
#include "engine/services/CurlHttpClient.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

// Shared: a request on a worker keeps its client alive while the main thread installs another.
using Locator = ServiceLocator<HttpClient, CurlHttpClient, std::shared_ptr<HttpClient>>;

std::atomic<int>& InFlightCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::Service() {
  return Locator::Share();
}

void HttpClient::Install(std::shared_ptr<HttpClient> client) {
  Locator::Install(std::move(client));
}

namespace {

// Runs `request` on a worker and posts its response to `done` on the main thread. Detached: the
// worker owns everything it touches (the client is shared), and its only way back into the game
// is the main-thread queue.
void RunAsync(std::function<HttpResponse(HttpClient&)> request, std::function<void(HttpResponse)> done) {
  std::shared_ptr<HttpClient> client = HttpClient::Service();
  // Counted before the thread starts, so a WaitIdle right after GetAsync already sees it.
  ++InFlightCount();
  std::thread([client, request = std::move(request), done = std::move(done)]() mutable {
    HttpResponse response = request(*client);
    MainThread::Post([done = std::move(done), response = std::move(response)]() mutable {
      if (done)
        done(std::move(response));
    });
    // Dropped only after Post, so a count of zero means the answers are queued, though `done` may
    // not have run yet.
    --InFlightCount();
  }).detach();
}

}  // namespace

void HttpClient::GetAsync(std::string url, HttpRequestOptions options,
                          std::function<void(HttpResponse)> done) {
  RunAsync([url = std::move(url), options](HttpClient& client) { return client.Get(url, options); },
           std::move(done));
}

void HttpClient::PostAsync(std::string url, std::string jsonBody, HttpRequestOptions options,
                           std::function<void(HttpResponse)> done) {
  RunAsync([url = std::move(url), body = std::move(jsonBody),
            options](HttpClient& client) { return client.Post(url, body, options); },
           std::move(done));
}

int HttpClient::InFlight() {
  return InFlightCount().load();
}

bool HttpClient::WaitIdle(double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (InFlightCount().load() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Read again, so a request that ends just at the deadline still counts as finished.
  return InFlightCount().load() == 0;
}

}  // namespace engine
