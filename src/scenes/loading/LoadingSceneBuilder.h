#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class LoadingSceneUI;

// The loading scene, the first of every start without a match on the command line: on the canvas
// "Canvas" with its "Background", the "Title" and the progress bar "SliderLoading" at the bottom
// (its handle hidden: the bar is no control); the controller on "LoadingSceneUI" and the scene's
// "SceneFader" beside it.
class LoadingSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kLoading;
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr const char* kSlider = "SliderLoading";

  LoadingSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static LoadingSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
