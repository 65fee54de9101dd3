#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bocce {

// A bounds-checked little-endian cursor over the bytes of an NRBF stream. Every read checks what
// is left before it touches or allocates anything; a failed read throws std::runtime_error with a
// message that names the byte offset and what was being read. NrbfReader catches it.
class NrbfInput {
 public:
  explicit NrbfInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return bytes_.size() - offset_; }

  std::uint8_t ReadByte(std::string_view what);
  std::int32_t ReadInt32(std::string_view what);
  // Reads `size` (1 to 8) bytes as an unsigned little-endian number.
  std::uint64_t ReadLittleEndian(std::size_t size, std::string_view what);

  // A length-prefixed string: a 7-bit variable-length byte count (1 to 5 bytes, at most
  // 2^31 - 1), then that many bytes of UTF-8. Longer than maxBytes or not UTF-8 is refused.
  std::string ReadString(std::size_t maxBytes, std::string_view what);

  // A name from the stream, quoted for a message: cut short, control bytes escaped.
  static std::string Quoted(std::string_view name);

  // Throws with the current offset.
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace bocce
