#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <utility>

#include "engine/input/Key.h"

namespace engine {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class InputEventType {
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  TouchDown,
  TouchMove,
  TouchUp,
  TouchCancel,
  Text,
  KeyDown,
  KeyUp,
  // The window lost the keyboard and pointer: touches are cancelled, buttons and keys released.
  FocusLost,
};

// One thing that happened to the input devices, as the platform layer (or a script) reports it.
// Positions are screen pixels with the origin at the bottom-left corner and y up.
struct InputEvent {
  InputEventType type = InputEventType::MouseMove;
  glm::vec2 position{0.0f};  // mouse and touch events
  glm::vec2 wheel{0.0f};     // MouseWheel: +y scrolls up / away from the user
  MouseButton button = MouseButton::Left;
  std::int64_t touchId = 0;  // the platform's id of a finger, any value
  Key key = Key::Unknown;
  bool repeat = false;  // KeyDown sent again while the key is held
  std::string text;     // Text: UTF-8

  static InputEvent MouseMove(glm::vec2 p) { return Make(InputEventType::MouseMove, p); }
  static InputEvent MouseDown(glm::vec2 p, MouseButton b = MouseButton::Left) {
    InputEvent e = Make(InputEventType::MouseDown, p);
    e.button = b;
    return e;
  }
  static InputEvent MouseUp(glm::vec2 p, MouseButton b = MouseButton::Left) {
    InputEvent e = Make(InputEventType::MouseUp, p);
    e.button = b;
    return e;
  }
  static InputEvent MouseWheel(glm::vec2 w) {
    InputEvent e = Make(InputEventType::MouseWheel);
    e.wheel = w;
    return e;
  }
  static InputEvent TouchDown(std::int64_t id, glm::vec2 p) {
    return Finger(InputEventType::TouchDown, id, p);
  }
  static InputEvent TouchMove(std::int64_t id, glm::vec2 p) {
    return Finger(InputEventType::TouchMove, id, p);
  }
  static InputEvent TouchUp(std::int64_t id, glm::vec2 p) { return Finger(InputEventType::TouchUp, id, p); }
  static InputEvent TouchCancel(std::int64_t id) {
    return Finger(InputEventType::TouchCancel, id, glm::vec2(0.0f));
  }
  static InputEvent TextTyped(std::string utf8) {
    InputEvent e = Make(InputEventType::Text);
    e.text = std::move(utf8);
    return e;
  }
  static InputEvent KeyDown(Key k, bool isRepeat = false) {
    InputEvent e = Make(InputEventType::KeyDown);
    e.key = k;
    e.repeat = isRepeat;
    return e;
  }
  static InputEvent KeyUp(Key k) {
    InputEvent e = Make(InputEventType::KeyUp);
    e.key = k;
    return e;
  }
  static InputEvent FocusLost() { return Make(InputEventType::FocusLost); }

 private:
  static InputEvent Make(InputEventType type, glm::vec2 p = glm::vec2(0.0f)) {
    InputEvent e;
    e.type = type;
    e.position = p;
    return e;
  }
  static InputEvent Finger(InputEventType type, std::int64_t id, glm::vec2 p) {
    InputEvent e = Make(type, p);
    e.touchId = id;
    return e;
  }
};

}  // namespace engine
