#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace engine {

// A fresh runtime with its physics world; scenery and balls built the way game code builds them.
class PhysicsFixture : public testing_support::RuntimeFixture {
 protected:
  // Runs `count` physics ticks through the runtime's frame, one 0.02 s frame each.
  void Ticks(int count) { Frames(count, PhysicsWorld::kFixedDeltaTime); }

  // A static box whose top face is at y = top.
  BoxCollider& Ground(float top = 0.0f, const std::string& tag = "PlayGround",
                      glm::vec3 size = {20.0f, 1.0f, 20.0f}) {
    SceneObject& object = rt.CreateObject("Ground");
    object.SetTag(tag);
    object.SetPosition({0.0f, top - size.y * 0.5f, 0.0f});
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }

  // A dynamic ball: collider first, then the body, as a template would add them.
  Rigidbody& Ball(const glm::vec3& position, float radius = 0.05f, float mass = 1.0f,
                  const std::string& tag = "Ball") {
    SceneObject& object = rt.CreateObject("Ball");
    object.SetTag(tag);
    object.SetPosition(position);
    object.AddComponent<SphereCollider>().SetRadius(radius);
    auto& body = object.AddComponent<Rigidbody>();
    body.SetMass(mass);
    return body;
  }

  static std::shared_ptr<PhysicMaterial> Material(float bounciness, PhysicMaterialCombine bounceCombine,
                                                  float friction = 0.6f) {
    auto material = std::make_shared<PhysicMaterial>();
    material->SetBounciness(bounciness);
    material->SetBounceCombine(bounceCombine);
    material->SetDynamicFriction(friction);
    material->SetStaticFriction(friction);
    return material;
  }

  PhysicsWorld& world = PhysicsWorld::Install(rt);
};

}  // namespace engine
