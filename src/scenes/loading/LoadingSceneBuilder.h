#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class LoadingSceneUI;

// The loading scene, the first of every start without a match on the command line: a title, the
// progress bar "SliderLoading" at the bottom and the controller on "LoadingSceneUI".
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
