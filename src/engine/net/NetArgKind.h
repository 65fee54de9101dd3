#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// How a call argument or a synchronised variable is written. The numbers are part of the
// handshake's table hash; the order matches the alternatives of NetValue.
enum class NetArgKind : std::uint8_t { Int32 = 0, PackedUInt = 1, Bool = 2, String = 3, Vector3 = 4 };

constexpr std::string_view NetArgKindName(NetArgKind kind) {
  switch (kind) {
    case NetArgKind::Int32:
      return "int32";
    case NetArgKind::PackedUInt:
      return "packed uint";
    case NetArgKind::Bool:
      return "bool";
    case NetArgKind::String:
      return "string";
    case NetArgKind::Vector3:
      return "vector3";
  }
  return "?";
}

}  // namespace engine
