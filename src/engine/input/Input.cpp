/*
 * Turns a queue of device events into the touch, mouse and key state of one frame. Update wipes
 * the one-frame flags, raises the before-update signal, then applies events from the front of the
 * queue until one has to wait. The bool from Apply decides this: true consumes the event, false
 * keeps it and everything behind it for the next frame. An event that is refused must therefore
 * leave the state untouched, since it will be applied again. touches_ and touchRecords_ share
 * their indices and have to grow and shrink together.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

namespace engine {

Input::Input(Runtime& runtime) : runtime_(runtime) {
  // The hook holds a bare this, so the destructor has to remove it; a hook left behind would call
  // into a destroyed object.
  hook_ = runtime_.AddHook(FramePhase::Input, [this] { Update(); });
}

Input::~Input() {
  runtime_.RemoveHook(hook_);
}

void Input::Enqueue(InputEvent event) {
  queue_.push_back(std::move(event));
}

void Input::Update() {
  // Clearing has to come first: after the loop it would erase the very down and up flags this
  // frame is meant to show.
  BeginFrame();
  beforeUpdate_.Emit();
  // Apply works on a reference into the queue, so the event is popped only once Apply has accepted
  // it.
  while (!queue_.empty() && Apply(queue_.front()))
    queue_.pop_front();
}

const Touch& Input::GetTouch(int index) const {
  assert(index >= 0 && index < TouchCount() && "Input::GetTouch: no touch with this index this frame");
  // The result is a reference, so the fallback for a bad index needs static storage. It is what
  // callers get where asserts are compiled out.
  static const Touch none{};
  if (index < 0 || index >= TouchCount())
    return none;
  return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKey(Key key) const {
  // Uses find, not operator[], so asking about a key that was never pressed adds no entry.
  auto it = keys_.find(key);
  return it != keys_.end() && it->second.held;
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool Input::GetKeyUp(Key key) const {
  return std::find(keysUp_.begin(), keysUp_.end(), key) != keysUp_.end();
}

void Input::SetTextInputActive(bool active) {
  if (textInputActive_ == active)
    return;
  // Stored before the signal, so a listener that asks TextInputActive() sees the new value.
  textInputActive_ = active;
  textInputActiveChanged_.Emit(active);
}

void Input::BeginFrame() {
  // Touches that ended or were cancelled last frame are gone now.
  for (std::size_t i = touches_.size(); i-- > 0;) {
    // The loop runs backwards, so erasing entry i does not shift the entries still to be visited.
    if (touchRecords_[i].finishedThisFrame) {
      touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
      touchRecords_.erase(touchRecords_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    // Without this reset a finger that stopped moving would go on reporting Moved and its old
    // delta.
    touches_[i].phase = TouchPhase::Stationary;
    touches_[i].deltaPosition = glm::vec2(0.0f);
    touchRecords_[i].beganThisFrame = false;
  }
  for (auto& b : buttons_) {
    b.down = false;
    b.up = false;
  }
  mousePressedThisFrame_ = false;
  scrollDelta_ = glm::vec2(0.0f);
  for (auto& [key, state] : keys_)
    state.changedThisFrame = false;
  keysDown_.clear();
  keysUp_.clear();
  inputString_.clear();
  keyboardEvents_.clear();
}

int Input::FindTouch(std::int64_t platformId) const {
  for (std::size_t i = 0; i < touchRecords_.size(); ++i) {
    if (touchRecords_[i].platformId == platformId)
      return static_cast<int>(i);
  }
  return -1;
}

// With ids 0 and 2 in use this gives 1. A touch that has ended stays in touches_ until the next
// BeginFrame, so its id is not reused before then.
int Input::LowestFreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool used =
        std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
    if (!used)
      return id;
  }
}

// False means the button already changed this frame and the caller has to retry on a later one.
bool Input::SetButton(MouseButton button, bool pressed) {
  ButtonState& b = Button(button);
  if (b.down || b.up)
    return false;
  if (b.held == pressed)
    return true;  // a lost release or a doubled press: nothing changes
  b.held = pressed;
  (pressed ? b.down : b.up) = true;
  if (pressed)
    mousePressedThisFrame_ = true;
  return true;
}

bool Input::SetKey(Key key, bool pressed) {
  KeyState& k = keys_[key];
  if (k.changedThisFrame)
    return false;
  if (k.held == pressed)
    return true;
  k.held = pressed;
  k.changedThisFrame = true;
  (pressed ? keysDown_ : keysUp_).push_back(key);
  return true;
}

bool Input::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::MouseMove:
      if (mousePressedThisFrame_)
        return false;
      mousePosition_ = e.position;
      mousePresent_ = true;
      return true;

    case InputEventType::MouseDown:
    case InputEventType::MouseUp: {
      const ButtonState& b = Button(e.button);
      // SetButton would refuse this too, but only after the mouse position had been overwritten by
      // an event that is still waiting.
      if (b.down || b.up)
        return false;
      // Covers the other buttons as well: if left goes down while right is held, the release of
      // right waits, or its position would replace that of the press.
      if (e.type == InputEventType::MouseUp && mousePressedThisFrame_)
        return false;
      mousePosition_ = e.position;
      mousePresent_ = true;
      return SetButton(e.button, e.type == InputEventType::MouseDown);
    }

    case InputEventType::MouseWheel:
      scrollDelta_ += e.wheel;
      return true;

    case InputEventType::TouchDown: {
      const int index = FindTouch(e.touchId);
      // A known id that finished this frame waits until BeginFrame has dropped the old touch; one
      // that is still down is a duplicate and is consumed without effect.
      if (index >= 0)
        return !touchRecords_[static_cast<std::size_t>(index)].finishedThisFrame;
      const bool becomesPrimary = simulateMouse_ && !hasPrimaryTouch_;
      if (becomesPrimary) {
        const ButtonState& left = Button(MouseButton::Left);
        // Checked before the touch is added, since a retry would add it twice. Past this point
        // SetButton cannot refuse, so its result is ignored below.
        if (left.down || left.up)
          return false;
      }
      Touch touch;
      touch.fingerId = LowestFreeFingerId();
      touch.position = e.position;
      touch.startPosition = e.position;
      touch.phase = TouchPhase::Began;
      touches_.push_back(touch);
      touchRecords_.push_back(TouchRecord{e.touchId, true, false});
      if (becomesPrimary) {
        hasPrimaryTouch_ = true;
        primaryTouch_ = e.touchId;
        mousePosition_ = e.position;
        SetButton(MouseButton::Left, true);
      }
      return true;
    }

    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
    case InputEventType::TouchCancel: {
      const int index = FindTouch(e.touchId);
      if (index < 0)
        return true;  // a finger we never saw come down
      Touch& touch = touches_[static_cast<std::size_t>(index)];
      TouchRecord& record = touchRecords_[static_cast<std::size_t>(index)];
      if (record.finishedThisFrame)
        return true;
      if (record.beganThisFrame)
        return false;
      const bool primary = hasPrimaryTouch_ && primaryTouch_ == e.touchId;
      const bool ends = e.type != InputEventType::TouchMove;
      // Lifting this finger also releases the left button, which SetButton refuses in the frame
      // the button went down. Going on would leave the button held with no finger to release it.
      if (primary && ends && Button(MouseButton::Left).down)
        return false;
      // A cancel carries no usable position, so the last known one stays.
      if (e.type != InputEventType::TouchCancel) {
        // Deltas add up over the frame: moves from 10 to 14 and then to 20 give 4 + 6 = 10.
        touch.deltaPosition += e.position - touch.position;
        touch.position = e.position;
        if (primary)
          mousePosition_ = e.position;
      }
      if (!ends) {
        touch.phase = TouchPhase::Moved;
        return true;
      }
      touch.phase = e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      record.finishedThisFrame = true;
      if (primary) {
        hasPrimaryTouch_ = false;
        SetButton(MouseButton::Left, false);
      }
      return true;
    }

    case InputEventType::Text:
      inputString_ += e.text;
      keyboardEvents_.push_back(e);
      return true;

    case InputEventType::KeyDown:
      // A repeat for a key that is not held falls through and counts as a fresh press.
      if (e.repeat && GetKey(e.key)) {
        keyboardEvents_.push_back(e);
        return true;
      }
      if (!SetKey(e.key, true))
        return false;
      // Recorded only after SetKey has accepted the event; recorded earlier, a waiting event would
      // be listed again on the next frame.
      keyboardEvents_.push_back(e);
      return true;

    case InputEventType::KeyUp:
      return SetKey(e.key, false);

    case InputEventType::FocusLost: {
      const bool changedThisFrame = std::any_of(touchRecords_.begin(), touchRecords_.end(),
                                                [](const TouchRecord& r) { return r.beganThisFrame; }) ||
                                    std::any_of(buttons_.begin(), buttons_.end(),
                                                [](const ButtonState& b) { return b.down || b.up; }) ||
                                    !keysDown_.empty() || !keysUp_.empty();
      // CancelEverything ignores refusals from SetButton and SetKey, so a button pressed this very
      // frame would stay held. Waiting one frame makes each release succeed.
      if (changedThisFrame)
        return false;
      CancelEverything();
      return true;
    }
  }
  return true;
}

void Input::CancelEverything() {
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    // A touch that already ended this frame keeps its Ended phase.
    if (touchRecords_[i].finishedThisFrame)
      continue;
    touches_[i].phase = TouchPhase::Canceled;
    touchRecords_[i].finishedThisFrame = true;
  }
  hasPrimaryTouch_ = false;
  for (std::size_t b = 0; b < buttons_.size(); ++b)
    SetButton(static_cast<MouseButton>(b), false);
  for (auto& [key, state] : keys_) {
    if (state.held)
      SetKey(key, false);
  }
}

}  // namespace engine
