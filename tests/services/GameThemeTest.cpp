// The game's theme: every colour role's text reads on its fill, at 4.5:1 or better, also at the
// lighter top of the fill's gradient; the faces it names are the packaged ones and have a glyph for
// every character of the six languages' tables; the icon font has every control's icon.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SystemLanguage.h"
#include "engine/ui/ColorContrast.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiTheme.h"
#include "services/GameIcons.h"
#include "services/GameTheme.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::Color;
using engine::ColorContrast;

constexpr engine::SystemLanguage kLanguages[] = {
    engine::SystemLanguage::English, engine::SystemLanguage::French,    engine::SystemLanguage::German,
    engine::SystemLanguage::Italian, engine::SystemLanguage::Slovenian, engine::SystemLanguage::Spanish};

Color Lighter(const Color& c, float amount) {
  return Color{c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, 1.0f};
}

// The characters of every text of the six tables, decoded as the game reads them.
std::set<char32_t> LettersOfEveryLanguage() {
  std::set<char32_t> letters;
  for (engine::SystemLanguage language : kLanguages) {
    engine::SetSystemLanguageOverride(language);
    Localization::ResetForTesting();
    Localization::Load();
    EXPECT_EQ(Localization::Language(), language);
    for (std::size_t k = 0; k < Localization::kKeyCount; ++k) {
      const auto text = Localization::GetString(static_cast<Localization::Keys>(k));
      if (!text)
        continue;
      // UTF-8 to code points (the tables are valid UTF-8 once read).
      for (std::size_t i = 0; i < text->size();) {
        const auto b = static_cast<unsigned char>((*text)[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int j = 1; j < n && i + j < text->size(); ++j)
          c = (c << 6) | (static_cast<unsigned char>((*text)[i + j]) & 0x3F);
        letters.insert(c);
        i += static_cast<std::size_t>(n);
      }
    }
  }
  engine::SetSystemLanguageOverride(std::nullopt);
  Localization::ResetForTesting();
  return letters;
}

TEST(GameTheme, EveryRolesTextReadsOnItsFillFromBottomToTheLightTop) {
  const engine::UiTheme theme = GameTheme::Values();
  const std::pair<const char*, engine::UiTheme::Role> roles[] = {
      {"background", theme.background}, {"surface", theme.surface}, {"primary", theme.primary},
      {"accent", theme.accent},         {"success", theme.success}, {"danger", theme.danger}};
  for (const auto& [name, role] : roles) {
    EXPECT_GE(ColorContrast::Ratio(role.onFill, role.fill), ColorContrast::kMinTextContrast) << name;
    EXPECT_GE(ColorContrast::Ratio(role.onFill, Lighter(role.fill, theme.gradient)),
              ColorContrast::kMinTextContrast)
        << name << " at the top of its gradient";
  }
  // The logo and the counters' icons: saffron on the night court.
  EXPECT_GE(ColorContrast::Ratio(theme.accent.fill, GameTheme::kDeepPine), ColorContrast::kMinTextContrast);
}

TEST(GameTheme, ContrastArithmeticMatchesKnownPairs) {
  EXPECT_NEAR(ColorContrast::Ratio(Color::Black(), Color::White()), 21.0f, 0.01f);
  EXPECT_NEAR(ColorContrast::Ratio(Color::White(), Color::White()), 1.0f, 1e-4f);
  // #767676 on white is the well-known 4.54:1.
  EXPECT_NEAR(ColorContrast::Ratio(Srgb(0x767676), Color::White()), 4.54f, 0.01f);
  EXPECT_EQ(ColorContrast::Over(Color{1, 0, 0, 0.5f}, Color{0, 0, 1, 1}), (Color{0.5f, 0, 0.5f, 1}));
}

TEST(GameTheme, TheFacesAreThePackagedOnesAndCoverTheSixLanguages) {
  const std::set<char32_t> letters = LettersOfEveryLanguage();
  ASSERT_GT(letters.size(), 60u) << "the tables were not read";
  ASSERT_TRUE(letters.count(U'\u010D') && letters.count(U'\u00DF'))
      << "no Slovenian c-caron or German sharp s";
  const std::pair<const char*, const char*> faces[] = {{GameTheme::kDisplayFont, "Comfortaa"},
                                                       {GameTheme::kBodyFont, "Lato"}};
  for (const auto& [resource, family] : faces) {
    const engine::FontHandle font = engine::Font::LoadResource(resource);
    ASSERT_TRUE(font) << resource;
    EXPECT_EQ(font->FamilyName(), family);
    for (char32_t c : letters) {
      if (c >= 0x20) {
        EXPECT_TRUE(font->HasGlyph(c))
            << resource << " has no glyph for U+" << std::hex << static_cast<int>(c);
      }
    }
  }
}

TEST(GameTheme, TheIconFontHasEveryControlsIcon) {
  const engine::FontHandle icons = engine::Font::LoadResource(GameTheme::kIconFont);
  ASSERT_TRUE(icons);
  EXPECT_EQ(icons->FamilyName(), "Material Design Icons");
  std::set<char32_t> seen;
  for (GameIcons::Icon icon : GameIcons::kAll) {
    const char32_t c = GameIcons::Codepoint(icon);
    EXPECT_TRUE(icons->HasGlyph(c)) << "icon " << static_cast<int>(icon);
    EXPECT_TRUE(seen.insert(c).second) << "two icons share U+" << std::hex << static_cast<int>(c);
    EXPECT_EQ(GameIcons::Utf8(icon).size(), 3u);
  }
}

}  // namespace
}  // namespace bocce
