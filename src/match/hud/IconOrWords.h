#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace bocce {

// A small HUD control's icon and its words in the label's box: the icon at the box's start and
// the words after it while they fit there on one line at their size; otherwise (a long word in
// the player's language, a box too narrow) the icon alone in the middle of the box and the words
// not drawn, their box left whole. A label with no words (the pause button's) leaves the icon alone. Looked
// at every frame, so a change of language shows at once.
class IconOrWords : public engine::Component {
 public:
  static constexpr float kGap = 4.0f;

  // Set by HudIcons: the icon (`side` units square) and the label, whose box starts `start`
  // units from its anchors.
  engine::Ref<engine::Text> icon;
  engine::Ref<engine::Text> label;
  float side = 0.0f;
  float start = 0.0f;

  // Whether the last frame showed the words.
  bool ShowsWords() const { return words_; }

  // Places the two for the words the label holds now: every frame, when set up, and when the
  // control is shown or hidden (one shown only now and then, the reward button, is laid out for
  // the words it holds while hidden too).
  void Place();
  void OnEnable() override { Place(); }
  void OnDisable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  bool words_ = true;
};

}  // namespace bocce
