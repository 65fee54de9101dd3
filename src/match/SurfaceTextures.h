#pragma once

#include <glm/vec2.hpp>

#include "engine/render/Material.h"

namespace engine {
class Runtime;
}

namespace bocce {

// The tiling textures of the maps' surfaces (drawn at build time by
// tools/assetgen/make_surface_textures.py): grey, so that a material's colour tints them, and of a
// known mean brightness, which Apply makes up for so that a textured surface is as bright as its
// plain colour was.
class SurfaceTextures {
 public:
  enum class Surface { Sand, Grass, Wood, Stone, Plaster, Felt };

  // The textures' mean brightness, as the generator writes them.
  static constexpr float kTextureMean = 0.8f;

  // Whether the runtime's graphics quality draws surface textures (not at "Low").
  static bool DetailOn(const engine::Runtime& runtime);
  // With `detail`, gives the material the surface's texture, repeated every `tileMetres` over a
  // face of `faceMetres` (along the mesh's u and v), and lifts its colour by 1 / kTextureMean.
  // Without, the material keeps its plain colour.
  static void Apply(engine::Material& material, Surface surface, glm::vec2 faceMetres, float tileMetres,
                    bool detail);
  // "Textures/Surfaces/Sand" ...
  static const char* ResourcePath(Surface surface);
  // The loaded texture, kept for the rest of the run (six 256x256 images); null when it is missing.
  static engine::TextureHandle Texture(Surface surface);
};

}  // namespace bocce
