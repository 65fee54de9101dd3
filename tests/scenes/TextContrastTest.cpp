// Every text on every screen around the match, in each of the six languages, reads at 4.5:1 or
// better against what is drawn behind it, and every icon at 3:1 (what non-text marks need); and
// no text shows a character its font lacks (a box in place of a check mark). The
// colours come from the UI tree as it is drawn: the walk in drawing order gives each text the
// graphics under its middle, composited over the scene's floor (the menus' night court; the
// store's stage and the tutorial's court count as that same pine, which the panels there cover).
// A rounded face counts with its gradient at the text's height, a picture with its mean colour.
// Marks with no letter or digit (the menu's decorative balls, a badge's "!") are not text, nor is
// a title's drop shadow (an object named "...Shadow" under the text it shades).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SystemLanguage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorContrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWalker.h"
#include "scenes/LookTour.h"
#include "services/GameTheme.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::Color;
using engine::ColorContrast;

struct Layer {
  engine::Rect rect;
  Color bottom;
  Color top;
};

Color Lighter(const Color& c, float amount) {
  return Color{c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

Color Times(const Color& a, const Color& b) {
  return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The colour a texture shows on average, weighting each pixel by its coverage.
std::optional<Color> MeanOf(const engine::Texture& texture) {
  const std::size_t n =
      static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
  if (n == 0 || !texture.Pixels())
    return std::nullopt;
  double r = 0, g = 0, b = 0, a = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = texture.Pixels() + i * 4;
    const double w = p[3] / 255.0;
    r += p[0] / 255.0 * w;
    g += p[1] / 255.0 * w;
    b += p[2] / 255.0 * w;
    a += w;
  }
  if (a <= 0.0)
    return Color::Clear();
  return Color{static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
               static_cast<float>(a / static_cast<double>(n))};
}

// ASCII letters and digits, and the accented letters of the tables (U+00C0 to U+024F).
bool HasLetterOrDigit(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80 && std::isalnum(c))
      return true;
    if (c >= 0xC3 && c <= 0xC9)  // lead bytes of U+00C0 ... U+024F
      return true;
  }
  return false;
}

bool IsIcon(engine::Text& text) {
  return text.GetFont() == GameTheme::Get().IconFont();
}

// The texts of the running screens whose contrast falls short, each with its ratio.
std::vector<std::string> ShortContrast(engine::Runtime& rt) {
  std::vector<std::string> problems;
  engine::UiSystem* ui = rt.GetSystem<engine::UiSystem>();
  if (!ui) {
    problems.push_back("no UI");
    return problems;
  }
  std::vector<Layer> layers;
  for (const engine::Canvas* canvas : ui->RootCanvases()) {
    engine::UiWalker::Walk(*canvas, [&](const engine::UiWalker::Visit& v) {
      const engine::UiPlacement& p = v.context.placement;
      engine::Rect rect = p.ToScreen(p.local);
      if (v.context.hasClip) {
        const float x0 = std::max(rect.x, v.context.clip.x), y0 = std::max(rect.y, v.context.clip.y);
        const float x1 = std::min(rect.x + rect.width, v.context.clip.x + v.context.clip.width);
        const float y1 = std::min(rect.y + rect.height, v.context.clip.y + v.context.clip.height);
        if (x1 <= x0 || y1 <= y0)
          return;
        rect = engine::Rect{x0, y0, x1 - x0, y1 - y0};
      }
      Color color = Times(v.graphic.GetColor(), v.graphic.Tint());
      color.a *= v.context.alpha;
      if (auto* text = dynamic_cast<engine::Text*>(&v.graphic)) {
        if (color.a < 0.05f || text->GetText().empty())
          return;
        for (const auto& glyph : text->CurrentLayout().glyphs) {
          if (glyph.missing) {
            problems.push_back(v.graphic.Owner().Name() + " \"" + text->GetText() +
                               "\" has a character its font lacks");
            break;
          }
        }
        const bool icon = IsIcon(*text);
        if (!icon && !HasLetterOrDigit(text->GetText()))
          return;
        // A drop shadow is part of the look of the text drawn over it, not a text of its own.
        if (v.graphic.Owner().Name().ends_with("Shadow"))
          return;
        const glm::vec2 at = rect.Center();
        Color behind = GameTheme::kPine;
        for (const Layer& layer : layers) {
          if (!layer.rect.Contains(at))
            continue;
          const float t = (at.y - layer.rect.y) / std::max(1.0f, layer.rect.height);
          behind = ColorContrast::Over(Color::Lerp(layer.bottom, layer.top, t), behind);
        }
        const Color ink = ColorContrast::Over(color, behind);
        const float ratio = ColorContrast::Ratio(ink, behind);
        const float least = icon ? 3.0f : ColorContrast::kMinTextContrast;
        if (ratio < least) {
          std::ostringstream out;
          const engine::SceneObject* parent = v.graphic.Owner().Parent();
          out << (parent ? parent->Name() + "/" : std::string()) << v.graphic.Owner().Name() << " \""
              << (icon ? "<icon>" : text->GetText()) << "\" at " << ratio << ":1";
          problems.push_back(out.str());
        }
        return;
      }
      if (color.a < 0.01f)
        return;
      Layer layer{rect, color, color};
      if (auto* image = dynamic_cast<engine::Image*>(&v.graphic)) {
        if (image->MainTexture()) {
          const std::optional<Color> mean = MeanOf(*image->MainTexture());
          if (!mean)
            return;
          layer.bottom = layer.top = Times(color, *mean);
        } else if (image->IsRounded()) {
          layer.top = Lighter(color, GameTheme::Get().gradient);
        }
      } else if (dynamic_cast<engine::RawImage*>(&v.graphic)) {
        return;  // a camera's picture: the floor stands for it
      }
      layers.push_back(layer);
    });
  }
  return problems;
}

class TextContrast : public ::testing::TestWithParam<engine::SystemLanguage> {
 protected:
  void SetUp() override { engine::SetSystemLanguageOverride(GetParam()); }
  void TearDown() override { engine::SetSystemLanguageOverride(std::nullopt); }
};

TEST_P(TextContrast, EveryTextOnEveryScreenReadsOnWhatIsBehindIt) {
  GameSession game(LookTour::Profile(nullptr));
  std::vector<std::string> visited;
  const bool walked = LookTour::Walk(game, [&](const std::string& stop) {
    visited.push_back(stop);
    for (const std::string& problem : ShortContrast(game.Runtime()))
      ADD_FAILURE() << stop << ": " << problem;
  });
  EXPECT_TRUE(walked);
  EXPECT_EQ(visited.size(), std::size(LookTour::kStops));
  EXPECT_EQ(Localization::Language(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(SixLanguages, TextContrast,
                         ::testing::Values(engine::SystemLanguage::English, engine::SystemLanguage::French,
                                           engine::SystemLanguage::German, engine::SystemLanguage::Italian,
                                           engine::SystemLanguage::Slovenian,
                                           engine::SystemLanguage::Spanish),
                         [](const auto& param) {
                           return std::string(engine::SystemLanguageName(param.param));
                         });

}  // namespace
}  // namespace bocce
