#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace bocce {

class BallCharacteristics;
class ItemBallLookAndFeelSimple;

// The list of the match's ball-set picker: when it starts it makes one row per set the local
// player may use, dearest first, from the row template, and scrolls itself to the row of the
// local side's current set. Choosing a row also clicks buttonShowBalls, which closes the
// drop-down the list sits in.
//
// The list's object needs a RectTransform whose top edge is its pivot, anchored to the top of
// the viewport (a scroll view's content): rows hang below it, row i at y = -(i + 1) h, and
// moving the list up by i h brings row i to the top of the view. The row template's rectangle
// gives the row height h; its pivot should be at its bottom edge.
class ListBalls : public engine::Component {
 public:
  // The name of a registered template whose root carries an ItemBallLookAndFeelSimple.
  std::string rowTemplate;
  engine::Ref<engine::Button> buttonShowBalls;

  // The rows made at the start, in list order.
  const std::vector<engine::Ref<ItemBallLookAndFeelSimple>>& Rows() const { return rows_; }

  void Start() override;

 private:
  ItemBallLookAndFeelSimple* CreateRow(const BallCharacteristics& set);
  void PlaceRows(float rowHeight);
  void ScrollToCurrentSet();
  void CloseDropDown();

  std::vector<engine::Ref<ItemBallLookAndFeelSimple>> rows_;
};

}  // namespace bocce
