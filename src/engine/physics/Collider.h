#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;
class Rigidbody;

// The shape of an object for physics. A collider on an object with an enabled Rigidbody moves
// with that body; without one it is static scenery. Several colliders on one object form one
// body; colliders on child objects are separate bodies (a child collider of a moving body is not
// carried along), so put a body's colliders on the body's own object.
//
// Sizes are in the object's local units: the object's lossy scale is applied when the collider
// enters the world and whenever one of its properties changes. A later change of scale alone is
// not followed; set the size again (or disable and enable the collider) to pick it up.
//
// The collider enters the physics world in OnEnable (installing the runtime's PhysicsWorld if
// there is none yet) and leaves it in OnDisable and OnDestroy.
class Collider : public Component {
 public:
  enum class Kind { Sphere, Box, Mesh };

  ~Collider() override;

  Kind ShapeKind() const { return kind_; }
  // Offset of the shape from the object's origin, in local units.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // Null means PhysicMaterial::Default(). The material is shared, not copied.
  const std::shared_ptr<PhysicMaterial>& Material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> material);
  // The material this collider's contacts use.
  const PhysicMaterial& EffectiveMaterial() const {
    return material_ ? *material_ : PhysicMaterial::Default();
  }

  // Physics layer 0..31; which layers collide is the world's collision matrix
  // (PhysicsWorld::SetLayerCollision). The colliders of one body share the layer of its first
  // collider.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  // The object's tag, which contacts report as the collider's tag.
  const std::string& Tag() const;
  // The enabled Rigidbody on the same object, if any.
  Rigidbody* AttachedRigidbody() const;
  // True while the collider takes part in the simulation (enabled on an active object).
  bool IsInWorld() const { return body_ != nullptr; }

  // Casts against this collider alone, whatever the layers, using the pose of the last physics
  // step or PhysicsWorld::SyncTransforms(). False when missed or when the collider is not in the
  // world.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  // Subclasses call this after a change of their size or mesh.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;

  void Leave();

  Kind kind_;
  glm::vec3 center_{0.0f};
  std::shared_ptr<PhysicMaterial> material_;
  int layer_ = 0;
  // Set while the collider is in a world; owned by the world.
  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
  // Unique per entry into the world, in order of entry: the key of contact pairs and their
  // dispatch order.
  std::uint32_t id_ = 0;
};

}  // namespace engine
