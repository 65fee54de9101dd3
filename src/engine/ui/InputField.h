#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInputHandler.h"

namespace engine {

class Graphic;
class Text;

// A one-line text field. Pressing it selects it and starts editing (the platform's text input is
// asked for through Input::SetTextInputActive); typed text then arrives from the input layer's
// text events through the event system. Editing ends with Return (OnSubmit, then OnEndEdit),
// with Escape (the text goes back to what it was when editing began, then OnEndEdit), or when
// something else is pressed (OnEndEdit).
//
// The caret is always at the end: Backspace removes the last character. CharacterLimit counts
// characters (code points), not bytes, and 0 means no limit; typed text beyond it is cut at a
// character. Control characters and malformed UTF-8 are refused. OnValueChanged carries the
// whole text after every change, from typing or from SetText.
class InputField : public Selectable, public TextInputHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Alphanumeric };

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  std::size_t CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(std::size_t limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type) { contentType_ = type; }

  // The text that shows the value, and the graphic shown instead while the value is empty.
  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  Signal<const std::string&>& OnValueChanged() { return onValueChanged_; }
  Signal<const std::string&>& OnEndEdit() { return onEndEdit_; }
  Signal<const std::string&>& OnSubmit() { return onSubmit_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKeyPressed(Key key) override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // The part of typed text this field takes: allowed characters, up to the limit.
  std::string Filter(std::string_view utf8) const;
  void Set(std::string text, bool notify);
  void UpdateLabel();
  void SetPlatformTextInput(bool active);

  std::string text_;
  std::string textAtFocus_;
  std::size_t characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  Signal<const std::string&> onValueChanged_;
  Signal<const std::string&> onEndEdit_;
  Signal<const std::string&> onSubmit_;
};

}  // namespace engine
