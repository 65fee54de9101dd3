/*
 * Fills in a question box, shows the buttons the question needs and passes a press on to the
 * asker. Show sets the texts, the callback and each button's visibility, then lays out the buttons
 * left active, and activates the panel last. A press runs OnButton, which hides the panel before
 * reporting, so a callback that opens the next question on this panel isn't hidden again.
 */
#include "match/hud/PanelMessage.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"

namespace bocce {

namespace {

// Canvas units between two shown buttons.
constexpr float kButtonGap = 32.0f;

void SetShown(engine::Button* button, bool shown) {
  if (button)
    button->Owner().SetActive(shown);
}

}  // namespace

std::string_view PanelMessage::ButtonTypeName(ButtonType button) {
  switch (button) {
    case ButtonType::Yes:
      return "Yes";
    case ButtonType::No:
      return "No";
    case ButtonType::Ok:
      return "Ok";
    case ButtonType::Later:
      return "Later";
  }
  return "Unknown";
}

void PanelMessage::Start() {
  ConnectButtons();
}

void PanelMessage::Show(std::string captionText, std::string text, Type type,
                        std::function<void(ButtonType)> closed) {
  ConnectButtons();
  if (engine::Text* c = caption.Get())
    c->SetText(std::move(captionText));
  if (engine::Text* c = content.Get())
    c->SetText(std::move(text));
  closed_ = std::move(closed);
  const bool yesNo = type == Type::YesNo || type == Type::YesNoLater;
  SetShown(buttonYes.Get(), yesNo);
  SetShown(buttonNo.Get(), yesNo);
  SetShown(buttonOk.Get(), type == Type::Ok);
  SetShown(buttonLater.Get(), type == Type::YesNoLater);
  ArrangeShownButtons();
  Owner().SetActive(true);
}

void PanelMessage::Hide() {
  Owner().SetActive(false);
}

bool PanelMessage::IsShown() const {
  return Owner().ActiveSelf();
}

// In the order they stand on the panel, left to right.
std::vector<PanelMessage::ButtonSlot> PanelMessage::Buttons() const {
  return {{buttonYes.Get(), ButtonType::Yes},
          {buttonNo.Get(), ButtonType::No},
          {buttonLater.Get(), ButtonType::Later},
          {buttonOk.Get(), ButtonType::Ok}};
}

void PanelMessage::ConnectButtons() {
  for (const ButtonSlot& slot : Buttons()) {
    // Matching by pointer lets a later call pick up a button assigned in the meantime, while one
    // already connected keeps a single handler and reports a press once.
    if (!slot.button || std::find(connected_.begin(), connected_.end(), slot.button) != connected_.end())
      continue;
    connected_.push_back(slot.button);
    // The buttons sit inside the panel, but a handler must not outlive it whatever the tree.
    slot.button->OnClick().Connect(this, [type = slot.type](PanelMessage& panel) { panel.OnButton(type); });
  }
}

void PanelMessage::OnButton(ButtonType type) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  Hide();
  // A copy: the callback may show the next question with a callback of its own. It stays set.
  if (std::function<void(ButtonType)> closed = closed_)
    closed(type);
}

void PanelMessage::ArrangeShownButtons() {
  std::vector<engine::RectTransform*> shown;
  float width = 0.0f;
  for (const ButtonSlot& slot : Buttons()) {
    // The button's own flag is tested because the panel around it may still be inactive while Show
    // lays out the row.
    if (!slot.button || !slot.button->Owner().ActiveSelf())
      continue;
    engine::RectTransform* rect = slot.button->Owner().GetComponent<engine::RectTransform>();
    if (!rect)
      continue;
    shown.push_back(rect);
    width += rect->SizeDelta().x;
  }
  if (shown.empty())
    return;
  // Gaps stand only between buttons: two buttons 100 wide make 232, so the row starts at -116.
  width += kButtonGap * static_cast<float>(shown.size() - 1);
  float left = -0.5f * width;
  for (engine::RectTransform* rect : shown) {
    const float w = rect->SizeDelta().x;
    // The position places the pivot, not the left edge. With pivots at 0.5, those two buttons land
    // at -66 and 66; the height stays as it was.
    rect->SetAnchoredPosition({left + (rect->Pivot().x * w), rect->AnchoredPosition().y});
    left += w + kButtonGap;
  }
}

}  // namespace bocce
