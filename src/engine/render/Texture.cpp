/*
 * Turns encoded images into RGBA8 pixels on the CPU and writes them back out as PNG. Loading by
 * path fetches the bytes and passes them to the decoder, which checks the header before it
 * allocates anything. The pixels sit in one tightly packed vector, four bytes each, bottom row
 * first, so images are flipped on the way in and again on the way out. Failures come back as null
 * or false, not as exceptions thrown here.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Negative sizes become 0, which gives an empty buffer. The buffer is sized from the clamped
// members, which are declared before it and so are initialised first: 2 x 3 gives 24 bytes, all
// transparent black.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

std::shared_ptr<Texture> Texture::LoadResource(std::string_view resourcePath) {
  auto bytes = Resources::LoadBytes(resourcePath, {".png", ".jpg", ""});
  if (!bytes) {
    Log::Warning("Texture '" + std::string(resourcePath) + "' not found.");
    return nullptr;
  }
  auto texture = Decode(*bytes, std::string(resourcePath));
  if (!texture)
    Log::Warning("Texture '" + std::string(resourcePath) + "' is not a readable image.");
  return texture;
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& encoded, std::string name) {
  // stb takes the length as an int, so a larger buffer must be refused before the casts below.
  if (encoded.empty() || encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  int w = 0, h = 0, channels = 0;
  // Refuse absurd sizes before decoding: a 16k x 16k RGBA image is already 1 GiB.
  if (!stbi_info_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels) || w <= 0 ||
      h <= 0 || w > 8192 || h > 8192) {
    return nullptr;
  }
  // stb decodes top row first; the flag is library state rather than an argument, so it is set
  // before the load.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 forces RGBA output whatever the file holds; `channels` only reports the file's own
  // count.
  unsigned char* data =
      stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
  if (!data)
    return nullptr;
  auto texture = std::make_shared<Texture>(w, h, std::move(name));
  std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
            texture->pixels_.begin());
  stbi_image_free(data);
  return texture;
}

std::shared_ptr<Texture> Texture::Solid(const Color& color, std::string name) {
  auto texture = std::make_shared<Texture>(1, 1, std::move(name));
  texture->SetPixel(0, 0, color);
  return texture;
}

// Outside the image this reads as Color::Clear(). Inside, the byte offset is (y * width + x) * 4:
// pixel (1, 2) of a texture 4 wide starts at byte 36.
Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Color::Clear();
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)) *
                                   4];
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the image are ignored. The version stays as it is, so a batch of writes needs one
// MarkChanged() at the end.
void Texture::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)) *
                             4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

void Texture::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  MarkChanged();
}

bool Texture::SavePng(const std::string& path, std::string* error) const {
  const auto fail = [&](std::string why) {
    if (error)
      *error = std::move(why);
    return false;
  };
  if (width_ == 0 || height_ == 0)
    return fail("the picture is empty");
  // Encoded in memory first, so that a failure to write says why (the encoder's own file
  // writing does not).
  std::vector<std::uint8_t> png;
  stbi_flip_vertically_on_write(1);
  // Captures nothing, so that it converts to the plain function pointer stb wants; the output
  // vector travels through `context` instead.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, width_, height_, 4, pixels_.data(), width_ * 4) == 0)
    return fail("the picture could not be encoded as PNG");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return fail(std::strerror(errno));
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose may overwrite errno, so the write's reason is kept first. The close counts as well,
  // because buffered bytes may only reach the disk then.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed)
    return fail(std::strerror(written ? errno : writeErrno));
  return true;
}

}  // namespace engine
