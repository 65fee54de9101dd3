/*
 * Returns the installed source's picture when there is one, and otherwise builds an opaque black
 * texture, so that callers get an image either way.
 */
#include "engine/render/ScreenCapture.h"

#include <cstddef>

#include "engine/render/Screen.h"

namespace engine {

TextureHandle ScreenCapture::Capture() const {
  if (source_) {
    // A source may yield null; that falls through to the black image below.
    if (TextureHandle image = source_())
      return image;
  }
  const Screen& screen = runtime_.AddSystem<Screen>();
  auto image = std::make_shared<Texture>(screen.Width(), screen.Height(), "Screenshot");
  std::uint8_t* pixels = image->Pixels();
  const std::size_t count =
      static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height());
  for (std::size_t i = 0; i < count; ++i) {
    pixels[i * 4 + 0] = 0;
    pixels[i * 4 + 1] = 0;
    pixels[i * 4 + 2] = 0;
    pixels[i * 4 + 3] = 255;
  }
  image->SetWrap(Texture::WrapMode::Clamp);
  image->MarkChanged();
  return image;
}

}  // namespace engine
