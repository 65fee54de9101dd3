#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetArgKind.h"
#include "engine/net/NetCallKind.h"
#include "engine/net/NetValue.h"

namespace engine {

class NetworkBehaviour;

// One declared command or rpc of a networked class. `invoke` gets values already checked
// against `arguments`, one for each, in order.
struct NetCallInfo {
  std::uint32_t id = 0;
  std::string name;
  NetCallKind kind = NetCallKind::Rpc;
  std::vector<NetArgKind> arguments;
  std::function<void(NetworkBehaviour&, std::span<const NetValue>)> invoke;
};

}  // namespace engine
