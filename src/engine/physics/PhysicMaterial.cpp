/*
 * Keeps a surface's bounce and friction values finite and in range, and merges the values of two
 * touching surfaces into one.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Non-finite values are a programmer's mistake: refuse them and keep the old value.
bool Accept(float value, const char* what, const std::string& name) {
  if (std::isfinite(value))
    return true;
  Log::Warning(std::string("PhysicMaterial '") + name + "': a non-finite " + what + " was refused.");
  return false;
}

}  // namespace

void PhysicMaterial::SetBounciness(float value) {
  // The check must come before the clamp: NaN compares false with both bounds, so std::clamp would
  // hand it back.
  if (Accept(value, "bounciness", name_))
    bounciness_ = std::clamp(value, 0.0f, 1.0f);
}

void PhysicMaterial::SetDynamicFriction(float value) {
  // No upper limit: -0.5 becomes 0, 1.2 stays.
  if (Accept(value, "dynamic friction", name_))
    dynamicFriction_ = std::max(value, 0.0f);
}

void PhysicMaterial::SetStaticFriction(float value) {
  if (Accept(value, "static friction", name_))
    staticFriction_ = std::max(value, 0.0f);
}

void PhysicMaterial::SetRollingFriction(float value) {
  if (Accept(value, "rolling friction", name_))
    rollingFriction_ = std::max(value, 0.0f);
}

// Average with 0.5 against Multiply with 0.8 gives 0.4, whichever side comes first.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
  // The enum's order is the priority order.
  switch (std::max(modeA, modeB)) {
    case PhysicMaterialCombine::Average:
      return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  // Reached only by a mode cast from a number outside the enum.
  return 0.5f * (a + b);
}

const PhysicMaterial& PhysicMaterial::Default() {
  // Built once, on the first call; every caller shares it.
  static const PhysicMaterial material("Default");
  return material;
}

}  // namespace engine
