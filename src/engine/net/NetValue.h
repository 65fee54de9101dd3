#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <variant>

#include "engine/net/NetArgKind.h"
#include "engine/net/PackedUInt.h"

namespace engine {

// One decoded argument or sync-var value. The alternatives are in NetArgKind order, so
// `static_cast<NetArgKind>(value.index())` is the value's kind.
using NetValue = std::variant<std::int32_t, PackedUInt, bool, std::string, glm::vec3>;

inline NetArgKind KindOf(const NetValue& value) {
  return static_cast<NetArgKind>(value.index());
}

}  // namespace engine
