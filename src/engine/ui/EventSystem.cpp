/*
 * Once per frame this turns pointer and key state into calls on handler components, found by
 * walking up from the object the raycast hit. Each pointer keeps a record in pointers_. A new
 * position first updates its hover chain, then press, drag and release work on the targets the
 * press stored there. Handlers are called through Execute, so one that fails with a standard
 * exception does not stop the frame. Keys come after the pointers and go to whatever is selected
 * by then; the navigator runs last.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerHoverHandler.h"
#include "engine/ui/PointerPressHandler.h"
#include "engine/ui/ScrollHandler.h"
#include "engine/ui/SelectHandler.h"
#include "engine/ui/TextInputHandler.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

template <class H>
bool HasHandler(const SceneObject& object) {
  for (Component* c : object.GetComponents<Component>()) {
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c))
      return true;
  }
  return false;
}

// The object itself or its nearest ancestor with an enabled handler of this kind.
template <class H>
SceneObject* FindHandler(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->Parent()) {
    // An object without such a handler is passed over, so a hit on a label inside a button
    // resolves to the button.
    if (o->IsAlive() && HasHandler<H>(*o))
      return o;
  }
  return nullptr;
}

// Calls f on every enabled handler of this kind on the object; a handler that throws is logged
// and the others still run.
template <class H, class F>
void Execute(SceneObject* object, F&& f) {
  if (!object || !object->IsAlive())
    return;
  const std::vector<Component*> components = object->GetComponents<Component>();
  for (Component* c : components) {
    // Asked again right before each call, because an earlier handler in this loop may have
    // destroyed or disabled a later component.
    if (!c->IsAlive() || !c->IsActiveAndEnabled())
      continue;
    if (H* handler = dynamic_cast<H*>(c)) {
      try {
        f(*handler);
      } catch (const std::exception& e) {
        Log::Error("UI event handler of '" + object->Name() + "' failed: " + e.what());
      }
    }
  }
}

bool Contains(const std::vector<SceneObject*>& list, const SceneObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime)
    : runtime_(runtime),
      input_(runtime.AddSystem<Input>(runtime)),
      ui_(runtime.AddSystem<UiSystem>(runtime)) {
  // Input's hook exists already (made by the line above, or earlier), so this one runs after it.
  hook_ = runtime_.AddHook(FramePhase::Input, [this] { Process(); });
  ui_.SetFocusFrameSource([this](Rect& rect) { return navigator_.FocusRect(rect); });
}

EventSystem::~EventSystem() {
  // Both callbacks capture this, so they are taken back here, while navigator_ still exists.
  ui_.SetFocusFrameSource(nullptr);
  runtime_.RemoveHook(hook_);
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
  return ui_.RaycastAll(screenPoint);
}

SceneObject* EventSystem::ElementAt(glm::vec2 screenPoint) const {
  const auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().object;
}

bool EventSystem::IsPointerOverUI() const {
  // While touches exist Process does not update the mouse's record, so pointer -1 would answer
  // with an older frame's state.
  if (input_.TouchCount() > 0)
    return IsPointerOverUI(input_.GetTouch(0).fingerId);
  return IsPointerOverUI(PointerEventData::kMousePointerId);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const PointerEventData* data = Pointer(pointerId);
  return data && data->pointerEnter;
}

// The result points into the map: other pointers may come and go, but it dangles once this
// pointer's own record is erased, as when its touch ends.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelected(SceneObject* object) {
  if (selecting_) {
    Log::Warning("A UI element tried to change the selection while the selection was changing; ignored.");
    return;
  }
  SceneObject* old = selected_.Get();
  if (old == object)
    return;
  // From here until the flag drops, a handler that calls SetSelected is refused. OnDeselect still
  // sees the old object as CurrentSelected, OnSelect already the new one. A null object simply
  // clears the selection.
  selecting_ = true;
  Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
  selected_ = object;
  Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

void EventSystem::Process() {
  if (!enabled_)
    return;
  if (input_.TouchCount() > 0) {
    const std::vector<Touch> touches = input_.Touches();
    for (const Touch& t : touches)
      ProcessTouch(t);
    // A finger that vanished without ending (the touch list was reset) is let go as cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
      const int id = it->first;
      // With records -1, 2 and 3 and only finger 3 touching, 2 is let go, 3 stays, and the mouse's
      // record is kept although it is no touch.
      const bool live =
          id == PointerEventData::kMousePointerId ||
          std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
      if (live) {
        ++it;
        continue;
      }
      // The record is erased last because the handlers called by both steps receive a reference to
      // it.
      Release(it->second, nullptr, true);
      ClearHover(it->second);
      it = pointers_.erase(it);
    }
  } else {
    for (auto it = pointers_.begin(); it != pointers_.end();) {
      if (it->first == PointerEventData::kMousePointerId) {
        ++it;
        continue;
      }
      Release(it->second, nullptr, true);
      ClearHover(it->second);
      it = pointers_.erase(it);
    }
    if (input_.MousePresent())
      ProcessMouse();
  }
  // A field that was editing when the frame began keeps this frame's keys, also the Return
  // that ends its editing.
  const bool textWasActive = input_.TextInputActive();
  // Runs after the pointers, so a press that changed the selection this frame already decides who
  // gets this frame's text.
  ProcessKeyboard();
  navigator_.Process(textWasActive);
}

void EventSystem::ProcessMouse() {
  PointerEventData& data = pointers_[PointerEventData::kMousePointerId];
  data.pointerId = PointerEventData::kMousePointerId;
  data.button = MouseButton::Left;
  const glm::vec2 position = input_.MousePosition();
  // Must be taken before position is overwritten: moving from (100, 50) to (104, 50) gives (4, 0).
  data.delta = position - data.position;
  data.position = position;
  SceneObject* hit = ElementAt(position);
  UpdateHover(data, hit);

  if (input_.GetMouseButtonDown(MouseButton::Left)) {
    Press(data, hit);
  } else if (data.pressed) {
    // Dragging comes before the release, so movement in the frame the button comes up still counts
    // and may even start a drag. The release then raycasts afresh, since drag handlers may have
    // moved the layout.
    Drag(data);
    if (!input_.GetMouseButton(MouseButton::Left))
      Release(data, ElementAt(data.position), false);
  }

  const glm::vec2 scroll = input_.MouseScrollDelta();
  if (scroll != glm::vec2(0.0f)) {
    // Set only for the duration of the call, so that later events of this pointer do not carry an
    // old scroll amount.
    data.scrollDelta = scroll;
    Execute<ScrollHandler>(FindHandler<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(data); });
    data.scrollDelta = glm::vec2(0.0f);
  }
}

void EventSystem::ProcessTouch(const Touch& touch) {
  PointerEventData& data = pointers_[touch.fingerId];
  if (touch.phase == TouchPhase::Began) {
    // A new touch starts from a blank record, whatever an earlier one with the same id left, and
    // with its own position, so its first delta is zero.
    data = PointerEventData{};
    data.position = touch.position;
  }
  data.pointerId = touch.fingerId;
  data.button = MouseButton::Left;
  data.delta = touch.position - data.position;
  data.position = touch.position;

  // No raycast is needed here: without a hit the release sends the up event but no click.
  if (touch.phase == TouchPhase::Canceled) {
    Release(data, nullptr, true);
    ClearHover(data);
    pointers_.erase(touch.fingerId);
    return;
  }
  SceneObject* hit = ElementAt(touch.position);
  UpdateHover(data, hit);
  switch (touch.phase) {
    case TouchPhase::Began:
      Press(data, hit);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      Drag(data);
      break;
    case TouchPhase::Ended:
      Drag(data);
      Release(data, ElementAt(touch.position), false);
      ClearHover(data);
      // data refers to the erased entry, so nothing may use it after this.
      pointers_.erase(touch.fingerId);
      break;
    case TouchPhase::Canceled:
      break;
  }
}

void EventSystem::ProcessKeyboard() {
  for (const InputEvent& e : input_.KeyboardEvents()) {
    // Looked up per event: a Return may end the editing, and what follows goes elsewhere.
    SceneObject* target = CurrentSelected();
    // With nothing selected no handler runs that could select something, so the remaining events
    // have no receiver either.
    if (!target)
      return;
    Execute<TextInputHandler>(target, [&](TextInputHandler& h) {
      if (e.type == InputEventType::Text) {
        h.OnTextInput(e.text);
      } else {
        h.OnKeyPressed(e.key);
      }
    });
  }
}

// Compares the old and new ancestor chains. Moving from button A to button B in the same panel
// sends exit to A and enter to B, while the panel and its ancestors, present in both chains, hear
// nothing.
void EventSystem::UpdateHover(PointerEventData& data, SceneObject* hit) {
  std::vector<SceneObject*> chain;
  for (SceneObject* o = hit; o; o = o->Parent())
    chain.push_back(o);
  std::vector<SceneObject*> old;
  for (const auto& ref : data.hovered) {
    if (SceneObject* o = ref.Get())
      old.push_back(o);
  }
  for (SceneObject* o : old) {
    if (!Contains(chain, o))
      Execute<PointerHoverHandler>(o, [&](PointerHoverHandler& h) { h.OnPointerExit(data); });
  }
  data.pointerEnter = hit;
  data.hovered.clear();
  // Walks the chain backwards so that parents are entered before their children; exits above run
  // from the child outward.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!Contains(old, *it))
      Execute<PointerHoverHandler>(*it, [&](PointerHoverHandler& h) { h.OnPointerEnter(data); });
  }
  for (SceneObject* o : chain)
    data.hovered.emplace_back(o);
}

void EventSystem::ClearHover(PointerEventData& data) {
  // Works on a copy and empties the record first, so the exit handlers already see a pointer that
  // is over nothing.
  const auto hovered = data.hovered;
  data.hovered.clear();
  data.pointerEnter = nullptr;
  for (const auto& ref : hovered) {
    Execute<PointerHoverHandler>(ref.Get(), [&](PointerHoverHandler& h) { h.OnPointerExit(data); });
  }
}

void EventSystem::Press(PointerEventData& data, SceneObject* hit) {
  data.pressed = true;
  data.eligibleForClick = true;
  data.dragging = false;
  // Reset for each press; a drag handler can turn it off in OnInitializePotentialDrag below to
  // start dragging with the first movement.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.delta = glm::vec2(0.0f);

  // Done before OnPointerDown, so an element that selects itself when pressed is not deselected
  // again by the same press.
  if (FindHandler<SelectHandler>(hit) != CurrentSelected())
    SetSelected(nullptr);

  SceneObject* pressed = FindHandler<PointerPressHandler>(hit);
  if (pressed) {
    Execute<PointerPressHandler>(pressed, [&](PointerPressHandler& h) { h.OnPointerDown(data); });
  } else {
    pressed = FindHandler<PointerClickHandler>(hit);
  }
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  data.pointerDrag = FindHandler<DragHandler>(hit);
  Execute<DragHandler>(data.pointerDrag.Get(), [&](DragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
  // A pointer held still sends no drag events, even in the middle of a drag.
  if (!data.pressed || !data.pointerDrag || data.delta == glm::vec2(0.0f))
    return;
  // The distance is measured from the press, not from the last frame. With the default of 10, a
  // press at (100, 100) becomes a drag at (106, 108), exactly 10 pixels away.
  if (!data.dragging &&
      (!data.useDragThreshold || glm::length(data.position - data.pressPosition) >= dragThreshold_)) {
    data.dragging = true;
    Execute<DragHandler>(data.pointerDrag.Get(), [&](DragHandler& h) { h.OnBeginDrag(data); });
    // Dragging a list by one of its buttons ends the button's press here. When the pressed and
    // dragged object are the same, it keeps the press and can still be clicked.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
      Execute<PointerPressHandler>(data.pointerPress.Get(),
                                   [&](PointerPressHandler& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
    }
  }
  if (data.dragging)
    Execute<DragHandler>(data.pointerDrag.Get(), [&](DragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, SceneObject* hit, bool cancelled) {
  if (!data.pressed)
    return;
  SceneObject* pressed = data.pointerPress.Get();
  Execute<PointerPressHandler>(pressed, [&](PointerPressHandler& h) { h.OnPointerUp(data); });
  // Compares handlers, not hit objects: pressing a button's label and releasing over its icon is
  // still a click on the button.
  if (!cancelled && pressed && data.eligibleForClick && FindHandler<PointerClickHandler>(hit) == pressed) {
    Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging)
    Execute<DragHandler>(data.pointerDrag.Get(), [&](DragHandler& h) { h.OnEndDrag(data); });
  // Cleared only after the last handler, so up, click and end-drag can still read the press and
  // drag state.
  data.pressed = false;
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
}

}  // namespace engine
