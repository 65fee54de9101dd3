#pragma once

#include "engine/core/System.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Where the renderer finds what the UI wants drawn: the UI toolkit's system derives from this,
// and the GL renderer draws its list over the cameras every frame. The list is read during the
// Render phase, after the UI has laid itself out for the frame; it may be built by that read, so
// a run whose renderer never reads it pays nothing for it.
class UiDrawSource : public System {
 public:
  virtual const UiDrawList& CurrentUiDrawList() const = 0;
};

}  // namespace engine
