#include "match/CourtTemplate.h"

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicMaterialCombine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "match/Ball.h"
#include "match/LittleBallMarker.h"
#include "match/PlayGround.h"
#include "match/hud/AimingAidsBuilder.h"
#include "match/hud/BallLobValidLine.h"

namespace bocce {
namespace {

using engine::PhysicMaterialCombine;

// The surfaces. Friction combines by multiplying (the court's values are 1, so a ball on the
// court grips with its own coefficients, and two balls with the product of theirs).
//
// Bounciness: two balls average their sets' (a knock between two lively sets stays lively,
// 0 to 0.5), but packed sand swallows most of a landing whatever the ball: it multiplies, and
// its own 0.2 leaves a landing 0 to 0.1 of its speed into the court. Averaged with the ball's, as
// before, the sand gave 0 to 0.25 back, and a lob's hop carried it on. (Multiply outranks the
// balls' Average, so it is the sand's mode that counts on the court.) What a lob keeps along
// the court when it lands is the ball's own rule (Ball, kLobLandingKeep).
std::shared_ptr<engine::PhysicMaterial> SandMaterial() {
  auto sand = std::make_shared<engine::PhysicMaterial>("PackedSand");
  sand->SetBounciness(0.2f);
  sand->SetBounceCombine(PhysicMaterialCombine::Multiply);
  sand->SetStaticFriction(1.0f);
  sand->SetDynamicFriction(1.0f);
  sand->SetRollingFriction(1.0f);
  sand->SetFrictionCombine(PhysicMaterialCombine::Multiply);
  return sand;
}

// A ball's own grip, against sand and (squared) against another ball.
// - Static 0.55 and dynamic 0.45: a resin ball on packed sand; ball on ball 0.45 x 0.45 = 0.2,
//   polished resin on resin, so glancing knocks slide rather than grab.
// - Rolling friction 0.1 x radius: a rolling-resistance coefficient of 0.1, that of a slow sand
//   court, so every ball size slows alike by 0.1 g / 1.4 = 0.7 m/s^2 while rolling: a ball knocked
//   at 1 m/s rolls 0.7 m, one at 3 m/s about 6.4 m, and a ball at rest stays put.
// Each ball gets its own material: the bounciness of its side's set is put on it before a throw.
std::shared_ptr<engine::PhysicMaterial> BallMaterial(float radius) {
  auto ball = std::make_shared<engine::PhysicMaterial>("Ball");
  ball->SetBounceCombine(PhysicMaterialCombine::Average);
  ball->SetStaticFriction(0.55f);
  ball->SetDynamicFriction(0.45f);
  ball->SetRollingFriction(0.1f * radius);
  ball->SetFrictionCombine(PhysicMaterialCombine::Multiply);
  return ball;
}

// A flat static box whose top face is at `top`.
engine::SceneObject& Slab(engine::Runtime& runtime, engine::SceneObject& parent, const std::string& name,
                          const std::string& tag, const glm::vec3& centreXZ, const glm::vec3& size, float top,
                          const std::shared_ptr<engine::PhysicMaterial>& material) {
  engine::SceneObject& object = runtime.CreateObject(name, &parent);
  object.SetTag(tag);
  object.SetLocalPosition({centreXZ.x, top - 0.5f * size.y, centreXZ.z});
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetMaterial(material);
  return object;
}

void BuildCourt(engine::Runtime& runtime, engine::SceneObject& root) {
  constexpr float kThickness = 0.1f;
  const auto sand = SandMaterial();
  // The court's surface: the legal area, the throwing end and the stretch between.
  Slab(runtime, root, "Ground", "PlayGround", {0.0f, 0.0f, 0.0f},
       {2.0f * CourtTemplate::kHalfWidth, kThickness, 2.0f * CourtTemplate::kHalfLength}, 0.0f, sand);
  // Out strips, flush with the court so that a ball rolls onto them and touches them: along both
  // sides over the whole length, and across both ends (the court is turned for the other end).
  const float stripWidth = CourtTemplate::kOutHalfWidth - CourtTemplate::kHalfWidth;
  const float stripLength = CourtTemplate::kOutHalfLength - CourtTemplate::kHalfLength;
  for (const float side : {-1.0f, 1.0f}) {
    Slab(runtime, root, side < 0.0f ? "OutLeft" : "OutRight", "Out",
         {side * (CourtTemplate::kHalfWidth + 0.5f * stripWidth), 0.0f, 0.0f},
         {stripWidth, kThickness, 2.0f * CourtTemplate::kOutHalfLength}, 0.0f, sand);
    Slab(runtime, root, side < 0.0f ? "OutFar" : "OutNear", "Out",
         {0.0f, 0.0f, side * (CourtTemplate::kHalfLength + 0.5f * stripLength)},
         {2.0f * CourtTemplate::kHalfWidth, kThickness, stripLength}, 0.0f, sand);
  }
  // No side boards: a ball that reaches a strip is out whatever it does next, and a board would
  // send it back among the balls in play. Instead, beyond the whole playground the ground drops
  // 0.1 m onto a surround that catches what leaves (a ball still moving in the throw is held
  // where it leaves; one knocked off after it stopped falls here and rests, and cannot roll back).
  Slab(runtime, root, "Surround", "Untagged", {0.0f, 0.0f, 0.0f},
       {2.0f * CourtTemplate::kOutHalfWidth + 4.0f, kThickness, 2.0f * CourtTemplate::kOutHalfLength + 4.0f},
       -kThickness, sand);

  // Ball stands, in the order the spawn takes them. Each side has a set at each end: the one at
  // the throwing end holds the balls before the round, the far one takes balls off the court.
  // The far sets are the near ones turned by 180 degrees, so a turned court swaps them.
  struct StandSet {
    const char* name;
    const char* tag;
    float x;
    float zSign;
  };
  const StandSet sets[] = {
      {"BallStandServer", "BallStandServer", -CourtTemplate::kStandX, 1.0f},
      {"BallStandClient", "BallStandClient", CourtTemplate::kStandX, 1.0f},
      {"BallStandServer2", "BallStandServer", CourtTemplate::kStandX, -1.0f},
      {"BallStandClient2", "BallStandClient", -CourtTemplate::kStandX, -1.0f},
  };
  for (const StandSet& set : sets) {
    for (int i = 0; i < CourtTemplate::kStandsPerSet; ++i) {
      engine::SceneObject& stand = runtime.CreateObject(set.name, &root);
      stand.SetTag(set.tag);
      const float z =
          set.zSign * (CourtTemplate::kStandFirstZ + CourtTemplate::kStandSpacing * static_cast<float>(i));
      // A ball on a stand has its centre a ball's radius above the court's level.
      stand.SetLocalPosition({set.x, Ball::kRegularRadius, z});
    }
  }
  root.AddComponent<PlayGround>();
}

void BuildBall(engine::SceneObject& root, float radius, float mass, bool little,
               const engine::MeshHandle& mesh, const engine::MaterialHandle& look) {
  root.SetTag("Ball");
  // Spawned by the host in networked play; the movement goes to the other device.
  root.AddComponent<engine::NetworkIdentity>();
  root.AddComponent<engine::NetworkTransform>();
  auto& collider = root.AddComponent<engine::SphereCollider>();
  collider.SetRadius(radius);
  collider.SetMaterial(BallMaterial(radius));
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  // No air drag: the drag is the backspin's brake alone. A little angular drag ends the spin
  // about the vertical axis that glancing knocks leave and rolling friction does not resist; it
  // costs a rolling ball under 6 % of its speed per second.
  body.SetDrag(0.0f);
  body.SetAngularDrag(0.2f);
  // Waits frozen on its stand until it is thrown.
  body.SetKinematic(true);
  root.AddComponent<engine::MeshRenderer>(mesh, look);
  root.AddComponent<Ball>(little);
}

}  // namespace

void CourtTemplate::Register(engine::Runtime& runtime) {
  engine::Runtime* rt = &runtime;
  AimingAidsBuilder::RegisterLobMarkTemplate(runtime);
  runtime.TemplateRegistry().Register(kCourt, [rt](engine::SceneObject& root) { BuildCourt(*rt, root); });
  // About 770 triangles for a regular ball and 300 for the little one: within the software
  // renderer's budget for nine balls.
  const engine::MeshHandle ballMesh = engine::MeshGenerator::Sphere(Ball::kRegularRadius, 24, 16);
  const engine::MeshHandle littleMesh = engine::MeshGenerator::Sphere(Ball::kLittleRadius, 16, 10);
  runtime.TemplateRegistry().Register(kBall, [ballMesh](engine::SceneObject& root) {
    // Each ball is painted with its set's look, so each gets a material of its own. Polished
    // metal: a small, bright highlight shows the ball's roundness from every side. The balls mark
    // their pixels, so that the little ball's marker never covers one.
    auto look = std::make_shared<engine::Material>("Ball");
    look->SetFloat("_Glossiness", 0.75f);
    look->SetFloat("_Specular", 0.6f);
    look->EnableKeyword("_STENCIL_MARK");
    BuildBall(root, Ball::kRegularRadius, kBallMass, false, ballMesh, look);
    // A regular ball can be lobbed at: it shows the aiming player where a lob lands on it.
    root.AddComponent<BallLobValidLine>().markTemplate = AimingAidsBuilder::kLobMarkTemplate;
  });
  runtime.TemplateRegistry().Register(kLittleBall, [rt, littleMesh](engine::SceneObject& root) {
    auto look = std::make_shared<engine::Material>("LittleBall");
    look->SetColor("_Color", engine::Color{0.95f, 0.9f, 0.3f, 1.0f});
    BuildBall(root, Ball::kLittleRadius, kLittleBallMass, true, littleMesh, look);
    LittleBallMarker::Attach(*rt, root);
  });
}

}  // namespace bocce
