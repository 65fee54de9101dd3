#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The one UTF-8 decoder and encoder. DecodeOne reads a single character by the strict rules
// (no overlong forms, no surrogates, nothing past U+10FFFF, nothing cut short); every helper
// below is built on it and differs only in what it does with a malformed sequence:
//   IsValid, DecodeStrict   refuse the whole text (readers of files and packets)
//   Decode, Length, Prefix  one U+FFFD per malformed byte (the UI shows any bytes)
//   Repair                  one U+FFFD per maximal ill-formed subpart, as Unicode recommends
//                           (the profile writer, so that a stored name stays readable)
class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // One character at text[at] (at < text.size()). When `valid` is false, `length` is the
  // maximal ill-formed subpart: the lead byte and the continuation bytes that could still have
  // belonged to a well-formed sequence (at least 1).
  struct Step {
    char32_t codePoint = kReplacement;
    std::size_t length = 1;
    bool valid = false;
  };
  static Step DecodeOne(std::string_view text, std::size_t at);

  // Strict: false on anything malformed; `errorOffset` (if given) gets the first bad byte.
  static bool IsValid(std::string_view text, std::size_t* errorOffset = nullptr);
  // Strict: the code points, or false (and `out` cut back to what it held) on anything malformed.
  static bool DecodeStrict(std::string_view text, std::u32string& out);

  // Each malformed byte becomes U+FFFD, so any bytes can be shown.
  static std::u32string Decode(std::string_view text);
  // Each maximal ill-formed subpart becomes U+FFFD; well-formed text comes back unchanged.
  static std::string Repair(std::string_view text);

  // A surrogate or a value past U+10FFFF is written as U+FFFD.
  static void Append(std::string& out, char32_t codepoint);
  static std::string Encode(std::u32string_view text);

  // Characters in well-formed text (a malformed byte counts as one).
  static std::size_t Length(std::string_view text);
  // The bytes of the first `count` characters.
  static std::string_view Prefix(std::string_view text, std::size_t count);
  // Removes the last character; false when the text was empty.
  static bool PopBack(std::string& text);

  // Byte-level boundaries, for cutting text that need not be decoded.
  static bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }
  // `at` moved back over continuation bytes, so that text.substr(0, result) does not end inside a
  // character. An `at` of 0 or at or past the end is kept.
  static std::size_t CutBefore(std::string_view text, std::size_t at);
  // Where the last character starts: the last byte that is not a continuation byte (0 when none).
  static std::size_t LastCharacterStart(std::string_view text);

 private:
  // Decodes one character at `i`, advancing it; malformed input yields kReplacement and one byte.
  static char32_t Next(std::string_view text, std::size_t& i);
};

}  // namespace engine
