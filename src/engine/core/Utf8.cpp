/*
 * Reads and writes UTF-8 around one decoder, DecodeOne, whose Step tells callers both whether a
 * sequence is well formed and how far to move. The strict readers stop at the first invalid step,
 * Repair skips the whole bad subpart, and Next moves a single byte past bad input, which gives
 * Decode, Length, Prefix and PopBack the same idea of a character. Append is the matching writer,
 * used by Encode and Repair. CutBefore and LastCharacterStart look only at byte patterns and
 * decode nothing.
 */
#include "engine/core/Utf8.h"

namespace engine {

Utf8::Step Utf8::DecodeOne(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80)
    return {lead, 1, true};
  std::size_t length = 0;
  char32_t cp = 0;
  // The second byte's allowed range rules out overlong forms, surrogates and values past
  // U+10FFFF in one check; later bytes are always 0x80..0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else {
    // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5 and up
    // end here, with the default one-byte invalid Step.
    return {};
  }
  Step bad;
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size())
      return bad;
    const unsigned char c = byte(at + k);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
      return bad;
    // The subpart grows with each accepted byte: E2 82 41 fails at 41 with length 2, so Repair
    // writes one U+FFFD for it while Decode writes two.
    bad.length = k + 1;
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, length, true};
}

bool Utf8::IsValid(std::string_view text, std::size_t* errorOffset) {
  for (std::size_t i = 0; i < text.size();) {
    const Step step = DecodeOne(text, i);
    if (!step.valid) {
      // This is where the malformed sequence starts: E2 28 reports the offset of E2.
      if (errorOffset)
        *errorOffset = i;
      return false;
    }
    i += step.length;
  }
  return true;
}

bool Utf8::DecodeStrict(std::string_view text, std::u32string& out) {
  const std::size_t before = out.size();
  for (std::size_t i = 0; i < text.size();) {
    const Step step = DecodeOne(text, i);
    if (!step.valid) {
      out.resize(before);
      return false;
    }
    out.push_back(step.codePoint);
    i += step.length;
  }
  return true;
}

char32_t Utf8::Next(std::string_view text, std::size_t& i) {
  const Step step = DecodeOne(text, i);
  // The step's length is ignored on failure, so the remaining bytes of a bad sequence are judged
  // again one by one.
  i += step.valid ? step.length : 1;
  return step.valid ? step.codePoint : kReplacement;
}

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();)
    out.push_back(Next(text, i));
  return out;
}

std::string Utf8::Repair(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Step step = DecodeOne(text, i);
    if (step.valid)
      repaired.append(text.substr(i, step.length));
    else
      Append(repaired, kReplacement);
    i += step.length;
  }
  return repaired;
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
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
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
  // Here last is the start of the final character; for a cut-off E2 82 at the end, that is 82
  // alone.
  text.erase(last);
  return true;
}

std::size_t Utf8::CutBefore(std::string_view text, std::size_t at) {
  // In the three bytes of U+20AC, an offset of 2 steps back to 0. The size check comes before the
  // read, so an offset at or past the end reads nothing.
  while (at > 0 && at < text.size() && IsContinuation(text[at]))
    --at;
  return at;
}

std::size_t Utf8::LastCharacterStart(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0) {
    --i;
    if (!IsContinuation(text[i]))
      break;
  }
  return i;
}

}  // namespace engine
