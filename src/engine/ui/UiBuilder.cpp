/*
 * Assembles ready-made widgets as small trees of scene objects, styled from the current theme.
 * Each widget starts with an element placed by a Box, gets its components and child parts, and has
 * those parts handed to the controlling component before it is returned. Creation runs inside
 * Build, and the calls nest: a button creates its label through CreateText, and the whole tree is
 * woken when the outermost build ends. CreateCard and AddIcon open no build of their own and go on
 * adjusting parts after the inner call has returned. AddIcon also depends on the child names the
 * other methods give their labels.
 */
#include "engine/ui/UiBuilder.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressFeedback.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTheme.h"

namespace engine {
namespace {

// Builds inside a build scope and wakes the new tree afterwards (unless an outer build is
// running, which then wakes it with everything else).
template <class F>
auto Build(Runtime& runtime, F&& build) -> decltype(build()) {
  // The inner lambda exists to end the build scope before Wake is called. The object woken is the
  // owner of the returned component, so a builder has to return a component that sits on the top
  // object of what it made, not one on a child.
  SceneObject* root = nullptr;
  auto* result = [&] {
    Runtime::BuildScope scope(runtime);
    auto* r = &build();
    root = &r->Owner();
    return r;
  }();
  runtime.Wake(*root);
  return *result;
}

// A fixed opaque grey for the input field's hint, independent of the theme.
constexpr Color kPlaceholderColor{0.42f, 0.42f, 0.42f, 1.0f};

// Looked up at each call, so a control takes the theme that is current while it is being built.
const UiTheme& Theme() {
  return UiTheme::Current();
}

// Tints of a themed face: a held control darkens, a disabled one dims but stays opaque, so its
// label keeps its contrast.
Selectable::ColorBlock ThemedTints() {
  Selectable::ColorBlock tints;
  tints.normal = Color::White();
  tints.highlighted = Color{0.93f, 0.93f, 0.93f, 1.0f};
  tints.pressed = Color{0.82f, 0.82f, 0.82f, 1.0f};
  tints.selected = Color{0.96f, 0.96f, 0.96f, 1.0f};
  tints.disabled = Color{0.62f, 0.62f, 0.62f, 1.0f};
  return tints;
}

// Puts the image on the control's own object, where CreatePanel would make a child for it.
Image& RoundedFace(SceneObject& object, const Color& color, float radius, int elevation) {
  Image& face = object.AddComponent<Image>();
  face.SetColor(color);
  face.SetRounded(radius, elevation);
  return face;
}

}  // namespace

// Opens no build scope itself, so the callers here run it inside Build. The RectTransform is added
// before anything else, which lets them fetch it or add graphics straight away.
SceneObject& UiBuilder::NewElement(SceneObject& parent, std::string name, const Box& box) {
  SceneObject& object = parent.World().CreateObject(std::move(name), &parent);
  RectTransform& rt = object.AddComponent<RectTransform>();
  rt.SetAnchors(box.anchorMin, box.anchorMax);
  rt.SetPivot(box.pivot);
  rt.SetAnchoredPosition(box.position);
  rt.SetSizeDelta(box.size);
  return object;
}

// The only builder here that takes no parent: the canvas object is created directly in the runtime
// and becomes the top of a tree for the other methods to fill.
Canvas& UiBuilder::CreateCanvas(Runtime& runtime, std::string name, glm::vec2 referenceResolution,
                                float matchWidthOrHeight, int sortOrder) {
  return Build(runtime, [&]() -> Canvas& {
    SceneObject& object = runtime.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetReferenceResolution(referenceResolution);
    canvas.SetMatchWidthOrHeight(matchWidthOrHeight);
    canvas.SetSortOrder(sortOrder);
    return canvas;
  });
}

RectTransform& UiBuilder::CreateRect(SceneObject& parent, std::string name, const Box& box) {
  return Build(parent.World(), [&]() -> RectTransform& {
    // The lookup can be dereferenced unchecked because NewElement has just added the component.
    return *NewElement(parent, std::move(name), box).GetComponent<RectTransform>();
  });
}

Image& UiBuilder::CreatePanel(SceneObject& parent, std::string name, const Box& box, const Color& color) {
  return Build(parent.World(), [&]() -> Image& {
    Image& image = NewElement(parent, std::move(name), box).AddComponent<Image>();
    image.SetColor(color);
    return image;
  });
}

// Leaves the font unset, so the text uses the theme's body face until a caller such as
// CreateButton or AddIcon sets another one. Wrapping stays at Text's default, which is on.
Text& UiBuilder::CreateText(SceneObject& parent, std::string name, const Box& box, std::string text,
                            int fontSize, TextAnchor alignment, const Color& color) {
  return Build(parent.World(), [&]() -> Text& {
    Text& t = NewElement(parent, std::move(name), box).AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(fontSize);
    t.SetAlignment(alignment);
    t.SetColor(color);
    return t;
  });
}

Button& UiBuilder::CreateButton(SceneObject& parent, std::string name, const Box& box, std::string label,
                                int fontSize) {
  return Build(parent.World(), [&]() -> Button& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    const UiTheme& theme = Theme();
    RoundedFace(object, theme.primary.fill, theme.radiusMedium, 1);
    Button& button = object.AddComponent<Button>();
    button.SetColors(ThemedTints());
    object.AddComponent<PressFeedback>();
    // AddIcon finds this label by the child name "Text", so renaming it here would make a button
    // look unlabelled there.
    Text& text = CreateText(object, "Text", Box::Fill(4.0f), std::move(label), fontSize,
                            TextAnchor::MiddleCenter, theme.primary.onFill);
    text.SetFont(theme.DisplayFont());
    text.SetShrinkToFit(true);
    return button;
  });
}

// The box and its check mark are children at the left, and the label takes the remaining width.
// For a box 50 high, the background is 50 wide, the check mark's margin is 10 and the label starts
// at 58.
Toggle& UiBuilder::CreateToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                                bool isOn, int fontSize) {
  return Build(parent.World(), [&]() -> Toggle& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    Toggle& toggle = object.AddComponent<Toggle>();
    // A height of zero or less means the element stretches with its parent and its real height is
    // not in the Box, so a fixed side is used.
    const float side = box.size.y > 0.0f ? box.size.y : 40.0f;
    const UiTheme& theme = Theme();
    Image& background = CreatePanel(object, "Background", Box{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {side, 0}},
                                    theme.surface.fill);
    background.SetRounded(theme.radiusSmall, 1);
    Image& check = CreatePanel(background.Owner(), "Checkmark", Box::Fill(side * 0.2f), theme.primary.fill);
    check.SetRounded(theme.radiusSmall * 0.6f, 0);
    Box labelBox{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Text& text = CreateText(object, "Label", labelBox, std::move(label), fontSize, TextAnchor::MiddleLeft,
                            theme.surface.onFill);
    text.SetShrinkToFit(true);
    RectTransform& labelRect = *text.GetRectTransform();
    // Moves only the left edge of a label that otherwise fills the control. AddIcon later reads
    // this offset to know where the label began.
    labelRect.SetOffsetMin({side + 8.0f, 0.0f});
    toggle.SetTargetGraphic(&background);
    toggle.SetColors(ThemedTints());
    toggle.SetCheckGraphic(&check);
    object.AddComponent<PressFeedback>();
    // The starting state is not a change, so it is set through the variant that does not notify.
    toggle.SetIsOnWithoutNotify(isOn);
    return toggle;
  });
}

// Builds three layers: the track, a fill area with the same anchors so that the fill lies exactly
// over the track, and a full-size area for the knob. The slider is then given the fill and the
// knob to work with.
Slider& UiBuilder::CreateSlider(SceneObject& parent, std::string name, const Box& box, float minValue,
                                float maxValue, float value) {
  return Build(parent.World(), [&]() -> Slider& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    Slider& slider = object.AddComponent<Slider>();
    const UiTheme& theme = Theme();
    // A pill track, its filled part in the primary colour, and a round knob that stands on it.
    Image& track = CreatePanel(object, "Background", Box{{0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                               theme.surface.fill);
    // The radius is far above half the bar's height, to ask for fully round ends.
    track.SetRounded(1000.0f, 0);
    RectTransform& fillArea =
        CreateRect(object, "Fill Area", Box{{0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image& fill = CreatePanel(fillArea.Owner(), "Fill", Box::Fill(), theme.primary.fill);
    fill.SetRounded(1000.0f, 0);
    // The knob's anchors span 0.05 to 0.95 of the height, so a width of 0.9 times the height makes
    // it square, and the large radius makes it round: a slider 40 high gets a knob of 36 by 36.
    const float handleWidth = box.size.y > 0.0f ? box.size.y * 0.9f : 30.0f;
    RectTransform& slideArea = CreateRect(object, "Handle Slide Area", Box::Fill());
    Image& handle =
        CreatePanel(slideArea.Owner(), "Handle",
                    Box{{0, 0.05f}, {0, 0.95f}, {0.5f, 0.5f}, {0, 0}, {handleWidth, 0}}, Color::White());
    handle.SetRounded(1000.0f, 1);
    slider.SetFillRect(fill.GetRectTransform());
    slider.SetHandleRect(handle.GetRectTransform());
    slider.SetTargetGraphic(&handle);
    slider.SetColors(ThemedTints());
    // The range goes in before the value, so that the value meets the final limits and not the
    // defaults.
    slider.SetMinValue(minValue);
    slider.SetMaxValue(maxValue);
    slider.SetValueWithoutNotify(value);
    return slider;
  });
}

// The typed text and the hint share the same margins, size and alignment, so the hint stands
// exactly where typing will begin.
InputField& UiBuilder::CreateInputField(SceneObject& parent, std::string name, const Box& box,
                                        std::string placeholder, int fontSize) {
  return Build(parent.World(), [&]() -> InputField& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    RoundedFace(object, Color::White(), Theme().radiusSmall, 0);
    InputField& field = object.AddComponent<InputField>();
    Text& text = CreateText(object, "Text", Box::Fill(8.0f), "", fontSize, TextAnchor::MiddleLeft,
                            Theme().surface.onFill);
    // Without this a long entry would wrap onto a second line inside the field.
    text.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    Text& hint = CreateText(object, "Placeholder", Box::Fill(8.0f), std::move(placeholder), fontSize,
                            TextAnchor::MiddleLeft, kPlaceholderColor);
    // The hint covers the same area as the text, so it is kept from taking presses meant for the
    // field.
    hint.SetRaycastTarget(false);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
  });
}

Dropdown& UiBuilder::CreateDropdown(SceneObject& parent, std::string name, const Box& box,
                                    const std::vector<std::string>& options, int fontSize) {
  return Build(parent.World(), [&]() -> Dropdown& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    RoundedFace(object, Theme().surface.fill, Theme().radiusSmall, 1);
    Dropdown& dropdown = object.AddComponent<Dropdown>();
    Text& label = CreateText(object, "Label", Box::Fill(), "", fontSize, TextAnchor::MiddleLeft,
                             Theme().surface.onFill);
    // Leaves 30 units free at the right for the arrow, which is 24 wide and ends 6 before the
    // edge, so the two just meet.
    label.GetRectTransform()->SetOffsetMin({10.0f, 0.0f});
    label.GetRectTransform()->SetOffsetMax({-30.0f, 0.0f});
    // The size is multiplied before it is divided, since 2 / 3 alone is 0 in integers: a font size
    // of 20 gives 40 / 3, which is 13.
    Text& arrow = CreateText(object, "Arrow", Box{{1, 0}, {1, 1}, {1, 0.5f}, {-6.0f, 0}, {24.0f, 0}},
                             "\u25BC", fontSize * 2 / 3, TextAnchor::MiddleCenter, Theme().surface.onFill);
    // A symbol the text faces may lack: the UI font has it.
    arrow.SetFont(Font::Default());
    dropdown.SetCaptionText(&label);
    dropdown.SetItemFontSize(fontSize);
    dropdown.AddOptions(options);
    return dropdown;
  });
}

// Outside a larger build the card is already awake when its corners are set, because CreatePanel
// wakes it on returning.
Image& UiBuilder::CreateCard(SceneObject& parent, std::string name, const Box& box, const Color& color,
                             float radius, int elevation) {
  Image& card = CreatePanel(parent, std::move(name), box, color);
  card.SetRounded(radius, elevation);
  return card;
}

// Fits an icon into a finished control and moves its label aside. The control's size is read once,
// so the icon does not follow later resizing, and nothing looks for an earlier icon, so a second
// call adds another one.
Text& UiBuilder::AddIcon(SceneObject& control, const std::string& glyph) {
  SceneObject* labelObject = control.FindChild("Text");
  if (!labelObject)
    labelObject = control.FindChild("Label");
  Text* label = labelObject ? labelObject->GetComponent<Text>() : nullptr;
  const RectTransform* rect = control.GetComponent<RectTransform>();
  // A control without a RectTransform is treated as 60 by 60.
  const glm::vec2 size = rect ? rect->Size() : glm::vec2(60.0f);
  const UiTheme& theme = Theme();
  // An empty or inactive label counts as none for placement, though its colour is still used for
  // the icon.
  const bool hasLabel = label && !label->GetText().empty() && labelObject->ActiveSelf();
  const Color color = label ? label->GetColor() : theme.primary.onFill;
  // Wide controls: the icon at the left and the label beside it. Narrow ones: the icon above the
  // label. Without a label: the icon alone in the middle.
  enum class Place { Alone, Left, Above };
  // A labelled control of 200 by 100 gets the icon at the left, one of 120 by 100 gets it above.
  const Place place = !hasLabel ? Place::Alone : size.x >= size.y * 1.6f ? Place::Left : Place::Above;
  float side = std::max(8.0f, std::min(size.x, size.y) * 0.6f);
  Box box = Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {side, side});
  // A toggle's label starts beside its box: the icon goes where the label started.
  const bool toggle = control.GetComponent<Toggle>() != nullptr;
  // Only the Left placement uses this. A toggle 50 high has its label at 58, so the icon starts
  // there, 35 wide, and the label moves on past it.
  const float start = toggle && label ? label->GetRectTransform()->OffsetMin().x : theme.spacing[2];
  if (place == Place::Left) {
    if (toggle)
      side = std::max(8.0f, size.y * 0.7f);
    box = Box::At({0.0f, 0.5f}, {start, 0.0f}, {side, side});
  } else if (place == Place::Above) {
    side = std::max(8.0f, std::min(size.x, size.y) * 0.42f);
    box = Box::At({0.5f, 1.0f}, {0.0f, -theme.spacing[1]}, {side, side});
  }
  Text& icon =
      CreateText(control, "Icon", box, glyph, static_cast<int>(side), TextAnchor::MiddleCenter, color);
  icon.SetFont(theme.IconFont());
  // Part of the control: where the label moved away from, the icon takes the presses.
  icon.SetRaycastTarget(true);
  icon.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
  if (label)
    label->SetShrinkToFit(true);
  // Left and Above are chosen only when there is a label, so it is used here without a null check.
  if (place == Place::Left) {
    RectTransform& labelRect = *label->GetRectTransform();
    labelRect.SetOffsetMin({start + side + theme.spacing[1], labelRect.OffsetMin().y});
  } else if (place == Place::Above) {
    RectTransform& labelRect = *label->GetRectTransform();
    // Lowers just the label's top edge; its sides and bottom stay where they were.
    labelRect.SetOffsetMax({labelRect.OffsetMax().x, labelRect.OffsetMax().y - side - theme.spacing[0]});
  }
  return icon;
}

// The content sits under the viewport so that the mask clips it. It is pinned to the top edge at
// full width with no height of its own, so whatever fills it must also give it a height, and it
// then grows downwards.
ScrollRect& UiBuilder::CreateScrollView(SceneObject& parent, std::string name, const Box& box) {
  return Build(parent.World(), [&]() -> ScrollRect& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    RoundedFace(object, Theme().surface.fill, Theme().radiusMedium, 0);
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    SceneObject& viewport = NewElement(object, "Viewport", Box::Fill());
    viewport.AddComponent<RectMask>();
    // Invisible, but it catches presses between the items so that the whole list can be dragged.
    viewport.AddComponent<Image>().SetColor(Color::Clear());
    RectTransform& content = CreateRect(viewport, "Content", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    scroll.SetViewport(viewport.GetComponent<RectTransform>());
    scroll.SetContent(&content);
    return scroll;
  });
}

}  // namespace engine
