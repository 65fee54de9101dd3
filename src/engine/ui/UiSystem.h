#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/UiDrawSource.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRaycastHit.h"

namespace engine {

class Screen;

// The UI's world-wide part: the screen size that canvases scale to, the frame's draw list, and
// hit testing across all root canvases. Nothing here needs a renderer: a headless run lays out,
// hit-tests and fills the draw list exactly as a window run does.
//
// The screen size is the runtime's Screen system (the window run updates it every frame; a
// headless run or a test sets it): 1280x720 until someone says otherwise.
class UiSystem : public UiDrawSource {
 public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static glm::vec2 DefaultScreenSize();

  glm::vec2 ScreenSize() const;
  // Sets the Screen system's size; sizes below one pixel are refused (kept as they were).
  void SetScreenSize(glm::vec2 pixels);

  // What to draw, back to front, in screen pixels. In a frame's Render phase it is built on the
  // first call (this system's own Render hook, or the renderer's call, whichever comes first) and
  // reused by later calls of that frame; earlier in a frame, and outside frames, every call
  // builds it afresh.
  const UiDrawList& DrawList() const;
  // Builds it now.
  const UiDrawList& Rebuild() const;
  const UiDrawList& CurrentUiDrawList() const override { return DrawList(); }

  // The raycast targets under a screen point on every root canvas, topmost first.
  std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) const;

 private:
  Runtime& runtime_;
  Runtime::HookId hook_ = 0;
  Runtime::HookId invalidateHook_ = 0;
  Screen& screen_;
  // A cache of the frame's list, filled by whichever reader comes first.
  mutable UiDrawList drawList_;
  mutable bool cached_ = false;
  std::uint64_t lateInFrame_ = 0;  // the frame whose camera rig phase has begun
};

}  // namespace engine
