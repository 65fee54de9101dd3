/*
 * Makes UI controls by creating scene objects, adding components and handing the parts to the
 * component that drives them. The public methods run their work through Build, and the compound
 * controls call the simpler ones inside it, so a panel or text made on the way is not woken before
 * the outermost build is done. NewElement supplies the object and its RectTransform for everything
 * but the canvas, which has no parent to be placed in. The builder itself keeps no state.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// Builds inside a build scope and wakes the new tree afterwards (unless an outer build is
// running, which then wakes it with everything else).
template <class F>
auto Build(Runtime& runtime, F&& build) -> decltype(build()) {
  // The inner lambda is there to end the BuildScope before Wake is called. The component's address
  // and its owner are carried out of it, as the build function returns a reference.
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

constexpr Color kTextColor{0.12f, 0.12f, 0.12f, 1.0f};
constexpr Color kPlaceholderColor{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

// The size is added to the span between the anchors. With anchors 0 and 1 in a parent 200 wide, a
// size of -8 gives 192; with both anchors at 0.5, a size of 100 is simply 100.
SceneObject& UiBuilder::NewElement(SceneObject& parent, std::string name, const Box& box) {
  SceneObject& object = parent.World().CreateObject(std::move(name), &parent);
  RectTransform& rt = object.AddComponent<RectTransform>();
  rt.SetAnchors(box.anchorMin, box.anchorMax);
  rt.SetPivot(box.pivot);
  rt.SetAnchoredPosition(box.position);
  rt.SetSizeDelta(box.size);
  return object;
}

Canvas& UiBuilder::CreateCanvas(Runtime& runtime, std::string name, glm::vec2 referenceResolution,
                                float matchWidthOrHeight, int sortOrder) {
  return Build(runtime, [&]() -> Canvas& {
    // Created without a parent, so the object is a root. The settings are made inside the build,
    // before the canvas wakes.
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
    // The pointer is not null here, because NewElement has just added the RectTransform.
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
    object.AddComponent<Image>().SetColor(kControlColor);
    Button& button = object.AddComponent<Button>();
    // A child of the button, inset by 4 on each side: a button 160 wide leaves 152 for the label.
    CreateText(object, "Text", Box::Fill(4.0f), std::move(label), fontSize, TextAnchor::MiddleCenter,
               kTextColor);
    return button;
  });
}

Toggle& UiBuilder::CreateToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                                bool isOn, int fontSize) {
  return Build(parent.World(), [&]() -> Toggle& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    Toggle& toggle = object.AddComponent<Toggle>();
    // The size's y is the real height when both vertical anchors are equal. A toggle stretched to
    // its parent's height may have zero or less there, and 40 is used instead.
    const float side = box.size.y > 0.0f ? box.size.y : 40.0f;
    // Anchored along the left edge from bottom to top, so its height follows the toggle while its
    // width stays `side`. It is square when the toggle is `side` high.
    Image& background =
        CreatePanel(object, "Background", Box{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {side, 0}}, kControlColor);
    // Inset by a fifth of the side all round: a box of 40 gets a check mark of 24.
    Image& check = CreatePanel(background.Owner(), "Checkmark", Box::Fill(side * 0.2f), kAccentColor);
    Box labelBox{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Text& text =
        CreateText(object, "Label", labelBox, std::move(label), fontSize, TextAnchor::MiddleLeft, kTextColor);
    RectTransform& labelRect = *text.GetRectTransform();
    // Moves the label's left edge clear of the box with a gap of 8, so at 48 for a side of 40. The
    // right edge stays on the toggle's.
    labelRect.SetOffsetMin({side + 8.0f, 0.0f});
    toggle.SetTargetGraphic(&background);
    toggle.SetCheckGraphic(&check);
    // Comes after SetCheckGraphic, which has already hidden the mark to match the initial off
    // state. With isOn false this call changes nothing; with true it shows the mark.
    toggle.SetIsOnWithoutNotify(isOn);
    return toggle;
  });
}

Slider& UiBuilder::CreateSlider(SceneObject& parent, std::string name, const Box& box, float minValue,
                                float maxValue, float value) {
  return Build(parent.World(), [&]() -> Slider& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    Slider& slider = object.AddComponent<Slider>();
    // The track takes the middle half of the height, 20 of 40. The fill area below uses the same
    // anchors, so the fill lies exactly over the track.
    CreatePanel(object, "Background", Box{{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                kControlColor);
    RectTransform& fillArea =
        CreateRect(object, "Fill Area", Box{{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image& fill = CreatePanel(fillArea.Owner(), "Fill", Box::Fill(), kAccentColor);
    const float handleWidth = box.size.y > 0.0f ? box.size.y * 0.6f : 20.0f;
    RectTransform& slideArea = CreateRect(object, "Handle Slide Area", Box::Fill());
    // As high as the slide area, with its pivot in the middle of its width. As built it is centred
    // on the area's left end, so half of it sticks out: 12 of 24 for a slider 40 high.
    Image& handle = CreatePanel(slideArea.Owner(), "Handle",
                                Box{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {handleWidth, 0}}, Color::White());
    slider.SetFillRect(fill.GetRectTransform());
    slider.SetHandleRect(handle.GetRectTransform());
    slider.SetTargetGraphic(&handle);
    // The range is set before the value, so that the value meets its final limits and not the
    // slider's initial ones.
    slider.SetMinValue(minValue);
    slider.SetMaxValue(maxValue);
    slider.SetValueWithoutNotify(value);
    return slider;
  });
}

InputField& UiBuilder::CreateInputField(SceneObject& parent, std::string name, const Box& box,
                                        std::string placeholder, int fontSize) {
  return Build(parent.World(), [&]() -> InputField& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    object.AddComponent<Image>().SetColor(Color::White());
    InputField& field = object.AddComponent<InputField>();
    // The value and the placeholder get the same inset and alignment, so the hint stands where the
    // typed text will appear.
    Text& text =
        CreateText(object, "Text", Box::Fill(8.0f), "", fontSize, TextAnchor::MiddleLeft, kTextColor);
    text.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    Text& hint = CreateText(object, "Placeholder", Box::Fill(8.0f), std::move(placeholder), fontSize,
                            TextAnchor::MiddleLeft, kPlaceholderColor);
    // The hint lies over the field, and as a raycast target it would be hit in place of what is
    // beneath it.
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
    object.AddComponent<Image>().SetColor(kControlColor);
    Dropdown& dropdown = object.AddComponent<Dropdown>();
    Text& label = CreateText(object, "Label", Box::Fill(), "", fontSize, TextAnchor::MiddleLeft, kTextColor);
    // Leaves 10 free at the left and 30 at the right, where the arrow goes.
    label.GetRectTransform()->SetOffsetMin({10.0f, 0.0f});
    label.GetRectTransform()->SetOffsetMax({-30.0f, 0.0f});
    // Pinned to the right edge, 6 in from it and 24 wide, which together make the 30 that the
    // label leaves free. The font size is a whole-number division: 24 gives 16, and so does 25.
    CreateText(object, "Arrow", Box{{1, 0}, {1, 1}, {1, 0.5f}, {-6.0f, 0}, {24.0f, 0}}, "\u25BC",
               fontSize * 2 / 3, TextAnchor::MiddleCenter, kTextColor);
    dropdown.SetCaptionText(&label);
    dropdown.SetItemFontSize(fontSize);
    dropdown.AddOptions(options);
    return dropdown;
  });
}

ScrollRect& UiBuilder::CreateScrollView(SceneObject& parent, std::string name, const Box& box) {
  return Build(parent.World(), [&]() -> ScrollRect& {
    SceneObject& object = NewElement(parent, std::move(name), box);
    object.AddComponent<Image>().SetColor(Color::White());
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    SceneObject& viewport = NewElement(object, "Viewport", Box::Fill());
    viewport.AddComponent<RectMask>();
    // Invisible, but it catches presses between the items so that the whole list can be dragged.
    viewport.AddComponent<Image>().SetColor(Color::Clear());
    // Stretched across the viewport's top edge with its pivot there, so added height extends
    // downward. It starts with no height; a size of 600 in y makes it reach 600 below the top.
    RectTransform& content = CreateRect(viewport, "Content", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    scroll.SetViewport(viewport.GetComponent<RectTransform>());
    scroll.SetContent(&content);
    return scroll;
  });
}

}  // namespace engine
