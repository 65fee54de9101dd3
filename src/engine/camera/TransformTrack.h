#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/Keyframe.h"

namespace engine {

class SceneObject;

// Keyframed local position, rotation and scale of one object, named by its path below the
// animated object ("" for the object itself, "Lid" or "Lid/Hinge" for descendants, as in
// SceneObject::FindChild). A channel without keys leaves that part of the transform alone.
// Keys are kept sorted by time; before the first key a channel holds the first value, after the
// last key the last one.
class TransformTrack {
 public:
  enum class Interpolation {
    Linear,  // straight between keys (rotations along the shorter arc)
    Smooth,  // eases out of and into each key (smoothstep on the key interval)
    Step,    // holds each key's value until the next key
  };

  explicit TransformTrack(std::string path = {}) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  Interpolation Mode() const { return mode_; }
  void SetMode(Interpolation mode) { mode_ = mode; }

  // A key at a time already keyed replaces its value.
  TransformTrack& AddPosition(float time, const glm::vec3& localPosition);
  TransformTrack& AddRotation(float time, const glm::quat& localRotation);
  // Euler angles in degrees (EulerToQuat).
  TransformTrack& AddEulerAngles(float time, const glm::vec3& degrees);
  TransformTrack& AddScale(float time, const glm::vec3& localScale);

  const std::vector<Keyframe<glm::vec3>>& PositionKeys() const { return position_; }
  const std::vector<Keyframe<glm::quat>>& RotationKeys() const { return rotation_; }
  const std::vector<Keyframe<glm::vec3>>& ScaleKeys() const { return scale_; }
  // The time of the last key of any channel; 0 without keys.
  float EndTime() const;

  // Sets the keyed parts of `target`'s local transform to their values at `time`.
  void Apply(SceneObject& target, float time) const;

 private:
  std::string path_;
  Interpolation mode_ = Interpolation::Linear;
  std::vector<Keyframe<glm::vec3>> position_;
  std::vector<Keyframe<glm::quat>> rotation_;
  std::vector<Keyframe<glm::vec3>> scale_;
};

}  // namespace engine
