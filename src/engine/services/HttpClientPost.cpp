// What HttpClient::Post does for a client that has no POST of its own, on every platform
// (HttpClient.cpp and the browser's HttpClientWeb.cpp hold the rest).

#include "engine/services/HttpClient.h"

namespace engine {

HttpResponse HttpClient::Post(const std::string&, const std::string&, const HttpRequestOptions&) {
  HttpResponse response;
  response.error = "this HTTP client cannot post";
  return response;
}

}  // namespace engine
