#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetArg.h"
#include "engine/net/NetCallKind.h"
#include "engine/net/NetIds.h"
#include "engine/net/NetWriter.h"

namespace engine {

struct NetCallInfo;
class NetworkClassInfo;
class NetworkIdentity;
class NetworkManager;

// Base of networked components. A subclass declares its commands, rpcs and sync vars in a static
// RegisterNetwork(NetworkClass<T>&) (see NetworkClass.h), is registered by name with the
// NetworkManager's class registry, and sits on an object with a NetworkIdentity.
//
// Sending, with the call id of the table and the arguments in order (their kinds must be the
// declared ones; a mismatch is logged as an error and nothing is sent):
//
//   SendCommand(kCmdThrowBall, forcePosition, lobThrow, backSpin);   // a client's own player
//   SendRpc(kRpcPrepare);                                            // the host, any object
//
// A command from the host's own player runs on the spot. An rpc goes to every ready client, and
// to the host itself one network update later (see NetworkManager).
class NetworkBehaviour : public Component {
 public:
  // Seconds of real time between two change records of one component.
  static constexpr double kDefaultSyncInterval = 0.1;

  NetworkIdentity* Identity() const { return identity_.Get(); }
  NetworkManager* Manager() const;
  NetId NetworkId() const;
  bool IsSpawned() const;
  bool IsServer() const;
  bool IsClient() const;
  bool IsLocalPlayer() const;
  ConnectionId OwnerConnection() const;
  // This component's table: set once spawned, else looked up in the manager's registry.
  const NetworkClassInfo* ClassInfo() const;

  template <class... A>
  void SendCommand(std::uint32_t callId, const A&... args) {
    Send(NetCallKind::Command, callId, args...);
  }
  template <class... A>
  void SendRpc(std::uint32_t callId, const A&... args) {
    Send(NetCallKind::Rpc, callId, args...);
  }

  // Sync vars mark their own bits; a component may mark bits by hand too. Only the host sends.
  std::uint32_t DirtyBits() const { return dirtyBits_; }
  void SetDirtyBits(std::uint32_t bits) { dirtyBits_ |= bits; }
  void ClearDirtyBits() { dirtyBits_ = 0; }
  double SyncInterval() const { return syncInterval_; }
  void SetSyncInterval(double seconds) { syncInterval_ = seconds < 0.0 ? 0.0 : seconds; }

  // Run when the object starts on this device: on the host inside the spawn call, on a client
  // when the spawn arrives (after the full state is stored). OnStartLocalPlayer follows on the
  // device whose player it is.
  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStartLocalPlayer() {}

 private:
  friend class NetworkManager;

  template <class... A>
  void Send(NetCallKind kind, std::uint32_t callId, const A&... args) {
    static_assert((NetArg<NetArgType<A>>::kSupported && ...),
                  "arguments are int32, PackedUInt, bool, strings, glm::vec3 or int32 enums");
    const std::array<NetArgKind, sizeof...(A)> kinds{NetArg<NetArgType<A>>::kKind...};
    NetWriter w;
    (w.WriteValue(NetArg<NetArgType<A>>::ToValue(args)), ...);
    SendEncoded(kind, callId, kinds, w.View());
  }
  void SendEncoded(NetCallKind kind, std::uint32_t callId, std::span<const NetArgKind> kinds,
                   std::span<const std::uint8_t> arguments);
  // After the table's checks: where the call goes (or why it goes nowhere) on this device.
  void RouteCommand(NetworkManager* manager, const NetCallInfo& call,
                    std::span<const std::uint8_t> arguments);
  void RouteRpc(NetworkManager* manager, const NetCallInfo& call, std::span<const std::uint8_t> arguments);

  Ref<NetworkIdentity> identity_;
  const NetworkClassInfo* class_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t dirtyBits_ = 0;
  double syncInterval_ = kDefaultSyncInterval;
  double lastSync_ = -1.0e9;
};

}  // namespace engine
