#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpRequestOptions {
  // The whole request, connection included, ends after this long.
  double timeLimitSeconds = 2.0;
  // At most this much of the body is kept (the rest is not waited for).
  std::size_t maxBodyBytes = 64 * 1024;
  bool followRedirects = true;
};

struct HttpResponse {
  // False when no response came (no connection, time limit, bad address); then `error` says why.
  bool received = false;
  long status = 0;
  std::string body;
  std::string error;
};

// HTTP GET and POST. Get and Post block and is for worker threads; GetAsync and PostAsync run them on a
// worker thread of its own and hands the response to `done` on the main thread (MainThread), so the frame
// loop never waits on the network. A phone port installs its own; CurlHttpClient is the one here.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse Get(const std::string& url, const HttpRequestOptions& options) = 0;
  // HTTP POST of a JSON body. A client that cannot post answers with no response.
  virtual HttpResponse Post(const std::string& url, const std::string& jsonBody,
                            const HttpRequestOptions& options);

  static void GetAsync(std::string url, HttpRequestOptions options, std::function<void(HttpResponse)> done);
  static void PostAsync(std::string url, std::string jsonBody, HttpRequestOptions options,
                        std::function<void(HttpResponse)> done);
  // Requests started with GetAsync whose answer has not been posted yet.
  static int InFlight();
  // Waits (real time, at most `maxSeconds`) until none is in flight; the app calls it before it
  // ends so that no worker outlives the process's statics. True when none is left.
  static bool WaitIdle(double maxSeconds);

  // The process-wide client: CurlHttpClient until the app installs another.
  // Shared, so that a request still running keeps the client it started on.
  static std::shared_ptr<HttpClient> Service();
  static void Install(std::shared_ptr<HttpClient> client);
};

}  // namespace engine
