/*
 * Starts one routine per request, which waits for the frame's end and moves the captured image
 * into the callback.
 */
#include "services/ScreenshotManager.h"

#include "engine/core/Runtime.h"
#include "engine/render/ScreenCapture.h"

namespace bocce {

void ScreenshotManager::TakeScreenShot(Finished finished) {
  if (!finished)
    return;
  StartRoutine(Capture(std::move(finished)));
}

// By value, so the coroutine keeps the callback alive across the wait.
engine::Routine ScreenshotManager::Capture(Finished finished) {
  co_await engine::EndOfFrame();
  engine::Runtime& world = World();
  engine::TextureHandle image = world.AddSystem<engine::ScreenCapture>(world).Capture();
  finished(std::move(image));
}

}  // namespace bocce
