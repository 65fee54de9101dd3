// What the quality levels change in the GL renderer's picture and memory, and the two drawing
// aids the little ball's marker is built on: billboards that keep a size on screen, and materials
// that never cover the pixels marked by others.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"

namespace engine {
namespace {

using testing_support::ColorNear;

constexpr Color kSand{0.80f, 0.70f, 0.50f, 1.0f};
constexpr Color kLine{0.98f, 0.98f, 0.96f, 1.0f};

bool Near(const Color& a, const Color& b, float tolerance) {
  return ColorNear(a, b, tolerance);
}

class QualityRenderTest : public testing_support::GlTestWindow {
 protected:
  Camera& SolidCamera(const Color& background) {
    SceneObject& o = rt.CreateObject("Camera");
    Camera& c = o.AddComponent<Camera>();
    c.SetClearFlags(CameraClearFlags::SolidColor);
    c.SetBackgroundColor(background);
    return c;
  }
  MaterialHandle Flat(const Color& color) {
    auto m = std::make_shared<Material>("Flat", "Unlit");
    m->SetColor("_Color", color);
    return m;
  }
  // A quad of one mesh unit, centred on its pivot, in the mesh's xy plane.
  static MeshHandle Quad() {
    auto m = std::make_shared<Mesh>("Quad");
    m->SetPositions({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}});
    m->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0, 0, -1)));
    m->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->SetIndices({0, 1, 2, 0, 2, 3});
    return m;
  }
  // Rows in which some pixel is not the background.
  static int RowsCovered(const Texture& screen, const Color& background) {
    int rows = 0;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        if (!Near(screen.GetPixel(x, y), background, 8.0f / 255.0f)) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }
};

TEST_F(QualityRenderTest, ASlantedLineGetsIntermediateColoursOnlyWhenMultisampled) {
  SolidCamera(kSand);
  // A thin line across the picture, turned 20 degrees: every edge pixel is cut by it.
  SceneObject& line = rt.CreateObject("Line");
  line.SetPosition({0.0f, 0.0f, 5.0f});
  line.SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)));
  line.AddComponent<MeshRenderer>(MeshGenerator::Box({8.0f, 0.06f, 0.01f}), Flat(kLine));
  QualitySettings& quality = rt.AddSystem<QualitySettings>();

  auto count = [](const Texture& screen, int& lineOrSand, int& between) {
    lineOrSand = between = 0;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        const Color c = screen.GetPixel(x, y);
        if (Near(c, kSand, 2.0f / 255.0f) || Near(c, kLine, 2.0f / 255.0f)) {
          ++lineOrSand;
        } else {
          ++between;
        }
      }
    }
  };
  int plain = 0, mixed = 0;
  for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium}) {
    quality.SetLevel(level);
    const Texture screen = Frame();
    EXPECT_EQ(Renderer().MultisampleCount(), 0);
    count(screen, plain, mixed);
    EXPECT_EQ(mixed, 0) << QualitySettings::Name(level) << ": without anti-aliasing a pixel is line or sand";
  }
  quality.SetLevel(QualityLevel::High);
  const Texture smooth = Frame();
  ASSERT_GE(Renderer().MultisampleCount(), 2) << "the software renderer here multisamples";
  count(smooth, plain, mixed);
  // Both long edges of a 320-pixel-wide line: a few hundred edge pixels.
  EXPECT_GT(mixed, 200);
  // The middle of the line and the sand far from it keep their colours.
  EXPECT_TRUE(ColorNear(smooth.GetPixel(kWidth / 2, kHeight / 2), kLine));
  EXPECT_TRUE(ColorNear(smooth.GetPixel(10, kHeight - 10), kSand));
}

TEST_F(QualityRenderTest, TheLevelChoosesTheShadowMapAndTheMultisampledBuffer) {
  SolidCamera(kSand);
  SceneObject& sun = rt.CreateObject("Sun");
  sun.LookAt(sun.Position() + glm::vec3(0.3f, -1.0f, 0.2f));
  sun.AddComponent<DirectionalLight>();
  SceneObject& box = rt.CreateObject("Box");
  box.SetPosition({0.0f, 0.0f, 5.0f});
  box.AddComponent<MeshRenderer>(MeshGenerator::Box(), Flat(kLine));
  QualitySettings& quality = rt.AddSystem<QualitySettings>();
  struct Case {
    QualityLevel level;
    std::size_t shadowSide;
    std::size_t multisampledBytes;
  };
  const std::size_t screen4x = static_cast<std::size_t>(kWidth) * kHeight * 4 * (4 + 4);
  for (const Case& c : {Case{QualityLevel::Low, 512, 0}, Case{QualityLevel::Medium, 1024, 0},
                        Case{QualityLevel::High, 2048, screen4x}, Case{QualityLevel::Medium, 1024, 0}}) {
    quality.SetLevel(c.level);
    Frame();
    const GpuMemoryTally tally = Renderer().MemoryTally();
    SCOPED_TRACE(std::string(QualitySettings::Name(c.level)));
    ASSERT_EQ(tally.kinds.count("shadow map"), 1u);
    EXPECT_EQ(tally.kinds.at("shadow map").gpuBytes, c.shadowSide * c.shadowSide * 4);
    const auto ms = tally.kinds.find("multisampled screen");
    EXPECT_EQ(ms == tally.kinds.end() ? 0u : ms->second.gpuBytes, c.multisampledBytes)
        << "going back to Medium frees the buffer";
  }
}

TEST_F(QualityRenderTest, ABillboardKeepsItsSizeOnScreenFarAwayAndFacesTheCamera) {
  const Color black{0, 0, 0, 1};
  Camera& camera = SolidCamera(black);
  SceneObject& marker = rt.CreateObject("Marker");
  // Turned away on purpose: a billboard ignores its object's rotation.
  marker.SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0)));
  auto& r = marker.AddComponent<MeshRenderer>(Quad(), Flat({1, 1, 1, 1}));
  r.SetBillboard(MeshRenderer::Billboard{0.5f, 12.0f});
  // Near, its world size rules: 0.5 m at 2 m in a 60-degree, 180-pixel-high picture.
  marker.SetPosition({0.0f, 0.0f, 2.0f});
  const float nearPixels =
      0.5f / (2.0f * 2.0f * std::tan(glm::radians(camera.FieldOfView() * 0.5f))) * kHeight;
  EXPECT_NEAR(RowsCovered(Frame(), black), nearPixels, 1.5f);
  // Far, the world size would be a pixel; the minimum holds.
  marker.SetPosition({0.0f, 0.0f, 150.0f});
  EXPECT_NEAR(RowsCovered(Frame(), black), 12.0f, 1.0f);
  // Seen by a camera turned to look down at it, it still faces that camera whole.
  camera.Owner().SetPosition({0.0f, 150.0f, 150.0f});
  camera.Owner().LookAt({0.0f, 0.0f, 150.0f}, {0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(RowsCovered(Frame(), black), 12.0f, 1.0f);
}

TEST_F(QualityRenderTest, AnUnmarkedOnlyMaterialNeverCoversMarkedPixels) {
  const Color black{0, 0, 0, 1}, red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.9f, 0.1f, 1};
  SolidCamera(black);
  auto marked = Flat(red);
  marked->EnableKeyword("_STENCIL_MARK");
  SceneObject& ball = rt.CreateObject("Ball");
  ball.SetPosition({0.0f, 0.0f, 6.0f});
  ball.AddComponent<MeshRenderer>(MeshGenerator::Sphere(0.5f, 24, 16), marked);
  // A glow in front of the ball, covering its right half and the background beside it.
  auto glow = Flat(green);
  glow->SetRenderQueue(Material::kTransparentQueue);
  SceneObject& marker = rt.CreateObject("Glow");
  marker.SetPosition({0.5f, 0.0f, 4.0f});
  auto& r = marker.AddComponent<MeshRenderer>(Quad(), glow);
  r.SetBillboard(MeshRenderer::Billboard{0.8f, 0.0f});

  const Texture covering = Frame();
  Camera* camera = rt.FindObjectOfType<Camera>();
  const glm::vec3 onBall = camera->WorldToScreenPoint({0.3f, 0.0f, 5.5f});
  const glm::vec3 beside = camera->WorldToScreenPoint({0.85f, 0.3f, 4.0f});
  EXPECT_TRUE(ColorNear(covering.GetPixel(static_cast<int>(onBall.x), static_cast<int>(onBall.y)), green))
      << "without the keyword the glow in front covers the ball";

  glow->EnableKeyword("_STENCIL_UNMARKED");
  const Texture avoiding = Frame();
  EXPECT_TRUE(ColorNear(avoiding.GetPixel(static_cast<int>(onBall.x), static_cast<int>(onBall.y)), red));
  EXPECT_TRUE(ColorNear(avoiding.GetPixel(static_cast<int>(beside.x), static_cast<int>(beside.y)), green));
  // Nowhere does the glow replace a red pixel.
  int redPixels[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const Texture& t = i ? avoiding : covering;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        redPixels[i] += ColorNear(t.GetPixel(x, y), red, 0.05f) ? 1 : 0;
  }
  marker.SetActive(false);
  int bare = 0;
  const Texture alone = Frame();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      bare += ColorNear(alone.GetPixel(x, y), red, 0.05f) ? 1 : 0;
  EXPECT_EQ(redPixels[1], bare);
  EXPECT_LT(redPixels[0], bare);
}

}  // namespace
}  // namespace engine
