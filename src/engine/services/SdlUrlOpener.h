#pragma once

#include "engine/services/UrlOpener.h"

namespace engine {

// The system's browser, through SDL (SDL_OpenURL): the desktop's default browser, a new tab in
// the web build.
class SdlUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace engine
