#include "engine/platform/web/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace engine {
namespace {

// Lives from the request's start to its answer; the fetch's user data.
struct Pending {
  std::function<void(HttpResponse)> done;
  std::size_t maxBodyBytes = 0;
  std::string body;  // a POST's bytes, kept alive while the browser sends them
};

HttpResponse NotHere() {
  HttpResponse response;
  response.error = "a browser page cannot wait for a request; it is made asynchronously";
  return response;
}

void Answer(emscripten_fetch_t* fetch, bool received) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  HttpResponse response;
  // A status of 0 is no response at all (refused, blocked across origins, timed out).
  response.received = received && fetch->status != 0;
  response.status = fetch->status;
  if (response.received) {
    const auto bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(fetch->numBytes, pending->maxBodyBytes));
    response.body.assign(fetch->data, bytes);
  } else {
    response.error = fetch->status == 0 ? "no response (refused, blocked or timed out)"
                                        : std::string("request failed: ") + fetch->statusText;
  }
  emscripten_fetch_close(fetch);
  if (pending->done)
    pending->done(std::move(response));
}

void OnSuccess(emscripten_fetch_t* fetch) {
  Answer(fetch, true);
}

// An HTTP error status is still an answer, as libcurl reports it on the desktop.
void OnError(emscripten_fetch_t* fetch) {
  Answer(fetch, fetch->status != 0);
}

}  // namespace

HttpResponse FetchHttpClient::Get(const std::string&, const HttpRequestOptions&) {
  return NotHere();
}

HttpResponse FetchHttpClient::Post(const std::string&, const std::string&, const HttpRequestOptions&) {
  return NotHere();
}

void FetchHttpClient::Start(const std::string& url, const std::string* postBody,
                            const HttpRequestOptions& options, std::function<void(HttpResponse)> done) {
  auto pending = std::make_unique<Pending>();
  pending->done = std::move(done);
  pending->maxBodyBytes = options.maxBodyBytes;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, postBody ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, options.timeLimitSeconds * 1000.0));
  static const char* const kJsonHeaders[] = {"Content-Type", "application/json", nullptr};
  if (postBody) {
    pending->body = *postBody;
    attr.requestHeaders = kJsonHeaders;
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
  }
  attr.onsuccess = &OnSuccess;
  attr.onerror = &OnError;
  attr.userData = pending.release();
  emscripten_fetch(&attr, url.c_str());
}

}  // namespace engine
