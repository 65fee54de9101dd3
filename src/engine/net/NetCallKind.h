#pragma once

#include <cstdint>

namespace engine {

// A command goes from a client's own player to the host and runs there; an rpc goes from the host
// to every ready device (the host's own included) and runs there.
enum class NetCallKind : std::uint8_t { Command = 0, Rpc = 1 };

}  // namespace engine
