/*
 * Takes a component's command or rpc from packed arguments to its destination. The header's
 * templates turn the typed arguments into bytes, and SendEncoded checks the call id, the call kind
 * and the argument kinds against the class table before it picks a route. RouteCommand runs the
 * body on the spot on a host and otherwise sends a message to the host; RouteRpc sends from the
 * host to its clients and holds the call for those still loading. A refused call is logged and
 * dropped, so the caller gets no result back. The state queries read through to the object's
 * NetworkIdentity and give a neutral answer when there is none.
 */
#include "engine/net/NetworkBehaviour.h"

#include <cstdio>
#include <exception>
#include <typeindex>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetworkClassInfo.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/SyncVar.h"

namespace engine {

// A variable that is not bound to a component has no mask to mark, so its change leaves no dirty
// bit.
void SyncVarBase::MarkDirty() {
  if (behaviour_)
    behaviour_->SetDirtyBits(bit_);
}

// The identity's own manager comes first; the world's manager is the fallback, which lets
// ClassInfo find a table before the identity has a manager.
NetworkManager* NetworkBehaviour::Manager() const {
  if (const NetworkIdentity* identity = identity_.Get(); identity && identity->Manager())
    return identity->Manager();
  return NetworkManager::Of(World());
}

NetId NetworkBehaviour::NetworkId() const {
  const NetworkIdentity* identity = identity_.Get();
  return identity ? identity->NetworkId() : kNoNetId;
}

bool NetworkBehaviour::IsSpawned() const {
  return NetworkId() != kNoNetId;
}

bool NetworkBehaviour::IsServer() const {
  const NetworkIdentity* identity = identity_.Get();
  return identity && identity->IsServer();
}

bool NetworkBehaviour::IsClient() const {
  const NetworkIdentity* identity = identity_.Get();
  return identity && identity->IsClient();
}

bool NetworkBehaviour::IsLocalPlayer() const {
  const NetworkIdentity* identity = identity_.Get();
  return identity && identity->IsLocalPlayer();
}

ConnectionId NetworkBehaviour::OwnerConnection() const {
  const NetworkIdentity* identity = identity_.Get();
  return identity ? identity->OwnerConnection() : kNoConnection;
}

// typeid(*this) yields the most derived type of the object, so the lookup matches a class
// registered under exactly that type and not one of its bases. The result is null when there is
// neither a stored table nor a registered one.
const NetworkClassInfo* NetworkBehaviour::ClassInfo() const {
  if (class_)
    return class_;
  const NetworkManager* manager = Manager();
  return manager ? manager->Classes().Find(std::type_index(typeid(*this))) : nullptr;
}

void NetworkBehaviour::SendEncoded(NetCallKind kind, std::uint32_t callId, std::span<const NetArgKind> kinds,
                                   std::span<const std::uint8_t> arguments) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%08X", callId);
  const NetworkClassInfo* info = ClassInfo();
  const NetCallInfo* call = info ? info->FindCall(callId) : nullptr;
  if (!call) {
    Log::Error("Call " + std::string(id) + " of '" + Owner().Name() +
               "' is not declared by a registered networked class; nothing was sent.");
    return;
  }
  if (call->kind != kind) {
    Log::Error(call->name +
               (call->kind == NetCallKind::Rpc ? " is an rpc, not a command" : " is a command, not an rpc") +
               "; nothing was sent.");
    return;
  }
  // This form of std::equal compares the lengths too, so a missing or extra argument fails here
  // just like one of the wrong kind.
  if (!std::equal(kinds.begin(), kinds.end(), call->arguments.begin(), call->arguments.end())) {
    std::string expected, given;
    for (auto k : call->arguments)
      expected += (expected.empty() ? "" : ", ") + std::string(NetArgKindName(k));
    for (auto k : kinds)
      given += (given.empty() ? "" : ", ") + std::string(NetArgKindName(k));
    Log::Error(call->name + " takes (" + expected + ") but was given (" + given + "); nothing was sent.");
    return;
  }
  if (kind == NetCallKind::Command) {
    RouteCommand(Manager(), *call, arguments);
  } else {
    RouteRpc(Manager(), *call, arguments);
  }
}

// The routes below reach into the manager (a friend) for its connections.

void NetworkBehaviour::RouteCommand(NetworkManager* manager, const NetCallInfo& call,
                                    std::span<const std::uint8_t> arguments) {
  // A host with a player of its own counts as a client as well and passes; a server without a
  // client side stops here.
  if (!manager || !manager->IsClient()) {
    Log::Warning("Command function " + call.name + " called on server.");
    return;
  }
  const NetworkIdentity* identity = Identity();
  const std::string object = "'" + Owner().Name() + "'";
  if (!identity || !identity->IsSpawned()) {
    Log::Warning("Command " + call.name + " was not sent: " + object + " is not spawned.");
    return;
  }
  // The first test matters when this device has no connection either: two kNoConnection values
  // would compare equal and pass for ownership.
  if (identity->OwnerConnection() == kNoConnection ||
      identity->OwnerConnection() != manager->LocalConnection()) {
    Log::Warning("Command " + call.name + " was not sent: " + object + " is not this device's player.");
    return;
  }
  // Parsing the bytes just written puts outgoing values through the reader's checks, so a bad one
  // stops here and not on the host. It also yields the values that the host branch below passes to
  // invoke.
  std::vector<NetValue> values;
  NetReader r(arguments);
  if (!NetworkClassInfo::ReadArguments(call.arguments, r, values)) {
    Log::Error("Command " + call.name + " was not sent: " + r.Error() + ".");
    return;
  }
  if (manager->IsServer()) {
    // The host's own player: the body runs now, no message.
    RunGuarded(call.name + " on " + object, [&] { call.invoke(*this, values); });
    return;
  }
  NetConnection* host = manager->HostConnection();
  if (!host || !host->handshaken || host->closing) {
    Log::Warning("Command " + call.name + " was not sent: this device is not connected to a host.");
    return;
  }
  NetMessage::Command m;
  m.netId = identity->NetworkId();
  m.component = index_;
  m.callId = call.id;
  m.arguments = arguments;
  manager->SendMessage(*host, class_->Channel(), m);
}

void NetworkBehaviour::RouteRpc(NetworkManager* manager, const NetCallInfo& call,
                                std::span<const std::uint8_t> arguments) {
  if (!manager || !manager->IsServer()) {
    Log::Warning("RPC Function " + call.name + " called on client.");
    return;
  }
  const NetworkIdentity* identity = Identity();
  if (!identity || !identity->IsSpawned()) {
    Log::Warning("RPC " + call.name + " was not sent: '" + Owner().Name() + "' is not spawned.");
    return;
  }
  // The parse is done for its verdict alone: values is not used again, because the host's own
  // connection is served from the encoded message like the others.
  std::vector<NetValue> values;
  NetReader r(arguments);
  if (!NetworkClassInfo::ReadArguments(call.arguments, r, values)) {
    Log::Error("RPC " + call.name + " was not sent: " + r.Error() + ".");
    return;
  }
  // The clients first learn every pose and variable the host has now, so that the call never
  // overtakes the state it was made in.
  manager->SendExactPoses();
  manager->SendSyncVars(manager->Now(), true);
  NetMessage::Rpc m;
  m.netId = identity->NetworkId();
  m.component = index_;
  m.callId = call.id;
  m.arguments = arguments;
  // The message is the same for each receiver, so it is encoded once and the loop reuses the
  // bytes.
  NetWriter w;
  NetMessage::Encode(m, w);
  for (auto& [id, c] : manager->links_.All()) {
    // A ready remote client must observe the object, or it is passed over and nothing is held for
    // it. The host's local connection needs no such entry.
    if (c->ready && !c->closing && (c->local || c->observed.contains(m.netId))) {
      manager->links_.Send(*c, class_->Channel(), w.View());
    } else if (!c->local && c->handshaken && !c->closing && !c->ready) {
      // Still loading the scene the host ordered: the call waits until the device has it. That
      // holds for an object that outlives the load (a player) and for one spawned while the
      // device loads, whose spawn it gets once ready: neither call may be lost to the timing of
      // the load.
      manager->HoldCall(*c, m.netId, class_->Channel(), w.View());
    }
  }
}

}  // namespace engine
