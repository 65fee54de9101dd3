/*
 * Once per frame Process drops a focus that has left the screen, then turns key presses into a
 * focus move, a click or a back press. ControlsOnScreen walks the root canvases and keeps the
 * controls that pass a hit test; Cycle and Move choose the next focus from that list, and Back
 * chooses a button from it. Activate does the clicking for both the focused control and the back
 * button. The list's drawing order has to survive, since Back takes its last match as the topmost.
 */
#include "engine/ui/KeyboardNavigator.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPlacement.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Depth first, parents before children, skipping inactive branches whole. The break takes one
// usable control per object, so an object with two of them is not visited twice by Tab.
void CollectControls(const SceneObject& object, std::vector<Selectable*>& out) {
  if (!object.ActiveInHierarchy())
    return;
  for (Selectable* s : object.GetComponents<Selectable>()) {
    if (s->IsActiveAndEnabled() && s->IsInteractable()) {
      out.push_back(s);
      break;
    }
  }
  for (const SceneObject* child : object.Children())
    CollectControls(*child, out);
}

glm::vec2 CentreOf(const SceneObject& object) {
  return UiPlacement::Of(object).ScreenRect().Center();
}

// Climbs from the hit towards the root, so a hit on a button's label counts as the button. A null
// hit gives false.
bool IsSelfOrBelow(const SceneObject* hit, const SceneObject& object) {
  for (const SceneObject* o = hit; o; o = o->Parent()) {
    if (o == &object)
      return true;
  }
  return false;
}

// Reading order: rows from the top of the screen (y grows upward), then left to right. Controls
// whose centres are within a few pixels of height count as one row.
bool ReadsBefore(glm::vec2 a, glm::vec2 b) {
  // Centres at heights 300 and 305 are one row and go by x; at 300 and 309 the higher one comes
  // first.
  constexpr float kRowTolerance = 8.0f;
  if (std::fabs(a.y - b.y) > kRowTolerance)
    return a.y > b.y;
  return a.x < b.x;
}

}  // namespace

KeyboardNavigator::KeyboardNavigator(EventSystem& events) : events_(events) {}

bool KeyboardNavigator::OnScreen(const SceneObject& object) const {
  if (!object.ActiveInHierarchy())
    return false;
  const Rect rect = UiPlacement::Of(object).ScreenRect();
  // Written as a negated comparison so that a NaN size is refused along with a collapsed one.
  if (!(rect.width >= 1.0f) || !(rect.height >= 1.0f))
    return false;
  if (IsSelfOrBelow(events_.ElementAt(rect.Center()), object))
    return true;
  // A control whose middle is a gap (a toggle's box beside its label) is on screen where its
  // tinted graphic is.
  const Selectable* control = object.GetComponent<Selectable>();
  const Graphic* graphic = control ? control->TargetGraphic() : nullptr;
  // A graphic on the object itself would only repeat the test that has just failed.
  if (!graphic || &graphic->Owner() == &object)
    return false;
  return IsSelfOrBelow(events_.ElementAt(UiPlacement::Of(graphic->Owner()).ScreenRect().Center()), object);
}

std::vector<Selectable*> KeyboardNavigator::ControlsOnScreen() const {
  std::vector<Selectable*> all;
  for (const Canvas* canvas : events_.Ui().RootCanvases())
    CollectControls(canvas->Owner(), all);
  std::vector<Selectable*> shown;
  // Each control costs at least one hit test once its size passes, so Process builds this list
  // only when a key calls for it.
  for (Selectable* s : all) {
    if (OnScreen(s->Owner()))
      shown.push_back(s);
  }
  return shown;
}

bool KeyboardNavigator::FocusRect(Rect& rect) const {
  const SceneObject* focused = focused_.Get();
  // On false the caller's rectangle is left untouched.
  if (!focused || !focused->ActiveInHierarchy())
    return false;
  rect = UiPlacement::Of(*focused).ScreenRect();
  return true;
}

void KeyboardNavigator::Process(bool textWasActive) {
  const Input& input = events_.GetInput();
  // Comes before the text check, so a focus that vanished is dropped even while a field is being
  // edited.
  if (SceneObject* focused = focused_.Get(); focused && !OnScreen(*focused))
    focused_ = nullptr;
  // The first flag covers an edit that ended earlier in this frame, whose Return must not click;
  // the second covers a field that is taking text now.
  if (textWasActive || input.TextInputActive())
    return;
  const bool shift = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
  const bool tab = input.GetKeyDown(Key::Tab);
  // ArrowsTaken stands last so that its query runs only when an arrow is really down; Space below
  // is tested the same way.
  const bool arrows = (input.GetKeyDown(Key::Left) || input.GetKeyDown(Key::Right) ||
                       input.GetKeyDown(Key::Up) || input.GetKeyDown(Key::Down)) &&
                      !ArrowsTaken();
  if (tab || arrows) {
    const std::vector<Selectable*> controls = ControlsOnScreen();
    if (tab) {
      Cycle(shift ? -1 : 1, controls);
    } else {
      // Two neighbouring arrows add up to a diagonal, while opposite ones cancel to zero, which
      // Move ignores once something has the focus.
      glm::vec2 direction(0.0f);
      if (input.GetKeyDown(Key::Left))
        direction.x -= 1.0f;
      if (input.GetKeyDown(Key::Right))
        direction.x += 1.0f;
      if (input.GetKeyDown(Key::Up))
        direction.y += 1.0f;
      if (input.GetKeyDown(Key::Down))
        direction.y -= 1.0f;
      Move(direction, controls);
    }
  }
  const bool activate = input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::KeypadEnter) ||
                        (input.GetKeyDown(Key::Space) && !ArrowsTaken());
  // Runs after the move, so Enter pressed in the same frame as an arrow clicks the newly focused
  // control.
  if (activate)
    Activate(focused_.Get());
  if (input.GetKeyDown(Key::Escape))
    Back();
}

void KeyboardNavigator::Cycle(int step, const std::vector<Selectable*>& controls) {
  if (controls.empty())
    return;
  // Sorts a copy, leaving the caller's list in drawing order.
  std::vector<Selectable*> ordered = controls;
  std::stable_sort(ordered.begin(), ordered.end(), [](const Selectable* a, const Selectable* b) {
    return ReadsBefore(CentreOf(a->Owner()), CentreOf(b->Owner()));
  });
  const SceneObject* focused = focused_.Get();
  // Stays -1 when nothing has the focus or the focused object is not among the controls.
  int index = -1;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (&ordered[i]->Owner() == focused)
      index = static_cast<int>(i);
  }
  const int count = static_cast<int>(ordered.size());
  // Without a focus, Tab starts at the first control and Shift+Tab at the last. Adding count
  // before the second remainder is needed because C++ keeps the sign: from index 0 of 5 with step
  // -1, (-1 + 5) % 5 gives 4.
  const int next = index < 0 ? (step > 0 ? 0 : count - 1) : ((index + step) % count + count) % count;
  focused_ = &ordered[static_cast<std::size_t>(next)]->Owner();
}

// Ahead in the direction: first the controls in line with the focus (their rectangle spans the
// focus's centre across the direction, as a button in the same row does for Right), nearest
// first; when there is none, the nearest control whose centre lies within 60 degrees either side,
// a sideways offset counting double, so the control straight ahead wins over a nearer one off the
// line.
void KeyboardNavigator::Move(glm::vec2 direction, const std::vector<Selectable*>& controls) {
  const SceneObject* focused = focused_.Get();
  if (!focused) {
    Cycle(1, controls);
    return;
  }
  if (direction == glm::vec2(0.0f))
    return;
  // With unit length, the ahead and side distances below are in pixels for a diagonal too.
  direction = direction / std::sqrt(direction.x * direction.x + direction.y * direction.y);
  const glm::vec2 from = CentreOf(*focused);
  // An exact diagonal is not horizontal, so it is tested against the rectangle's width.
  const bool horizontal = std::fabs(direction.x) > std::fabs(direction.y);
  SceneObject* inLine = nullptr;
  float inLineAhead = std::numeric_limits<float>::max();
  SceneObject* inCone = nullptr;
  float inConeCost = std::numeric_limits<float>::max();
  for (Selectable* s : controls) {
    SceneObject& candidate = s->Owner();
    if (&candidate == focused)
      continue;
    const Rect rect = UiPlacement::Of(candidate).ScreenRect();
    const glm::vec2 d = rect.Center() - from;
    const float ahead = d.x * direction.x + d.y * direction.y;
    // Drops controls behind the focus and those exactly level with it.
    if (ahead <= 0.0f)
      continue;
    // Moving right from a centre at y 100, a rectangle from y 90 to 120 is in line, however far
    // its own centre is from 100.
    const bool spans = horizontal ? (from.y >= rect.y && from.y <= rect.y + rect.height)
                                  : (from.x >= rect.x && from.x <= rect.x + rect.width);
    if (spans && ahead < inLineAhead) {
      inLineAhead = ahead;
      inLine = &candidate;
    }
    const float side = std::fabs(d.x * direction.y - d.y * direction.x);
    // The factor is the tangent of 60 degrees: 50 pixels ahead allows up to about 86 to the side.
    if (side > ahead * 1.7320508f)
      continue;
    // A control 100 straight ahead costs 100, while one 60 ahead and 40 aside costs 140 and loses,
    // though it is nearer.
    const float cost = ahead + 2.0f * side;
    if (cost < inConeCost) {
      inConeCost = cost;
      inCone = &candidate;
    }
  }
  // A control in line wins whatever the cone's best costs; with neither, the focus stays where it
  // is.
  if (SceneObject* best = inLine ? inLine : inCone)
    focused_ = best;
}

void KeyboardNavigator::Activate(SceneObject* focused) {
  if (!focused)
    return;
  if (InputField* field = focused->GetComponent<InputField>()) {
    // A field stays selected after Return or Escape, so it is activated directly; otherwise
    // selecting it reaches OnSelect, which starts the edit.
    if (field->HasSelection()) {
      field->ActivateInputField();
    } else {
      field->Select();
    }
    return;
  }
  PointerEventData data;
  data.position = CentreOf(*focused);
  data.pressPosition = data.position;
  data.pointerEnter = focused;
  data.pointerPress = focused;
  // The list is taken before any handler runs, and a click may destroy or disable a later
  // component, hence the check on each one.
  const std::vector<Component*> components = focused->GetComponents<Component>();
  for (Component* c : components) {
    if (!c->IsAlive() || !c->IsActiveAndEnabled())
      continue;
    if (auto* handler = dynamic_cast<PointerClickHandler*>(c))
      handler->OnPointerClick(data);
  }
}

void KeyboardNavigator::Back() {
  // Later entries are drawn on top, so the last match replaces earlier ones. With no match,
  // Activate gets null and does nothing.
  SceneObject* top = nullptr;
  for (Selectable* s : ControlsOnScreen()) {
    if (s->Owner().GetComponent<KeyboardBack>())
      top = &s->Owner();
  }
  Activate(top);
}

}  // namespace engine
