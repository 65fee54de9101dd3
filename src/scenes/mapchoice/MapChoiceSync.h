#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"

namespace engine {
class NetworkManager;
class Runtime;
template <class T>
class NetworkClass;
}  // namespace engine

namespace bocce {

// The map choice's networked state: the template name of the map the host chose
// (`bocceMapName`, dirty bit 1, written only on the host). The host spawns it when the map-choice
// scene starts; the joining device's copy arrives with the scene and each change follows with the
// next state update. The scene's own controller reads it every frame.
class MapChoiceSync : public engine::NetworkBehaviour {
 public:
  static constexpr const char* kTemplate = "MapChoiceSync";
  static constexpr std::uint32_t kBocceMapNameBit = 1;

  static void RegisterNetwork(engine::NetworkClass<MapChoiceSync>& net);
  // The class and its template, on both devices alike.
  static void Register(engine::Runtime& runtime, engine::NetworkManager& network);
  // The copy of the current map-choice scene, if it has arrived.
  static MapChoiceSync* Current();

  const std::string& BocceMapName() const { return bocceMapName.Get(); }
  // Host only (a guest's writes would be overwritten by the host's next record anyway).
  void SetBocceMapName(const std::string& name);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::SyncVar<std::string> bocceMapName;
};

}  // namespace bocce
