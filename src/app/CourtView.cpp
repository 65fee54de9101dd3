/*
 * Assembles a fixed court scene under one root object and returns handles to its parts. Build sets
 * the sky and ambient light first, then adds the sun, ground, boards, balls, aim line and camera,
 * and last a text panel. Lit makes the materials and Shape turns a mesh and a material into a
 * placed object, so the solid parts all go through that pair. The layout is fixed numbers in
 * metres, while the two ball colours are looked up in the ball catalogue. The plain pointers in
 * the result refer to objects in the runtime, so they must not outlive it.
 */
#include "app/CourtView.h"

#include <array>
#include <string_view>

#include "economy/BallCharacteristics.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/LanguageSamplePanel.h"

namespace bocce {
namespace {

// Each call makes a new material, so parts meant to share one, such as the four boards, must be
// passed the same handle.
engine::MaterialHandle Lit(const char* name, const engine::Color& color, float glossiness, float specular) {
  auto m = std::make_shared<engine::Material>(name);
  m->SetColor("_Color", color);
  m->SetFloat("_Glossiness", glossiness);
  m->SetFloat("_Specular", specular);
  return m;
}

// The position is relative to the parent. The two ground planes turn castShadows off, since a flat
// floor has nothing below it worth shading.
engine::SceneObject& Shape(engine::Runtime& runtime, engine::SceneObject& parent, const char* name,
                           const engine::MeshHandle& mesh, const engine::MaterialHandle& material,
                           const glm::vec3& position, bool castShadows = true) {
  engine::SceneObject& o = runtime.CreateObject(name, &parent);
  o.SetLocalPosition(position);
  auto& r = o.AddComponent<engine::MeshRenderer>(mesh, material);
  r.SetCastShadows(castShadows);
  return o;
}

// The colour of the catalogue's set with that texture, or `fallback` when there is none.
engine::Color SetColor(std::string_view texture, const engine::Color& fallback) {
  // The first set with a matching texture wins. The colour is returned by value, so the caller
  // keeps nothing that points into the catalogue.
  for (const BallCharacteristics* set : BallCharacteristics::GetList(false, false)) {
    if (set->Texture() == texture)
      return set->Color();
  }
  return fallback;
}

// Dashes for the aim line: opaque in the first half of each repeat, clear in the second.
engine::TextureHandle DashTexture() {
  auto t = std::make_shared<engine::Texture>(8, 1, "AimDash");
  for (int x = 0; x < 8; ++x)
    t->SetPixel(x, 0, x < 5 ? engine::Color::White() : engine::Color::Clear());
  // Point filtering keeps the dash ends sharp; blending neighbouring texels would smear so small a
  // texture into a soft fade.
  t->SetFilter(engine::Texture::FilterMode::Point);
  return t;
}

}  // namespace

CourtView::Built CourtView::Build(engine::Runtime& runtime) {
  Built v;
  v.root = &runtime.CreateObject("CourtView");
  engine::SceneObject& root = *v.root;

  v.skyMaterial = std::make_shared<engine::Material>("Sky", "Skybox");
  v.skyMaterial->SetColor("_SkyTint", {0.28f, 0.48f, 0.84f, 1.0f});
  v.skyMaterial->SetColor("_HorizonColor", {0.72f, 0.82f, 0.93f, 1.0f});
  v.skyMaterial->SetColor("_GroundColor", {0.30f, 0.33f, 0.25f, 1.0f});
  v.skyMaterial->SetFloat("_Exposure", 1.0f);
  v.skyMaterial->SetFloat("_SunSize", 0.03f);
  auto& settings = runtime.AddSystem<engine::RenderSettings>();
  settings.SetSkybox(v.skyMaterial);
  settings.SetAmbientLight({0.36f, 0.37f, 0.40f, 1.0f});

  // Light travels down, towards +x and away from the camera: ball shadows fall beside the balls.
  engine::SceneObject& sun = runtime.CreateObject("Sun", &root);
  // LookAt takes a point, not a direction. The sun stays at the origin, so here the two are the
  // same; moving it would also turn the light.
  sun.LookAt(glm::vec3(1.0f, -0.8f, 0.5f));
  v.sun = &sun.AddComponent<engine::DirectionalLight>();
  v.sun->SetLightColor({1.0f, 0.97f, 0.90f, 1.0f});

  const auto grass = Lit("Grass", {0.21f, 0.36f, 0.16f, 1.0f}, 0.1f, 0.02f);
  // The grass lies 2 mm below the court, because two surfaces at the same height would flicker
  // where they overlap.
  Shape(runtime, root, "Grass", engine::MeshGenerator::Plane(300.0f, 300.0f), grass, {0.0f, -0.002f, 6.0f},
        false);
  v.courtMaterial = Lit("Court", {0.47f, 0.45f, 0.27f, 1.0f}, 0.1f, 0.03f);
  v.court = &Shape(runtime, root, "Court", engine::MeshGenerator::Plane(kCourtWidth, kCourtLength, 4, 8),
                   v.courtMaterial, {0.0f, 0.0f, kCourtLength * 0.5f - 0.5f}, false);

  const auto wood = Lit("Boards", {0.46f, 0.30f, 0.17f, 1.0f}, 0.3f, 0.1f);
  const float boardHeight = 0.15f, board = 0.1f;
  // Centre of the court along z: 16 * 0.5 - 0.5 = 7.5, so the court runs from z = -0.5 to 15.5,
  // half a metre past the origin at the near end.
  const float zMid = kCourtLength * 0.5f - 0.5f;
  // The side boards are longer than the court by one board thickness at each end (16.2 m), so they
  // cover the ends of the 4 m end boards and close the corners.
  const auto side = engine::MeshGenerator::Box({board, boardHeight, kCourtLength + 2.0f * board});
  const auto end = engine::MeshGenerator::Box({kCourtWidth, boardHeight, board});
  // Half a board is added to half the court's width, which puts the centre at x = -2.05 and the
  // inner face exactly on the court's edge at -2. The other three boards are placed by the same
  // rule.
  Shape(runtime, root, "BoardLeft", side, wood, {-(kCourtWidth + board) * 0.5f, boardHeight * 0.5f, zMid});
  Shape(runtime, root, "BoardRight", side, wood, {(kCourtWidth + board) * 0.5f, boardHeight * 0.5f, zMid});
  Shape(runtime, root, "BoardFar", end, wood,
        {0.0f, boardHeight * 0.5f, zMid + (kCourtLength + board) * 0.5f});
  Shape(runtime, root, "BoardNear", end, wood,
        {0.0f, boardHeight * 0.5f, zMid - (kCourtLength + board) * 0.5f});

  v.firstSetColor = SetColor("Textures/Balls/cross6", {1.0f, 0.66f, 0.65f, 1.0f});
  v.secondSetColor = SetColor("Textures/Balls/crosscircle1", {0.69f, 0.99f, 1.0f, 1.0f});
  const auto ballMesh = engine::MeshGenerator::Sphere(kBallRadius);
  const auto first = Lit("BallsFirst", v.firstSetColor, 0.75f, 0.5f);
  const auto second = Lit("BallsSecond", v.secondSetColor, 0.75f, 0.5f);
  // Each pair is x and z on the court; the height is added in the loop. The first four entries
  // belong to the first set, so the order matters.
  const std::array<glm::vec2, 8> spots = {{{-0.42f, 1.75f},
                                           {0.30f, 2.05f},
                                           {-0.15f, 2.60f},
                                           {0.62f, 2.85f},
                                           {0.05f, 1.55f},
                                           {-0.55f, 2.35f},
                                           {0.45f, 2.45f},
                                           {-0.05f, 3.05f}}};
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const bool firstSet = i < 4;
    // A centre height of one radius makes the ball rest on the court at y = 0. The order of the
    // pushes gives Built::balls its first-set, second-set layout.
    v.balls.push_back(&Shape(runtime, root, firstSet ? "BallFirst" : "BallSecond", ballMesh,
                             firstSet ? first : second, {spots[i].x, kBallRadius, spots[i].y}));
  }
  const auto pallino = Lit("LittleBall", {0.97f, 0.88f, 0.25f, 1.0f}, 0.8f, 0.5f);
  v.littleBall = &Shape(runtime, root, "LittleBall", engine::MeshGenerator::Sphere(kLittleBallRadius, 16, 10),
                        pallino, {0.12f, kLittleBallRadius, 2.25f});

  // A gentle curve from the throwing end towards the little ball, one dash per segment.
  engine::SceneObject& aim = runtime.CreateObject("AimLine", &root);
  v.aimLine = &aim.AddComponent<engine::LineRenderer>();
  std::vector<glm::vec3> points;
  // Eleven points make ten segments. The t * (1 - t) term is zero at both ends and bows the line
  // sideways between them: x goes from -0.1 through 0.0875 at t = 0.5 to 0.1, while z runs from
  // 0.35 to 1.85. The height of 0.02 keeps the line clear of the court's surface.
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    points.push_back({0.35f * t * (1.0f - t) - 0.1f + 0.2f * t, 0.02f, 0.35f + 1.5f * t});
  }
  v.aimLine->SetPositions(std::move(points));
  v.aimLine->SetWidth(0.035f, 0.02f);
  v.aimLine->SetColors({1.0f, 1.0f, 1.0f, 0.95f}, {1.0f, 1.0f, 1.0f, 0.6f});
  v.aimLine->SetLineTexture(DashTexture());

  engine::SceneObject& eye = runtime.CreateObject("Camera", &root);
  eye.SetPosition({0.0f, 0.9f, -0.3f});
  // The view direction is worked out from where the camera stands, so the position has to be set
  // first.
  eye.LookAt({0.0f, 0.0f, 2.4f});
  v.camera = &eye.AddComponent<engine::Camera>();
  v.camera->SetFieldOfView(55.0f);
  v.camera->SetNearClipPlane(0.05f);
  v.camera->SetFarClipPlane(200.0f);

  // A small panel with a line in each of the six languages' letters.
  v.uiPanel = &engine::LanguageSamplePanel::Create(runtime);
  return v;
}

}  // namespace bocce
