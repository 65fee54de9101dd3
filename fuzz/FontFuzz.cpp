// Feeds arbitrary bytes to the font loader, and uses what it accepts the way the UI does: the
// family name, line metrics, glyphs of the game's letters rendered into the atlas at a small and
// a large size, and kerning between them. Besides the sanitizers' checks it asserts that every
// glyph placed in the atlas lies inside its page.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

// Latin letters, a few of the six languages' accented ones, a blank, a digit, a private-use and
// an astral character, and one past the Unicode range.
constexpr char32_t kCharacters[] = {U'A',      U'g',      U' ',      U'7',          U'\u00E9',
                                    U'\u010D', U'\u00DF', U'\uE000', U'\U0001F3AF', char32_t{0x110000}};

constexpr int kAtlasPageSize = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetLevel(engine::LogLevel::None);
    return true;
  }();
  (void)quiet;
  // Small atlas pages keep each run cheap; the larger size's glyphs then do not all fit in one,
  // which tries the atlas's refusal too.
  auto font = engine::Font::FromMemory(std::vector<std::uint8_t>(data, data + size), "fuzz", kAtlasPageSize);
  if (!font)
    return 0;
  (void)font->FamilyName();
  for (const int pixelSize : {9, 40}) {
    const engine::Font::LineMetrics metrics = font->Metrics(pixelSize);
    (void)metrics;
    char32_t previous = 0;
    for (const char32_t c : kCharacters) {
      (void)font->HasGlyph(c);
      const engine::Font::Glyph& glyph = font->GetGlyph(c, pixelSize);
      Check(glyph.width >= 0 && glyph.height >= 0);
      // A glyph larger than a page is not placed (page -1); a placed one lies inside its page.
      if (glyph.width > 0 && glyph.height > 0 && glyph.page >= 0) {
        const int pageSize = font->Atlas().PageSize();
        Check(glyph.page < font->Atlas().PageCount());
        Check(glyph.atlasX >= 0 && glyph.atlasY >= 0);
        Check(glyph.atlasX + glyph.width <= pageSize);
        Check(glyph.atlasY + glyph.height <= pageSize);
      }
      if (previous)
        (void)font->Kerning(previous, c, pixelSize);
      previous = c;
    }
  }
  return 0;
}
