#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"

namespace engine {

// A material: a shader name and named float and colour properties ("_Exposure", "_Color").
// Shared by reference: every renderer that holds the same material sees a property change.
class Material {
 public:
  explicit Material(std::string name = {}, std::string shader = "Standard")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& Name() const { return name_; }
  const std::string& Shader() const { return shader_; }

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  std::optional<float> GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
  }
  void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
  std::optional<Color> GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
  }

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

using MaterialHandle = std::shared_ptr<Material>;

}  // namespace engine
