/*
 * Gives a renderer a material of its own on first request, and places the mesh's local bounds in
 * the world through the owner's transform.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"

namespace engine {

const MaterialHandle& MeshRenderer::GetMaterial() {
  if (!ownMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownMaterial_ = true;
  }
  return material_;
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh_)
    return {};
  return mesh_->LocalBounds().Transformed(Owner().LocalToWorldMatrix());
}

}  // namespace engine
