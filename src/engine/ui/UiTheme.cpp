/*
 * Holds the one installed theme and resolves its font names to loaded fonts, falling back to the
 * default font.
 */
#include "engine/ui/UiTheme.h"

#include <map>

#include "engine/core/Resources.h"

namespace engine {
namespace {

UiTheme& Installed() {
  static UiTheme theme;
  return theme;
}

// Faces stay loaded for the process: every scene uses them again.
FontHandle FaceOf(const std::string& resource) {
  static std::map<std::string, FontHandle> loaded;
  if (resource.empty())
    return Font::Default();
  auto it = loaded.find(resource);
  if (it == loaded.end()) {
    FontHandle font;
    if (Resources::Find(resource, {".ttf", ".otf"}))
      font = Font::LoadResource(resource);
    // A null handle is stored too, so a missing font is looked up only once per name.
    it = loaded.emplace(resource, std::move(font)).first;
  }
  return it->second ? it->second : Font::Default();
}

}  // namespace

const UiTheme& UiTheme::Current() {
  return Installed();
}

void UiTheme::SetCurrent(const UiTheme& theme) {
  // Assigns into the same object, so references from Current() stay valid and show the new values.
  Installed() = theme;
}

FontHandle UiTheme::DisplayFont() const {
  return FaceOf(displayFontResource);
}

FontHandle UiTheme::BodyFont() const {
  return FaceOf(bodyFontResource);
}

FontHandle UiTheme::IconFont() const {
  return FaceOf(iconFontResource);
}

}  // namespace engine
