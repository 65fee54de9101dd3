/*
 * Builds the maps listed in MapTemplates::kMaps and checks them as scenery and as a playing field.
 * The parameterised tests each get one map alone in a fresh runtime and examine what it put there:
 * sky, tagged colliders, ball stands, symmetry and the fly-over camera. A plain test then goes
 * through the whole list for repeated types, texts and pictures. The last test puts all the maps
 * in one runtime, switches them on one at a time in front of a fixed camera and compares the
 * rendered colours. In every runtime PhysicsWorld is installed and the templates are registered
 * before the first Instantiate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "match/BocceMap.h"
#include "match/CourtTemplate.h"
#include "match/MapTemplates.h"
#include "match/PlayGround.h"
#include "match/Showmap.h"
#include "support/LogCapture.h"

namespace bocce {

// Failures name the map rather than dump its bytes.
void PrintTo(const MapTemplates::Entry& entry, std::ostream* out) {
  *out << entry.templateName;
}

namespace {

using Entry = MapTemplates::Entry;

// googletest puts this string into the test's name, so a templateName has to be unique and made of
// letters, digits and underscores only.
std::string MapName(const ::testing::TestParamInfo<Entry>& info) {
  return info.param.templateName;
}

// One map built alone in a runtime with physics, as the match scene builds it.
class MapTemplatesTest : public ::testing::TestWithParam<Entry> {
 protected:
  // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
  // root without checking it again.
  void SetUp() override {
    engine::PhysicsWorld::Install(rt);
    MapTemplates::Register(rt);
    root = rt.Instantiate(GetParam().templateName);
    ASSERT_NE(root, nullptr);
  }

  // Casts a ray straight down from y = 3 to y = -7 and returns the tag of what it hits: "" for no
  // hit, "?" for a hit without an object. Transforms are synced first because no step has run
  // since the map was built.
  std::string TagUnder(float x, float z) {
    engine::PhysicsWorld& world = *engine::PhysicsWorld::Of(rt);
    world.SyncTransforms();
    engine::RaycastHit hit;
    if (!world.Raycast({x, 3.0f, z}, {0.0f, -1.0f, 0.0f}, 10.0f, engine::PhysicsWorld::kAllLayers, hit))
      return "";
    return hit.object ? hit.object->Tag() : "?";
  }

  // Declared before the runtime, so it is constructed first and destroyed last and spans the
  // runtime's whole life.
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::SceneObject* root = nullptr;
};

// No frame is stepped here, so the sky must already be in RenderSettings when Instantiate returns.
TEST_P(MapTemplatesTest, CarriesItsBocceMapAndPutsItsSkyAndExposureIntoTheWorld) {
  const auto* map = root->GetComponent<BocceMap>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->MapType(), GetParam().type);
  EXPECT_FALSE(map->Text().empty());
  EXPECT_TRUE(map->Background().IsValid());
  ASSERT_NE(map->Skybox(), nullptr);
  EXPECT_EQ(map->Skybox()->Shader(), "Skybox");
  EXPECT_FLOAT_EQ(map->Skybox()->GetFloatOr("_Exposure", -1.0f), map->SkyboxExposure());
  const auto* settings = rt.GetSystem<engine::RenderSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Skybox(), map->Skybox());
}

TEST_P(MapTemplatesTest, HoldsTheCourtWithItsOutStripsStandsAndPlayGround) {
  EXPECT_NE(rt.FindObjectOfType<PlayGround>(), nullptr);
  // The points lie on both sides of the borders: x = 1.5 is still court, 2.1 is out strip, 3.0 is
  // past the strip. "Untagged" at 3.0 still needs a collider there, since a miss gives "" and
  // fails.
  struct Probe {
    float x, z;
    const char* tag;
  };
  // From 3 m up: no decoration may stand between a ball and the court.
  const Probe probes[] = {
      {0.0f, 0.0f, "PlayGround"}, {0.0f, -8.75f, "PlayGround"}, {1.5f, 8.75f, "PlayGround"},
      {2.1f, -8.0f, "Out"},       {-2.1f, 3.0f, "Out"},         {0.0f, -13.6f, "Out"},
      {0.0f, 13.6f, "Out"},       {3.0f, 0.0f, "Untagged"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(TagUnder(p.x, p.z), p.tag) << p.x << ", " << p.z;
  for (const char* name : {"BallStandServer", "BallStandServer2", "BallStandClient", "BallStandClient2"}) {
    EXPECT_EQ(root->FindDescendants(name).size(), 4u) << name;
  }
}

// Turns a point by 180 degrees about the vertical axis through the origin: (2.1, 0, -8) becomes
// (-2.1, 0, 8).
glm::vec3 HalfTurn(const glm::vec3& p) {
  return {-p.x, p.y, -p.z};
}

TEST_P(MapTemplatesTest, IsItsOwnImageUnderTheHalfTurn) {
  // Every renderer's box has a partner where the half turn puts it.
  std::vector<engine::Bounds> boxes;
  for (const auto* r : rt.FindObjectsOfType<engine::MeshRenderer>())
    boxes.push_back(r->WorldBounds());
  ASSERT_GT(boxes.size(), 10u);
  for (const engine::Bounds& b : boxes) {
    // Negating x and z swaps the ends of the range, so the new minimum comes from the old maximum:
    // x from 1 to 3 becomes -3 to -1. A box centred on the axis is its own partner. Only the boxes
    // are compared, not meshes or materials.
    const glm::vec3 wantMin{-b.max.x, b.min.y, -b.max.z}, wantMax{-b.min.x, b.max.y, -b.min.z};
    bool found = false;
    for (const engine::Bounds& c : boxes) {
      if (glm::distance(c.min, wantMin) < 1e-3f && glm::distance(c.max, wantMax) < 1e-3f)
        found = true;
    }
    EXPECT_TRUE(found) << "no partner for the box centred at " << b.Center().x << ", " << b.Center().y << ", "
                       << b.Center().z;
  }
  // And every collider: same tag, same box, at the turned place.
  struct Shape {
    std::string tag;
    glm::vec3 centre, size;
  };
  std::vector<Shape> shapes;
  for (const auto* c : rt.FindObjectsOfType<engine::Collider>()) {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
    ASSERT_NE(box, nullptr) << "a map's court is made of boxes";
    // The centre is brought into world space, while the size below is taken from the collider as
    // it is; a half turn leaves a box's own size unchanged, so sizes are compared directly.
    const glm::vec3 centre = glm::vec3(c->Owner().LocalToWorldMatrix() * glm::vec4(c->Center(), 1.0f));
    shapes.push_back({c->Tag(), centre, box->Size()});
  }
  ASSERT_GE(shapes.size(), 6u);
  for (const Shape& s : shapes) {
    bool found = false;
    for (const Shape& t : shapes) {
      if (t.tag == s.tag && glm::distance(t.centre, HalfTurn(s.centre)) < 1e-4f &&
          glm::distance(t.size, s.size) < 1e-4f)
        found = true;
    }
    EXPECT_TRUE(found) << s.tag << " at " << s.centre.x << ", " << s.centre.z;
  }
}

TEST_P(MapTemplatesTest, SetsUpItsFlyOverAroundTheCourt) {
  engine::SceneObject* camera = root->FindDescendant(Showmap::kCameraName);
  ASSERT_NE(camera, nullptr);
  auto* virtualCamera = camera->GetComponent<engine::VirtualCamera>();
  auto* cart = camera->GetComponent<engine::DollyCart>();
  ASSERT_NE(virtualCamera, nullptr);
  ASSERT_NE(cart, nullptr);
  engine::SceneObject* pathObject = root->FindDescendant(MapTemplates::kShowmapPath);
  ASSERT_NE(pathObject, nullptr);
  auto* path = pathObject->GetComponent<engine::DollyPath>();
  ASSERT_NE(path, nullptr);
  // It goes round the whole court, above the heads of the players.
  EXPECT_GT(path->Length(), 4.0f * CourtTemplate::kOutHalfLength);
  for (const glm::vec3& p : path->Waypoints())
    EXPECT_GT(p.y, 2.0f);
  // The cart and the look-at target are read after one step, so the map may connect them either
  // while it is built or during that step.
  rt.Step(0.02);
  EXPECT_EQ(cart->Path(), path);
  EXPECT_GT(cart->Speed(), 0.0f);
  EXPECT_EQ(virtualCamera->LookAt().Object(), root->FindDescendant(MapTemplates::kShowmapLookAt));
}

INSTANTIATE_TEST_SUITE_P(MapTemplates, MapTemplatesTest, ::testing::ValuesIn(MapTemplates::kMaps), MapName);

TEST(MapTemplatesList, HasEachTypeOnceUnderItsOwnName) {
  engine::Runtime rt;
  engine::PhysicsWorld::Install(rt);
  MapTemplates::Register(rt);
  // Sets drop duplicates, so two maps sharing a type, text or picture would leave 5 entries
  // instead of 6.
  std::set<BocceMap::Type> types;
  std::set<std::string> texts, pictures;
  for (const Entry& e : MapTemplates::kMaps) {
    engine::SceneObject* root = rt.Instantiate(e.templateName);
    ASSERT_NE(root, nullptr) << e.templateName;
    const auto& map = *root->GetComponent<BocceMap>();
    types.insert(map.MapType());
    texts.insert(map.Text());
    pictures.insert(map.Background().texturePath);
  }
  EXPECT_EQ(types.size(), 6u);
  EXPECT_EQ(texts.size(), 6u);
  EXPECT_EQ(pictures.size(), 6u);
}

// Each map from the throwing end, as a player sees it when the round starts.
class MapTemplatesRender : public testing_support::GlTestWindow {};

// Mean colour over all pixels, summed in double so that small channel values are not lost in a
// large total.
engine::Color Average(const engine::Texture& screen) {
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const engine::Color c = screen.GetPixel(x, y);
      r += c.r;
      g += c.g;
      b += c.b;
    }
  }
  const double n = static_cast<double>(screen.Width()) * screen.Height();
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
}

// Straight-line distance in RGB, alpha ignored; with channels from 0 to 1 it runs from 0 to about
// 1.73.
float Distance(const engine::Color& a, const engine::Color& b) {
  return glm::distance(glm::vec3(a.r, a.g, a.b), glm::vec3(b.r, b.g, b.b));
}

TEST_F(MapTemplatesRender, EveryMapLooksDifferentFromTheThrowingEnd) {
  engine::PhysicsWorld::Install(rt);
  MapTemplates::Register(rt);
  std::vector<engine::SceneObject*> maps;
  for (const Entry& e : MapTemplates::kMaps) {
    maps.push_back(rt.Instantiate(e.templateName));
    ASSERT_NE(maps.back(), nullptr);
    maps.back()->SetActive(false);
  }
  engine::SceneObject& eye = rt.CreateObject("Camera");
  eye.SetPosition({0.0f, 1.7f, 12.5f});
  // Dropping 1.5 m over 18.5 m tilts the view down by about 5 degrees, which keeps the horizon in
  // the picture, above its middle.
  eye.LookAt({0.0f, 0.2f, -6.0f});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetFarClipPlane(200.0f);

  std::vector<engine::Color> averages;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // Because j counts upwards, the previous map is switched off before map i is switched on, so
    // two maps are never active together.
    for (std::size_t j = 0; j < maps.size(); ++j)
      maps[j]->SetActive(i == j);
    const engine::Texture screen = Frame();
    const std::string name = MapTemplates::kMaps[i].templateName;
    EXPECT_TRUE(screen.SavePng(::testing::TempDir() + "map_" + name + ".png")) << name;
    // The court (bottom middle) stands out from what is above the horizon (top middle).
    const engine::Color court = screen.GetPixel(kWidth / 2, kHeight - 12);
    const engine::Color above = screen.GetPixel(kWidth / 2, 6);
    EXPECT_GT(Distance(court, above), 0.05f) << name;
    averages.push_back(Average(screen));
  }
  // Compares each pair once, 15 pairs for six maps. Only mean colours count, so two maps with
  // different layouts but nearly the same overall tone would fail.
  for (std::size_t i = 0; i < averages.size(); ++i) {
    for (std::size_t j = i + 1; j < averages.size(); ++j) {
      EXPECT_GT(Distance(averages[i], averages[j]), 0.04f)
          << MapTemplates::kMaps[i].templateName << " and " << MapTemplates::kMaps[j].templateName;
    }
  }
}

}  // namespace
}  // namespace bocce
