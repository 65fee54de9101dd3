/*
 * Registers what replication needs for a match: two networked classes, the player template, its
 * name with the manager, and the host query. That query looks up the current runtime at each call
 * instead of capturing one.
 */
#include "match/MatchNetwork.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "services/LocalPlayerRole.h"

namespace bocce {

void MatchNetwork::Register(engine::Runtime& runtime, engine::NetworkManager& network) {
  network.Classes().Register<Player>("Player", engine::NetChannel::Reliable);
  network.Classes().Register<Ball>("Ball", engine::NetChannel::Reliable);
  runtime.TemplateRegistry().Register(kPlayerTemplate, [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<Player>();
    root.KeepAcrossSceneLoads();
  });
  network.SetPlayerTemplate(kPlayerTemplate);
  InstallHostQuery();
}

void MatchNetwork::InstallHostQuery() {
  LocalPlayerRole::SetHostQuery([] {
    const engine::Runtime* runtime = engine::Runtime::Current();
    const engine::NetworkManager* manager = runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
    // The null test must stay first, because the two calls after it go through the pointer.
    return !manager || !manager->IsActive() || manager->IsServer();
  });
}

}  // namespace bocce
