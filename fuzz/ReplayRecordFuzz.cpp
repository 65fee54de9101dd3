// Feeds arbitrary bytes to the replay reader, as `bocce --replay FILE` does. What it accepts must
// hold only values playback can use (finite points, a side for every throw, steps not negative),
// and must read back the same after being written again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "match/ReplayRecord.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<bocce::ReplayRecord> record = bocce::ReplayRecord::FromJson(text, error);
  if (!record) {
    Check(!error.empty());
    return 0;
  }
  for (const bocce::ReplayRecord::Throw& t : record->throws) {
    Check(Finite(t.from) && Finite(t.aim));
    Check(t.side != bocce::BallOwner::None);
    Check(t.steps >= 0);
  }
  const std::optional<bocce::ReplayRecord> again = bocce::ReplayRecord::FromJson(record->ToJson(), error);
  Check(again.has_value());
  Check(again->throws.size() == record->throws.size() && again->rounds.size() == record->rounds.size());
  Check(again->ToJson() == record->ToJson());
  return 0;
}
