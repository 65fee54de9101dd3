/*
 * Carries the chosen map's name from host to guest in one synced variable. Register makes the
 * class and its template known under fixed names, so that the host can spawn it. Each copy
 * publishes itself in a shared slot on waking, where Current finds it, and withdraws when
 * destroyed.
 */
#include "scenes/mapchoice/MapChoiceSync.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"

namespace bocce {

void MapChoiceSync::RegisterNetwork(engine::NetworkClass<MapChoiceSync>& net) {
  net.RegisterSyncVar(kBocceMapNameBit, "bocceMapName", &MapChoiceSync::bocceMapName);
}

void MapChoiceSync::Register(engine::Runtime& runtime, engine::NetworkManager& network) {
  network.Classes().Register<MapChoiceSync>("MapChoiceSync", engine::NetChannel::Reliable);
  runtime.TemplateRegistry().Register(kTemplate, [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<MapChoiceSync>();
  });
}

MapChoiceSync* MapChoiceSync::Current() {
  return engine::InstanceSlot<MapChoiceSync>::Get();
}

// Ignored off the server, so a guest's copy changes only through received state.
void MapChoiceSync::SetBocceMapName(const std::string& name) {
  if (IsServer())
    bocceMapName.Set(name);
}

void MapChoiceSync::Awake() {
  engine::InstanceSlot<MapChoiceSync>::Publish(*this);
}

// Without this, Current could go on returning a destroyed copy after the scene has changed.
void MapChoiceSync::OnDestroy() {
  engine::InstanceSlot<MapChoiceSync>::Withdraw(*this);
}

}  // namespace bocce
