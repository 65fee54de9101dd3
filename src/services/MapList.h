#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bocce {

// The six maps as data: each map template's name and its type, in the order of the map list.
// Kept below the match so that the services which pick sounds and music by the map's type
// (the ball sounds, the music list) can read it; the templates themselves are built by the match.
class MapList {
 public:
  // The audio picks the ball sounds and the music by it.
  enum class Type : std::int32_t { SG = 0, Indoor = 1, Roman = 2, Bar = 3, SGNight = 4, SGTutorial = 5 };

  struct Entry {
    const char* templateName;
    Type type;
  };
  // In the order of the map list.
  static constexpr std::array<Entry, 6> kMaps{{
      {"MapSG", Type::SG},
      {"MapIndoor", Type::Indoor},
      {"MapRoman", Type::Roman},
      {"MapBar", Type::Bar},
      {"MapSGNight", Type::SGNight},
      {"MapSGTutorial", Type::SGTutorial},
  }};

  // Outdoor maps get the outdoor ball sounds.
  static constexpr bool IsOutdoor(Type type) {
    return type == Type::SG || type == Type::SGNight || type == Type::SGTutorial;
  }

  // The type of the map built from `templateName`; none for a name outside the list.
  static constexpr std::optional<Type> TypeOfTemplate(std::string_view templateName) {
    for (const Entry& entry : kMaps) {
      if (templateName == entry.templateName)
        return entry.type;
    }
    return std::nullopt;
  }
};

}  // namespace bocce
