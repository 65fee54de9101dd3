/*
 * Passes the address to SDL and logs either outcome.
 */
#include "engine/services/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool SdlUrlOpener::Open(const std::string& url) {
  // Zero means the request was handed over, not that the page loaded.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("The page " + url + " could not be opened: " + SDL_GetError());
    return false;
  }
  Log::Info("Opened " + url + " in the browser.");
  return true;
}

}  // namespace engine
