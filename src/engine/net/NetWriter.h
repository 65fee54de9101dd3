#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/NetValue.h"

namespace engine {

// Builds the bytes of a message or record. Multi-byte values are little-endian; floats are IEEE
// 754 single precision. The writer writes what it is given (a NaN too): refusing bad values is
// the reader's job, and the sending paths run the reader over what they wrote before it leaves.
//
//   int32         4 bytes, two's complement
//   packed uint   7 bits a byte, low bits first, high bit set on every byte but the last;
//                 1 to 5 bytes, always the shortest form
//   bool          1 byte, 0 or 1
//   string        packed byte length, then the UTF-8 bytes
//   vector3       x, y, z as three floats
//   quaternion    x, y, z, w as four floats
class NetWriter {
 public:
  void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
  void WritePackedUInt(std::uint32_t value);
  void WriteBool(bool value) { bytes_.push_back(value ? 1 : 0); }
  void WriteFloat(float value);
  void WriteString(std::string_view text);
  void WriteVector3(const glm::vec3& v);
  void WriteQuaternion(const glm::quat& q);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  void WriteValue(const NetValue& value);

  std::span<const std::uint8_t> View() const { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
  std::size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
