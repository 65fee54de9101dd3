#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>

#include "engine/net/NetValue.h"

namespace engine {

// Reads what NetWriter wrote, from bytes that came from outside: every read is checked against
// what remains, and anything that NetWriter would not have produced is refused: a packed uint
// longer than its shortest form or wider than 32 bits, a bool other than 0 or 1, a string longer
// than its limit or not valid UTF-8, a float that is not finite, a quaternion far from unit
// length. The first failure sticks: later reads fail too and Error() keeps the first reason.
class NetReader {
 public:
  // Longest string accepted by default: names, chat-sized texts, ball-set ids.
  static constexpr std::size_t kMaxStringBytes = 4096;

  explicit NetReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ReadByte(std::uint8_t& out);
  bool ReadUInt16(std::uint16_t& out);
  bool ReadUInt32(std::uint32_t& out);
  bool ReadInt32(std::int32_t& out);
  bool ReadPackedUInt(std::uint32_t& out);
  bool ReadBool(bool& out);
  bool ReadFloat(float& out);
  bool ReadString(std::string& out, std::size_t maxBytes = kMaxStringBytes);
  bool ReadVector3(glm::vec3& out);
  bool ReadQuaternion(glm::quat& out);
  // A view of the next `count` bytes (into the reader's input).
  bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& out);
  bool ReadValue(NetArgKind kind, NetValue& out);
  // Everything that is left (possibly nothing).
  std::span<const std::uint8_t> ReadRest();
  // Fails when bytes are left over.
  bool ExpectEnd();

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // Marks the read as failed for a reason found by the caller (a value out of its range).
  bool Fail(const std::string& why);

 private:
  bool Need(std::size_t count, const char* what);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::string error_;
};

}  // namespace engine
