#pragma once

#include <functional>

#include "engine/services/HttpClient.h"

namespace engine {

// HTTP through the browser's fetch (emscripten_fetch): asynchronous only, since a page's main
// thread must never wait for the network. Get and Post answer at once with no response; the
// asynchronous calls of HttpClient use Start, with the same time limit and body limit as on the
// desktop. Redirects are the browser's: it always follows them, within its own rules.
class FetchHttpClient final : public HttpClient {
 public:
  HttpResponse Get(const std::string& url, const HttpRequestOptions& options) override;
  HttpResponse Post(const std::string& url, const std::string& jsonBody,
                    const HttpRequestOptions& options) override;

  // A GET when `postBody` is null. `done` runs when the browser has the answer (or gave up).
  static void Start(const std::string& url, const std::string* postBody, const HttpRequestOptions& options,
                    std::function<void(HttpResponse)> done);
};

}  // namespace engine
