/*
 * Turns UTF-8 text into positioned glyph boxes in three passes: the text is decoded and broken
 * into lines, lines that do not fit are dropped if truncation is on, and the rest are placed
 * downwards from the top of the aligned block. Breaking and placing measure with the same font at
 * the same clamped pixel size, so both agree on a line's width. Nothing is kept here between
 * calls.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Utf8.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x00A0;
}

// Width of a line's characters with kerning, trailing blanks left out.
float LineWidth(Font& font, const std::u32string& line, int size) {
  std::size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1]))
    --end;
  float pen = 0.0f;
  for (std::size_t i = 0; i < end; ++i) {
    if (i > 0)
      pen += font.Kerning(line[i - 1], line[i], size);
    pen += font.GetGlyph(line[i], size).advance;
  }
  return pen;
}

// Breaks greedily, at the last blank if there is one. With a box 50 wide, advances of 10 and no
// kerning, "ab cdef" reaches 50 at "d"; "e" would make it 60, so "ab" is emitted, "cd" is carried
// over with the pen back at 20, and the line ends as "cdef".
std::vector<std::u32string> BreakLines(Font& font, const std::u32string& text,
                                       const TextLayout::Settings& s) {
  std::vector<std::u32string> lines;
  std::u32string paragraph;
  const auto flushParagraph = [&] {
    // A box without width counts as unbounded; wrapping to it would put each character on its own
    // line.
    if (!s.wrap || s.box.x <= 0.0f) {
      lines.push_back(paragraph);
      return;
    }
    std::u32string line;
    float pen = 0.0f;
    std::size_t lastBlank = std::u32string::npos;  // index in `line` of the last blank
    // A blank never triggers a break and may hang past the edge. A character wider than the box
    // still gets placed, because the loop stops once the line is empty.
    for (char32_t c : paragraph) {
      const float advance = font.GetGlyph(c, s.pixelSize).advance;
      const auto kern = [&] { return line.empty() ? 0.0f : font.Kerning(line.back(), c, s.pixelSize); };
      // A loop: the word carried to the new line may itself be wider than the box.
      while (!IsBlank(c) && !line.empty() && pen + kern() + advance > s.box.x + 0.01f) {
        if (lastBlank != std::u32string::npos) {
          std::u32string rest = line.substr(lastBlank + 1);
          line.erase(lastBlank);
          lines.push_back(line);
          line = rest;
        } else {
          lines.push_back(line);
          line.clear();
        }
        lastBlank = std::u32string::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
          if (IsBlank(line[i]))
            lastBlank = i;
        }
        pen = LineWidth(font, line, s.pixelSize);
      }
      if (!line.empty())
        pen += font.Kerning(line.back(), c, s.pixelSize);
      if (IsBlank(c))
        lastBlank = line.size();
      line.push_back(c);
      pen += advance;
    }
    lines.push_back(line);
  };
  for (char32_t c : text) {
    if (c == U'\r')
      continue;
    if (c == U'\n') {
      flushParagraph();
      paragraph.clear();
    } else {
      paragraph.push_back(c);
    }
  }
  // The last paragraph has no line feed to flush it. Empty text therefore still yields one empty
  // line.
  flushParagraph();
  return lines;
}

}  // namespace

TextLayout::Result TextLayout::Layout(Font& font, std::string_view utf8, const Settings& s) {
  Result result;
  const int size = std::clamp(s.pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  Settings settings = s;
  settings.pixelSize = size;
  const Font::LineMetrics metrics = font.Metrics(size);
  result.ascender = metrics.ascender;
  result.descender = metrics.descender;
  result.lineHeight = metrics.lineHeight * std::max(0.0f, s.lineSpacing);

  std::vector<std::u32string> lines = BreakLines(font, Utf8::Decode(utf8), settings);
  result.totalLines = static_cast<int>(lines.size());
  if (s.truncate && result.lineHeight > 0.0f) {
    // The first line needs the font's full height; each further one a line height more.
    const float fontHeight = metrics.ascender - metrics.descender;
    // With ascender 12, descender -4, line height 20 and a box 40 high, one, two and three lines
    // need 16, 36 and 56 pixels, so two stay.
    std::size_t fit = 0;
    while (fit < lines.size() && fontHeight + static_cast<float>(fit) * result.lineHeight <= s.box.y + 0.5f)
      ++fit;
    lines.resize(fit);
  }
  result.lineCount = static_cast<int>(lines.size());
  result.height = static_cast<float>(lines.size()) * result.lineHeight;

  // Relies on TextAnchor counting row by row: 5 is row 1, column 2, the middle right.
  const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
  const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  float top = s.box.y;
  if (row == 1)
    top = s.box.y - (s.box.y - result.height) * 0.5f;
  if (row == 2)
    top = result.height;

  // Stands only when no line is left; otherwise the last line placed below decides the caret.
  result.caret = glm::vec2(column == 0   ? 0.0f
                           : column == 1 ? std::round(s.box.x * 0.5f)
                                         : s.box.x,
                           std::round(top - metrics.ascender));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const std::u32string& line = lines[li];
    // Trailing blanks do not affect alignment, yet the pen below still passes over them, so the
    // caret advances after a typed space.
    const float width = LineWidth(font, line, size);
    result.width = std::max(result.width, width);
    float x0 = 0.0f;
    if (column == 1)
      x0 = (s.box.x - width) * 0.5f;
    if (column == 2)
      x0 = s.box.x - width;
    // Rounded from the exact position for each line, so fractions of the line height do not add
    // up.
    const float baseline = std::round(top - metrics.ascender - static_cast<float>(li) * result.lineHeight);
    float pen = std::round(x0);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char32_t c = line[i];
      if (i > 0)
        pen += font.Kerning(line[i - 1], c, size);
      const Font::Glyph& g = font.GetGlyph(c, size);
      if (!IsBlank(c)) {
        PlacedGlyph placed;
        placed.codepoint = c;
        placed.glyphIndex = g.index;
        placed.missing = g.missing;
        placed.line = static_cast<int>(li);
        const float x = std::round(pen) + static_cast<float>(g.left);
        placed.rect = Rect{x, baseline + static_cast<float>(g.top - g.height), static_cast<float>(g.width),
                           static_cast<float>(g.height)};
        if (g.page >= 0) {
          placed.page = g.page;
          placed.atlasRect = Rect{static_cast<float>(g.atlasX), static_cast<float>(g.atlasY),
                                  static_cast<float>(g.width), static_cast<float>(g.height)};
        }
        result.glyphs.push_back(placed);
      }
      pen += g.advance;
    }
    result.caret = glm::vec2(std::round(pen), baseline);
  }
  return result;
}

}  // namespace engine
