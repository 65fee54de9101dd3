#include "match/hud/AimingAidsBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectFollowsPosition.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "match/hud/Aiminator.h"
#include "match/hud/PlayGroundAimLink.h"

namespace bocce {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::UiBuilder;
using Box = UiBuilder::Box;

// ---- The 3D aim ----

// Heights above the court (metres): the force marker and the line's end just above the sand,
// the aim circle's ring a little above that so that it reads over the force marker's ring. The
// circle's own object stays on the sand: the 3D aim takes its height into the throw's
// destination.
constexpr float kForceMarkerHeight = 0.01f;
constexpr float kAimCircleRingHeight = 0.014f;
// Radii (metres). The ball is 0.05: the aim circle is a little wider than a resting ball.
constexpr float kForceRingRadius = 0.16f;
constexpr float kForceRingTube = 0.018f;
constexpr float kForceDotRadius = 0.035f;
// Seen from behind the thrower a ring 15 m away is a sliver a pixel high: an upright pin on the
// force marker shows from there where the aim is.
constexpr float kForcePinRadius = 0.012f;
constexpr float kForcePinHeight = 0.35f;
constexpr float kAimRingRadius = 0.08f;
constexpr float kAimRingTube = 0.014f;
// The border circle is a unit-diameter ring: its scale is the wander's diameter.
constexpr float kBorderRingRadius = 0.5f;
constexpr float kBorderRingTube = 0.012f;
// Rings are drawn flat: their tube squashed to this fraction of its height.
constexpr float kFlatten = 0.1f;

constexpr Color kForceColor{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Color kAimColor{1.0f, 0.55f, 0.1f, 0.95f};
constexpr Color kBorderColor{1.0f, 1.0f, 1.0f, 0.6f};
constexpr Color kLineColor{1.0f, 1.0f, 1.0f, 0.9f};

engine::MaterialHandle Unlit(const std::string& name, const Color& color,
                             engine::TextureHandle texture = nullptr) {
  auto m = std::make_shared<engine::Material>(name, "Unlit");
  m->SetColor("_Color", color);
  if (texture)
    m->SetTexture("_MainTex", std::move(texture));
  m->SetRenderQueue(engine::Material::kTransparentQueue);
  return m;
}

// Dashes for the aim line: opaque in the first five eighths of each 0.2 m segment, clear after.
engine::TextureHandle DashTexture() {
  static const engine::TextureHandle dash = [] {
    auto t = std::make_shared<engine::Texture>(8, 1, "AimDash");
    for (int x = 0; x < 8; ++x)
      t->SetPixel(x, 0, x < 5 ? Color::White() : Color::Clear());
    t->SetFilter(engine::Texture::FilterMode::Point);
    return t;
  }();
  return dash;
}

SceneObject& Shape(engine::Runtime& runtime, SceneObject& parent, const std::string& name,
                   const engine::MeshHandle& mesh, const engine::MaterialHandle& material, float y,
                   const glm::vec3& scale = glm::vec3(1.0f)) {
  SceneObject& o = runtime.CreateObject(name, &parent);
  o.SetLocalPosition({0.0f, y, 0.0f});
  o.SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>(mesh, material);
  r.SetCastShadows(false);
  r.SetReceiveShadows(false);
  return o;
}

engine::MeshHandle Ring(float radius, float tube) {
  return engine::MeshGenerator::Torus(radius, tube, 48, 6);
}

// ---- The lob mark ----

// A band from the ball's front edge 0.3 m toward the thrower, 0.24 m wide, fading away from the
// ball. Built pointing to -z: the copy is turned half round, so in the world it points to +z.
constexpr float kMarkWidth = 0.24f;
constexpr float kMarkLength = 0.3f;
constexpr Color kMarkColor{1.0f, 0.93f, 0.55f, 0.75f};
// The tutorial's band, a little narrower and just above; its colour is the pulse's.
constexpr float kTutorialMarkWidth = 0.18f;
constexpr float kTutorialMarkLift = 0.002f;

// Alpha along the band: full at the ball (v = 1, the band's +z end) down to a third at the far end.
engine::TextureHandle MarkFadeTexture() {
  static const engine::TextureHandle fade = [] {
    constexpr int kSteps = 32;
    auto t = std::make_shared<engine::Texture>(1, kSteps, "LobMarkFade");
    for (int y = 0; y < kSteps; ++y) {
      const float v = static_cast<float>(y) / (kSteps - 1);
      t->SetPixel(0, y, Color{1.0f, 1.0f, 1.0f, 0.33f + 0.67f * v});
    }
    t->SetWrap(engine::Texture::WrapMode::Clamp);
    return t;
  }();
  return fade;
}

void BuildLobMark(engine::Runtime& runtime, SceneObject& root) {
  const glm::vec3 bandCentre{0.0f, 0.0f, -0.5f * kMarkLength};
  SceneObject& band = Shape(runtime, root, "Band", engine::MeshGenerator::Plane(kMarkWidth, kMarkLength),
                            Unlit("LobMark", kMarkColor, MarkFadeTexture()), 0.0f);
  band.SetLocalPosition(bandCentre);
  SceneObject& tutorial =
      Shape(runtime, root, "TutorialMark", engine::MeshGenerator::Plane(kTutorialMarkWidth, kMarkLength),
            Unlit("LobTutorialMark", Color{0.0f, 1.0f, 0.0f, 0.0f}), kTutorialMarkLift);
  tutorial.SetLocalPosition(bandCentre + glm::vec3(0.0f, kTutorialMarkLift, 0.0f));
}

// ---- The 2D widget ----

// Canvas units. Bottom left, under the HUD's perks (from 226 up) and clear of the play buttons
// (bottom right) and of the skip button (bottom centre, intro only); the left thumb rests there
// without hiding it from the player.
constexpr glm::vec2 kWidgetPosition{16.0f, 16.0f};
constexpr glm::vec2 kWidgetSize{300.0f, 200.0f};
constexpr float kAcrossHalf = 124.0f;
constexpr float kAlongHalf = 76.0f;
constexpr float kTrackThickness = 12.0f;
constexpr float kTickLength = 30.0f;
constexpr float kTickThickness = 6.0f;
constexpr float kMarkerSize = 40.0f;
constexpr float kCentreRingSize = 48.0f;

constexpr Color kBacking{0.04f, 0.06f, 0.09f, 0.62f};
constexpr Color kTick{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Color kMarkerAcross{0.35f, 0.82f, 1.0f, 1.0f};
constexpr Color kMarkerAlong{1.0f, 0.86f, 0.3f, 1.0f};

// A white disc (or, with `inner` > 0, a ring) with a soft edge, tinted by the image.
engine::TextureHandle RoundTexture(const std::string& name, float inner) {
  constexpr int kSize = 64;
  auto texture = std::make_shared<engine::Texture>(kSize, kSize, name);
  const float centre = (kSize - 1) / 2.0f;
  const float outer = kSize / 2.0f - 1.0f;
  const float hole = inner * outer;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      const float alpha =
          std::clamp(outer - d, 0.0f, 1.0f) * (hole > 0.0f ? std::clamp(d - hole, 0.0f, 1.0f) : 1.0f);
      texture->SetPixel(x, y, Color{1.0f, 1.0f, 1.0f, alpha});
    }
  }
  texture->SetWrap(engine::Texture::WrapMode::Clamp);
  return texture;
}

// Green in the middle of a track (no error) through yellow to red at the ends (the full error).
engine::TextureHandle ErrorGradient(bool across) {
  constexpr int kSteps = 64;
  auto texture = std::make_shared<engine::Texture>(across ? kSteps : 1, across ? 1 : kSteps,
                                                   across ? "AimErrorAcross" : "AimErrorAlong");
  for (int i = 0; i < kSteps; ++i) {
    const float e = std::abs(2.0f * static_cast<float>(i) / (kSteps - 1) - 1.0f);
    const Color c{std::min(1.0f, 2.0f * e), std::min(1.0f, 2.0f * (1.0f - e)), 0.15f, 0.9f};
    texture->SetPixel(across ? i : 0, across ? 0 : i, c);
  }
  texture->SetWrap(engine::Texture::WrapMode::Clamp);
  return texture;
}

engine::Image& Picture(SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                       const Color& color, engine::TextureHandle texture = nullptr) {
  engine::Image& image = UiBuilder::CreatePanel(parent, name, Box::At({0.5f, 0.5f}, position, size), color);
  if (texture)
    image.SetTexture(std::move(texture));
  // Only a picture: a drag that starts over it still aims.
  image.SetRaycastTarget(false);
  // The court reads the widget's parts by their object positions, in widget units.
  image.Owner().SetLocalPosition({position.x, position.y, 0.0f});
  return image;
}

SceneObject& Marker(SceneObject& parent, const std::string& name, const Color& color,
                    const engine::TextureHandle& disc) {
  SceneObject& marker = Picture(parent, name, glm::vec2(0.0f), glm::vec2(kMarkerSize), color, disc).Owner();
  marker.AddComponent<engine::RectFollowsPosition>();
  return marker;
}

void BuildAim2D(SceneObject& canvasObject, PlayGroundAimLink& link) {
  engine::Image& panel =
      UiBuilder::CreatePanel(canvasObject, AimingAidsBuilder::kAim2DName,
                             Box::At({0.0f, 0.0f}, kWidgetPosition, kWidgetSize), kBacking);
  panel.SetRaycastTarget(false);
  SceneObject& widget = panel.Owner();
  Picture(widget, "TrackAcross", {0.0f, 0.0f}, {2.0f * kAcrossHalf, kTrackThickness}, Color::White(),
          ErrorGradient(true));
  Picture(widget, "TrackAlong", {0.0f, 0.0f}, {kTrackThickness, 2.0f * kAlongHalf}, Color::White(),
          ErrorGradient(false));
  Picture(widget, "Centre", {0.0f, 0.0f}, glm::vec2(kCentreRingSize), kTick,
          RoundTexture("AimCentreRing", 0.8f));
  const glm::vec2 acrossTick{kTickThickness, kTickLength};
  const glm::vec2 alongTick{kTickLength, kTickThickness};
  link.aim2DLeft =
      engine::Ref<SceneObject>(Picture(widget, "Aim2DLeft", {-kAcrossHalf, 0.0f}, acrossTick, kTick).Owner());
  link.aim2DRight =
      engine::Ref<SceneObject>(Picture(widget, "Aim2DRight", {kAcrossHalf, 0.0f}, acrossTick, kTick).Owner());
  link.aim2DTop =
      engine::Ref<SceneObject>(Picture(widget, "Aim2DTop", {0.0f, kAlongHalf}, alongTick, kTick).Owner());
  link.aim2DBottom =
      engine::Ref<SceneObject>(Picture(widget, "Aim2DBottom", {0.0f, -kAlongHalf}, alongTick, kTick).Owner());
  const engine::TextureHandle disc = RoundTexture("AimMarker", 0.0f);
  link.aim2DBall1 = engine::Ref<SceneObject>(Marker(widget, "Aim2DBall1", kMarkerAcross, disc));
  SceneObject& second = Marker(widget, "Aim2DBall2", kMarkerAlong, disc);
  second.SetActive(false);
  link.aim2DBall2 = engine::Ref<SceneObject>(second);
  link.aim2D = engine::Ref<SceneObject>(widget);
  widget.SetActive(false);
}

}  // namespace

Aiminator& AimingAidsBuilder::BuildAiminator(engine::Runtime& runtime) {
  SceneObject& root = runtime.CreateObject("Aiminator");
  root.SetPosition({0.0f, kForceMarkerHeight, 0.0f});
  const glm::vec3 flat{1.0f, kFlatten, 1.0f};
  const auto force = Unlit("AimForceMarker", kForceColor);
  Shape(runtime, root, "ForceRing", Ring(kForceRingRadius, kForceRingTube), force, 0.0f, flat);
  Shape(runtime, root, "ForceDot", engine::MeshGenerator::Cylinder(kForceDotRadius, 0.002f, 16), force, 0.0f);
  Shape(runtime, root, "ForcePin", engine::MeshGenerator::Cylinder(kForcePinRadius, kForcePinHeight, 8),
        force, 0.5f * kForcePinHeight);

  SceneObject& circle = runtime.CreateObject("AimCircle", &root);
  circle.SetPosition({0.0f, 0.0f, 0.0f});
  Shape(runtime, circle, "Ring", Ring(kAimRingRadius, kAimRingTube), Unlit("AimCircle", kAimColor),
        kAimCircleRingHeight, flat);

  SceneObject& border = Shape(runtime, root, "BorderCircle", Ring(kBorderRingRadius, kBorderRingTube),
                              Unlit("AimBorderCircle", kBorderColor), 0.0f, {1.0f, 0.001f, 1.0f});
  border.SetActive(false);

  auto& aiminator = root.AddComponent<Aiminator>();
  aiminator.lineMaterial = Unlit("AimLine", kLineColor, DashTexture());
  aiminator.aimCircle = engine::Ref<SceneObject>(circle);
  aiminator.borderCircle = engine::Ref<SceneObject>(border);
  return aiminator;
}

AimingAidsBuilder::Built AimingAidsBuilder::Build(engine::Runtime& runtime, SceneObject& canvasObject) {
  Aiminator& aiminator = BuildAiminator(runtime);
  auto& link = runtime.CreateObject("AimingAids").AddComponent<PlayGroundAimLink>();
  link.aiminator = engine::Ref<Aiminator>(aiminator);
  BuildAim2D(canvasObject, link);
  return {&aiminator, &link, link.aim2D.Get()};
}

void AimingAidsBuilder::RegisterLobMarkTemplate(engine::Runtime& runtime) {
  engine::Runtime* rt = &runtime;
  runtime.TemplateRegistry().Register(kLobMarkTemplate, [rt](SceneObject& root) { BuildLobMark(*rt, root); });
}

}  // namespace bocce
