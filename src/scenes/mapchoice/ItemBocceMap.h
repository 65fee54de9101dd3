#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "match/MapTemplates.h"
#include "services/GameTheme.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace bocce {

// One entry of the list of maps: the map's name and picture on a tappable plate. Selecting an
// entry highlights it (a saffron card, an ink name) and clears every other enabled entry.
class ItemBocceMap : public engine::Component {
 public:
  static constexpr engine::Color kSelectedBackground = GameTheme::kSaffron;
  static constexpr engine::Color kSelectedFont = GameTheme::kInk;

  // Set by the template.
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Image> mapImage;

  // Given by the map choice right after it creates the item, before the item starts. The item's
  // object takes the name "Item<template name>".
  void SetBocceMap(MapTemplates::Listing map);
  // The map's identity: the name of its template.
  const std::string& MapName() const { return bocceMap_.templateName; }
  const MapTemplates::Listing& BocceMap() const { return bocceMap_; }

  void Select();
  void Deselect();
  bool Selected() const { return selected_; }

  // Raised to clear every enabled item.
  static engine::Signal<>& DeselectAll();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  MapTemplates::Listing bocceMap_;
  engine::Ref<engine::Image> background_;
  engine::Color fontColor_ = engine::Color::Black();
  engine::Signal<>::Connection deselect_ = 0;
  bool started_ = false;
  bool selected_ = false;
};

}  // namespace bocce
