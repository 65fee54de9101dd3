#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/NetArgKind.h"
#include "engine/net/NetValue.h"

namespace engine {

class NetworkBehaviour;

// One declared synchronised variable of a networked class: its dirty bit (a single bit), how it
// is written, and how the layer reads, stores and binds it on a component of that class.
struct NetSyncVarInfo {
  std::uint32_t bit = 0;
  std::string name;
  NetArgKind kind = NetArgKind::Int32;
  bool hasHook = false;
  std::function<NetValue(const NetworkBehaviour&)> get;
  std::function<void(NetworkBehaviour&, NetValue&&)> store;
  std::function<void(NetworkBehaviour&, const NetValue&)> hook;
  std::function<void(NetworkBehaviour&)> bind;
};

}  // namespace engine
