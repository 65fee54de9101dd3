#include "match/LittleBallMarker.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "match/Ball.h"

namespace bocce {
namespace {

// The glow's colour: the little ball's yellow, lighter, and not quite opaque at its ring.
constexpr engine::Color kTint{1.0f, 0.95f, 0.55f, 0.9f};
// The quad spans 0.6 to 1.6 mesh units above its pivot (the ball's centre) along the picture's
// up: 0.6 of the 5 cm glow is 3 cm, more than the little ball's 2 cm radius, and far away the
// gap grows with the glow, so the ball's own pixels stay clear.
constexpr float kLift = 0.6f;

}  // namespace

const engine::MeshHandle& LittleBallMarker::QuadMesh() {
  static const engine::MeshHandle mesh = [] {
    auto m = std::make_shared<engine::Mesh>("LittleBallMarker");
    m->SetPositions(
        {{-0.5f, kLift, 0.0f}, {0.5f, kLift, 0.0f}, {0.5f, kLift + 1.0f, 0.0f}, {-0.5f, kLift + 1.0f, 0.0f}});
    m->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
    m->SetUvs({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    m->SetIndices({0, 1, 2, 0, 2, 3});
    return m;
  }();
  return mesh;
}

engine::MaterialHandle LittleBallMarker::MakeMaterial() {
  static const engine::TextureHandle glow = [] {
    engine::TextureHandle t = engine::Texture::LoadResource("Textures/Markers/LittleBall");
    if (t) {
      t->SetWrap(engine::Texture::WrapMode::Clamp);
      t->SetFilter(engine::Texture::FilterMode::Trilinear);
    }
    return t;
  }();
  auto m = std::make_shared<engine::Material>("LittleBallMarker", "Unlit");
  m->SetColor("_Color", kTint);
  m->SetTexture("_MainTex", glow);
  m->SetRenderQueue(engine::Material::kTransparentQueue);
  m->EnableKeyword("_STENCIL_UNMARKED");
  return m;
}

LittleBallMarker& LittleBallMarker::Attach(engine::Runtime& runtime, engine::SceneObject& littleBall) {
  engine::SceneObject& object = runtime.CreateObject(kObjectName, &littleBall);
  auto& renderer = object.AddComponent<engine::MeshRenderer>(QuadMesh(), MakeMaterial());
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetBillboard(engine::MeshRenderer::Billboard{kWorldSize, kMinPixels});
  renderer.SetEnabled(false);
  auto& marker = littleBall.AddComponent<LittleBallMarker>();
  marker.renderer_ = engine::Ref<engine::MeshRenderer>(renderer);
  return marker;
}

void LittleBallMarker::LateUpdate() {
  engine::MeshRenderer* renderer = renderer_.Get();
  if (!renderer)
    return;
  const glm::vec3 p = Owner().Position();
  const glm::vec2 fromSpot{p.x - Ball::kThrowingSpot.x, p.z - Ball::kThrowingSpot.z};
  renderer->SetEnabled(glm::length(fromSpot) > kHandRadius);
}

}  // namespace bocce
