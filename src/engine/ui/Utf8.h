#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 for the UI: decoding for text layout, and counting and cutting by characters (code
// points) for text fields, so that a limit of 10 keeps 10 letters whatever their byte length.
class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // Each malformed byte (overlong forms, surrogates, values past U+10FFFF, cut sequences)
  // becomes U+FFFD, so any bytes can be shown.
  static std::u32string Decode(std::string_view text);
  static void Append(std::string& out, char32_t codepoint);
  static std::string Encode(std::u32string_view text);
  // Characters in well-formed text (a malformed byte counts as one).
  static std::size_t Length(std::string_view text);
  // The bytes of the first `count` characters.
  static std::string_view Prefix(std::string_view text, std::size_t count);
  // Removes the last character; false when the text was empty.
  static bool PopBack(std::string& text);

 private:
  // Decodes one character at `i`, advancing it; malformed input yields kReplacement and one byte.
  static char32_t Next(std::string_view text, std::size_t& i);
};

}  // namespace engine
