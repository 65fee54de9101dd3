#pragma once

#include "engine/services/HttpClient.h"

namespace engine {

// HTTP over libcurl: no signals (safe on worker threads), no proxy from the environment, the
// time limit of the options for the whole request.
class CurlHttpClient final : public HttpClient {
 public:
  HttpResponse Get(const std::string& url, const HttpRequestOptions& options) override;
};

}  // namespace engine
