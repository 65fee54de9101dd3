#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/UiDrawSource.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRaycastHit.h"

namespace engine {

class Canvas;
class Screen;

// The UI's world-wide part: the screen size that canvases scale to, the frame's draw list, and
// hit testing across all root canvases. Nothing here needs a renderer: a headless run lays out
// and hit-tests exactly as a window run does. The draw list is built only for whoever asks for
// it (the GL renderer, a test); the null renderer never does, so a headless frame builds none.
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

  // The player's UI scale: every canvas's scale factor is multiplied by it, so 1.5 draws the
  // whole UI half as large again (and lays it out on a canvas two thirds as many units wide).
  // Values outside kMinUserScale..kMaxUserScale, or not finite, are refused.
  static constexpr float kMinUserScale = 0.5f;
  static constexpr float kMaxUserScale = 3.0f;
  float UserScale() const { return userScale_; }
  void SetUserScale(float scale);

  // What to draw, back to front, in screen pixels. From a frame's camera rig phase on it is
  // built on the first call and reused by later calls of that frame; earlier in a frame, and
  // outside frames, every call builds it afresh.
  const UiDrawList& DrawList() const;
  // Builds it now.
  const UiDrawList& Rebuild() const;
  const UiDrawList& CurrentUiDrawList() const override { return DrawList(); }
  // How many times the list has been built, since this system was made.
  std::uint64_t BuildCount() const { return buildCount_; }

  // Where the keyboard focus frame goes, asked at every build: false when there is none. The
  // frame is drawn over every canvas, kFocusFrameWidth points wide around the rectangle.
  static constexpr float kFocusFrameWidth = 4.0f;
  void SetFocusFrameSource(std::function<bool(Rect&)> source) { focusFrameSource_ = std::move(source); }

  // The raycast targets under a screen point on every root canvas, topmost first.
  std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) const;

  // The root canvases in drawing order: by sort order, then creation order.
  std::vector<const Canvas*> RootCanvases() const;
  // A canvas reports itself from its OnEnable to its OnDisable (it is then active and enabled).
  // Which of those are roots is decided when asked, so reparenting needs no report.
  void AddCanvas(const Canvas& canvas);
  void RemoveCanvas(const Canvas& canvas);

 private:
  void AddFocusFrame() const;

  Runtime& runtime_;
  Runtime::HookId invalidateHook_ = 0;
  Screen& screen_;
  std::vector<const Canvas*> canvases_;  // active and enabled, in creation order
  std::function<bool(Rect&)> focusFrameSource_;
  float userScale_ = 1.0f;
  // A cache of the frame's list, filled by whichever reader comes first.
  mutable UiDrawList drawList_;
  mutable bool cached_ = false;
  mutable std::uint64_t buildCount_ = 0;
  std::uint64_t lateInFrame_ = 0;  // the frame whose camera rig phase has begun
};

}  // namespace engine
