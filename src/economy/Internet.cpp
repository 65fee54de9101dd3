/*
 * Answers whether the device is online by sending one asynchronous HTTP GET and sharing its result
 * among everyone who asked meanwhile. Callers queue in a single static state; the first starts the
 * request, and the response handler records the result, clears the running mark and then calls the
 * queue. Page fetches use the same request options but bypass the queue and leave the last known
 * answer untouched. The state has no lock, so calls belong on the thread that delivers the
 * responses.
 */
#include "economy/Internet.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/MatchmakingApi.h"

namespace bocce {
namespace {

struct State {
  std::string address = Internet::DefaultAddress();
  double timeLimit = Internet::kMaxTimeLimitSeconds;
  std::optional<bool> lastKnown;
  // The callers waiting for the running check; empty when none runs.
  std::vector<std::function<void(bool)>> waiting;
  bool checking = false;
  // Bumped by ResetForTesting: an answer of an older check is ignored.
  std::uint64_t generation = 0;
};

// Built on first use, so the default address is not computed during static initialisation.
State& S() {
  static State state;
  return state;
}

engine::HttpRequestOptions Options() {
  engine::HttpRequestOptions options;
  options.timeLimitSeconds = S().timeLimit;
  options.maxBodyBytes = Internet::kPageCharacters;
  options.followRedirects = true;
  return options;
}

// The page's first characters when the response counts as a page, else empty.
std::string PageOf(const engine::HttpResponse& response) {
  // The upper bound is 298 inclusive: 204 counts as a page, 299 does not. Online applies the same
  // range, so change both together.
  if (!response.received || response.status < 200 || response.status > 298)
    return "";
  return response.body.substr(0, Internet::kPageCharacters);
}

bool Online(const engine::HttpResponse& response) {
  return response.received && response.status >= 200 && response.status <= 298;
}

}  // namespace

void Internet::CheckConnected(std::function<void(bool connected)> answer) {
  State& s = S();
  s.waiting.push_back(std::move(answer));
  // A joining caller relies on the request already sent, so an address or time limit set since
  // then does not affect its answer.
  if (s.checking)
    return;
  s.checking = true;
  const std::uint64_t generation = s.generation;
  engine::HttpClient::GetAsync(s.address, Options(), [generation](engine::HttpResponse response) {
    State& st = S();
    if (generation != st.generation)
      return;
    const bool connected = Online(response);
    st.lastKnown = connected;
    st.checking = false;
    // The queue is emptied and the running mark cleared before any handler runs. A handler may
    // therefore call CheckConnected again: that starts a new check and does not grow the list
    // being walked.
    auto waiting = std::exchange(st.waiting, {});
    for (auto& w : waiting) {
      if (w)
        w(connected);
    }
  });
}

void Internet::GetHtmlFromUri(const std::string& uri, std::function<void(std::string)> page) {
  engine::HttpClient::GetAsync(uri, Options(), [page = std::move(page)](engine::HttpResponse response) {
    if (page)
      page(PageOf(response));
  });
}

std::string Internet::DefaultAddress() {
  return engine::MatchmakingApi::HealthUrl(engine::MatchmakingApi::kDefaultServiceUrl);
}

std::optional<bool> Internet::LastKnown() {
  return S().lastKnown;
}
bool Internet::Checking() {
  return S().checking;
}
const std::string& Internet::Address() {
  return S().address;
}
void Internet::SetAddress(std::string address) {
  S().address = std::move(address);
}
double Internet::TimeLimitSeconds() {
  return S().timeLimit;
}

void Internet::SetTimeLimitSeconds(double seconds) {
  // Written as a negation so that NaN also falls back to the maximum. Thus 0 and -1 give 2, 5 is
  // cut to 2, and 0.5 stays.
  if (!(seconds > 0.0))
    seconds = kMaxTimeLimitSeconds;
  S().timeLimit = std::min(seconds, kMaxTimeLimitSeconds);
}

void Internet::ResetForTesting() {
  State& s = S();
  // The counter outlives the reset; back at 0 it could match a request still in flight, whose
  // answer would then be accepted.
  const std::uint64_t next = s.generation + 1;
  s = State{};
  s.generation = next;
}

}  // namespace bocce
