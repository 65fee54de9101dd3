/*
 * Applies the map's exposure to its sky material, if it has one.
 */
#include "match/BocceMap.h"

namespace bocce {

void BocceMap::Awake() {
  if (skybox_)
    skybox_->SetFloat("_Exposure", skyboxExposure_);
}

}  // namespace bocce
