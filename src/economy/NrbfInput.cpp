/*
 * Decodes little-endian numbers and length-prefixed strings from a byte span, moving one shared
 * offset forward. Single bytes and 32-bit integers go through ReadLittleEndian, and string lengths
 * are built from single bytes, so one check guards the end of the stream for them all. The offset
 * moves only after a check has passed, so the position in a fault message is that of the piece
 * that could not be taken.
 */
#include "economy/NrbfInput.h"

#include <stdexcept>

#include "engine/core/Utf8.h"

namespace bocce {

void NrbfInput::Fail(const std::string& message) const {
  throw std::runtime_error("at byte " + std::to_string(offset_) + ": " + message);
}

// Byte 0x0A is shown as \x0a, while bytes from 0x80 up pass through unchanged. The cut at 100
// counts bytes, so it can split a multi-byte character.
std::string NrbfInput::Quoted(std::string_view name) {
  static constexpr std::size_t kShown = 100;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const char c : name.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    } else {
      quoted += c;
    }
  }
  quoted += name.size() > kShown ? "...'" : "'";
  return quoted;
}

std::uint64_t NrbfInput::ReadLittleEndian(std::size_t size, std::string_view what) {
  if (size > Remaining()) {
    Fail("stream ends inside " + std::string(what));
  }
  std::uint64_t value = 0;
  // The first byte is the lowest: 2C 01 gives 0x2C + 0x01 * 256 = 300.
  for (std::size_t i = 0; i < size; ++i) {
    value |= std::uint64_t{bytes_[offset_ + i]} << (8 * i);
  }
  offset_ += size;
  return value;
}

std::uint8_t NrbfInput::ReadByte(std::string_view what) {
  return static_cast<std::uint8_t>(ReadLittleEndian(1, what));
}

std::int32_t NrbfInput::ReadInt32(std::string_view what) {
  // Unsigned to signed conversion is modular since C++20: this is the two's complement value.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4, what)));
}

std::string NrbfInput::ReadString(std::size_t maxBytes, std::string_view what) {
  std::uint32_t length = 0;
  for (int i = 0;; ++i) {
    const std::uint8_t part = ReadByte(what);
    // The fifth group is shifted by 28, leaving room for three bits below bit 31. The test also
    // rejects a continuation bit here, which is what bounds the loop.
    if (i == 4 && part > 0x07) {
      Fail("length of " + std::string(what) + " does not fit in 31 bits");
    }
    length |= std::uint32_t{part & 0x7Fu} << (7 * i);
    if ((part & 0x80) == 0) {
      break;
    }
  }
  if (length > maxBytes) {
    Fail(std::string(what) + " of " + std::to_string(length) + " bytes is longer than the limit of " +
         std::to_string(maxBytes));
  }
  // Checked before the string is built, so a false length cannot cause a large allocation.
  if (length > Remaining()) {
    Fail("stream ends inside " + std::string(what) + " of " + std::to_string(length) + " bytes");
  }
  const auto data = bytes_.subspan(offset_, length);
  std::string text(data.begin(), data.end());
  if (!engine::Utf8::IsValid(text)) {
    Fail(std::string(what) + " is not valid UTF-8");
  }
  offset_ += length;
  return text;
}

}  // namespace bocce
