#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Runtime;
class SceneObject;
class ScrollRect;
class Slider;
class Text;
class Toggle;

// Builds the standard controls as object trees in the look of the current UiTheme (rounded faces
// with soft shadows, the display face on buttons, a press that shrinks the control), for tests,
// tools and screens made in code. Each control wakes once its whole tree exists, so
// its parts find each other. The names of the parts are fixed ("Text", "Background",
// "Checkmark", "Fill", "Handle", "Viewport", "Content", "Label", "Placeholder") so that code and
// scripts can find them.
class UiBuilder {
 public:
  // Where an element goes in its parent: anchors, pivot, anchored position, size delta.
  struct Box {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};

    // Pinned to one point of the parent (anchor and pivot alike), e.g. {0, 1} for the top-left
    // corner, at an offset from it.
    static Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
      return Box{anchor, anchor, anchor, position, size};
    }
    // Filling the parent, inset on every side.
    static Box Fill(float inset = 0.0f) {
      return Box{glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f),
                 glm::vec2(-2.0f * inset)};
    }
  };

  static constexpr Color kControlColor{0.92f, 0.92f, 0.92f, 1.0f};
  static constexpr Color kAccentColor{0.25f, 0.55f, 0.95f, 1.0f};

  // A root canvas on a new root object.
  static Canvas& CreateCanvas(Runtime& runtime, std::string name,
                              glm::vec2 referenceResolution = {1280.0f, 720.0f},
                              float matchWidthOrHeight = 0.5f, int sortOrder = 0);
  static RectTransform& CreateRect(SceneObject& parent, std::string name, const Box& box);
  static Image& CreatePanel(SceneObject& parent, std::string name, const Box& box, const Color& color);
  static Text& CreateText(SceneObject& parent, std::string name, const Box& box, std::string text,
                          int fontSize = 24, TextAnchor alignment = TextAnchor::MiddleCenter,
                          const Color& color = Color::Black());
  // A rounded card or dialog face of a theme colour (UiTheme radii; elevation 2 a card, 3 a dialog).
  static Image& CreateCard(SceneObject& parent, std::string name, const Box& box, const Color& color,
                           float radius, int elevation = 2);
  // A rounded face in the theme's primary role with a centred label child "Text" in the display
  // face, which shrinks a little while held.
  static Button& CreateButton(SceneObject& parent, std::string name, const Box& box, std::string label,
                              int fontSize = 24);
  // A box "Background" at the left with its "Checkmark", and a "Label" beside it.
  static Toggle& CreateToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                              bool isOn = false, int fontSize = 24);
  // "Background", "Fill Area/Fill" and "Handle Slide Area/Handle", left to right.
  static Slider& CreateSlider(SceneObject& parent, std::string name, const Box& box, float minValue = 0.0f,
                              float maxValue = 1.0f, float value = 0.0f);
  // A panel with "Text" for the value and "Placeholder" shown while it is empty.
  static InputField& CreateInputField(SceneObject& parent, std::string name, const Box& box,
                                      std::string placeholder = {}, int fontSize = 24);
  // A panel with the chosen option in "Label" and an arrow.
  static Dropdown& CreateDropdown(SceneObject& parent, std::string name, const Box& box,
                                  const std::vector<std::string>& options, int fontSize = 24);
  // An icon child "Icon" on a control: one glyph (UTF-8) of the theme's icon font, in the colour of
  // the control's label ("Text" or "Label"), at its left with the label moved beside it; alone in
  // the middle when the control has no label. Returns the icon's text.
  static Text& AddIcon(SceneObject& control, const std::string& glyph);
  // A panel with a clipping "Viewport" and its "Content", which grows downward from the top and
  // is as wide as the viewport; give the content its height.
  static ScrollRect& CreateScrollView(SceneObject& parent, std::string name, const Box& box);

 private:
  static SceneObject& NewElement(SceneObject& parent, std::string name, const Box& box);
};

}  // namespace engine
