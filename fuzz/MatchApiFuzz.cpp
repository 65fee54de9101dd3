// Feeds arbitrary requests to the match-making service's request handling (MatchApi over the
// in-memory store): the first byte picks the method, then the target and the body follow,
// separated by a NUL. Every answer must be a status the interface names with a JSON body; a
// created or joined seat must be usable at once. The store persists across inputs, so joins and
// leaves meet matches created by earlier ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "matchmaker/Clock.h"
#include "matchmaker/MatchApi.h"
#include "matchmaker/MemoryMatchStore.h"

namespace {

matchmaker::MatchApi& Api() {
  static matchmaker::ManualClock clock;
  static matchmaker::MemoryMatchStore store(clock, 30);
  static matchmaker::MatchApi api(store, {"fuzz", "127.0.0.1", 4000});
  return api;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetLevel(engine::LogLevel::None), true);
  (void)quiet;
  if (size == 0)
    return 0;
  static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
  const std::string method = kMethods[data[0] % 4];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\0');
  matchmaker::ApiRequest request{method, rest.substr(0, split),
                                 split == std::string::npos ? std::string() : rest.substr(split + 1),
                                 "127.0.0.1"};
  const matchmaker::ApiResponse response = Api().Handle(request);
  switch (response.status) {
    case 200:
    case 201:
    case 400:
    case 403:
    case 404:
    case 405:
    case 409:
    case 413:
    case 414:
    case 429:
    case 503:
      break;
    default:
      std::abort();
  }
  const auto body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_discarded() || !body.is_object())
    std::abort();
  if (response.status == 201 || (response.status == 200 && body.contains("token"))) {
    const std::string id = body["match"]["id"];
    const auto again = Api().Handle({"POST", "/matches/" + id + "/keepalive",
                                     nlohmann::json{{"token", body["token"]}}.dump(), "127.0.0.1"});
    // The creator's token keeps its match alive; a guest's is refused with 403.
    if (again.status != (response.status == 201 ? 200 : 403))
      std::abort();
  }
  return 0;
}
