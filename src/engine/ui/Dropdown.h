#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/render/Sprite.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class SceneObject;
class Text;

// A choice of one option from a list. A click opens the list below it (above, when there is no
// room below); clicking an option picks it and closes the list, clicking anywhere else closes it
// without a change. OnValueChanged carries the index of the new option and is raised only when
// the value really changes.
//
// The open list is a canvas of its own, "Dropdown List", one sort order above the dropdown's
// canvas so that it covers everything there. It holds a full-screen invisible "Blocker" (the
// click that closes) and the list itself, a scroll view with one button per option named
// "Item <index>: <text>", the current one marked by its "Item Checkmark". Long lists show
// MaxVisibleItems rows and scroll.
class Dropdown : public Selectable, public PointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    Sprite image;
  };

  const std::vector<OptionData>& Options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  // The chosen option's index, kept within the options (0 when there are none).
  int Value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  Signal<int>& OnValueChanged() { return onValueChanged_; }

  Text* CaptionText() const { return captionText_.Get(); }
  void SetCaptionText(Text* text);
  int ItemFontSize() const { return itemFontSize_; }
  void SetItemFontSize(int size) { itemFontSize_ = size; }
  int MaxVisibleItems() const { return maxVisibleItems_; }
  void SetMaxVisibleItems(int count) { maxVisibleItems_ = count < 1 ? 1 : count; }

  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The open list's canvas object; null while closed.
  SceneObject* ListObject() const { return list_.Get(); }
  void Show();
  void Hide();
  // Shows the chosen option's text in the caption.
  void RefreshShownValue();

  static std::string ItemName(int index, const std::string& text);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(int value, bool notify);

  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> captionText_;
  int itemFontSize_ = 24;
  int maxVisibleItems_ = 6;
  Ref<SceneObject> list_;
  Signal<int> onValueChanged_;
};

}  // namespace engine
