#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class InitializeSceneUI;
class ItemBocceMap;

// Builds the map-choice scene: the list "ListBocceMaps" of the maps one can play (every map but
// the tutorial's), one entry "Item<template name>" each with its "MapImage" and "Label"; the chosen
// map's name in "LabelScene"; "ButtonStartGame" and "ButtonExit".
class MapChoiceSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kMapChoice;
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr float kItemHeight = 100.0f;

  MapChoiceSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static InitializeSceneUI& Build(engine::Runtime& runtime);
  // One entry of the list, not yet given its map (the entry's template).
  static ItemBocceMap& BuildItem(engine::SceneObject& list);
};

}  // namespace bocce
