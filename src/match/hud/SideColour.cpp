/*
 * Works out one opaque colour for a side from its ball set. Of takes the average of the patterned
 * texture, falls back to the plain one and then to white, and combines it with the set's tint and
 * glow. A side other than Server or Client has no set and gives nothing. AverageOf keeps its
 * results in a static map without a lock, so calls must come from one thread at a time.
 */
#include "match/hud/SideColour.h"

#include <algorithm>
#include <map>
#include <memory>

#include "economy/BallCharacteristics.h"
#include "engine/render/Texture.h"
#include "match/Ball.h"

namespace bocce {

std::optional<engine::Color> SideColour::Of(BallOwner side, bool mine) {
  const BallCharacteristics* set = side == BallOwner::Server   ? BallCharacteristics::Server()
                                   : side == BallOwner::Client ? BallCharacteristics::Client()
                                                               : nullptr;
  if (!set)
    return std::nullopt;
  // The textures the ball's material takes (Ball::AdjustRenderer): the side's pattern, or else
  // the plain one.
  const engine::Color texture = AverageOf(set->Texture() + "_" + Ball::SidePattern(side))
                                    .value_or(AverageOf(set->Texture()).value_or(engine::Color::White()));
  const engine::Color& tint = set->Color();
  const engine::Color glow = mine ? set->MyBallMarkColor() : engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
  // Light is multiplied first and glow added after: texture 0.8 under tint 0.5 gives 0.4, and a
  // glow of 0.7 would make 1.1, which is held at 1.
  auto channel = [](float lit, float added) { return std::clamp(lit + added, 0.0f, 1.0f); };
  return engine::Color{channel(texture.r * tint.r, glow.r), channel(texture.g * tint.g, glow.g),
                       channel(texture.b * tint.b, glow.b), 1.0f};
}

std::optional<engine::Color> SideColour::AverageOf(const std::string& texturePath) {
  static std::map<std::string, std::optional<engine::Color>> averages;
  if (auto it = averages.find(texturePath); it != averages.end())
    return it->second;
  std::optional<engine::Color> average;
  const std::shared_ptr<engine::Texture> texture = engine::Texture::LoadResource(texturePath);
  if (texture && texture->Width() > 0 && texture->Height() > 0) {
    // Doubles keep small channel values from being rounded away as the sum grows over a large
    // texture.
    double r = 0.0, g = 0.0, b = 0.0;
    for (int y = 0; y < texture->Height(); ++y) {
      for (int x = 0; x < texture->Width(); ++x) {
        const engine::Color c = texture->GetPixel(x, y);
        r += c.r;
        g += c.g;
        b += c.b;
      }
    }
    const double n = static_cast<double>(texture->Width()) * static_cast<double>(texture->Height());
    average =
        engine::Color{static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
  }
  // A failed load is stored too, as an empty value, so it is not tried again.
  averages.emplace(texturePath, average);
  return average;
}

}  // namespace bocce
