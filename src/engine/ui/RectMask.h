#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips what is drawn below this element to its rectangle, and lets the pointer hit those
// elements only inside it (the viewport of a scrolling list).
class RectMask : public Component {};

}  // namespace engine
