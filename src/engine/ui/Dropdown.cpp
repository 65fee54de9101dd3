/*
 * Keeps a chosen index within a list of options and builds the pop-up list from scratch on each
 * opening. Changes of the index go through Set, which clamps it, updates the caption and, if
 * asked, raises the signal. Show creates a separate canvas and keeps a reference to it in list_,
 * which also serves as the open state; Hide destroys that canvas.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTheme.h"

namespace engine {

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  // With index 4 and three new options this moves to 2 and raises the signal. When the index stays
  // the same, Set returns early, so the caption needs its own refresh for the new text.
  Set(value_, true);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts)
    options_.push_back(OptionData{t, {}});
  // The index is untouched, but if the list was empty the caption now gets the text of option 0.
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  Set(0, true);
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
  Set(value, false);
}

void Dropdown::Set(int value, bool notify) {
  // An empty list also gives 0, so the clamp range is never reversed.
  const int last = std::max(0, static_cast<int>(options_.size()) - 1);
  value = std::clamp(value, 0, last);
  if (value == value_)
    return;
  // Stored before the signal is raised, so listeners that read Value or the caption text find the
  // new choice.
  value_ = value;
  RefreshShownValue();
  if (notify)
    onValueChanged_.Emit(value_);
}

void Dropdown::SetCaptionText(Text* text) {
  captionText_ = text;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText_.Get()) {
    caption->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text);
  }
}

std::string Dropdown::ItemName(int index, const std::string& text) {
  return "Item " + std::to_string(index) + ": " + text;
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable())
    return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable() || options_.empty())
    return;
  const RectTransform* own = Owner().GetComponent<RectTransform>();
  const Canvas* canvas = own ? own->RootCanvas() : nullptr;
  if (!canvas) {
    Log::Warning("Dropdown '" + Owner().Name() + "' is not on a canvas; its list cannot open.");
    return;
  }
  Runtime& runtime = World();
  Canvas& listCanvas = UiBuilder::CreateCanvas(runtime, "Dropdown List", canvas->ReferenceResolution(),
                                               canvas->MatchWidthOrHeight(), canvas->SortOrder() + 1);
  // The list canvas takes over the scale settings of the dropdown's canvas, so that its units have
  // the same size.
  listCanvas.SetUiScaleMode(canvas->UiScaleMode());
  listCanvas.SetScaleFactor(canvas->ScaleFactor());
  SceneObject& root = listCanvas.Owner();
  list_ = &root;

  Button& blocker = UiBuilder::CreateButton(root, "Blocker", UiBuilder::Box::Fill(), "");
  // The colour must be set first, as the graphic is reached through the button's target, which the
  // next line clears.
  blocker.TargetGraphic()->SetColor(Color::Clear());
  blocker.SetTargetGraphic(nullptr);
  blocker.SetSelectOnPress(false);
  blocker.OnClick().Connect(this, &Dropdown::Hide);

  // The list lines up with the dropdown, in the list canvas's units.
  const float scale = listCanvas.ComputedScaleFactor();
  const Rect r = own->ScreenRect();
  const glm::vec2 corner(r.x / scale, r.y / scale);
  const float width = r.width / scale;
  const float itemHeight = std::max(1.0f, r.height / scale);
  const int count = static_cast<int>(options_.size());
  // Ten options of 40 units with six visible rows give a height of 240, while the content below is
  // 400 high and scrolls.
  const float listHeight = itemHeight * static_cast<float>(std::min(count, maxVisibleItems_));
  UiBuilder::Box box = UiBuilder::Box::At({0, 0}, corner, {width, listHeight});
  // corner.y is the dropdown's lower edge. At 100, a list of 240 would reach -140, so it starts
  // from the upper edge instead, at 140 for a dropdown 40 high; with enough room its top hangs
  // from the lower edge.
  if (corner.y - listHeight >= 0.0f) {
    box.pivot = {0, 1};
  } else {
    box.position.y = corner.y + r.height / scale;
  }
  ScrollRect& scroll = UiBuilder::CreateScrollView(root, "List", box);
  scroll.Owner().GetComponent<Image>()->SetColor(Color{0.98f, 0.98f, 0.98f, 1.0f});
  RectTransform& content = *scroll.Content();
  content.SetSizeDelta({0.0f, itemHeight * static_cast<float>(count)});

  for (int i = 0; i < count; ++i) {
    const std::string& text = options_[static_cast<std::size_t>(i)].text;
    // Rows stretch across the content and are placed down from its top: row 3 of 40 units sits at
    // -120.
    UiBuilder::Box itemBox{
        {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight}};
    Button& item = UiBuilder::CreateButton(content.Owner(), ItemName(i, text), itemBox, text, itemFontSize_);
    item.SetSelectOnPress(false);
    if (auto* label = item.Owner().FindChild("Text")) {
      auto* labelText = label->GetComponent<Text>();
      labelText->SetAlignment(TextAnchor::MiddleLeft);
      labelText->GetRectTransform()->SetOffsetMin({32.0f, 0.0f});
    }
    // The UI font: the check is a symbol the theme's text faces may lack. In the colour of the
    // item's label, on the item's face.
    UiBuilder::CreateText(item.Owner(), "Item Checkmark",
                          UiBuilder::Box{{0, 0}, {0, 1}, {0, 0.5f}, {6, 0}, {24, 0}},
                          i == value_ ? "\u2713" : "", itemFontSize_, TextAnchor::MiddleCenter,
                          UiTheme::Current().primary.onFill)
        .SetFont(Font::Default());
    // The index is captured by value, as the loop variable is gone by the time of the click.
    // Listeners of the value run before the list closes; picking the current option just closes
    // it.
    item.OnClick().Connect(this, [i](Dropdown& dropdown) {
      dropdown.SetValue(i);
      dropdown.Hide();
    });
  }
  // Opened with the chosen option in view.
  if (count > maxVisibleItems_) {
    // The position is 1 at the top and 0 at the bottom. With ten options, six visible and option 2
    // chosen, it is 1 - 2/4 = 0.5; from option 4 on, the minimum holds it at the bottom.
    const float rows = static_cast<float>(count - maxVisibleItems_);
    scroll.SetNormalizedPosition({0.0f, 1.0f - std::min(1.0f, static_cast<float>(value_) / rows)});
  }
}

void Dropdown::Hide() {
  SceneObject* list = list_.Get();
  // Cleared before the destruction, so the dropdown counts as closed at once and a repeated Hide
  // does nothing.
  list_ = nullptr;
  if (list)
    World().Destroy(*list);
}

// The list lives on its own canvas, so it has to be closed explicitly when the dropdown is
// disabled or destroyed.
void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnDestroy() {
  Hide();
}

}  // namespace engine
