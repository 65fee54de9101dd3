#pragma once

#include <array>
#include <string>

#include "engine/render/Sprite.h"
#include "match/BocceMap.h"

namespace engine {
class Runtime;
}

namespace bocce {

// The six map templates, one per BocceMap::Type. Each root carries the BocceMap (name, type,
// list picture, sky and exposure) and its lighting, holds the court of CourtTemplate ("BocceCourt":
// its colliders, out strips, stands and PlayGround) as a child, its own look built from meshes,
// and the fly-over: a path, a point to look at, the "CM Showmap" camera on a dolly cart and the
// Showmap component.
//
// The game builds a map turned by half a turn about the vertical axis when the ends are swapped,
// so every map is its own image under (x, y, z) -> (-x, y, -z): every decoration off the centre
// comes with its partner.
class MapTemplates {
 public:
  using Entry = MapList::Entry;
  // In the order of the map list.
  static constexpr const std::array<Entry, 6>& kMaps = MapList::kMaps;

  // The object names inside every map.
  static constexpr const char* kShowmapPath = "ShowmapPath";
  static constexpr const char* kShowmapLookAt = "ShowmapLookAt";

  // What a list of maps shows of one map without building it: the BocceMap's display text and
  // list picture, under the template's name.
  struct Listing {
    std::string templateName;
    std::string text;
    engine::Sprite picture;
  };
  static Listing ListingOf(const Entry& entry);

  // Registers the six maps and the court and ball templates they use (replacing earlier ones).
  static void Register(engine::Runtime& runtime);
};

}  // namespace bocce
