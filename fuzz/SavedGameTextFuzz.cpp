// Feeds arbitrary bytes to the reader of the cloud saved game's text ("points;coins;id;id...").
// Besides the sanitizers' checks it asserts that a text that reads is written back to a text
// that reads to the same totals and ids.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "economy/CloudMerge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto copy = bocce::CloudMerge::ParseSavedGame(text);
  if (!copy)
    return 0;
  const auto again = bocce::CloudMerge::ParseSavedGame(bocce::CloudMerge::FormatSavedGame(*copy));
  if (!again || !(*again == *copy))
    std::abort();
  return 0;
}
