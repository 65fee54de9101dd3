#include <gtest/gtest.h>

#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iterator>

#include "app/CourtView.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiDrawSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

using testing_support::ColorNear;

// What the UI toolkit would hand the renderer.
class FixedUi : public UiDrawSource {
 public:
  const UiDrawList& CurrentUiDrawList() const override { return list; }
  UiDrawList list;
};

Color Mul(const Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Mul(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a};
}
Color Add(const Color& a, const Color& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a};
}
glm::vec3 Vec(const Color& c) {
  return {c.r, c.g, c.b};
}

// How far a colour is from the straight line of colours between a and b.
float DistanceToSegment(const Color& c, const Color& a, const Color& b) {
  const glm::vec3 p = Vec(c), s = Vec(a), e = Vec(b);
  const float t = glm::clamp(glm::dot(p - s, e - s) / glm::dot(e - s, e - s), 0.0f, 1.0f);
  return glm::distance(p, s + (e - s) * t);
}

// The angle between two colours seen as directions: lighting scales a colour, it does not turn it.
float HueAngle(const Color& a, const Color& b) {
  return std::acos(glm::clamp(glm::dot(glm::normalize(Vec(a)), glm::normalize(Vec(b))), -1.0f, 1.0f));
}

Color PixelAt(const Texture& screen, const glm::vec3& p) {
  return screen.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

class GlRendererTest : public testing_support::GlTestWindow {
 protected:
  // A camera at the origin looking along +z that clears to a solid colour.
  Camera& SolidCamera(const Color& background, float depth = 0.0f) {
    SceneObject& o = rt.CreateObject("Camera");
    Camera& c = o.AddComponent<Camera>();
    c.SetClearFlags(CameraClearFlags::SolidColor);
    c.SetBackgroundColor(background);
    c.SetDepth(depth);
    return c;
  }
  SceneObject& UnlitBox(const Color& color, const glm::vec3& position, const glm::vec3& size) {
    auto m = std::make_shared<Material>("Flat", "Unlit");
    m->SetColor("_Color", color);
    SceneObject& o = rt.CreateObject("Box");
    o.SetPosition(position);
    o.AddComponent<MeshRenderer>(MeshGenerator::Box(size), m);
    return o;
  }
};

TEST_F(GlRendererTest, CourtViewShowsSkyCourtBallsAndShadowsAndSavesAsPng) {
  const bocce::CourtView::Built v = bocce::CourtView::Build(rt);
  const Texture screen = Frame();
  ASSERT_EQ(screen.Width(), kWidth);
  ASSERT_EQ(screen.Height(), kHeight);

  // The PNG holds exactly the pixels that were drawn, top row first as the format wants.
  const std::string path = ::testing::TempDir() + "court_view.png";
  ASSERT_TRUE(Renderer().SaveScreenshot(path));
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  const auto decoded = Texture::Decode(bytes);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->Width(), kWidth);
  EXPECT_TRUE(std::equal(screen.Pixels(), screen.Pixels() + kWidth * kHeight * 4, decoded->Pixels()));

  // The top of the picture is sky: a colour between the horizon's and the zenith's.
  const Material& sky = *v.skyMaterial;
  for (int x : {10, kWidth / 2, kWidth - 10}) {
    const Color top = screen.GetPixel(x, kHeight - 2);
    EXPECT_LT(DistanceToSegment(top, *sky.GetColor("_HorizonColor"), *sky.GetColor("_SkyTint")), 0.03f)
        << "x " << x << ": " << ::testing::PrintToString(top);
  }

  // The middle of the court, beyond the balls: lit by the sun and the ambient light.
  const Color albedo = *v.courtMaterial->GetColor("_Color");
  const glm::vec3 toSun = -v.sun->Owner().Forward();
  const float ndl = glm::dot(glm::vec3(0, 1, 0), toSun);
  const Color ambient = rt.GetSystem<RenderSettings>()->AmbientLight();
  const Color sun = Mul(v.sun->LightColor(), v.sun->Intensity());
  const Color litCourt = Mul(albedo, Add(ambient, Mul(sun, ndl)));
  const glm::vec3 middle = v.camera->WorldToScreenPoint({0.0f, 0.0f, 5.0f});
  EXPECT_NEAR(middle.x, kWidth / 2.0f, 1.0f);
  EXPECT_TRUE(ColorNear(PixelAt(screen, middle), litCourt, 0.03f));

  // Each ball shows its own set's colour at its centre.
  for (std::size_t i = 0; i < v.balls.size(); ++i) {
    const Color own = i < 4 ? v.firstSetColor : v.secondSetColor;
    const Color other = i < 4 ? v.secondSetColor : v.firstSetColor;
    const Color seen = PixelAt(screen, v.camera->WorldToScreenPoint(v.balls[i]->Position()));
    EXPECT_LT(HueAngle(seen, own), HueAngle(seen, other))
        << "ball " << i << ": " << ::testing::PrintToString(seen);
    EXPECT_LT(HueAngle(seen, own), HueAngle(seen, albedo)) << "ball " << i;
  }

  // Beside the nearest ball, along the light, the court is in the ball's shadow.
  const glm::vec3 ball = v.balls[4]->Position();
  const glm::vec3 travel = v.sun->Owner().Forward();
  const glm::vec3 underBall = ball + travel * (ball.y / -travel.y);
  const glm::vec3 inShadow = underBall + glm::normalize(glm::vec3(travel.x, 0.0f, travel.z)) * 0.03f;
  const Color shadowed = Mul(albedo, Add(ambient, Mul(sun, ndl * (1.0f - v.sun->ShadowStrength()))));
  EXPECT_TRUE(ColorNear(PixelAt(screen, v.camera->WorldToScreenPoint(inShadow)), shadowed, 0.04f));
  // ... and on the other side of the ball, it is not.
  const glm::vec3 sunnySide = underBall - glm::normalize(glm::vec3(travel.x, 0.0f, travel.z)) * 0.25f;
  EXPECT_TRUE(ColorNear(PixelAt(screen, v.camera->WorldToScreenPoint(sunnySide)), litCourt, 0.04f));

  const GlRenderer::Stats& stats = Renderer().LastFrameStats();
  EXPECT_EQ(stats.cameras, 1);
  EXPECT_GT(stats.shadowCasters, 8);
  for (SceneObject* b : v.balls)
    EXPECT_TRUE(b->GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(GlRendererTest, SkyExposureScalesTheSkyAndShadowsFollowTheLight) {
  const bocce::CourtView::Built v = bocce::CourtView::Build(rt);
  const Color bright = Frame().GetPixel(kWidth / 2, kHeight - 2);
  v.skyMaterial->SetFloat("_Exposure", 0.5f);
  const Texture dim = Frame();
  EXPECT_TRUE(ColorNear(dim.GetPixel(kWidth / 2, kHeight - 2), Mul(bright, 0.5f)));

  // With the shadows off the ball's shadow spot is as bright as the open court.
  const glm::vec3 ball = v.balls[4]->Position();
  const glm::vec3 travel = v.sun->Owner().Forward();
  const glm::vec3 spot =
      ball + travel * (ball.y / -travel.y) + glm::normalize(glm::vec3(travel.x, 0, travel.z)) * 0.03f;
  const glm::vec3 open = v.camera->WorldToScreenPoint({0.0f, 0.0f, 5.0f});
  const float shadowedLuma = Vec(PixelAt(dim, v.camera->WorldToScreenPoint(spot))).y;
  v.sun->SetShadowType(DirectionalLight::Shadows::None);
  const Texture unshadowed = Frame();
  EXPECT_LT(shadowedLuma, 0.7f * Vec(PixelAt(unshadowed, open)).y);
  EXPECT_NEAR(Vec(PixelAt(unshadowed, v.camera->WorldToScreenPoint(spot))).y,
              Vec(PixelAt(unshadowed, open)).y, 0.04f);
  EXPECT_EQ(Renderer().LastFrameStats().shadowCasters, 0);
}

// While the player aims nothing that casts a shadow moves: the map of the frame before is kept.
// A ball that moves, or a light that turns, has it drawn again, and the shadow goes with it.
TEST_F(GlRendererTest, TheShadowMapIsKeptWhileNothingMovesAndDrawnAgainWhenACasterOrTheLightDoes) {
  const bocce::CourtView::Built v = bocce::CourtView::Build(rt);
  SceneObject& ball = *v.balls[4];
  auto shadowSpot = [&] {
    const glm::vec3 b = ball.Position();
    const glm::vec3 travel = v.sun->Owner().Forward();
    const glm::vec3 under = b + travel * (b.y / -travel.y);
    return v.camera->WorldToScreenPoint(under + glm::normalize(glm::vec3(travel.x, 0.0f, travel.z)) * 0.03f);
  };
  auto luma = [](const Texture& t, const glm::vec3& p) { return Vec(PixelAt(t, p)).y; };
  const glm::vec3 open = v.camera->WorldToScreenPoint({0.0f, 0.0f, 5.0f});

  const Texture first = Frame();
  EXPECT_FALSE(Renderer().LastFrameStats().shadowMapReused);
  const Texture still = Frame();
  EXPECT_TRUE(Renderer().LastFrameStats().shadowMapReused);
  EXPECT_EQ(Renderer().LastFrameStats().shadowCasters, 0);
  const glm::vec3 oldSpot = shadowSpot();
  EXPECT_LT(luma(still, oldSpot), 0.7f * luma(still, open)) << "the kept map still shadows the court";
  EXPECT_NEAR(luma(still, oldSpot), luma(first, oldSpot), 0.01f);

  ball.SetPosition(ball.Position() + glm::vec3(0.4f, 0.0f, 0.0f));
  const Texture moved = Frame();
  EXPECT_FALSE(Renderer().LastFrameStats().shadowMapReused);
  EXPECT_GT(Renderer().LastFrameStats().shadowCasters, 8);
  EXPECT_LT(luma(moved, shadowSpot()), 0.7f * luma(moved, open)) << "the shadow went with the ball";
  EXPECT_NEAR(luma(moved, oldSpot), luma(moved, open), 0.04f) << "and left its old place";

  Frame();
  EXPECT_TRUE(Renderer().LastFrameStats().shadowMapReused);
  v.sun->Owner().SetRotation(v.sun->Owner().Rotation() *
                             glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 1, 0)));
  Frame();
  EXPECT_FALSE(Renderer().LastFrameStats().shadowMapReused);
  EXPECT_GT(Renderer().LastFrameStats().shadowCasters, 8);
}

TEST_F(GlRendererTest, CamerasDrawByDepthIntoTheirViewportRectangles) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // Made first but drawn last: depth decides, not creation order.
  Camera& right = SolidCamera(green, 1.0f);
  right.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
  SolidCamera(red, 0.0f);
  // Depth-only clearing draws over what is there without wiping it.
  Camera& overlay = SolidCamera(blue, 2.0f);
  overlay.SetClearFlags(CameraClearFlags::Depth);
  overlay.SetViewportRect({0.0f, 0.5f, 1.0f, 0.5f});
  UnlitBox(Color{1, 1, 0, 1}, {-100, 0, 5}, glm::vec3(1.0f));  // outside every view

  const Texture screen = Frame();
  EXPECT_TRUE(ColorNear(screen.GetPixel(10, 10), red));
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth - 10, 10), green));
  EXPECT_TRUE(ColorNear(screen.GetPixel(10, kHeight - 10), red));
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth - 10, kHeight - 10), green));
  EXPECT_EQ(Renderer().LastFrameStats().cameras, 3);
  EXPECT_FALSE(rt.FindObjectOfType<MeshRenderer>()->IsVisible()) << "culled by every camera";
}

// A camera that no pixel of would show is not drawn: one off the screen (as the match keeps its
// hidden inset view) and one that a later camera paints over; one half painted over still draws
// its other half. The picture is what drawing them all would give.
TEST_F(GlRendererTest, CamerasOffTheScreenOrPaintedOverAreNotDrawnAndThePictureStays) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  SolidCamera(red, 0.0f);
  SolidCamera(green, 1.0f).SetViewportRect({1.0f, 1.0f, 0.3f, 0.7f});
  SolidCamera(yellow, 2.0f).SetViewportRect({0.1f, 0.1f, 0.2f, 0.2f});
  SolidCamera(blue, 3.0f).SetViewportRect({0.0f, 0.0f, 0.5f, 1.0f});
  const Texture screen = Frame();
  EXPECT_EQ(Renderer().LastFrameStats().cameras, 2) << "the red one and the blue one";
  EXPECT_TRUE(ColorNear(screen.GetPixel(10, 10), blue));
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth / 5, kHeight / 5), blue)) << "no yellow under the blue";
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth - 10, kHeight - 10), red));
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth / 2 + 2, kHeight / 2), red));

  // With every camera off the screen the picture is black, not the last frame's.
  for (Camera* c : rt.FindObjectsOfType<Camera>())
    c->SetViewportRect({1.0f, 0.0f, 0.5f, 1.0f});
  const Texture off = Frame();
  EXPECT_EQ(Renderer().LastFrameStats().cameras, 0);
  EXPECT_TRUE(ColorNear(off.GetPixel(kWidth / 2, kHeight / 2), Color{0, 0, 0, 1}));
}

TEST_F(GlRendererTest, RenderTargetReadsBackItsPixelsAndCanBeDrawnOnTheScreen) {
  const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  auto target = std::make_shared<RenderTexture>(64, 32, "Preview");
  Camera& off = SolidCamera(blue);
  off.SetTargetTexture(target);
  SolidCamera(grey, 1.0f);
  // A red box in the middle of the target camera's view (and the screen camera's: both look
  // the same way from the same place).
  UnlitBox(red, {0, 0, 5}, {2.0f, 2.0f, 0.1f});
  target->RequestReadBack();

  Texture screen = Frame();
  ASSERT_EQ(target->ReadBackCount(), 1);
  EXPECT_FALSE(target->ReadBackRequested());
  const Texture& back = *target->ColorTexture();
  EXPECT_TRUE(ColorNear(back.GetPixel(32, 16), red));
  EXPECT_TRUE(ColorNear(back.GetPixel(1, 1), blue));
  EXPECT_TRUE(ColorNear(back.GetPixel(62, 30), blue));
  // The screen got its own camera's clear colour, not the target's.
  EXPECT_TRUE(ColorNear(screen.GetPixel(5, 5), grey));

  // The target's texture on a UI quad shows what the target camera drew this frame.
  auto& ui = rt.AddSystem<FixedUi>();
  ui.list.commands.push_back(UiDrawCommand{
      Rect{200, 100, 64, 32}, Rect{0, 0, 1, 1}, Color::White(), target->ColorTexture(), false, {}});
  screen = Frame();
  EXPECT_TRUE(ColorNear(screen.GetPixel(232, 116), red));
  EXPECT_TRUE(ColorNear(screen.GetPixel(202, 102), blue));
  EXPECT_EQ(target->ReadBackCount(), 1) << "read back only when asked";
}

TEST_F(GlRendererTest, LineDrawsAlongItsPathRepeatingItsTexturePerSegment) {
  const Color black{0, 0, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  Camera& camera = SolidCamera(black);
  auto texture = std::make_shared<Texture>(2, 1, "HalfAndHalf");
  texture->SetPixel(0, 0, red);
  texture->SetPixel(1, 0, blue);
  texture->SetFilter(Texture::FilterMode::Point);
  LineRenderer& line = rt.CreateObject("Line").AddComponent<LineRenderer>();
  // Four equal segments across the view, 5 m ahead.
  line.SetPositions({{-2, 0, 5}, {-1, 0, 5}, {0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
  line.SetWidth(0.3f);
  line.SetLineTexture(texture);
  auto at = [&](float fraction) { return camera.WorldToScreenPoint({-2.0f + 4.0f * fraction, 0.0f, 5.0f}); };

  Texture screen = Frame();
  for (int segment = 0; segment < 4; ++segment) {
    EXPECT_TRUE(ColorNear(PixelAt(screen, at(segment * 0.25f + 0.06f)), red)) << "segment " << segment;
    EXPECT_TRUE(ColorNear(PixelAt(screen, at(segment * 0.25f + 0.19f)), blue)) << "segment " << segment;
  }
  // Off the strip: the background.
  EXPECT_TRUE(ColorNear(PixelAt(screen, camera.WorldToScreenPoint({0.5f, 0.5f, 5.0f})), black));

  line.SetTextureMode(LineRenderer::TextureMode::Stretch);
  screen = Frame();
  EXPECT_TRUE(ColorNear(PixelAt(screen, at(0.44f)), red)) << "first half of the whole line";
  EXPECT_TRUE(ColorNear(PixelAt(screen, at(0.56f)), blue));

  // Colour multiplies the texture, alpha blends over what is behind.
  line.SetColor(Color{1, 1, 1, 0.5f});
  screen = Frame();
  EXPECT_TRUE(ColorNear(PixelAt(screen, at(0.2f)), Color{0.5f, 0, 0, 1}));
}

TEST_F(GlRendererTest, UiQuadsDrawOverTheCamerasAtTheirRectanglesAndClips) {
  const Color grey{0.5f, 0.5f, 0.5f, 1}, yellow{1, 1, 0, 1}, magenta{1, 0, 1, 1};
  SolidCamera(grey);
  UnlitBox(Color{0, 1, 0, 1}, {0, 0, 3}, glm::vec3(10.0f, 10.0f, 0.1f));  // fills the view
  auto& ui = rt.AddSystem<FixedUi>();
  ui.list.commands.push_back(
      UiDrawCommand{Rect{40, 30, 100, 50}, Rect{0, 0, 1, 1}, yellow, nullptr, false, {}});
  // Half of this one is clipped away.
  ui.list.commands.push_back(UiDrawCommand{Rect{200, 100, 80, 40}, Rect{0, 0, 1, 1}, magenta, nullptr, true,
                                           Rect{200, 100, 40, 40}});
  // Half transparent, over the yellow one.
  ui.list.commands.push_back(
      UiDrawCommand{Rect{40, 30, 20, 20}, Rect{0, 0, 1, 1}, Color{0, 0, 1, 0.5f}, nullptr, false, {}});

  const Texture screen = Frame();
  EXPECT_TRUE(Renderer().SaveScreenshot(::testing::TempDir() + "ui_quads.png"));
  EXPECT_TRUE(ColorNear(screen.GetPixel(41, 31 + 25), yellow)) << "inside, by its left edge";
  EXPECT_TRUE(ColorNear(screen.GetPixel(139, 79), yellow)) << "inside, at the upper-right corner";
  EXPECT_TRUE(ColorNear(screen.GetPixel(39, 50), Color{0, 1, 0, 1})) << "just left of it: the scene";
  EXPECT_TRUE(ColorNear(screen.GetPixel(90, 81), Color{0, 1, 0, 1})) << "just above it";
  EXPECT_TRUE(ColorNear(screen.GetPixel(220, 120), magenta));
  EXPECT_TRUE(ColorNear(screen.GetPixel(260, 120), Color{0, 1, 0, 1})) << "clipped";
  EXPECT_TRUE(ColorNear(screen.GetPixel(50, 40), Color{0.5f, 0.5f, 0.5f, 1}, 4.0f / 255.0f)) << "blended";
}

// The UI toolkit builds its list only when the renderer asks: once per drawn frame, with what
// the frame's updates did to the layout.
TEST_F(GlRendererTest, TheUiToolkitsListIsBuiltOncePerFrameFromThatFramesLayout) {
  const Color grey{0.5f, 0.5f, 0.5f, 1}, yellow{1, 1, 0, 1}, magenta{1, 0, 1, 1};
  SolidCamera(grey);
  Canvas& canvas = UiBuilder::CreateCanvas(rt, "Canvas", {kWidth, kHeight});
  Image& panel = UiBuilder::CreatePanel(canvas.Owner(), "Panel",
                                        UiBuilder::Box::At({0, 0}, {40, 30}, {100, 50}), yellow);
  const UiSystem& ui = *rt.GetSystem<UiSystem>();

  Texture screen = Frame();
  EXPECT_TRUE(ColorNear(screen.GetPixel(90, 55), yellow));
  EXPECT_TRUE(ColorNear(screen.GetPixel(20, 20), grey));
  EXPECT_EQ(ui.BuildCount(), 1u);

  rt.AddHook(FramePhase::Input, [&] {
    panel.SetColor(magenta);
    panel.Owner().GetComponent<RectTransform>()->SetAnchoredPosition({200, 100});
  });
  screen = Frame();
  EXPECT_TRUE(ColorNear(screen.GetPixel(250, 125), magenta)) << "moved and recoloured in this very frame";
  EXPECT_TRUE(ColorNear(screen.GetPixel(90, 55), grey)) << "nothing left where it was";
  EXPECT_EQ(ui.BuildCount(), 2u);
}

TEST_F(GlRendererTest, TexturesUploadOnFirstUseAndAgainOnlyWhenTheirVersionChanges) {
  SolidCamera(Color::Black());
  auto texture = Texture::Solid(Color{1, 0, 0, 1}, "Swatch");
  auto& ui = rt.AddSystem<FixedUi>();
  ui.list.commands.push_back(
      UiDrawCommand{Rect{0, 0, 50, 50}, Rect{0, 0, 1, 1}, Color::White(), texture, false, {}});
  EXPECT_TRUE(ColorNear(Frame().GetPixel(25, 25), Color{1, 0, 0, 1}));

  texture->SetPixel(0, 0, Color{0, 1, 0, 1});
  EXPECT_TRUE(ColorNear(Frame().GetPixel(25, 25), Color{1, 0, 0, 1})) << "not uploaded again until marked";
  texture->MarkChanged();
  EXPECT_TRUE(ColorNear(Frame().GetPixel(25, 25), Color{0, 1, 0, 1}));
}

TEST_F(GlRendererTest, MissingTexturesDrawWhiteAndBrokenMeshesAreSkipped) {
  testing_support::LogCapture log;
  SolidCamera(Color::Black());
  auto material = std::make_shared<Material>("NoTextures", "Unlit");
  material->SetColor("_Color", Color{0, 1, 1, 1});
  material->SetTexture("_MainTex", nullptr);
  SceneObject& box = rt.CreateObject("Box");
  box.SetPosition({0, 0, 5});
  box.AddComponent<MeshRenderer>(MeshGenerator::Box(glm::vec3(1.0f)), material);
  // An empty texture, a mesh with an index out of range, a renderer with no mesh, a shader
  // nobody knows: none of them may stop the frame.
  auto empty = std::make_shared<Material>("EmptyTexture", "Unlit");
  empty->SetTexture("_MainTex", std::make_shared<Texture>(0, 0));
  SceneObject& other = rt.CreateObject("Other");
  other.SetPosition({-1.5f, 0, 5});
  other.AddComponent<MeshRenderer>(MeshGenerator::Box(glm::vec3(0.5f)), empty);
  auto broken = std::make_shared<Mesh>("Broken");
  broken->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  broken->SetIndices({0, 1, 7});
  rt.CreateObject("Broken").AddComponent<MeshRenderer>(broken, material);
  rt.CreateObject("NoMesh").AddComponent<MeshRenderer>();
  auto odd = std::make_shared<Material>("Odd", "NoSuchShader");
  SceneObject& oddBox = rt.CreateObject("OddBox");
  oddBox.SetPosition({1.5f, 0, 5});
  oddBox.AddComponent<MeshRenderer>(MeshGenerator::Box(glm::vec3(0.5f)), odd);

  const Texture screen = Frame();
  EXPECT_TRUE(ColorNear(screen.GetPixel(kWidth / 2, kHeight / 2), Color{0, 1, 1, 1}));
  const Camera& camera = *rt.FindObjectOfType<Camera>();
  EXPECT_TRUE(ColorNear(PixelAt(screen, camera.WorldToScreenPoint({-1.5f, 0, 4.75f})), Color::White()));
  EXPECT_TRUE(log.Contains("'Broken' is not drawable"));
  EXPECT_TRUE(log.Contains("'NoSuchShader'"));
  EXPECT_FALSE(log.Contains("OpenGL error"));
}

TEST_F(GlRendererTest, EmissionNeedsItsKeywordAndNormalMapsTurnTheLight) {
  SolidCamera(Color::Black());
  rt.AddSystem<RenderSettings>().SetAmbientLight(Color::Black());
  // The sun shines straight along the camera's view, onto the boxes' front faces.
  SceneObject& sunObject = rt.CreateObject("Sun");
  sunObject.LookAt({0, 0, 1});
  sunObject.AddComponent<DirectionalLight>().SetShadowType(DirectionalLight::Shadows::None);

  auto glow = std::make_shared<Material>("Glow");
  glow->SetColor("_Color", Color::Black());
  glow->SetFloat("_Specular", 0.0f);
  glow->SetColor("_EmissionColor", Color{0, 0.8f, 0, 1});
  SceneObject& glowing = rt.CreateObject("Glowing");
  glowing.SetPosition({-1, 0, 5});
  glowing.AddComponent<MeshRenderer>(MeshGenerator::Box(glm::vec3(0.8f)), glow);

  auto plain = std::make_shared<Material>("Plain");
  plain->SetColor("_Color", Color{0.8f, 0.8f, 0.8f, 1});
  plain->SetFloat("_Specular", 0.0f);
  SceneObject& flat = rt.CreateObject("Flat");
  flat.SetPosition({1, 0, 5});
  auto& flatRenderer = flat.AddComponent<MeshRenderer>(MeshGenerator::Box(glm::vec3(0.8f)), plain);

  const Camera& camera = *rt.FindObjectOfType<Camera>();
  const glm::vec3 glowPixel = camera.WorldToScreenPoint({-1, 0, 4.6f});
  const glm::vec3 flatPixel = camera.WorldToScreenPoint({1, 0, 4.6f});
  Texture screen = Frame();
  EXPECT_TRUE(ColorNear(PixelAt(screen, glowPixel), Color::Black())) << "no keyword, no emission";
  EXPECT_TRUE(ColorNear(PixelAt(screen, flatPixel), Color{0.8f, 0.8f, 0.8f, 1}));

  glow->EnableKeyword("_EMISSION");
  // A normal map that tilts every normal 45 degrees towards +u: the face turns away from the light.
  auto tilted =
      Texture::Solid(Color{(std::sqrt(0.5f) + 1.0f) * 0.5f, 0.5f, (std::sqrt(0.5f) + 1.0f) * 0.5f, 1});
  flatRenderer.GetMaterial()->SetTexture("_BumpMap", tilted);
  screen = Frame();
  EXPECT_TRUE(ColorNear(PixelAt(screen, glowPixel), Color{0, 0.8f, 0, 1}));
  EXPECT_TRUE(ColorNear(PixelAt(screen, flatPixel), Mul(Color{0.8f, 0.8f, 0.8f, 1}, std::sqrt(0.5f)), 0.02f));
  EXPECT_FALSE(plain->GetTexture("_BumpMap"))
      << "the renderer's own copy got the map, not the shared material";
}

}  // namespace
}  // namespace engine
