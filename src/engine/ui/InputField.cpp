/*
 * Keeps one string and sends each change of it through Set, which checks it, cuts it to the limit,
 * refreshes the label and signals only a real difference. Typed text passes Filter first, and keys
 * and text count only while focused_ is true. ActivateInputField and DeactivateInputField flip
 * that flag together with the platform's text input. Selecting, deselecting and disabling all lead
 * into that pair, so leaving an edit by whatever route emits onEndEdit_ once.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextEncoding.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Covers tab, newline, delete and the 0x80 to 0x9F block, which keeps typed text on one line.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool IsAsciiAlphanumeric(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

void InputField::SetText(std::string text) {
  Set(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
  Set(std::move(text), false);
}

void InputField::Set(std::string text, bool notify) {
  if (!TextEncoding::IsValidUtf8(text)) {
    Log::Warning("Text field '" + Owner().Name() + "' refused text that is not valid UTF-8.");
    return;
  }
  // Cutting before comparing matters: with a limit of 3 and "abc" held, "abcd" becomes "abc" and
  // nothing is signalled.
  if (characterLimit_ > 0)
    text = std::string(Utf8::Prefix(text, characterLimit_));
  if (text == text_)
    return;
  text_ = std::move(text);
  // The label is refreshed before the signal, so a listener finds it already showing the new
  // value.
  UpdateLabel();
  if (notify)
    onValueChanged_.Emit(text_);
}

void InputField::SetCharacterLimit(std::size_t limit) {
  characterLimit_ = limit;
  if (limit > 0 && Utf8::Length(text_) > limit)
    Set(text_, true);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

std::string InputField::Filter(std::string_view utf8) const {
  std::string out;
  if (!TextEncoding::IsValidUtf8(utf8)) {
    Log::Warning("Text field '" + Owner().Name() + "' refused typed text that is not valid UTF-8.");
    return out;
  }
  // Counts on from the text already held: with a limit of 5 and "abc" in the field, typing "defg"
  // lets only "de" through.
  std::size_t length = Utf8::Length(text_);
  for (char32_t c : Utf8::Decode(utf8)) {
    if (characterLimit_ > 0 && length >= characterLimit_)
      break;
    if (IsControl(c))
      continue;
    if (contentType_ == ContentType::IntegerNumber) {
      const bool digit = c >= U'0' && c <= U'9';
      // A minus passes only as the very first character: "-5" typed into an empty field is kept
      // whole, but after "12" the minus is dropped.
      const bool sign = c == U'-' && text_.empty() && out.empty();
      if (!digit && !sign)
        continue;
    } else if (contentType_ == ContentType::Alphanumeric && !IsAsciiAlphanumeric(c)) {
      continue;
    }
    Utf8::Append(out, c);
    ++length;
  }
  return out;
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable())
    return;
  focused_ = true;
  // Kept for Escape, which puts this text back.
  textAtFocus_ = text_;
  SetPlatformTextInput(true);
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_)
    return;
  // Cleared before the signal, so a listener that deactivates or disables the field again stops at
  // the guard above.
  focused_ = false;
  SetPlatformTextInput(false);
  UpdateLabel();
  onEndEdit_.Emit(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  // Read before the base handler, because that press may itself select the field, and OnSelect
  // then starts the editing.
  const bool wasSelected = HasSelection();
  Selectable::OnPointerDown(eventData);
  // Pressing the field again after Return or Escape resumes editing.
  if (wasSelected && eventData.button == MouseButton::Left)
    ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_)
    return;
  const std::string typed = Filter(utf8);
  if (!typed.empty())
    Set(text_ + typed, true);
}

void InputField::OnKeyPressed(Key key) {
  if (!focused_)
    return;
  switch (key) {
    case Key::Backspace: {
      // Works on a copy: shortening text_ in place would make Set see no difference and skip the
      // label and the signal.
      std::string shorter = text_;
      if (Utf8::PopBack(shorter))
        Set(std::move(shorter), true);
      break;
    }
    case Key::Return:
    case Key::KeypadEnter:
      onSubmit_.Emit(text_);
      DeactivateInputField();
      break;
    case Key::Escape:
      // Goes through Set, so listeners hear of the restored text before onEndEdit_ carries it.
      Set(textAtFocus_, true);
      DeactivateInputField();
      break;
    default:
      break;
  }
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (Text* label = textComponent_.Get()) {
    // The caret blinks twice a second, on real time so that a paused game still shows it.
    const bool on = focused_ && std::fmod(World().Clock().RealTime(), 1.0) < 0.5;
    label->SetCaretVisible(on);
  }
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent_.Get()) {
    label->SetText(text_);
    label->SetCaretVisible(focused_);
  }
  if (Graphic* placeholder = placeholder_.Get())
    placeholder->SetEnabled(text_.empty());
}

void InputField::SetPlatformTextInput(bool active) {
  if (Input* input = World().GetSystem<Input>())
    input->SetTextInputActive(active);
}

}  // namespace engine
