#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The rotation whose +z points along `forward` and whose +y stays as close to `up` as it can
// (the convention of SceneObject::LookAt). `fallback` when `forward` has no length.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up, const glm::quat& fallback);

// Half of the narrower view angle, in radians, of a camera with this vertical field of view
// (degrees) and aspect (width over height).
float NarrowHalfAngle(float verticalFovDegrees, float aspect);

// The distance from a sphere's centre at which the sphere spans `fill` of the narrower half
// view (fill 1 touches the frame's edges). 0 for a sphere without radius.
float FitDistance(float radius, float verticalFovDegrees, float aspect, float fill);

// Exponential damping in game time: `seconds` is the time to close 99% of a step change,
// whatever the frame rate. Zero or negative seconds snap to the target.
float DampFactor(float seconds, float deltaTime);

}  // namespace engine
