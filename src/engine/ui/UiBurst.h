#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A short burst of particles drawn by the UI: confetti (rounded chips of widget art) or glyphs of
// a font (coins of the icon font), thrown out from a point with gravity and a fade, or flown from
// a point into a target (coins into their counter). It draws from the shared UI atlas and hits
// nothing. Place it over the area it plays in (usually filling its canvas); points are in its
// local units. Its scatter has a generator of its own: a burst never moves the game's random
// sequence, so seeded matches repeat exactly with or without it. Real time drives it. While
// nothing flies it switches itself off (Emit switches it on): an idle burst over the whole canvas
// is then no graphic over the court to anything that walks the UI.
class UiBurst : public Graphic {
 public:
  struct Shot {
    glm::vec2 from{0.0f};
    std::optional<glm::vec2> to;  // fly into this point instead of falling
    int count = 24;
    float speed = 420.0f;  // units per second at the start
    float size = 14.0f;    // units
    float seconds = 1.2f;  // each particle's life
    std::vector<Color> palette{Color::White()};
    char32_t glyph = 0;  // 0: confetti chips; else this character of `font`
    FontHandle font;
  };

  UiBurst();

  void Emit(const Shot& shot);
  // Particles still flying.
  int Alive() const { return static_cast<int>(particles_.size()); }
  // Particles that have reached their target, since the burst was made.
  int Arrived() const { return arrived_; }

  void Update() override;
  void Populate(UiDrawList& list, const UiDrawContext& context) override;

 private:
  struct Particle {
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    glm::vec2 start{0.0f};
    std::optional<glm::vec2> target;
    float age = 0.0f;
    float life = 1.0f;
    float delay = 0.0f;
    float size = 10.0f;
    Color color;
    char32_t glyph = 0;
    FontHandle font;
  };

  std::vector<Particle> particles_;
  std::minstd_rand scatter_;
  int arrived_ = 0;
};

}  // namespace engine
