#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/net/NetArg.h"
#include "engine/net/NetCallInfo.h"
#include "engine/net/NetSyncVarInfo.h"
#include "engine/net/NetworkClassInfo.h"
#include "engine/net/SyncVar.h"

namespace engine {

class NetworkBehaviour;

// The declaring side of a class table. A networked component class T lists its calls and
// variables in a static function that the layer runs once when the class is registered:
//
//   class Ball : public engine::NetworkBehaviour {
//    public:
//     static void RegisterNetwork(engine::NetworkClass<Ball>& net) {
//       net.RegisterRpc(0x0FC7E312, "RpcPrepare", &Ball::InternalPrepare);
//       net.RegisterSyncVar(1, "owner", &Ball::owner);
//       net.RegisterSyncVar(2, "drawLobValidLine", &Ball::drawLobValidLine, &Ball::OnDrawLobValidLine);
//     }
//     ...
//   };
//
// The argument kinds of a call are those of its handler's parameters (see NetArg.h); a handler
// may take them by value or by const reference. A change hook takes the variable's new value.
template <class T>
class NetworkClass {
 public:
  explicit NetworkClass(NetworkClassInfo& info) : info_(info) {}

  NetworkClassInfo& Info() { return info_; }

  template <class... P>
  void RegisterCommand(std::uint32_t callId, std::string name, void (T::*handler)(P...)) {
    Add(NetCallKind::Command, callId, std::move(name), handler);
  }
  template <class... P>
  void RegisterRpc(std::uint32_t callId, std::string name, void (T::*handler)(P...)) {
    Add(NetCallKind::Rpc, callId, std::move(name), handler);
  }

  template <class V>
  void RegisterSyncVar(std::uint32_t bit, std::string name, SyncVar<V> T::*member) {
    info_.AddSyncVar(MakeVar(bit, std::move(name), member));
  }
  template <class V, class H>
  void RegisterSyncVar(std::uint32_t bit, std::string name, SyncVar<V> T::*member, void (T::*hook)(H)) {
    static_assert(std::is_same_v<NetArgType<H>, V>, "a change hook takes the variable's type");
    NetSyncVarInfo var = MakeVar(bit, std::move(name), member);
    var.hasHook = true;
    var.hook = [hook](NetworkBehaviour& b, const NetValue& value) {
      (Self(b).*hook)(NetArg<V>::FromValue(value));
    };
    info_.AddSyncVar(std::move(var));
  }

 private:
  static T& Self(NetworkBehaviour& b) { return static_cast<T&>(b); }
  static const T& Self(const NetworkBehaviour& b) { return static_cast<const T&>(b); }

  template <class... P>
  void Add(NetCallKind kind, std::uint32_t callId, std::string name, void (T::*handler)(P...)) {
    static_assert((NetArg<NetArgType<P>>::kSupported && ...),
                  "call parameters are int32, PackedUInt, bool, std::string, glm::vec3 or int32 enums");
    NetCallInfo call;
    call.id = callId;
    call.name = std::move(name);
    call.kind = kind;
    call.arguments = {NetArg<NetArgType<P>>::kKind...};
    call.invoke = [handler](NetworkBehaviour& b, std::span<const NetValue> values) {
      Invoke(Self(b), handler, values, std::index_sequence_for<P...>{});
    };
    info_.AddCall(std::move(call));
  }

  template <class... P, std::size_t... I>
  static void Invoke(T& self, void (T::*handler)(P...), [[maybe_unused]] std::span<const NetValue> values,
                     std::index_sequence<I...>) {
    (self.*handler)(NetArg<NetArgType<P>>::FromValue(values[I])...);
  }

  template <class V>
  static NetSyncVarInfo MakeVar(std::uint32_t bit, std::string name, SyncVar<V> T::*member) {
    NetSyncVarInfo var;
    var.bit = bit;
    var.name = std::move(name);
    var.kind = NetArg<V>::kKind;
    var.get = [member](const NetworkBehaviour& b) { return NetArg<V>::ToValue((Self(b).*member).Get()); };
    var.store = [member](NetworkBehaviour& b, NetValue&& value) {
      (Self(b).*member).Store(NetArg<V>::FromValue(value));
    };
    var.bind = [member, bit](NetworkBehaviour& b) { (Self(b).*member).Bind(&b, bit); };
    return var;
  }

  NetworkClassInfo& info_;
};

}  // namespace engine
