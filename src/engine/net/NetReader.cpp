/*
 * Decodes values from a borrowed byte span by moving one cursor, position_, forward over it.
 * Fixed-size reads ask Need for room first, and the larger reads are built from the smaller ones.
 * All failures end in Fail, whose stored text then stops later reads, so a caller may chain reads
 * and test the outcome at the end. A result is written to the caller's variable only after its
 * checks pass.
 */
#include "engine/net/NetReader.h"

#include <cmath>
#include <string_view>

#include "engine/core/StdCompat.h"
#include "engine/core/TextEncoding.h"

namespace engine {

bool NetReader::Fail(const std::string& why) {
  // The message takes position_ as it stands now, so readers that have already advanced move the
  // cursor back to the bad value before calling.
  if (error_.empty())
    error_ = "at byte " + std::to_string(position_) + ": " + why;
  return false;
}

bool NetReader::Need(std::size_t count, const char* what) {
  if (!error_.empty())
    return false;
  // Comparing with what remains, instead of adding count to position_, keeps a huge count from
  // wrapping round.
  if (Remaining() < count) {
    return Fail(std::string(what) + " needs " + std::to_string(count) + " bytes, " +
                std::to_string(Remaining()) + " left");
  }
  return true;
}

bool NetReader::ReadByte(std::uint8_t& out) {
  if (!Need(1, "a byte"))
    return false;
  out = bytes_[position_++];
  return true;
}

bool NetReader::ReadUInt16(std::uint16_t& out) {
  if (!Need(2, "a 16-bit value"))
    return false;
  out = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
  position_ += 2;
  return true;
}

bool NetReader::ReadUInt32(std::uint32_t& out) {
  if (!Need(4, "a 32-bit value"))
    return false;
  std::uint32_t v = 0;
  // The cast comes before the shift because a byte would otherwise promote to signed int, and
  // shifting it by 24 could reach the sign bit.
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(bytes_[position_ + static_cast<std::size_t>(i)]) << (8 * i);
  position_ += 4;
  out = v;
  return true;
}

bool NetReader::ReadInt32(std::int32_t& out) {
  std::uint32_t v = 0;
  if (!ReadUInt32(v))
    return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool NetReader::ReadPackedUInt(std::uint32_t& out) {
  if (!error_.empty())
    return false;
  const std::size_t start = position_;
  std::uint32_t value = 0;
  // Five groups of 7 bits make 35, so the fifth may use only 32 - 28 = 4 of them. Its limit also
  // rules out a set high bit, so a sixth byte is never read.
  for (int i = 0; i < 5; ++i) {
    if (position_ >= bytes_.size()) {
      position_ = start;
      return Fail("packed uint is cut short");
    }
    const std::uint8_t b = bytes_[position_++];
    // The fifth byte holds the top 4 bits only.
    if (i == 4 && b > 0x0F) {
      position_ = start;
      return Fail("packed uint is wider than 32 bits");
    }
    // Low groups come first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
    value |= static_cast<std::uint32_t>(b & 0x7Fu) << (7 * i);
    // A clear high bit ends the number. A lone 00 is zero, while 80 00 is refused as a longer
    // spelling of it.
    if ((b & 0x80u) == 0) {
      // A last byte of 0 after others means the writer could have stopped earlier.
      if (i > 0 && b == 0) {
        position_ = start;
        return Fail("packed uint is not in its shortest form");
      }
      out = value;
      return true;
    }
  }
  position_ = start;
  return Fail("packed uint is wider than 32 bits");
}

bool NetReader::ReadBool(bool& out) {
  if (!Need(1, "a bool"))
    return false;
  const std::uint8_t b = bytes_[position_];
  // The byte is checked before the cursor passes it, so the error names its own position.
  if (b > 1)
    return Fail("bool byte is " + std::to_string(b) + ", not 0 or 1");
  ++position_;
  out = b == 1;
  return true;
}

bool NetReader::ReadFloat(float& out) {
  std::uint32_t bits = 0;
  const std::size_t start = position_;
  if (!ReadUInt32(bits))
    return false;
  const float f = std::bit_cast<float>(bits);
  if (!std::isfinite(f)) {
    position_ = start;
    return Fail("float is not finite");
  }
  out = f;
  return true;
}

bool NetReader::ReadString(std::string& out, std::size_t maxBytes) {
  std::uint32_t length = 0;
  const std::size_t start = position_;
  if (!ReadPackedUInt(length))
    return false;
  // Tested before Need, so an oversized length is reported as such even when the bytes are missing
  // too, and no text is copied for it.
  if (length > maxBytes) {
    position_ = start;
    return Fail("string of " + std::to_string(length) + " bytes is longer than " + std::to_string(maxBytes));
  }
  if (!Need(length, "a string"))
    return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
  std::size_t bad = 0;
  if (!TextEncoding::IsValidUtf8(text, &bad)) {
    // Moves to the offending byte inside the text, so the error points there and not at the
    // string's start.
    position_ += bad;
    return Fail("string is not valid UTF-8");
  }
  out.assign(text);
  position_ += length;
  return true;
}

bool NetReader::ReadVector3(glm::vec3& out) {
  glm::vec3 v;
  if (!ReadFloat(v.x) || !ReadFloat(v.y) || !ReadFloat(v.z))
    return false;
  out = v;
  return true;
}

bool NetReader::ReadQuaternion(glm::quat& out) {
  glm::quat q;
  const std::size_t start = position_;
  if (!ReadFloat(q.x) || !ReadFloat(q.y) || !ReadFloat(q.z) || !ReadFloat(q.w))
    return false;
  // A rotation is sent as it is kept, normalised to float precision; anything far from unit
  // length is not a rotation at all.
  const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // The bounds are on the squared length, which avoids a root: a lone w of 1.02 gives 1.0404 and
  // is refused. Huge finite components that overflow to infinity fail the upper bound.
  if (!(lengthSquared > 0.98f && lengthSquared < 1.02f)) {
    position_ = start;
    return Fail("quaternion is not of unit length");
  }
  out = q;
  return true;
}

bool NetReader::ReadBytes(std::size_t count, std::span<const std::uint8_t>& out) {
  if (!Need(count, "a block"))
    return false;
  // No copy is made, so the view is valid only as long as the input buffer is.
  out = bytes_.subspan(position_, count);
  position_ += count;
  return true;
}

// The kind comes from the caller and not from the bytes, so both ends must agree on it beforehand.
bool NetReader::ReadValue(NetArgKind kind, NetValue& out) {
  switch (kind) {
    case NetArgKind::Int32: {
      std::int32_t v = 0;
      if (!ReadInt32(v))
        return false;
      out = v;
      return true;
    }
    case NetArgKind::PackedUInt: {
      std::uint32_t v = 0;
      if (!ReadPackedUInt(v))
        return false;
      out = PackedUInt{v};
      return true;
    }
    case NetArgKind::Bool: {
      bool v = false;
      if (!ReadBool(v))
        return false;
      out = v;
      return true;
    }
    case NetArgKind::String: {
      std::string v;
      if (!ReadString(v))
        return false;
      out = std::move(v);
      return true;
    }
    case NetArgKind::Vector3: {
      glm::vec3 v;
      if (!ReadVector3(v))
        return false;
      out = v;
      return true;
    }
  }
  return Fail("unknown value kind");
}

std::span<const std::uint8_t> NetReader::ReadRest() {
  // An empty result can mean failure or simply nothing left; Ok() tells them apart.
  if (!error_.empty())
    return {};
  auto rest = bytes_.subspan(position_);
  position_ = bytes_.size();
  return rest;
}

bool NetReader::ExpectEnd() {
  if (!error_.empty())
    return false;
  if (Remaining() != 0)
    return Fail(std::to_string(Remaining()) + " bytes left over");
  return true;
}

}  // namespace engine
