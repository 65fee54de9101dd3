/*
 * Lights the world on each enable; without a BocceMap or a skybox on the owner, only the ambient
 * light changes.
 */
#include "match/MapAtmosphere.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSettings.h"
#include "match/BocceMap.h"

namespace bocce {

void MapAtmosphere::OnEnable() {
  auto& settings = World().AddSystem<engine::RenderSettings>();
  settings.SetAmbientLight(ambient_);
  if (const auto* map = Owner().GetComponent<BocceMap>(); map && map->Skybox())
    settings.SetSkybox(map->Skybox());
}

}  // namespace bocce
