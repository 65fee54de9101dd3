#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// An RGBA8 image kept on the CPU; the GL renderer uploads it on first use and again whenever
// Version() changes (the UI's glyph atlas grows that way). Rows run bottom to top, as GL wants.
class Texture {
 public:
  // How the renderer samples it: Repeat tiles uvs outside 0..1 (lines repeat a texture per
  // segment), Clamp stretches the border texels (UI atlases). Trilinear builds mipmaps.
  enum class WrapMode { Repeat, Clamp };
  enum class FilterMode { Point, Bilinear, Trilinear };

  Texture(int width, int height, std::string name = {});

  // A PNG resource by path without extension ("Textures/Balls/circle1"); null (and a warning)
  // when it is missing or not a readable image.
  static std::shared_ptr<Texture> LoadResource(std::string_view resourcePath);
  // Decodes PNG (or any format stb_image reads) from memory; null when it is not an image.
  static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& encoded, std::string name = {});
  // A 1x1 texture of one colour.
  static std::shared_ptr<Texture> Solid(const Color& color, std::string name = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  std::uint64_t Version() const { return version_; }

  // Pixel access, x to the right, y up from the bottom row.
  std::uint8_t* Pixels() { return pixels_.data(); }
  const std::uint8_t* Pixels() const { return pixels_.data(); }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Call after changing pixels so that the renderer uploads them again.
  void MarkChanged() { ++version_; }
  void Resize(int width, int height);

  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode wrap) { wrap_ = wrap; }
  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode filter) { filter_ = filter; }

  // Writes a PNG (top row first, as the format wants); false when the file cannot be written.
  // False (with the reason in `error`, if given) when the file could not be written.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;

 private:
  int width_;
  int height_;
  std::string name_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  WrapMode wrap_ = WrapMode::Repeat;
  FilterMode filter_ = FilterMode::Bilinear;
};

using TextureHandle = std::shared_ptr<Texture>;

}  // namespace engine
