/*
 * Types into a text field through scripted taps, text and keys, and checks what the field keeps
 * and which events it raises. A press on the field starts editing; Return, Escape or a press
 * elsewhere ends it, and text arriving outside that span is dropped. Limits and filters apply to
 * typed text and to text set from code alike. The fixture records the three events in separate
 * lists, so a test can tell an ended edit from a submitted one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

using engine::InputField;
using engine::Key;
using engine::UiBuilder;

class InputFieldTest : public testing_support::UiFixture {
 protected:
  InputField& field =
      UiBuilder::CreateInputField(Root(), "Name", Box::At({0.5f, 0.5f}, {0, 0}, {400, 50}), "Your name");
  using Connection = engine::ScopedConnection<const std::string&>;
  // Receives the whole text after each change, not the piece just typed.
  std::vector<std::string> changes;
  std::vector<std::string> endEdits;
  // Filled by Return; an edit ended with Escape adds nothing here.
  std::vector<std::string> submits;
  // Scoped, and declared after the lists: the field ends its editing when the runtime goes,
  // which is after this fixture's own members.
  Connection changed{field.OnValueChanged(), [this](const std::string& t) { changes.push_back(t); }};
  Connection ended{field.OnEndEdit(), [this](const std::string& t) { endEdits.push_back(t); }};
  Connection submitted{field.OnSubmit(), [this](const std::string& t) { submits.push_back(t); }};
};

TEST_F(InputFieldTest, TypedTextArrivesOnlyAfterTheFieldIsPressed) {
  script.Type("ignored");
  Play();
  EXPECT_EQ(field.GetText(), "");
  EXPECT_FALSE(input.TextInputActive());

  script.TapElement("Name").Type("Žan ").Type("Müller-Čebašek");
  Play();
  EXPECT_TRUE(field.IsFocused());
  EXPECT_TRUE(input.TextInputActive());
  EXPECT_EQ(field.GetText(), "Žan Müller-Čebašek");
  EXPECT_EQ(changes, (std::vector<std::string>{"Žan ", "Žan Müller-Čebašek"}));
  // The label shows it and the placeholder gives way.
  EXPECT_EQ(field.TextComponent()->GetText(), "Žan Müller-Čebašek");
  EXPECT_FALSE(field.Placeholder()->Enabled());
}

TEST_F(InputFieldTest, CharacterLimitCountsLettersNotBytes) {
  // Counting bytes would cut too early: the five letters kept already take seven bytes.
  field.SetCharacterLimit(5);
  script.TapElement("Name").Type("Žabček");  // six letters, eight bytes
  Play();
  EXPECT_EQ(field.GetText(), "Žabče");
  script.Type("x");
  Play();
  EXPECT_EQ(field.GetText(), "Žabče");
  // Backspace removes a whole letter, then there is room again.
  script.PressKey(Key::Backspace).Type("ć");
  Play();
  EXPECT_EQ(field.GetText(), "Žabčć");
  // Text set from code is cut the same way, and a lower limit cuts what is there.
  field.SetText("Ünïcödé");
  EXPECT_EQ(field.GetText(), "Ünïcö");
  field.SetCharacterLimit(2);
  EXPECT_EQ(field.GetText(), "Ün");
}

TEST_F(InputFieldTest, KeysAndTextApplyInTheOrderTheyCame) {
  // Queues raw events together to fix their exact order. The text goes ab, a, ac, a, ad; applying
  // all the text first and the keys afterwards would leave ab instead.
  script.TapElement("Name").Do([this] {
    input.Enqueue(engine::InputEvent::TextTyped("ab"));
    input.Enqueue(engine::InputEvent::KeyDown(Key::Backspace));
    input.Enqueue(engine::InputEvent::TextTyped("c"));
    input.Enqueue(engine::InputEvent::KeyDown(Key::Backspace, true));  // auto-repeat
    input.Enqueue(engine::InputEvent::TextTyped("d"));
  });
  script.Wait(1);
  Play();
  EXPECT_EQ(field.GetText(), "ad");
}

TEST_F(InputFieldTest, ReturnSubmitsAndEndsEditing) {
  // The text after Return finds no field being edited and is lost.
  script.TapElement("Name").Type("Ana").PressKey(Key::Return).Type("more");
  Play();
  EXPECT_EQ(field.GetText(), "Ana");
  EXPECT_FALSE(field.IsFocused());
  EXPECT_FALSE(input.TextInputActive());
  EXPECT_EQ(submits, (std::vector<std::string>{"Ana"}));
  EXPECT_EQ(endEdits, (std::vector<std::string>{"Ana"}));
  // Pressing it again resumes editing.
  script.TapElement("Name").Type("!");
  Play();
  EXPECT_EQ(field.GetText(), "Ana!");
}

TEST_F(InputFieldTest, EscapeRestoresTheTextOfWhenEditingBegan) {
  // Set before the tap, so this is the text Escape has to bring back. The end-of-edit event then
  // carries the restored text.
  field.SetText("Old");
  script.TapElement("Name").Type(" and new").PressKey(Key::Escape);
  Play();
  EXPECT_EQ(field.GetText(), "Old");
  EXPECT_EQ(endEdits, (std::vector<std::string>{"Old"}));
  EXPECT_TRUE(submits.empty());
}

TEST_F(InputFieldTest, PressingElsewhereEndsEditing) {
  script.TapElement("Name").Type("Eva").Tap({50, 50});
  Play();
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(endEdits, (std::vector<std::string>{"Eva"}));
  script.Type("x");
  Play();
  EXPECT_EQ(field.GetText(), "Eva");
}

TEST_F(InputFieldTest, RefusesControlCharactersMalformedTextAndOffTypeCharacters) {
  // The literal is split before the c because a hex escape takes every hex digit that follows, and
  // c is one. Control characters are dropped one by one, leaving abc. The other two pieces are
  // refused whole: a lead byte without its continuation byte, and an encoded surrogate, which
  // UTF-8 forbids.
  script.TapElement("Name")
      .Type(
          "a\tb\x01"
          "c")
      .Type("\xC3\x28")
      .Type("\xED\xA0\x80");
  Play();
  EXPECT_EQ(field.GetText(), "abc");
  // The byte FF cannot occur in UTF-8; the call is refused and the old text stays.
  field.SetText("\xFF");
  EXPECT_EQ(field.GetText(), "abc");
  EXPECT_TRUE(log.Contains("refused typed text that is not valid UTF-8"));
  EXPECT_TRUE(log.Contains("refused text that is not valid UTF-8"));

  field.SetText("");
  field.SetContentType(InputField::ContentType::IntegerNumber);
  // The field is still being edited, so no new tap is needed. The letter is dropped, and so is the
  // second minus, which is not at the start.
  script.Type("-1a2-3");
  Play();
  EXPECT_EQ(field.GetText(), "-123");
}

}  // namespace
