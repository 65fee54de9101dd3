#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

// A TrueType/OpenType font read with FreeType, and the glyphs rendered from it so far, per pixel
// size, in its own glyph atlas. Glyphs are rendered on first use and kept. Main thread only.
class Font {
 public:
  static constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultFontResource = "Fonts/Gohan";
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 256;
  // 512: a page costs its size squared times 4 bytes twice (pixels and GL texture), and one page
  // of 512 holds every glyph a whole match draws.
  static constexpr int kAtlasPageSize = 512;

  struct Glyph {
    std::uint32_t index = 0;  // the font's glyph number; 0 is the font's missing-glyph box
    bool missing = true;      // the font has no glyph for the character
    float advance = 0.0f;     // pixels to the next pen position
    int left = 0;             // bitmap's left edge from the pen, pixels
    int top = 0;              // bitmap's top edge above the baseline, pixels
    int width = 0;            // bitmap size; 0 for blanks
    int height = 0;
    int page = -1;  // atlas page and position, when width and height are not 0
    int atlasX = 0;
    int atlasY = 0;
  };
  struct LineMetrics {
    float ascender = 0.0f;    // pixels above the baseline
    float descender = 0.0f;   // pixels below it (negative)
    float lineHeight = 0.0f;  // baseline to baseline
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null (and a warning) when the file is missing or not a font.
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path);
  // A font resource by path without extension ("Fonts/Gohan" is assets/Fonts/Gohan.ttf). Files
  // and resources render into the shared atlas (GlyphAtlas::Shared).
  static std::shared_ptr<Font> LoadResource(std::string_view resourcePath);
  // `atlasPageSize`: the side of the pages of a glyph atlas of the font's own.
  static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> bytes, std::string name,
                                          int atlasPageSize = kAtlasPageSize);
  // Glyphs go into `atlas`, which other fonts and the UI's widget art may share, so that a whole
  // screen of text and controls samples one texture.
  static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> bytes, std::string name,
                                          std::shared_ptr<GlyphAtlas> atlas);
  // The UI font: the resource "Fonts/Gohan" when it exists, else DejaVu Sans from the system.
  // Loaded once; null only when neither can be read.
  static std::shared_ptr<Font> Default();

  const std::string& Name() const { return name_; }
  std::string FamilyName() const;
  bool HasGlyph(char32_t codepoint) const;
  // The glyph of a character at a pixel size (clamped to [kMinPixelSize, kMaxPixelSize]),
  // rendered into the atlas on first use. The reference stays valid while the font lives.
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  LineMetrics Metrics(int pixelSize);
  // Horizontal kerning between two characters, pixels.
  float Kerning(char32_t left, char32_t right, int pixelSize);

  const GlyphAtlas& Atlas() const { return *atlas_; }

 private:
  struct Face;
  Font(std::unique_ptr<Face> face, std::string name, std::shared_ptr<GlyphAtlas> atlas);
  void SelectSize(int pixelSize);

  std::unique_ptr<Face> face_;
  std::string name_;
  std::shared_ptr<GlyphAtlas> atlas_;
  int currentSize_ = 0;
};

using FontHandle = std::shared_ptr<Font>;

}  // namespace engine
