#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class ItemBocceMap;
class MapChoiceSceneUI;

// Builds the map-choice scene on the canvas "Canvas" with its "Background": the instructions
// "Title"; the list "ListBocceMaps" of the maps one can play (every map but the tutorial's), one
// entry "ItemBocceMap" each, renamed "Item<template name>" once it has its map, with its
// "MapImage" and "Label"; the chosen map's name in "LabelScene"; "ButtonStartGame" and
// "ButtonExit" (Escape presses it). The controller is on "InitializeSceneUI"; the scene's
// "SceneFader" and "AudioManager" beside it.
class MapChoiceSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kMapChoice;
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr float kItemHeight = 114.0f;

  MapChoiceSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static MapChoiceSceneUI& Build(engine::Runtime& runtime);
  // One entry of the list, not yet given its map (the entry's template).
  static ItemBocceMap& BuildItem(engine::SceneObject& list);
};

}  // namespace bocce
