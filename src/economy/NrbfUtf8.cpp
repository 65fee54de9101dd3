#include "economy/NrbfUtf8.h"

#include <cstddef>
#include <cstdint>

namespace bocce {
namespace {

// Length of the well-formed sequence starting at text[at], or 0 when it is ill-formed;
// `consumed` receives how many bytes form the maximal invalid subpart in that case (at least 1).
std::size_t SequenceLength(std::string_view text, std::size_t at, std::size_t& consumed) {
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byteAt(at);
  consumed = 1;
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  // Allowed range of the second byte; later bytes are always 0x80..0xBF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) {
      low = 0xA0;  // no overlong forms
    } else if (lead == 0xED) {
      high = 0x9F;  // no surrogates
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) {
      low = 0x90;  // no overlong forms
    } else if (lead == 0xF4) {
      high = 0x8F;  // nothing above U+10FFFF
    }
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) {
      return 0;
    }
    const std::uint8_t next = byteAt(at + i);
    const std::uint8_t min = i == 1 ? low : std::uint8_t{0x80};
    const std::uint8_t max = i == 1 ? high : std::uint8_t{0xBF};
    if (next < min || next > max) {
      return 0;
    }
    consumed = i + 1;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t consumed = 0;
    const std::size_t length = SequenceLength(text, at, consumed);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

std::string RepairUtf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string repaired;
  repaired.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t consumed = 0;
    const std::size_t length = SequenceLength(text, at, consumed);
    if (length == 0) {
      repaired.append(kReplacement);
      at += consumed;
    } else {
      repaired.append(text.substr(at, length));
      at += length;
    }
  }
  return repaired;
}

}  // namespace bocce
