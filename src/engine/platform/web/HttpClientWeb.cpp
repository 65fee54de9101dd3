// HttpClient's shared part in a browser: no worker threads, so an asynchronous request is the
// browser's own (FetchHttpClient), answered on the page's one thread and handed to `done` through
// the main-thread queue at the next frame, as on the desktop. A client installed by a test that is
// not the fetch one is asked at once and its answer posted the same way.

#include <memory>
#include <utility>

#include "engine/core/MainThread.h"
#include "engine/platform/web/FetchHttpClient.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<HttpClient, FetchHttpClient, std::shared_ptr<HttpClient>>;

int& InFlightCount() {
  static int count = 0;
  return count;
}

void Deliver(std::function<void(HttpResponse)> done, HttpResponse response) {
  MainThread::Post([done = std::move(done), response = std::move(response)]() mutable {
    --InFlightCount();
    if (done)
      done(std::move(response));
  });
}

void Run(const std::string& url, const std::string* postBody, const HttpRequestOptions& options,
         std::function<void(HttpResponse)> done) {
  std::shared_ptr<HttpClient> client = HttpClient::Service();
  ++InFlightCount();
  if (dynamic_cast<FetchHttpClient*>(client.get())) {
    FetchHttpClient::Start(url, postBody, options, [done = std::move(done)](HttpResponse response) mutable {
      Deliver(std::move(done), std::move(response));
    });
    return;
  }
  Deliver(std::move(done), postBody ? client->Post(url, *postBody, options) : client->Get(url, options));
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::Service() {
  return Locator::Share();
}

void HttpClient::Install(std::shared_ptr<HttpClient> client) {
  Locator::Install(std::move(client));
}

void HttpClient::GetAsync(std::string url, HttpRequestOptions options,
                          std::function<void(HttpResponse)> done) {
  Run(url, nullptr, options, std::move(done));
}

void HttpClient::PostAsync(std::string url, std::string jsonBody, HttpRequestOptions options,
                           std::function<void(HttpResponse)> done) {
  Run(url, &jsonBody, options, std::move(done));
}

int HttpClient::InFlight() {
  return InFlightCount();
}

// Nothing can be waited for on the page's only thread: the answer comes between frames.
bool HttpClient::WaitIdle(double) {
  return InFlightCount() == 0;
}

}  // namespace engine
