/*
 * Registers one builder per map type and, when a template is instantiated, fills the given root
 * with a whole map. LookOf supplies the constants; BuildMap turns them into sky and ambient light,
 * the shared court, painted surfaces, surroundings, a sun and the fly-over path. Shapes go through
 * Decorator, which adds the half-turn partner of everything off the centre, so new decorations
 * keep the symmetry only if they are placed through it. CourtTemplate must be registered before a
 * map is built, because each map instantiates the court as a child.
 */
#include "match/MapTemplates.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "match/CourtTemplate.h"
#include "match/MapAtmosphere.h"
#include "match/Showmap.h"
#include "match/SurfaceTextures.h"
#include "match/hud/MatchCameraBuilder.h"

namespace bocce {
namespace {

using engine::Color;
using engine::MaterialHandle;
using engine::MeshGenerator;
using engine::MeshHandle;
using engine::SceneObject;
using Surface = SurfaceTextures::Surface;

// What sets one map apart from the others: its sky, light, ground and the kind of surroundings.
enum class Surroundings { Garden, Hall, Forum, Bar, NightGarden, Practice };

// LookOf fills this by position, so the order of the fields is part of the contract. Many
// neighbours share a type: swapping two colours or two floats here, or inserting one in the
// middle, still compiles but silently shifts the values of the maps.
struct Look {
  const char* text;
  const char* picture;
  Surroundings surroundings;
  Color skyTop, skyHorizon, skyGround;
  float exposure;
  float sunSize;
  Color ambient;
  Color sunColor;
  float sunIntensity;
  Color court, border, ground, lines;
  // The fly-over: a loop around the court at this height and these half extents, ridden at this speed.
  float flyHeight, flyHalfWidth, flyHalfLength, flySpeed;
};

// Each case returns a complete Look. SGTutorial breaks out to the return after the switch, which
// also catches a value that has no case, so the function always has a result. With no default
// label, a compiler can warn when a new type is added without a case.
Look LookOf(BocceMap::Type type) {
  switch (type) {
    case BocceMap::Type::SG:
      return {"Summer Garden",
              "Textures/Maps/SummerGarden",
              Surroundings::Garden,
              {0.25f, 0.47f, 0.86f, 1},
              {0.70f, 0.82f, 0.95f, 1},
              {0.30f, 0.34f, 0.24f, 1},
              1.0f,
              0.03f,
              {0.38f, 0.40f, 0.42f, 1},
              {1.0f, 0.97f, 0.90f, 1},
              1.0f,
              {0.62f, 0.55f, 0.38f, 1},
              {0.50f, 0.44f, 0.30f, 1},
              {0.22f, 0.42f, 0.16f, 1},
              {0.95f, 0.95f, 0.92f, 1},
              5.0f,
              7.0f,
              17.0f,
              3.0f};
    case BocceMap::Type::Indoor:
      return {"Sports Hall",
              "Textures/Maps/SportsHall",
              Surroundings::Hall,
              {0.20f, 0.20f, 0.22f, 1},
              {0.30f, 0.30f, 0.32f, 1},
              {0.20f, 0.18f, 0.16f, 1},
              0.6f,
              0.0f,
              {0.55f, 0.52f, 0.48f, 1},
              {1.0f, 0.92f, 0.78f, 1},
              0.7f,
              {0.22f, 0.38f, 0.62f, 1},
              {0.60f, 0.22f, 0.18f, 1},
              {0.55f, 0.38f, 0.22f, 1},
              {0.96f, 0.96f, 0.96f, 1},
              4.0f,
              5.0f,
              15.0f,
              2.5f};
    case BocceMap::Type::Roman:
      return {"Roman Forum",
              "Textures/Maps/RomanForum",
              Surroundings::Forum,
              {0.30f, 0.38f, 0.66f, 1},
              {0.98f, 0.72f, 0.45f, 1},
              {0.55f, 0.45f, 0.35f, 1},
              1.1f,
              0.05f,
              {0.45f, 0.38f, 0.32f, 1},
              {1.0f, 0.82f, 0.60f, 1},
              1.0f,
              {0.72f, 0.42f, 0.28f, 1},
              {0.58f, 0.52f, 0.44f, 1},
              {0.80f, 0.74f, 0.62f, 1},
              {0.92f, 0.88f, 0.80f, 1},
              6.0f,
              8.0f,
              18.0f,
              3.0f};
    case BocceMap::Type::Bar:
      return {"Corner Bar",
              "Textures/Maps/CornerBar",
              Surroundings::Bar,
              {0.08f, 0.05f, 0.04f, 1},
              {0.12f, 0.08f, 0.06f, 1},
              {0.08f, 0.05f, 0.04f, 1},
              0.4f,
              0.0f,
              {0.30f, 0.20f, 0.14f, 1},
              {1.0f, 0.70f, 0.42f, 1},
              0.55f,
              {0.16f, 0.40f, 0.22f, 1},
              {0.35f, 0.18f, 0.10f, 1},
              {0.42f, 0.14f, 0.12f, 1},
              {0.90f, 0.82f, 0.55f, 1},
              2.6f,
              4.0f,
              13.0f,
              2.0f};
    case BocceMap::Type::SGNight:
      return {"Garden by Night",
              "Textures/Maps/GardenByNight",
              Surroundings::NightGarden,
              {0.01f, 0.02f, 0.07f, 1},
              {0.06f, 0.08f, 0.18f, 1},
              {0.03f, 0.04f, 0.03f, 1},
              0.5f,
              0.0f,
              {0.10f, 0.11f, 0.16f, 1},
              {0.62f, 0.70f, 1.0f, 1},
              0.35f,
              {0.45f, 0.40f, 0.30f, 1},
              {0.30f, 0.27f, 0.20f, 1},
              {0.06f, 0.14f, 0.07f, 1},
              {0.80f, 0.80f, 0.78f, 1},
              5.0f,
              7.0f,
              17.0f,
              2.5f};
    case BocceMap::Type::SGTutorial:
      break;
  }
  // The fallback look: a type added to the enum but not to the switch would appear as the practice
  // court.
  return {"Practice Court",
          "Textures/Maps/PracticeCourt",
          Surroundings::Practice,
          {0.45f, 0.68f, 0.95f, 1},
          {0.84f, 0.91f, 0.98f, 1},
          {0.70f, 0.76f, 0.62f, 1},
          1.05f,
          0.0f,
          {0.50f, 0.52f, 0.52f, 1},
          {1.0f, 1.0f, 1.0f, 1},
          0.75f,
          {0.80f, 0.72f, 0.54f, 1},
          {0.95f, 0.55f, 0.20f, 1},
          {0.55f, 0.78f, 0.42f, 1},
          {1.0f, 1.0f, 1.0f, 1},
          4.0f,
          6.0f,
          16.0f,
          3.5f};
}

// Makes a fresh material on every call, even for a name used before, so Glow and Textured can go
// on changing their result without touching another shape's material. Shapes share one only when
// the caller passes the same handle on.
MaterialHandle Lit(const std::string& name, const Color& color, float glossiness = 0.1f,
                   float specular = 0.03f) {
  auto m = std::make_shared<engine::Material>(name);
  m->SetColor("_Color", color);
  m->SetFloat("_Glossiness", glossiness);
  m->SetFloat("_Specular", specular);
  return m;
}

// A lamp's bright part: glows whatever the light.
MaterialHandle Glow(const std::string& name, const Color& color) {
  auto m = Lit(name, color, 0.5f, 0.2f);
  m->EnableKeyword("_EMISSION");
  // The emission is the lamp's colour times 1.5 and may pass 1: {1.0, 0.85, 0.50} becomes {1.5,
  // 1.275, 0.75}. Alpha is fixed at 1.
  m->SetColor("_EmissionColor", {color.r * 1.5f, color.g * 1.5f, color.b * 1.5f, 1.0f});
  return m;
}

// Metres of surface one texture repeat covers: sand and cloth show their grain at a metre; planks
// (8 to a repeat) are 25 cm wide, paving slabs (4 to a repeat) 50 cm.
float TileOf(Surface surface) {
  // Wood, stone, grass and plaster all take the default of 2 m, and so would a new surface until
  // it gets a case. At that size the 120 m ground plane spans 60 repeats each way.
  switch (surface) {
    case Surface::Sand:
    case Surface::Felt:
      return 1.0f;
    default:
      return 2.0f;
  }
}

// A lit material with the surface's texture over a face of that size, when the quality draws them.
MaterialHandle Textured(const std::string& name, const Color& color, Surface surface, glm::vec2 faceMetres,
                        bool detail, float glossiness = 0.1f, float specular = 0.03f) {
  // Colour and gloss are set before the texture is considered, so the material is complete
  // whatever `detail` says.
  auto m = Lit(name, color, glossiness, specular);
  SurfaceTextures::Apply(*m, surface, faceMetres, TileOf(surface), detail);
  return m;
}

// What the court, its border and the ground beyond are made of on a map.
struct Surfaces {
  Surface court, border, ground;
};

// The three outdoor courts break out to the shared return of sand, wood and grass. The result has
// the order court, border, ground, and the border's surface is used for the lowered surround too.
Surfaces SurfacesOf(Surroundings surroundings) {
  switch (surroundings) {
    case Surroundings::Hall:
      return {Surface::Felt, Surface::Wood, Surface::Wood};
    case Surroundings::Bar:
      return {Surface::Felt, Surface::Wood, Surface::Wood};
    case Surroundings::Forum:
      return {Surface::Sand, Surface::Stone, Surface::Stone};
    case Surroundings::Garden:
    case Surroundings::NightGarden:
    case Surroundings::Practice:
      break;
  }
  return {Surface::Sand, Surface::Wood, Surface::Grass};
}

// Builds the look of one map below its root.
class Decorator {
 public:
  // Keeps references only, so it must not outlive the runtime or the root. BuildMap uses it as a
  // local for the length of one build.
  Decorator(engine::Runtime& runtime, SceneObject& root) : runtime_(runtime), root_(root) {}

  // One shape on the turning axis (x = z = 0): its own image under the half turn.
  SceneObject& Centre(const char* name, const MeshHandle& mesh, const MaterialHandle& material, float y,
                      bool castShadows = false) {
    return Place(name, mesh, material, {0.0f, y, 0.0f}, 0.0f, castShadows);
  }
  // A shape at `position` and its partner half a turn round.
  void Pair(const char* name, const MeshHandle& mesh, const MaterialHandle& material,
            const glm::vec3& position, bool castShadows = true) {
    Place(name, mesh, material, position, 0.0f, castShadows);
    // The partner is the shape turned about the vertical axis, not mirrored: the counter at (3.5,
    // 0.45, 8) gets its twin at (-3.5, 0.45, -8), facing the other way. A position with x = z = 0
    // would put both copies in the same place; Centre is there for that.
    Place(name, mesh, material, {-position.x, position.y, -position.z}, glm::pi<float>(), castShadows);
  }
  // Pairs on both sides of the court: at (+-x, z) for every z given, so both long sides match.
  void BothSides(const char* name, const MeshHandle& mesh, const MaterialHandle& material, float x, float y,
                 const std::vector<float>& zs, bool castShadows = true) {
    // The far side receives -z, not z, because each pair is a half turn. Lists symmetric about
    // zero, like the forum's columns, therefore stand face to face, while other lists come out
    // staggered.
    for (const float z : zs)
      Pair(name, mesh, material, {x, y, z}, castShadows);
  }

 private:
  SceneObject& Place(const char* name, const MeshHandle& mesh, const MaterialHandle& material,
                     const glm::vec3& position, float yaw, bool castShadows) {
    // The object is a child of the root and is placed in local space, so the decoration follows
    // when the whole map is turned or moved.
    SceneObject& o = runtime_.CreateObject(name, &root_);
    o.SetLocalPosition(position);
    o.SetLocalRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    auto& r = o.AddComponent<engine::MeshRenderer>(mesh, material);
    r.SetCastShadows(castShadows);
    return o;
  }

  engine::Runtime& runtime_;
  SceneObject& root_;
};

// The court's painted surface, its border over the out strips and its white edge lines.
void BuildCourtSurface(Decorator& d, const Look& look, bool detail) {
  const float w = 2.0f * CourtTemplate::kHalfWidth, l = 2.0f * CourtTemplate::kHalfLength;
  const float ow = 2.0f * CourtTemplate::kOutHalfWidth, ol = 2.0f * CourtTemplate::kOutHalfLength;
  const Surfaces surfaces = SurfacesOf(look.surroundings);
  // The flat layers are kept at different heights so that they don't flicker through each other:
  // border at 1 mm, court at 2 mm, and further down the surround at -99 mm and the ground at -120
  // mm. A new layer needs a height of its own.
  d.Centre("CourtBorder", MeshGenerator::Plane(ow, ol, 2, 8),
           Textured("Border", look.border, surfaces.border, {ow, ol}, detail), 0.001f);
  d.Centre("CourtSurface", MeshGenerator::Plane(w, l, 4, 16),
           Textured("Court", look.court, surfaces.court, {w, l}, detail), 0.002f);
  const auto lines = Lit("Lines", look.lines, 0.2f, 0.05f);
  const float line = 0.04f;
  // Each line is a box 4 mm high centred at 2 mm, so its top lies at 4 mm, 2 mm above the court.
  // It is also centred on the court's edge, with 2 cm of its 4 cm width on either side.
  d.Pair("LineSide", MeshGenerator::Box({line, 0.004f, l}), lines, {CourtTemplate::kHalfWidth, 0.002f, 0.0f},
         false);
  d.Pair("LineEnd", MeshGenerator::Box({w, 0.004f, line}), lines, {0.0f, 0.002f, CourtTemplate::kHalfLength},
         false);
  // Where the legal area begins (z = -4.25) and, by the half turn, the throwing area's mark.
  d.Pair("LineMark", MeshGenerator::Box({w, 0.004f, line}), lines, {0.0f, 0.002f, 4.25f}, false);
  // The lowered surround, the ground beyond it.
  d.Centre("Surround", MeshGenerator::Plane(ow + 4.0f, ol + 4.0f),
           Textured("Surround", look.border, surfaces.border, {ow + 4.0f, ol + 4.0f}, detail), -0.099f);
  d.Centre("Ground", MeshGenerator::Plane(120.0f, 120.0f, 4, 4),
           Textured("Ground", look.ground, surfaces.ground, {120.0f, 120.0f}, detail), -0.12f);
}

void Trees(Decorator& d, const Color& leaves, const std::vector<float>& zs, float x) {
  const auto bark = Lit("Bark", {0.33f, 0.22f, 0.13f, 1});
  const auto crown = Lit("Leaves", leaves);
  // Trunks reach from -0.1 to 2.3. The -0.1 recurs throughout the surroundings: it is the level of
  // the lowered surround, so a shape of height h that stands there is centred at h / 2 - 0.1.
  d.BothSides("TreeTrunk", MeshGenerator::Cylinder(0.18f, 2.4f, 10), bark, x, 1.1f, zs);
  d.BothSides("TreeCrown", MeshGenerator::Sphere(1.4f, 14, 9), crown, x, 3.2f, zs);
}

void Hedges(Decorator& d, const Color& color, float x, float height) {
  const auto hedge = Lit("Hedge", color);
  // The single z of 0 gives one 30 m hedge on each side, ending at z = +-15. The end hedges are
  // 0.7 thick and centred at 15.35, so they start exactly there, and their width of 2x + 0.7
  // reaches the outer faces of the side hedges. Changing the length or the thickness means
  // changing the others.
  d.BothSides("Hedge", MeshGenerator::Box({0.7f, height, 30.0f}), hedge, x, 0.5f * height - 0.1f, {0.0f});
  d.Pair("HedgeEnd", MeshGenerator::Box({2.0f * x + 0.7f, height, 0.7f}), hedge,
         {0.0f, 0.5f * height - 0.1f, 15.35f});
}

void LampPosts(Decorator& d, const Color& light, float x, const std::vector<float>& zs) {
  const auto iron = Lit("Iron", {0.12f, 0.12f, 0.13f, 1}, 0.6f, 0.3f);
  d.BothSides("LampPost", MeshGenerator::Cylinder(0.06f, 3.2f, 8), iron, x, 1.5f, zs);
  d.BothSides("LampGlobe", MeshGenerator::Sphere(0.28f, 12, 8), Glow("Lamp", light), x, 3.2f, zs, false);
}

// Four walls and a ceiling round the court, with bright lamps under the ceiling.
// A box's faces each map the whole texture once, so each wall gets the repeat of its long face.
void Room(Decorator& d, const Color& wall, const Color& ceiling, const Color& lamp, float halfWidth,
          float halfLength, float height, bool detail) {
  // Walls and ceiling cast no shadows because BuildMap adds the directional sun to indoor maps as
  // well, and a closed room that cast them would leave the court in shade. With a height of 6 the
  // walls run from -0.1 to 5.9, where the underside of the ceiling begins.
  d.Pair("WallSide", MeshGenerator::Box({0.3f, height, 2.0f * halfLength}),
         Textured("Wall", wall, Surface::Plaster, {2.0f * halfLength, height}, detail),
         {halfWidth, 0.5f * height - 0.1f, 0.0f}, false);
  d.Pair("WallEnd", MeshGenerator::Box({2.0f * halfWidth, height, 0.3f}),
         Textured("Wall", wall, Surface::Plaster, {2.0f * halfWidth, height}, detail),
         {0.0f, 0.5f * height - 0.1f, halfLength}, false);
  d.Centre("Ceiling", MeshGenerator::Box({2.0f * halfWidth, 0.2f, 2.0f * halfLength}),
           Textured("Ceiling", ceiling, Surface::Plaster, {2.0f * halfWidth, 2.0f * halfLength}, detail),
           height);
  const auto lamps = Glow("Lamp", lamp);
  for (const float z : {3.0f, 9.0f, 15.0f}) {
    // Leaves out lamps too near the end walls: the hall (half length 17.5) keeps 3, 9 and 15,
    // while the bar (15.5) drops 15, since it is not below 14.5.
    if (z < halfLength - 1.0f) {
      // Two pairs for each z, at x = 1.2 and -1.2, give four lamps: two rows at both z and -z. A
      // lamp is 0.08 thick and centred 0.14 below `height`, so its top touches the ceiling's
      // underside at height - 0.1.
      d.Pair("CeilingLamp", MeshGenerator::Box({0.5f, 0.08f, 3.0f}), lamps, {1.2f, height - 0.14f, z}, false);
      d.Pair("CeilingLamp", MeshGenerator::Box({0.5f, 0.08f, 3.0f}), lamps, {-1.2f, height - 0.14f, z},
             false);
    }
  }
}

void BuildSurroundings(Decorator& d, const Look& look, bool detail) {
  // These rows are deliberately usable on one side only as written: the other side gets 13, 7, 1,
  // -5 and -11, so the trees don't face each other across the court.
  const std::vector<float> rows = {-13.0f, -7.0f, -1.0f, 5.0f, 11.0f};
  switch (look.surroundings) {
    case Surroundings::Garden:
      Hedges(d, {0.16f, 0.34f, 0.12f, 1}, 4.2f, 0.9f);
      Trees(d, {0.20f, 0.48f, 0.18f, 1}, rows, 7.0f);
      break;
    case Surroundings::NightGarden:
      Hedges(d, {0.05f, 0.12f, 0.05f, 1}, 4.2f, 0.9f);
      Trees(d, {0.06f, 0.16f, 0.07f, 1}, {-10.0f, -2.0f, 6.0f}, 7.0f);
      LampPosts(d, {1.0f, 0.85f, 0.50f, 1}, 3.4f, {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f});
      break;
    case Surroundings::Practice:
      Hedges(d, {0.40f, 0.66f, 0.30f, 1}, 4.6f, 0.4f);
      break;
    case Surroundings::Hall:
      Room(d, {0.88f, 0.84f, 0.74f, 1}, {0.70f, 0.70f, 0.72f, 1}, {1.0f, 0.97f, 0.88f, 1}, 6.0f, 17.5f, 6.0f,
           detail);
      // Benches along the walls.
      d.BothSides("Bench", MeshGenerator::Box({0.5f, 0.45f, 3.0f}), Lit("Bench", {0.36f, 0.24f, 0.14f, 1}),
                  5.2f, 0.125f, {-9.0f, -3.0f, 3.0f, 9.0f});
      break;
    case Surroundings::Bar: {
      Room(d, {0.30f, 0.16f, 0.10f, 1}, {0.10f, 0.07f, 0.05f, 1}, {1.0f, 0.78f, 0.40f, 1}, 4.5f, 15.5f, 3.2f,
           detail);
      // The counter on the right of the throwing end, and its partner round the turn.
      const auto wood = Lit("Counter", {0.45f, 0.24f, 0.10f, 1}, 0.6f, 0.3f);
      // Runs from z = 5 to 11, with its inner face at x = 3.1; the stools at x = 2.8 stand before
      // it, 2 m either side of its middle.
      d.Pair("Counter", MeshGenerator::Box({0.8f, 1.1f, 6.0f}), wood, {3.5f, 0.45f, 8.0f});
      d.Pair("Stool", MeshGenerator::Cylinder(0.2f, 0.75f, 10), Lit("Stool", {0.70f, 0.10f, 0.08f, 1}),
             {2.8f, 0.275f, 6.0f});
      d.Pair("Stool", MeshGenerator::Cylinder(0.2f, 0.75f, 10), Lit("Stool", {0.70f, 0.10f, 0.08f, 1}),
             {2.8f, 0.275f, 10.0f});
      // With x = -3.4 the partners land at (3.4, 4) and (3.4, -2), the first just short of the
      // counter's end at z = 5.
      d.BothSides("Table", MeshGenerator::Cylinder(0.45f, 0.75f, 14), wood, -3.4f, 0.275f, {-4.0f, 2.0f});
      break;
    }
    case Surroundings::Forum: {
      const auto marble = Lit("Marble", {0.90f, 0.86f, 0.78f, 1}, 0.4f, 0.2f);
      const auto stone = Lit("Stone", {0.66f, 0.60f, 0.50f, 1});
      const std::vector<float> columns = {-15.0f, -10.0f, -5.0f, 0.0f, 5.0f, 10.0f, 15.0f};
      // The parts stack up: bases from -0.1 to 0.2, columns to 4.4, capitals from 4.35 to 4.65,
      // and the architrave on top of them to 5.25. The architrave's 31 m cover the outermost
      // capitals, which end at z = +-15.5.
      d.BothSides("Column", MeshGenerator::Cylinder(0.35f, 4.5f, 16), marble, 5.0f, 2.15f, columns);
      d.BothSides("Capital", MeshGenerator::Box({1.0f, 0.3f, 1.0f}), stone, 5.0f, 4.5f, columns);
      d.BothSides("ColumnBase", MeshGenerator::Box({0.9f, 0.3f, 0.9f}), stone, 5.0f, 0.05f, columns);
      d.Pair("Architrave", MeshGenerator::Box({1.0f, 0.6f, 31.0f}), stone, {5.0f, 4.95f, 0.0f});
      d.Pair("Steps", MeshGenerator::Box({12.0f, 0.3f, 1.5f}),
             Textured("Steps", {0.66f, 0.60f, 0.50f, 1}, Surface::Stone, {12.0f, 1.5f}, detail),
             {0.0f, 0.05f, 17.5f});
      // Cypresses beyond the colonnade.
      d.BothSides("Cypress", MeshGenerator::Cylinder(0.6f, 6.0f, 10),
                  Lit("Cypress", {0.10f, 0.26f, 0.12f, 1}), 9.0f, 2.9f, {-12.0f, -4.0f, 4.0f, 12.0f});
      break;
    }
  }
}

void BuildMap(engine::Runtime& runtime, SceneObject& root, BocceMap::Type type) {
  const Look look = LookOf(type);

  auto sky = std::make_shared<engine::Material>(std::string("Sky ") + look.text, "Skybox");
  sky->SetColor("_SkyTint", look.skyTop);
  sky->SetColor("_HorizonColor", look.skyHorizon);
  sky->SetColor("_GroundColor", look.skyGround);
  sky->SetFloat("_SunSize", look.sunSize);
  // BocceMap goes on before MapAtmosphere, whose OnEnable looks for it on the same object to find
  // the sky.
  root.AddComponent<BocceMap>(look.text, type, engine::Sprite{look.picture}, sky, look.exposure);
  root.AddComponent<MapAtmosphere>(look.ambient);

  // The court's physics and markers, exactly as the rules and their tests know them.
  runtime.Instantiate(CourtTemplate::kCourt, &root);

  Decorator d(runtime, root);
  // Read once for the whole build, so all the textured surfaces of a map agree.
  const bool detail = SurfaceTextures::DetailOn(runtime);
  BuildCourtSurface(d, look, detail);
  BuildSurroundings(d, look, detail);

  // Steep, from the side: the shadows fall beside the balls and stay short.
  SceneObject& sun = runtime.CreateObject("Sun", &root);
  // Only the direction counts, as the target is relative to the sun's own position. It falls 1 m
  // for about 0.49 m sideways, so a shadow on flat ground is roughly half as long as its object is
  // high.
  sun.LookAt(sun.Position() + glm::vec3(0.45f, -1.0f, 0.2f));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.SetLightColor(look.sunColor);
  light.SetIntensity(look.sunIntensity);

  // The fly-over: a loop round the court through eight points, each with its partner.
  SceneObject& lookAt = runtime.CreateObject(MapTemplates::kShowmapLookAt, &root);
  lookAt.SetLocalPosition({0.0f, 0.0f, 0.0f});
  auto& path = runtime.CreateObject(MapTemplates::kShowmapPath, &root).AddComponent<engine::DollyPath>();
  std::vector<glm::vec3> points;
  // Steps of 45 degrees round an ellipse, starting at the +z end; point i + 4 is the half-turn
  // partner of point i. For the garden, point 1 is about (4.95, 5, 12.02). Indoors the extents
  // must stay within the room: the bar flies at 4 by 13 and 2.6 high inside walls at 4.5 and 15.5
  // and a ceiling at 3.2.
  for (int i = 0; i < 8; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
    points.push_back({look.flyHalfWidth * std::sin(a), look.flyHeight, look.flyHalfLength * std::cos(a)});
  }
  path.SetWaypoints(std::move(points));
  path.SetLooped(true);
  SceneObject& camera = runtime.CreateObject(Showmap::kCameraName, &root);
  camera.AddComponent<engine::VirtualCamera>().SetFieldOfView(MatchCameraBuilder::kFieldOfView);
  camera.AddComponent<engine::DollyCart>();
  root.AddComponent<Showmap>(engine::Ref<SceneObject>(lookAt), engine::Ref<engine::DollyPath>(path),
                             look.flySpeed);
}

}  // namespace

// Reads the same Look as BuildMap, so the list and the built map can't disagree on text or
// picture, and no object is created for it.
MapTemplates::Listing MapTemplates::ListingOf(const Entry& entry) {
  const Look look = LookOf(entry.type);
  return Listing{entry.templateName, look.text, engine::Sprite{look.picture}};
}

void MapTemplates::Register(engine::Runtime& runtime) {
  CourtTemplate::Register(runtime);
  engine::Runtime* rt = &runtime;
  for (const Entry& entry : kMaps) {
    const BocceMap::Type type = entry.type;
    // The builder runs later, at each instantiation, so it holds its own copy of the type. The
    // runtime is held as a plain pointer and must still exist whenever a map is built.
    runtime.TemplateRegistry().Register(entry.templateName,
                                        [rt, type](SceneObject& root) { BuildMap(*rt, root, type); });
  }
}

}  // namespace bocce
