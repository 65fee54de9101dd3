#pragma once

#include "engine/services/HttpClient.h"

namespace engine {

// HTTP over libcurl: no signals (safe on worker threads), no proxy from the environment, the
// time limit of the options for the whole request.
class CurlHttpClient final : public HttpClient {
 public:
  HttpResponse Get(const std::string& url, const HttpRequestOptions& options) override;
  HttpResponse Post(const std::string& url, const std::string& jsonBody,
                    const HttpRequestOptions& options) override;

 private:
  // A GET when `postBody` is null.
  static HttpResponse Perform(const std::string& url, const std::string* postBody,
                              const HttpRequestOptions& options);
};

}  // namespace engine
