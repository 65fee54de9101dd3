#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetIds.h"

namespace engine {

class NetworkBehaviour;
class NetworkManager;
class NetworkTransform;

// Makes an object networked. It goes on the root object of a template that the host spawns;
// the networked components (NetworkBehaviour) on that same object are the ones whose calls and
// records travel, in the order they were added. Everything here is filled in by the
// NetworkManager when the object is spawned (on the host) or arrives (on a client).
class NetworkIdentity final : public Component {
 public:
  NetId NetworkId() const { return netId_; }
  bool IsSpawned() const { return netId_ != kNoNetId; }
  // The device runs the host (IsServer), is a client (the host is both, unless it has no player
  // of its own), and this is its own player object.
  bool IsServer() const { return isServer_; }
  bool IsClient() const { return isClient_; }
  bool IsLocalPlayer() const { return isLocalPlayer_; }
  // The connection whose player this is (kNoConnection for objects nobody owns), as the host
  // numbers connections.
  ConnectionId OwnerConnection() const { return owner_; }

  // The template clients build the object from. The template's root carries the template's name
  // when it wakes, and that is taken unless a name was set before.
  const std::string& TemplateName() const { return templateName_; }
  void SetTemplateName(std::string name) { templateName_ = std::move(name); }

  const std::vector<Ref<NetworkBehaviour>>& Behaviours() const { return behaviours_; }
  NetworkManager* Manager() const { return manager_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class NetworkManager;

  NetworkManager* manager_ = nullptr;
  NetId netId_ = kNoNetId;
  bool isServer_ = false;
  bool isClient_ = false;
  bool isLocalPlayer_ = false;
  ConnectionId owner_ = kNoConnection;
  std::string templateName_;
  std::vector<Ref<NetworkBehaviour>> behaviours_;
  // On the host: the object's NetworkTransform as it was spawned (null without one), so that the
  // frame's pose sampling does not look for it among the components.
  Ref<NetworkTransform> transform_;
};

}  // namespace engine
