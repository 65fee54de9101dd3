#include "match/hud/HudIcons.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/hud/IconOrWords.h"
#include "services/GameIcons.h"
#include "services/GameTheme.h"

namespace bocce {
namespace {

using Icon = GameIcons::Icon;

enum class Place {
  Beside,   // the mechanism's own choice (a wide button: the icon left of its label)
  InLabel,  // ahead of the words in the label's box, or alone there when they would not fit
};

struct Entry {
  const char* control;
  Icon icon;
  Place place;
};

constexpr Entry kEntries[] = {
    {"ButtonThrow", Icon::Throw, Place::Beside},
    {"ToggleToss", Icon::Toss, Place::InLabel},
    {"ToggleLob", Icon::Lob, Place::InLabel},
    {"Toggle2DAim", Icon::Aim2D, Place::InLabel},
    {"ToggleFocusAim", Icon::FocusAim, Place::InLabel},
    {"ToggleSteadyAim", Icon::SteadyAim, Place::InLabel},
    {"ToggleBackSpin", Icon::Backspin, Place::InLabel},
    {"ButtonPause", Icon::Pause, Place::InLabel},
    {"ButtonRestart", Icon::Restart, Place::Beside},
    {"ButtonExit", Icon::Exit, Place::Beside},
    // On, the switch silences the music: it shows the silenced note.
    {"ToggleMuteMusic", Icon::MusicOff, Place::InLabel},
    {"ButtonReward", Icon::Video, Place::InLabel},
    {"ButtonSkipIntro", Icon::Skip, Place::InLabel},
    {"ButtonSelectBall", Icon::Bag, Place::InLabel},
    {"ButtonPlayAgain", Icon::Restart, Place::Beside},
    {"ButtonExitMainMenu", Icon::Exit, Place::Beside},
    {"ButtonShare", Icon::Share, Place::Beside},
};

engine::SceneObject* LabelOf(engine::SceneObject& control) {
  engine::SceneObject* label = control.FindChild("Text");
  return label ? label : control.FindChild("Label");
}

// The icon as a sibling of the label with the label's anchors; IconOrWords places the two each
// frame. The pause button's icon is alone for good: its label has no words.
engine::Text& PutInLabel(engine::SceneObject& control, engine::SceneObject& labelObject, Icon icon) {
  engine::Text& words = *labelObject.GetComponent<engine::Text>();
  engine::RectTransform& label = *labelObject.GetComponent<engine::RectTransform>();
  const float side = std::min(label.Size().y, 1.5f * static_cast<float>(words.FontSize()));
  engine::Text& mark = engine::UiBuilder::CreateText(control, "Icon", engine::UiBuilder::Box{},
                                                     GameIcons::Utf8(icon), static_cast<int>(side),
                                                     engine::TextAnchor::MiddleCenter, GameTheme::kCream);
  mark.SetFont(GameTheme::Get().IconFont());
  mark.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  // Part of the control: where the words moved away from, the icon takes the presses.
  mark.SetRaycastTarget(true);
  engine::RectTransform& rect = *mark.GetRectTransform();
  rect.SetAnchors(label.AnchorMin(), label.AnchorMax());
  rect.SetPivot(label.Pivot());
  rect.SetOffsetMin(label.OffsetMin());
  rect.SetOffsetMax(label.OffsetMax());
  auto& place = control.AddComponent<IconOrWords>();
  place.icon = engine::Ref<engine::Text>(mark);
  place.label = engine::Ref<engine::Text>(words);
  place.side = side;
  place.start = label.OffsetMin().x;
  place.Place();
  return mark;
}

}  // namespace

int HudIcons::Apply(engine::SceneObject& canvas) {
  int given = 0;
  for (const Entry& e : kEntries) {
    engine::SceneObject* control = engine::Extensions::FindObject(&canvas, e.control);
    if (!control || control->FindChild("Icon"))
      continue;
    engine::SceneObject* label = LabelOf(*control);
    if (e.place == Place::Beside || !label) {
      // Every HUD control stands on a dark face or backing over the court: the icons are cream.
      GameIcons::Put(*control, e.icon).SetColor(GameTheme::kCream);
    } else {
      PutInLabel(*control, *label, e.icon);
    }
    ++given;
  }
  return given;
}

}  // namespace bocce
