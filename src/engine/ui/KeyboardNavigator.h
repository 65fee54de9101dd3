#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class EventSystem;
class Input;
class Selectable;
class UiSystem;

// Moves a visible keyboard focus over the controls on screen and works them with keys, so that a
// player without a pointer can do everything a tap does:
//   arrows          the focus goes to the nearest control in that direction (the first arrow,
//                   or Tab, with no focus yet, picks the control nearest the top left);
//   Tab, Shift+Tab  the next or previous control in reading order (top to bottom, left to right);
//   Enter, Space    the focused control is clicked as a tap would (a text field starts editing);
//   Escape          presses the topmost KeyboardBack button on screen.
// A control is on screen when it is active, interactable and a hit test at its centre lands on
// it (or on a child of it), or at the centre of its tinted graphic: a control under a modal
// panel's backdrop, or shrunk away by a hide, cannot take the focus. A focus that leaves the
// screen is dropped.
//
// Nothing reacts while a text field takes the keyboard (it was editing when the frame began), so
// the Return that ends an edit does not click anything. While the game takes the arrows (a
// person aiming with them), the arrows and Space are left to it; Tab, Enter and Escape still work.
// The event system calls Process once per frame after its pointer step; the UI draws the focus
// frame (FocusRect) over everything.
class KeyboardNavigator {
 public:
  explicit KeyboardNavigator(EventSystem& events);

  void Process(bool textWasActive);

  SceneObject* Focused() const { return focused_.Get(); }
  // Puts the focus on a control (null: none); it stays only while the control is on screen.
  void SetFocused(SceneObject* object) { focused_ = object; }
  // Whether the arrows (and Space) belong to the game rather than to the focus: set outright, or
  // asked of the query at the moment a key needs it (the game's answer may cost a raycast through
  // the UI, not worth paying every frame).
  bool ArrowsTaken() const { return arrowsTaken_ || (arrowsTakenQuery_ && arrowsTakenQuery_()); }
  void SetArrowsTaken(bool taken) { arrowsTaken_ = taken; }
  void SetArrowsTakenQuery(std::function<bool()> query) { arrowsTakenQuery_ = std::move(query); }
  // The focused control's screen rectangle; false when nothing has the focus.
  bool FocusRect(Rect& rect) const;

  // The controls on screen, in drawing order.
  std::vector<Selectable*> ControlsOnScreen() const;
  // Whether the object is on screen as above.
  bool OnScreen(const SceneObject& object) const;

 private:
  void Move(glm::vec2 direction, const std::vector<Selectable*>& controls);
  void Cycle(int step, const std::vector<Selectable*>& controls);
  // Clicks the control as a tap would; a text field starts editing.
  void Activate(SceneObject* control);
  void Back();

  EventSystem& events_;
  Ref<SceneObject> focused_;
  bool arrowsTaken_ = false;
  std::function<bool()> arrowsTakenQuery_;
};

}  // namespace engine
