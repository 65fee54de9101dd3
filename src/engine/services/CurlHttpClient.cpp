/*
 * Sends HTTP requests through libcurl, with a fresh handle per call, and blocks until the transfer
 * ends. Get and Post share Perform and differ in whether they pass it a body. A callback collects
 * the response up to the caller's limit, and Perform then sorts the outcome into a received
 * response, possibly cut short, or an error with an empty body. A status such as 404 still counts
 * as received.
 */
#include "engine/services/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// libcurl's global setup has to come before the first handle; call_once makes simultaneous first
// requests wait for it.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
  std::string* body;
  std::size_t limit;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  // With a limit of 10 and 8 bytes stored, a chunk of 5 finds room for 2: those are kept and 0 is
  // returned. A chunk of exactly 2 fits and the transfer goes on.
  const std::size_t room = sink->limit > sink->body->size() ? sink->limit - sink->body->size() : 0;
  sink->body->append(data, std::min(bytes, room));
  // Returning less than given ends the transfer: once the limit is reached nothing more is
  // waited for. The caller tells this stop from a real write error by the body's size.
  return room >= bytes ? bytes : 0;
}

}  // namespace

HttpResponse CurlHttpClient::Get(const std::string& url, const HttpRequestOptions& options) {
  return Perform(url, nullptr, options);
}

HttpResponse CurlHttpClient::Post(const std::string& url, const std::string& jsonBody,
                                  const HttpRequestOptions& options) {
  return Perform(url, &jsonBody, options);
}

HttpResponse CurlHttpClient::Perform(const std::string& url, const std::string* postBody,
                                     const HttpRequestOptions& options) {
  GlobalInitOnce();
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "curl could not start";
    return response;
  }
  BodySink sink{&response.body, options.maxBodyBytes};
  // At least 1 ms, because libcurl reads a timeout of 0 as no limit: 0.0004 seconds would
  // otherwise be cut to 0.
  const long timeLimitMs = std::max(1L, static_cast<long>(options.timeLimitSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeLimitMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeLimitMs);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Only web addresses: a redirect must not lead to a file or another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_slist* headers = nullptr;
  if (postBody) {
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // libcurl does not copy this data, so the string must outlive the transfer; the explicit size
    // lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
  }
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // Freed after the handle that refers to it.
  curl_slist_free_all(headers);
  // The callback never stores more than the limit, so a write error with a full body means the
  // deliberate stop.
  const bool stoppedAtLimit = code == CURLE_WRITE_ERROR && response.body.size() >= options.maxBodyBytes;
  if (code == CURLE_OK || stoppedAtLimit) {
    response.received = true;
    response.status = status;
  } else {
    response.error = curl_easy_strerror(code);
    response.body.clear();
  }
  return response;
}

}  // namespace engine
