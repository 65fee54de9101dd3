#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/input/Touch.h"
#include "engine/ui/KeyboardNavigator.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiRaycastHit.h"

namespace engine {

class Input;
class UiSystem;

// Turns the frame's pointers into UI events. It runs in the runtime's Input phase right after
// Input has applied the frame's events, before any Update, so game code sees this frame's
// answers (IsPointerOverUI, the selection) already.
//
// Pointers: each touch is a pointer with its finger id; when there is no touch, the mouse is the
// pointer -1 (only once a real mouse has reported itself, so a touch-only run has no stray
// pointer at the screen's corner). For each pointer and frame:
//   hover  the topmost raycast target under it and all its ancestors get enter/exit;
//   down   the selection is cleared unless the press lands on the selected element; the nearest
//          press handler upward from the hit takes the press (or else the nearest click
//          handler); the nearest drag handler is noted as the potential drag;
//   move   past the drag threshold (or at once, for a handler that asks) the drag begins, and
//          a pressed element other than the dragged one loses its press (no click);
//   up     the pressed element gets up; it is clicked when the nearest click handler under the
//          pointer now is that same element and no drag took the press; a drag ends.
// A cancelled touch gets up but never a click. The selected element receives the frame's
// typed text and key presses. The left mouse button only. Then the keyboard navigator takes the
// frame's keys (see KeyboardNavigator).
class EventSystem : public System {
 public:
  explicit EventSystem(Runtime& runtime);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The frame's pointer step; the runtime's Input hook calls it.
  void Process();

  // While off, no events are sent and the pointers' answers (IsPointerOverUI) stay as they were;
  // RaycastAll and ElementAt still answer from the current layout.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Screen pixels a press must move before it becomes a drag.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Hit testing, fresh from the current layout.
  std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) const;
  // The object of the topmost raycast target under the point; null over no UI.
  SceneObject* ElementAt(glm::vec2 screenPoint) const;

  // Whether the pointer was over a UI element at this frame's pointer step. Without an id: the
  // first touch when there is one, else the mouse. A touch that ended this frame is gone already.
  bool IsPointerOverUI() const;
  bool IsPointerOverUI(int pointerId) const;
  // The tracked state of a pointer; null when it is not tracked this frame.
  const PointerEventData* Pointer(int pointerId) const;

  // The selected element (a pressed button, the text field being typed into); it keeps its
  // selection while inactive, until another press changes it.
  SceneObject* CurrentSelected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object);

  // The keyboard focus over the controls on screen (arrows, Tab, Enter, Escape).
  KeyboardNavigator& Navigator() { return navigator_; }
  const KeyboardNavigator& Navigator() const { return navigator_; }

  Input& GetInput() const { return input_; }
  UiSystem& Ui() const { return ui_; }

 private:
  void ProcessMouse();
  void ProcessTouch(const Touch& touch);
  void ProcessKeyboard();
  void UpdateHover(PointerEventData& data, SceneObject* hit);
  void ClearHover(PointerEventData& data);
  void Press(PointerEventData& data, SceneObject* hit);
  void Drag(PointerEventData& data);
  void Release(PointerEventData& data, SceneObject* hit, bool cancelled);

  Runtime& runtime_;
  Input& input_;
  UiSystem& ui_;
  Runtime::HookId hook_ = 0;
  bool enabled_ = true;
  float dragThreshold_ = 10.0f;
  std::map<int, PointerEventData> pointers_;
  Ref<SceneObject> selected_;
  bool selecting_ = false;
  KeyboardNavigator navigator_{*this};
};

}  // namespace engine
