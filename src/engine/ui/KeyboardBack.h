#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks a button that Escape presses: the "Ok" of a settings panel, the "No" of a question, the
// back button of a scene. When several are on screen, the one drawn last (on top) is pressed;
// one that something else covers is not on screen. See KeyboardNavigator.
class KeyboardBack : public Component {};

}  // namespace engine
