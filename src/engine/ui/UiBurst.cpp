/*
 * Simulates and draws short-lived UI particles that either fall under gravity or fly to a target
 * point. Emit appends randomised particles to one shared list and enables the component; Update
 * ages, moves and removes them, and disables it once the list is empty. Populate only reads that
 * list, turning each particle that has started into one quad.
 */
#include "engine/ui/UiBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/UiArt.h"

namespace engine {
namespace {

constexpr float kGravity = -900.0f;  // units per second squared (y is up)

float EaseInOut(float t) {
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// The fixed seed makes a new burst repeat the same scatter for the same sequence of shots.
UiBurst::UiBurst() : scatter_(0x5EED) {
  SetRaycastTarget(false);
}

void UiBurst::Emit(const Shot& shot) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // A negative count emits nothing, and one call adds at most 400; particles from earlier calls
  // stay in the list.
  const int count = std::clamp(shot.count, 0, 400);
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float angle = unit(scatter_) * 6.2831853f;
    const float speed = shot.speed * (0.45f + 0.55f * unit(scatter_));
    p.position = p.start = shot.from;
    // The vertical factor runs from -0.2 to 1.4, so most particles start upwards.
    p.velocity = glm::vec2(std::cos(angle), std::sin(angle) * 0.8f + 0.6f) * speed;
    p.target = shot.to;
    p.life = shot.seconds * (0.7f + 0.3f * unit(scatter_));
    // Coins leave one after another, so they read as a stream into the counter.
    p.delay =
        shot.to ? shot.seconds * 0.5f * static_cast<float>(i) / static_cast<float>(std::max(1, count)) : 0.0f;
    p.size = shot.size * (0.7f + 0.6f * unit(scatter_));
    // Scaling by 0.999 keeps the index below the palette size even if the draw rounds up to 1:
    // with three colours the largest product is 2.997, giving index 2.
    const std::size_t pick =
        shot.palette.empty()
            ? 0
            : static_cast<std::size_t>(unit(scatter_) * 0.999f * static_cast<float>(shot.palette.size()));
    p.color = shot.palette.empty() ? Color::White() : shot.palette[pick];
    p.glyph = shot.glyph;
    p.font = shot.font;
    particles_.push_back(std::move(p));
  }
  if (!particles_.empty())
    SetEnabled(true);
}

void UiBurst::Update() {
  const float dt = World().Clock().UnscaledDeltaTime();
  for (Particle& p : particles_) {
    // Age stands still during the delay, so a late starter still gets its full life.
    if (p.delay > 0.0f) {
      p.delay -= dt;
      continue;
    }
    p.age += dt;
    if (p.target) {
      // Out a little along its throw, then on a curve into the target.
      const float t = std::min(1.0f, p.age / p.life);
      const glm::vec2 out = p.start + p.velocity * 0.25f;
      const float e = EaseInOut(t);
      // At t = 0 this is the start and at t = 1 exactly the target; halfway, e is 0.5 and the two
      // paths weigh equally.
      p.position = (1.0f - e) * ((1.0f - t) * p.start + t * out) + e * *p.target;
    } else {
      p.velocity.y += kGravity * dt;
      p.position += p.velocity * dt;
    }
  }
  const auto done = [](const Particle& p) { return p.age >= p.life; };
  // Arrivals must be counted before the erase below drops them.
  arrived_ += static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                             [&](const Particle& p) { return done(p) && p.target; }));
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), done), particles_.end());
  if (particles_.empty())
    SetEnabled(false);
}

void UiBurst::Populate(UiDrawList& list, const UiDrawContext& context) {
  const float s = context.placement.canvasScale;
  if (particles_.empty() || s <= 0.0f)
    return;
  const Color base = DrawColor(context);
  for (const Particle& p : particles_) {
    if (p.delay > 0.0f)
      continue;
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    Color color{p.color.r * base.r, p.color.g * base.g, p.color.b * base.b, p.color.a * base.a};
    // Falling ones fade over their last third; flying ones stay solid until they land.
    if (!p.target)
      color.a *= std::clamp((1.0f - t) * 3.0f, 0.0f, 1.0f);
    if (p.glyph && p.font) {
      // The glyph is requested in screen pixels and its measurements divided by s again for local
      // units: size 14 at scale 1.5 asks for 21 pixels.
      const int px = std::max(1, static_cast<int>(std::lround(p.size * s)));
      const Font::Glyph& g = p.font->GetGlyph(p.glyph, px);
      if (g.page < 0 || g.width <= 0)
        continue;
      const float page = static_cast<float>(p.font->Atlas().PageSize());
      const Rect local{p.position.x - static_cast<float>(g.width) / s * 0.5f,
                       p.position.y - static_cast<float>(g.height) / s * 0.5f,
                       static_cast<float>(g.width) / s, static_cast<float>(g.height) / s};
      const Rect uv{static_cast<float>(g.atlasX) / page, static_cast<float>(g.atlasY) / page,
                    static_cast<float>(g.width) / page, static_cast<float>(g.height) / page};
      AddQuad(list, context, local, uv, color, p.font->Atlas().Page(g.page));
    } else {
      // A chip that turns as it falls: its height swings between full and a sliver.
      const float turn = std::abs(std::cos(p.age * 9.0f + p.size));
      const float w = p.size, h = std::max(p.size * 0.25f, p.size * 0.6f * turn);
      const UiArt::Piece& chip = UiArt::RoundedBox(std::max(1, static_cast<int>(std::lround(h * s * 0.3f))));
      const Rect local{p.position.x - w * 0.5f, p.position.y - h * 0.5f, w, h};
      AddQuad(list, context, local, chip.uv, color, chip.texture);
    }
  }
}

}  // namespace engine
