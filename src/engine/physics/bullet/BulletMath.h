#pragma once

// Internal to the physics layer: the one place that includes Bullet for the other physics
// sources. Game code never includes anything under engine/physics/bullet/.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline btVector3 ToBullet(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine
