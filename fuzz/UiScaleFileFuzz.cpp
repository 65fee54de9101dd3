// Feeds arbitrary bytes to the reader of the UI scale file ("ui.json" in the data directory),
// which anyone with the folder can edit. Besides the sanitizers' checks it asserts that whatever
// it accepts is one of the offered scales.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/UiScaleSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto percent = bocce::UiScaleSetting::Parse(std::span<const std::uint8_t>(data, size));
  if (percent && !bocce::UiScaleSetting::IsChoice(*percent))
    std::abort();
  return 0;
}
