#pragma once

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// A material: a shader name and named properties. Shared by reference: every renderer that
// holds the same material sees a property change; copy it for an instance of its own.
//
// Shaders of the GL renderer and the properties they read:
//   "Standard" (lit, the default): "_Color", "_MainTex" with "_MainTex_ST" (xy scale, zw offset),
//       "_BumpMap" with "_BumpScale", "_Glossiness" (0..1), "_Specular" (0..1), and with the
//       keyword "_EMISSION" also "_EmissionColor" (may exceed 1 to glow).
//   "Unlit": "_Color" times "_MainTex"; lines and the UI use it.
//   "Skybox": "_SkyTint" (zenith), "_HorizonColor", "_GroundColor", "_Exposure", "_SunSize"
//       (0: no sun disc), or an equirectangular "_MainTex" instead of the gradient.
// Keywords of every shader: "_STENCIL_MARK" marks the pixels the material draws; "_STENCIL_UNMARKED"
// draws only on pixels no marking material drew this frame in that camera (a marker that must
// never cover what is marked).
// A property that is not set has the shader's default; a texture property set to null or
// never set draws as white (a normal map as flat).
class Material {
 public:
  // Render queues: opaque materials draw first, front to back; transparent ones (queue >= 3000)
  // after them, back to front, blended.
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  explicit Material(std::string name = {}, std::string shader = "Standard")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& Name() const { return name_; }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool IsTransparent() const { return renderQueue_ >= kTransparentQueue; }

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  std::optional<float> GetFloat(const std::string& property) const { return Find(floats_, property); }
  float GetFloatOr(const std::string& property, float fallback) const {
    return GetFloat(property).value_or(fallback);
  }

  void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
  std::optional<Color> GetColor(const std::string& property) const { return Find(colors_, property); }
  Color GetColorOr(const std::string& property, const Color& fallback) const {
    return GetColor(property).value_or(fallback);
  }

  void SetVector(const std::string& property, const glm::vec4& value) { vectors_[property] = value; }
  std::optional<glm::vec4> GetVector(const std::string& property) const { return Find(vectors_, property); }

  // A null texture is allowed and means "none".
  void SetTexture(const std::string& property, TextureHandle texture) {
    textures_[property] = std::move(texture);
  }
  TextureHandle GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
  }
  bool HasTexture(const std::string& property) const { return textures_.count(property) != 0; }

  // Keywords switch optional parts of a shader on ("_EMISSION").
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  const std::set<std::string>& Keywords() const { return keywords_; }

 private:
  template <class T>
  static std::optional<T> Find(const std::map<std::string, T>& map, const std::string& property) {
    auto it = map.find(property);
    return it == map.end() ? std::nullopt : std::optional<T>(it->second);
  }

  std::string name_;
  std::string shader_;
  int renderQueue_ = kGeometryQueue;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, glm::vec4> vectors_;
  std::map<std::string, TextureHandle> textures_;
  std::set<std::string> keywords_;
};

using MaterialHandle = std::shared_ptr<Material>;

}  // namespace engine
