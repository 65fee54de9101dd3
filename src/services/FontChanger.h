#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace bocce {

// Gives every UI Text in its object and below it, inactive ones included, the game's font (the
// resource "Fonts/Gohan"). The change happens at the end of the frame in which the component
// starts, after that frame is drawn, so the texts show their scene font for one frame.
class FontChanger : public engine::Component {
 public:
  static constexpr const char* kFontResource = "Fonts/Gohan";

  void Start() override;
  engine::Routine ChangeFont();
};

}  // namespace bocce
