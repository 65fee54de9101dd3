/*
 * Fills the picker in one pass when the list starts: rows are created from the sets, the list is
 * sized to hold them, the rows are stacked, and the list is moved to the current set. The order
 * matters, because the scroll step reads back the positions that the stacking step wrote. Each row
 * handles its own selection; the list only adds a second click handler that closes the drop-down.
 */
#include "match/hud/ListBalls.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "economy/BallCharacteristics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"

namespace bocce {
namespace {

engine::RectTransform* RectOf(const ItemBallLookAndFeelSimple& row) {
  return row.Owner().GetComponent<engine::RectTransform>();
}

}  // namespace

void ListBalls::Start() {
  rows_.clear();
  for (const BallCharacteristics* set : BallCharacteristics::GetList(true, true)) {
    if (ItemBallLookAndFeelSimple* row = CreateRow(*set))
      rows_.emplace_back(row);
  }
  // The first row's height stands for all of them; with no rows the height is 0 and the list
  // collapses to nothing.
  const engine::RectTransform* first = rows_.empty() ? nullptr : RectOf(*rows_.front());
  const float rowHeight = first ? first->Size().y : 0.0f;
  engine::RectTransform::Ensure(Owner()).SetSizeDelta({0.0f, rowHeight * static_cast<float>(rows_.size())});
  PlaceRows(rowHeight);
  ScrollToCurrentSet();
}

ItemBallLookAndFeelSimple* ListBalls::CreateRow(const BallCharacteristics& set) {
  engine::SceneObject* object = World().Instantiate(rowTemplate, &Owner());
  if (!object)
    return nullptr;
  auto* row = object->GetComponent<ItemBallLookAndFeelSimple>();
  if (!row || !object->GetComponent<engine::RectTransform>()) {
    engine::Log::Warning("Row template '" + rowTemplate + "' makes no ball-set row; it is left out.");
    World().Destroy(*object);
    return nullptr;
  }
  // Must come before the row starts: a row that starts without a set only logs a warning and never
  // connects its click.
  row->SetCharacteristics(&set);
  if (auto* button = object->GetComponent<engine::Button>()) {
    // Weak: the row's button may be left alive after the list has gone.
    button->OnClick().Connect(this, &ListBalls::CloseDropDown);
  }
  return row;
}

void ListBalls::PlaceRows(float rowHeight) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const float y = -static_cast<float>(i + 1) * rowHeight;
    RectOf(*rows_[i])->SetAnchoredPosition3D({0.0f, y, 0.0f});
  }
}

void ListBalls::ScrollToCurrentSet() {
  const BallCharacteristics* current = ItemBallLookAndFeelSimple::LocalSidesSet();
  if (!current)
    return;
  for (const auto& row : rows_) {
    const BallCharacteristics* set = row->Characteristics();
    if (!set || set->Id() != current->Id())
      continue;
    const engine::RectTransform& rowRect = *RectOf(*row);
    engine::RectTransform& list = engine::RectTransform::Ensure(Owner());
    const glm::vec3 position = list.AnchoredPosition3D();
    // With h = 80, row 2 lies at y = -240, so the list moves to 240 - 80 = 160, which is two rows
    // up.
    list.SetAnchoredPosition3D({position.x, -rowRect.AnchoredPosition3D().y - rowRect.Size().y, position.z});
    return;
  }
}

void ListBalls::CloseDropDown() {
  if (buttonShowBalls)
    buttonShowBalls->Click();
}

}  // namespace bocce
