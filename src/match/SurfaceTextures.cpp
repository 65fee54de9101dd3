/*
 * Turns a plain-coloured material into a textured one of about the same brightness. Apply asks
 * Texture for the surface's image, which is loaded on first use and then shared by later calls,
 * and writes colour, texture and tiling into the material. Callers pass the quality choice in as a
 * flag, which DetailOn can supply.
 */
#include "match/SurfaceTextures.h"

#include <array>
#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace bocce {

bool SurfaceTextures::DetailOn(const engine::Runtime& runtime) {
  const auto* quality = runtime.GetSystem<engine::QualitySettings>();
  return quality ? quality->SurfaceDetail() : true;
}

const char* SurfaceTextures::ResourcePath(Surface surface) {
  switch (surface) {
    case Surface::Sand:
      return "Textures/Surfaces/Sand";
    case Surface::Grass:
      return "Textures/Surfaces/Grass";
    case Surface::Wood:
      return "Textures/Surfaces/Wood";
    case Surface::Stone:
      return "Textures/Surfaces/Stone";
    case Surface::Plaster:
      return "Textures/Surfaces/Plaster";
    case Surface::Felt:
      return "Textures/Surfaces/Felt";
  }
  return "Textures/Surfaces/Sand";
}

engine::TextureHandle SurfaceTextures::Texture(Surface surface) {
  // Both arrays are indexed by the enum's value, so a new Surface needs both sizes raised.
  static std::array<engine::TextureHandle, 6> loaded;
  static std::array<bool, 6> tried{};
  const auto index = static_cast<std::size_t>(surface);
  if (!tried[index]) {
    // Marked before loading, so a missing image is looked for once and stays null.
    tried[index] = true;
    loaded[index] = engine::Texture::LoadResource(ResourcePath(surface));
    if (loaded[index]) {
      // Seen from the throwing end the courts lie at grazing angles: without mipmaps their far
      // half shimmers.
      loaded[index]->SetWrap(engine::Texture::WrapMode::Repeat);
      loaded[index]->SetFilter(engine::Texture::FilterMode::Trilinear);
    }
  }
  return loaded[index];
}

void SurfaceTextures::Apply(engine::Material& material, Surface surface, glm::vec2 faceMetres,
                            float tileMetres, bool detail) {
  if (!detail)
    return;
  engine::TextureHandle texture = Texture(surface);
  if (!texture)
    return;
  const engine::Color c = material.GetColorOr("_Color", engine::Color::White());
  // Reads the current colour, so a second call brightens it again: 0.4 becomes 0.5, then 0.625.
  // Alpha is kept.
  material.SetColor("_Color", {c.r / kTextureMean, c.g / kTextureMean, c.b / kTextureMean, c.a});
  material.SetTexture("_MainTex", std::move(texture));
  // A face of 4 by 2 m with 2 m tiles repeats 2 by 1 times; tileMetres must not be zero.
  material.SetVector("_MainTex_ST", glm::vec4(faceMetres / tileMetres, 0.0f, 0.0f));
}

}  // namespace bocce
