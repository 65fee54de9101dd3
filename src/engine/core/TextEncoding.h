#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Turns bytes stored in a named text encoding ("windows-1250", "iso-8859-1", "UTF-8", or any
// other name the C library's converter knows) into UTF-8. Bad input is refused, never repaired:
// a byte that the encoding does not define, a truncated sequence or malformed UTF-8 fails the
// whole decode with the reason and the byte offset.
//
// A byte order mark is not special: UTF-8 input that starts with EF BB BF keeps it as U+FEFF at
// the start of the text, like any other character.
class TextEncoding {
 public:
  struct Result {
    std::optional<std::string> text;  // UTF-8; empty when the decode failed
    std::string error;                // why it failed; empty on success
    bool Ok() const { return text.has_value(); }
  };

  // Inputs above this size are refused before any work (the output of a decode is at most
  // four times its input, so memory stays bounded).
  static constexpr std::size_t kMaxInputBytes = 64u << 20;

  static Result ToUtf8(std::span<const std::uint8_t> bytes, std::string_view encoding);
  static Result ToUtf8(std::string_view bytes, std::string_view encoding);

  // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing truncated.
  // On failure `errorOffset` (if given) gets the offset of the first bad byte.
  static bool IsValidUtf8(std::string_view text, std::size_t* errorOffset = nullptr);

  // "UTF-8", "utf8", "Utf-8" ... all name UTF-8.
  static bool IsUtf8Name(std::string_view encoding);
};

}  // namespace engine
