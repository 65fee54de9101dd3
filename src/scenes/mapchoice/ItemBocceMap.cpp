/*
 * Holds one entry's map and colours, and keeps the highlight exclusive through a static signal
 * that the entries share. Enabled entries listen to it; Select raises it, which runs Deselect on
 * the listeners, then colours its own entry. SetBocceMap must come before Start, which copies the
 * map's text and picture to the widgets.
 */
#include "scenes/mapchoice/ItemBocceMap.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bocce {

engine::Signal<>& ItemBocceMap::DeselectAll() {
  static engine::Signal<> deselect;
  return deselect;
}

void ItemBocceMap::SetBocceMap(MapTemplates::Listing map) {
  bocceMap_ = std::move(map);
  Owner().SetName("Item" + bocceMap_.templateName);
}

void ItemBocceMap::OnEnable() {
  deselect_ = DeselectAll().Connect(this, &ItemBocceMap::Deselect);
}

void ItemBocceMap::OnDisable() {
  DeselectAll().Disconnect(deselect_);
  deselect_ = 0;
}

void ItemBocceMap::Start() {
  if (started_)
    return;
  background_ = engine::Ref<engine::Image>(Owner().GetComponent<engine::Image>());
  if (engine::Text* text = label.Get()) {
    fontColor_ = text->GetColor();
    text->SetText(bocceMap_.text);
  }
  if (engine::Image* image = mapImage.Get())
    image->SetSprite(bocceMap_.picture);
  started_ = true;
}

void ItemBocceMap::Select() {
  // Every enabled item is cleared first, this one included, so exactly one stays highlighted.
  DeselectAll().Emit();
  // Selection can come before the item has started. Starting here saves the plain font colour
  // before it is overwritten, and the later Start returns at its guard.
  if (!started_)
    Start();
  if (engine::Image* image = background_.Get())
    image->SetColor(kSelectedBackground);
  if (engine::Text* text = label.Get())
    text->SetColor(kSelectedFont);
  selected_ = true;
}

void ItemBocceMap::Deselect() {
  if (!started_)
    return;
  if (engine::Image* image = background_.Get())
    image->SetColor(engine::Color::White());
  if (engine::Text* text = label.Get())
    text->SetColor(fontColor_);
  selected_ = false;
}

}  // namespace bocce
