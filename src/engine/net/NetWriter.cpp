/*
 * Encodes values by appending them to one growing byte buffer, which the caller then views or
 * takes. Floats and vectors reduce to 32-bit writes, and WriteValue picks the encoding from the
 * kind a value holds. No field names or kinds are written, so the order of calls is the format and
 * the reader must repeat it.
 */
#include "engine/net/NetWriter.h"

#include <cstring>

#include "engine/core/StdCompat.h"

namespace engine {

void NetWriter::WriteUInt16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void NetWriter::WriteUInt32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void NetWriter::WritePackedUInt(std::uint32_t value) {
  // Stopping as soon as the rest fits in 7 bits gives the shortest form: 127 is 7F, 128 is 80 01,
  // and 0 still writes one byte.
  while (value >= 0x80u) {
    bytes_.push_back(static_cast<std::uint8_t>((value & 0x7Fu) | 0x80u));
    value >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void NetWriter::WriteFloat(float value) {
  WriteUInt32(std::bit_cast<std::uint32_t>(value));
}

void NetWriter::WriteString(std::string_view text) {
  // The length counts bytes, not characters.
  WritePackedUInt(static_cast<std::uint32_t>(text.size()));
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  bytes_.insert(bytes_.end(), p, p + text.size());
}

void NetWriter::WriteVector3(const glm::vec3& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
  WriteFloat(v.z);
}

void NetWriter::WriteQuaternion(const glm::quat& q) {
  WriteFloat(q.x);
  WriteFloat(q.y);
  WriteFloat(q.z);
  WriteFloat(q.w);
}

void NetWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  // The source must not be a view of this same writer, since the insert may move the buffer.
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void NetWriter::WriteValue(const NetValue& value) {
  switch (KindOf(value)) {
    case NetArgKind::Int32:
      WriteInt32(std::get<std::int32_t>(value));
      break;
    case NetArgKind::PackedUInt:
      WritePackedUInt(std::get<PackedUInt>(value).value);
      break;
    case NetArgKind::Bool:
      WriteBool(std::get<bool>(value));
      break;
    case NetArgKind::String:
      WriteString(std::get<std::string>(value));
      break;
    case NetArgKind::Vector3:
      WriteVector3(std::get<glm::vec3>(value));
      break;
  }
}

}  // namespace engine
