#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's transform. It draws while it is enabled on an
// active object and has a mesh; a missing material draws as plain white Standard.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshHandle mesh, MaterialHandle material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const MeshHandle& GetMesh() const { return mesh_; }
  void SetMesh(MeshHandle mesh) { mesh_ = std::move(mesh); }
  // The shared material: changing it changes every renderer that holds it.
  const MaterialHandle& SharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialHandle material) { material_ = std::move(material); }
  // This renderer's own material: the first call copies the shared one, later calls return the copy.
  const MaterialHandle& GetMaterial();

  bool CastShadows() const { return castShadows_; }
  void SetCastShadows(bool cast) { castShadows_ = cast; }
  bool ReceiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

  // A billboard turns the mesh's xy plane to each camera that draws it (mesh x to the right of
  // the picture, mesh y up it), about the object's position, and scales it evenly so that one
  // mesh unit is `worldSize` metres, or `minPixels` pixels of that camera's picture when that is
  // more: far away it keeps its size on screen. The object's own rotation and scale are not used.
  // Billboards are drawn from both sides and cast no shadows.
  struct Billboard {
    float worldSize = 1.0f;
    float minPixels = 0.0f;
  };
  const std::optional<Billboard>& GetBillboard() const { return billboard_; }
  void SetBillboard(std::optional<Billboard> billboard) { billboard_ = billboard; }

  // Whether any camera drew it in the last rendered frame (false when it was outside every view).
  bool IsVisible() const { return visible_; }
  void SetVisibleThisFrame(bool visible) { visible_ = visible; }  // renderer only

  // The mesh's bounds moved to the object's place in the world; empty without a mesh.
  Bounds WorldBounds() const;

 private:
  MeshHandle mesh_;
  MaterialHandle material_;
  bool ownMaterial_ = false;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  bool visible_ = false;
  std::optional<Billboard> billboard_;
};

}  // namespace engine
