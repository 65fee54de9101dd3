/*
 * Turns font bytes into glyphs cached per character and pixel size. The file and resource loaders
 * end in the FromMemory overload that takes an atlas, where FreeType opens the face and its
 * Unicode map is selected. GetGlyph renders an entry the cache lacks, copies its coverage into the
 * atlas and keeps the result. Rendering, line metrics and kerning share the face's one current
 * size, so each goes through SelectSize before asking FreeType for anything that depends on it.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// One FreeType library for the process. It is never released: fonts may be held by statics
// whose destruction order relative to a released library could not be guaranteed.
FT_Library Library() {
  // The lambda runs once. A failed start is remembered as null, so later loads return null without
  // trying or logging again.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      Log::Error("FreeType could not be initialised; the UI will show no text.");
      return static_cast<FT_Library>(nullptr);
    }
    return lib;
  }();
  return library;
}

// The size fills the upper 32 bits and the character the lower 32, so different pairs never share
// a key: character 65 at 16 pixels gives 16 * 2^32 + 65.
std::uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
  return (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(codepoint);
}

// FreeType's 26.6 fixed point counts 64ths of a pixel: 416 becomes 6.5.
float FromFixed26_6(FT_Pos value) {
  return static_cast<float>(value) / 64.0f;
}

}  // namespace

struct Font::Face {
  std::vector<std::uint8_t> bytes;  // FreeType reads the face from here for as long as it lives
  FT_Face face = nullptr;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  // A destructor's body runs before the members are destroyed, so the face is closed while `bytes`
  // still exists.
  ~Face() {
    if (face)
      FT_Done_Face(face);
  }
};

Font::Font(std::unique_ptr<Face> face, std::string name, std::shared_ptr<GlyphAtlas> atlas)
    : face_(std::move(face)), name_(std::move(name)), atlas_(std::move(atlas)) {}

// Defined here because Face is complete only in this file, and unique_ptr needs the full type to
// delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, std::string name, int atlasPageSize) {
  return FromMemory(std::move(bytes), std::move(name), std::make_shared<GlyphAtlas>(atlasPageSize));
}

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, std::string name,
                                       std::shared_ptr<GlyphAtlas> atlas) {
  FT_Library library = Library();
  if (!library || bytes.empty())
    return nullptr;
  auto face = std::make_unique<Face>();
  // The bytes reach their final owner before the face is opened, because FreeType keeps the
  // pointer it is given instead of copying the data.
  face->bytes = std::move(bytes);
  if (FT_New_Memory_Face(library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                         &face->face) != 0) {
    // Null tells the destructor that there is no face to close.
    face->face = nullptr;
    Log::Warning("Font '" + name + "' is not a font FreeType can read.");
    return nullptr;
  }
  // Characters are looked up by Unicode code point, so a face without such a map is refused;
  // `face` closes it on return.
  if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) {
    Log::Warning("Font '" + name + "' has no Unicode character map.");
    return nullptr;
  }
  return std::shared_ptr<Font>(new Font(std::move(face), std::move(name), std::move(atlas)));
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("Font file '" + path.string() + "' could not be opened.");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(std::move(bytes), path.string(), GlyphAtlas::Shared());
}

std::shared_ptr<Font> Font::LoadResource(std::string_view resourcePath) {
  auto bytes = Resources::LoadBytes(resourcePath, {".ttf", ".otf"});
  if (!bytes) {
    Log::Warning("Font '" + std::string(resourcePath) + "' not found.");
    return nullptr;
  }
  return FromMemory(std::move(*bytes), std::string(resourcePath), GlyphAtlas::Shared());
}

std::shared_ptr<Font> Font::Default() {
  // The outcome is kept even when it is null, so a font installed later is not noticed by the
  // running process.
  static std::shared_ptr<Font> font = [] {
    std::shared_ptr<Font> f;
    // Asking Find first avoids LoadResource's warning when the resource is simply absent. A
    // resource that exists but cannot be read still leads to the fallback file.
    if (Resources::Find(kDefaultFontResource, {".ttf", ".otf"}))
      f = LoadResource(kDefaultFontResource);
    if (!f)
      f = LoadFile(kFallbackFontPath);
    if (!f)
      Log::Error("No UI font: neither the resource Fonts/Gohan nor " + std::string(kFallbackFontPath) +
                 " could be read.");
    return f;
  }();
  return font;
}

std::string Font::FamilyName() const {
  // FreeType leaves the family name null when the font gives none, and a std::string must not be
  // built from null.
  return face_->face->family_name ? face_->face->family_name : "";
}

bool Font::HasGlyph(char32_t codepoint) const {
  return FT_Get_Char_Index(face_->face, codepoint) != 0;
}

void Font::SelectSize(int pixelSize) {
  // currentSize_ starts at 0, below kMinPixelSize, so the first request always sets a size.
  if (currentSize_ == pixelSize)
    return;
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
  // Clamping before the key is built lets sizes outside the range share an entry: 300 and 256 both
  // find the glyph rendered at 256.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(codepoint, pixelSize);
  if (auto it = face_->glyphs.find(key); it != face_->glyphs.end())
    return it->second;

  Glyph glyph;
  // Index 0 is rendered like any other, so a character the font lacks shows the font's own
  // missing-glyph box.
  glyph.index = FT_Get_Char_Index(face_->face, codepoint);
  glyph.missing = glyph.index == 0;
  SelectSize(pixelSize);
  if (FT_Load_Glyph(face_->face, glyph.index, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = face_->face->glyph;
    glyph.advance = FromFixed26_6(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0) {
      const auto placed = atlas_->Insert(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                                         bitmap.buffer, bitmap.pitch);
      // Without a slot the size stays 0 and the page -1, while the advance already read still
      // moves the pen.
      if (placed) {
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.page = placed->page;
        glyph.atlasX = placed->x;
        glyph.atlasY = placed->y;
      }
    }
  } else {
    Log::Warning("Font '" + name_ + "' could not render the character U+" +
                 std::to_string(static_cast<unsigned>(codepoint)));
  }
  // Failures are stored too, so a character that cannot be rendered warns once per size. An
  // unordered_map keeps its elements in place when it grows, which is what keeps returned
  // references valid.
  return face_->glyphs.emplace(key, glyph).first->second;
}

Font::LineMetrics Font::Metrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  SelectSize(pixelSize);
  const FT_Size_Metrics& m = face_->face->size->metrics;
  return LineMetrics{FromFixed26_6(m.ascender), FromFixed26_6(m.descender), FromFixed26_6(m.height)};
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
  if (!FT_HAS_KERNING(face_->face))
    return 0.0f;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  SelectSize(pixelSize);
  FT_Vector kerning{};
  // The default mode gives the distance for the selected size in 26.6 pixels; a negative one pulls
  // the pair together.
  if (FT_Get_Kerning(face_->face, FT_Get_Char_Index(face_->face, left), FT_Get_Char_Index(face_->face, right),
                     FT_KERNING_DEFAULT, &kerning) != 0) {
    return 0.0f;
  }
  return FromFixed26_6(kerning.x);
}

}  // namespace engine
