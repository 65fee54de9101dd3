#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHoverHandler.h"
#include "engine/ui/PointerPressHandler.h"
#include "engine/ui/SelectHandler.h"

namespace engine {

class EventSystem;
class Graphic;

// The base of the controls (button, toggle, slider, text field, drop-down): whether it reacts,
// its state under the pointer, and a colour tint of its target graphic for each state.
//
// A control that is not interactable (itself, or through a canvas group above) shows the
// disabled tint and ignores presses, but it still covers what is behind it: the pointer is over
// UI there. Pressing an interactable control selects it (SelectOnPress), as a pressed button
// stays the selected element until something else is pressed.
class Selectable : public Component,
                   public PointerHoverHandler,
                   public PointerPressHandler,
                   public SelectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
  struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color selected{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;

  // The graphic that is tinted; by default the first graphic on the control's own object.
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  bool SelectOnPress() const { return selectOnPress_; }
  void SetSelectOnPress(bool select) { selectOnPress_ = select; }

  SelectionState CurrentSelectionState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }
  bool HasSelection() const { return hasSelection_; }
  // Makes it the event system's selected element.
  void Select();

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  EventSystem* Events() const;
  // Applies the tint of the current state to the target graphic.
  void UpdateVisualState();

 private:
  bool interactable_ = true;
  bool selectOnPress_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
};

}  // namespace engine
