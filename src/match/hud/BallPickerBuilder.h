#pragma once

namespace engine {
class Button;
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class ListBalls;

// Builds the match's ball-set picker in code: the row template and the scrolling list that fills
// a panel of the HUD's drop-down.
//
// A row is as wide as the list (at least about 500 canvas units) and kRowHeight high, laid out
// for a phone in landscape at 1280x720: the 80x80 preview at the left; the set's name above the
// toss and lob bars; at the right a small table of the perk uses, columns "Focus", "Steady" and
// "Spin", rows toss and lob (backspin is for lobs only).
class BallPickerBuilder {
 public:
  static constexpr const char* kRowTemplate = "ItemBallLookAndFeelSimple";
  static constexpr const char* kListName = "ListBalls";
  static constexpr float kRowHeight = 96.0f;

  // Registers the row template (replacing an earlier one of the same name).
  static void RegisterRowTemplate(engine::Runtime& runtime);
  // A vertical scroll view filling `parent` whose content is the list; the rows are made when
  // the list starts. Registers the row template first if the runtime has none.
  static ListBalls& Build(engine::SceneObject& parent, engine::Button* buttonShowBalls);
};

}  // namespace bocce
