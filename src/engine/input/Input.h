#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"
#include "engine/core/System.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

// The state of the touch screen, mouse and keyboard for the current frame, built from queued
// events. Whoever owns the devices (the SDL window through SdlInputAdapter, or ScriptedInput)
// queues events with Enqueue; at the start of every frame, in the runtime's Input phase, Update
// applies them and the queries below answer for the rest of the frame.
//
// A frame never shows a press and its release together: when a queued event would undo a change
// the same frame already made (a button released in the frame it went down, a finger lifted in
// the frame it began, a key pressed twice), that event and everything queued after it wait for
// the next frame. Likewise a move right after a press waits, so the press is seen exactly where
// it happened. Events therefore keep their order, and a quick tap between two frames still
// shows one frame pressed and the next one released.
//
// With SimulateMouseWithTouches (on by default) the first finger also drives the mouse position
// and the left button, as phones do for code that only asks the mouse. Such a simulated mouse
// does not make MousePresent() true.
class Input : public System {
 public:
  explicit Input(Runtime& runtime);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void Enqueue(InputEvent event);
  std::size_t QueuedEventCount() const { return queue_.size(); }
  // Raised at the start of each frame's input step, before the queue is applied: scripted input
  // queues the events of the frame here.
  Signal<>& BeforeUpdate() { return beforeUpdate_; }
  // The frame's input step; the runtime's Input hook calls it.
  void Update();

  // Touches, in the order the fingers came down.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // The index-th current touch; asserts on a bad index.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return touches_; }

  // Mouse: position in screen pixels (origin bottom-left); buttons held, and pressed or released
  // this frame.
  glm::vec2 MousePosition() const { return mousePosition_; }
  bool MousePresent() const { return mousePresent_; }
  bool GetMouseButton(MouseButton button) const { return Button(button).held; }
  bool GetMouseButtonDown(MouseButton button) const { return Button(button).down; }
  bool GetMouseButtonUp(MouseButton button) const { return Button(button).up; }
  glm::vec2 MouseScrollDelta() const { return scrollDelta_; }
  bool SimulateMouseWithTouches() const { return simulateMouse_; }
  void SetSimulateMouseWithTouches(bool simulate) { simulateMouse_ = simulate; }

  // Keys held, and pressed or released this frame (auto-repeat is not a new press).
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool AnyKeyDown() const { return !keysDown_.empty(); }

  // The UTF-8 text typed this frame, and the frame's text and key-down events (repeats included)
  // in the order they came, for text fields that must apply "ab", Backspace, "c" in order.
  const std::string& InputString() const { return inputString_; }
  const std::vector<InputEvent>& KeyboardEvents() const { return keyboardEvents_; }

  // Whether a text field wants typed text. The window starts or stops the platform's text input
  // (and the on-screen keyboard on phones) when this changes.
  bool TextInputActive() const { return textInputActive_; }
  void SetTextInputActive(bool active);
  Signal<bool>& TextInputActiveChanged() { return textInputActiveChanged_; }

 private:
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct TouchRecord {
    std::int64_t platformId = 0;
    bool beganThisFrame = false;
    bool finishedThisFrame = false;
  };

  const ButtonState& Button(MouseButton button) const { return buttons_[static_cast<std::size_t>(button)]; }
  ButtonState& Button(MouseButton button) { return buttons_[static_cast<std::size_t>(button)]; }
  void BeginFrame();
  // Applies one event; false when it must wait for the next frame (see above).
  bool Apply(const InputEvent& event);
  int FindTouch(std::int64_t platformId) const;
  int LowestFreeFingerId() const;
  bool SetButton(MouseButton button, bool pressed);
  bool SetKey(Key key, bool pressed);
  void CancelEverything();

  Runtime& runtime_;
  Runtime::HookId hook_ = 0;
  std::deque<InputEvent> queue_;
  Signal<> beforeUpdate_;

  std::vector<Touch> touches_;
  std::vector<TouchRecord> touchRecords_;  // parallel to touches_
  std::int64_t primaryTouch_ = -1;         // platform id of the finger that drives the mouse
  bool hasPrimaryTouch_ = false;
  bool simulateMouse_ = true;

  glm::vec2 mousePosition_{0.0f};
  bool mousePresent_ = false;
  bool mousePressedThisFrame_ = false;  // any button went down this frame: later moves wait
  std::array<ButtonState, 3> buttons_{};
  glm::vec2 scrollDelta_{0.0f};

  struct KeyState {
    bool held = false;
    bool changedThisFrame = false;
  };
  std::map<Key, KeyState> keys_;
  std::vector<Key> keysDown_;
  std::vector<Key> keysUp_;
  std::string inputString_;
  std::vector<InputEvent> keyboardEvents_;

  bool textInputActive_ = false;
  Signal<bool> textInputActiveChanged_;
};

}  // namespace engine
