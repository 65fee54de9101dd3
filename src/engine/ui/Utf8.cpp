/*
 * Converts between UTF-8 bytes and code points, one character at a time. Decoding, counting,
 * cutting and removing the last character all step through the text with Next, so they agree on
 * where a character begins even among malformed bytes. Encoding goes through Append, which swaps
 * values UTF-8 may not hold for the replacement character.
 */
#include "engine/ui/Utf8.h"

namespace engine {

// The caller keeps `i` below the size, as the lead byte is read unchecked. Every path moves `i`
// forward, which is what ends the callers' loops.
char32_t Utf8::Next(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // Tested before the continuation bytes are read, so a sequence cut by the end reads nothing past
  // it.
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      // Skips the lead alone, so the byte that broke the sequence is read afresh: E2 41 42 gives
      // U+FFFD, A, B.
      ++i;
      return kReplacement;
    }
    // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return cp;
}

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  // Enough for any input, since a character takes at least one byte.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();)
    out.push_back(Next(text, i));
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text)
    Append(out, cp);
  return out;
}

std::size_t Utf8::Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n)
    Next(text, i);
  return n;
}

std::string_view Utf8::Prefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n)
    Next(text, i);
  return text.substr(0, i);
}

bool Utf8::PopBack(std::string& text) {
  if (text.empty())
    return false;
  // Walk from the start: only then do malformed bytes count exactly as Decode counts them.
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size();) {
    last = i;
    Next(text, i);
  }
  text.erase(last);
  return true;
}

}  // namespace engine
