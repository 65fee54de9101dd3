#pragma once

#include <string_view>

#include "engine/input/Key.h"

namespace engine {

// The selected element receives the frame's typed text and key presses, in the order they came.
class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  // Key presses, auto-repeat included.
  virtual void OnKeyPressed(Key key) = 0;
};

}  // namespace engine
