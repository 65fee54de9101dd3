#include "engine/render/WindowDisplayLink.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Window.h"

namespace engine {

WindowDisplayLink::WindowDisplayLink(Window& window, DisplaySettings& settings)
    : window_(window), settings_(settings) {
  connection_ = settings_.Changed().Connect([this] { Apply(); });
  Apply();
}

WindowDisplayLink::~WindowDisplayLink() {
  settings_.Changed().Disconnect(connection_);
  // The system owns the screensaver again once the game stops asking.
  SDL_EnableScreenSaver();
}

void WindowDisplayLink::Apply() {
  // The window's context is current for its whole life, so the swap interval can change here.
  const bool vsync = settings_.VSyncCount() > 0 && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync)
    SDL_GL_SetSwapInterval(0);
  // With vsync the swap waits for the display; pacing on top of it would only add latency. The
  // offscreen driver's swap never waits, so it is always paced.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool swapWaits = vsync && !(driver && std::string(driver) == "offscreen");
  const int rate = settings_.TargetFrameRate();
  window_.Pacer().SetRate(swapWaits || rate <= 0 ? 0.0 : static_cast<double>(rate));

  if (settings_.SleepTimeout() == DisplaySettings::kSleepNever)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  Log::Debug("Display: vsync " + std::string(vsync ? "on" : "off") + ", pacing at " +
             std::to_string(window_.Pacer().Rate()) + " fps, screen sleep " +
             std::to_string(settings_.SleepTimeout()) + ", orientation " +
             std::string(DeviceOrientationName(settings_.Orientation())));
}

}  // namespace engine
