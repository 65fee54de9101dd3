#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

// Places the characters of a UTF-8 text in a box, in pixels with the origin at the box's
// lower-left corner and y up.
//
// Lines break at line feeds; with wrapping on, also before a word that would cross the box's
// right edge (the space at the break is dropped), and inside a word that is wider than the box on
// its own. Lines are baseline-to-baseline the font's line height times lineSpacing; the first
// baseline is the font's ascender below the top of the text block. With truncation on, lines
// that do not fit wholly in the box's height are dropped (all of them, if even one does not fit).
// Pen positions are rounded to whole pixels so that glyphs stay sharp.
class TextLayout {
 public:
  struct Settings {
    int pixelSize = 14;
    glm::vec2 box{0.0f};  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncate = false;
    float lineSpacing = 1.0f;
  };
  struct PlacedGlyph {
    char32_t codepoint = 0;
    std::uint32_t glyphIndex = 0;
    bool missing = false;  // drawn as the font's missing-glyph box
    int line = 0;
    Rect rect;       // the glyph's bitmap, box pixels; empty for blanks
    int page = -1;   // atlas page; -1 when there is nothing to draw
    Rect atlasRect;  // pixels in that page
  };
  struct Result {
    std::vector<PlacedGlyph> glyphs;  // every character laid out except spaces and line feeds
    int lineCount = 0;                // lines shown
    int totalLines = 0;               // lines before truncation
    float width = 0.0f;               // of the widest shown line, pixels
    float height = 0.0f;              // lineCount * line height
    float lineHeight = 0.0f;
    glm::vec2 caret{0.0f};  // pen position after the last shown character, at its baseline
    float ascender = 0.0f;
    float descender = 0.0f;
  };

  static Result Layout(Font& font, std::string_view utf8, const Settings& settings);
};

}  // namespace engine
