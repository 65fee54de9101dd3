#pragma once

#include <cstdint>

namespace bocce {

// The side a ball belongs to. The host's side is always Server; against the computer, the
// computer is Client.
enum class BallOwner : std::int32_t { None = 0, Server = 1, Client = 2 };

}  // namespace bocce
