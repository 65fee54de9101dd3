#pragma once

#include <string>

namespace engine {

// A scene being loaded in the background. The scene's resources are read one per frame; while
// activation is held (AllowSceneActivation false) progress stops at 0.9 and the current scene
// keeps running. Once activation is allowed, the scene replaces the current one at the start of
// the next frame, and progress becomes 1.
class AsyncSceneLoad {
 public:
  explicit AsyncSceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  const std::string& SceneName() const { return sceneName_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

  // Called by the scene manager.
  void SetProgress(float progress) { progress_ = progress; }
  void MarkDone() {
    progress_ = 1.0f;
    done_ = true;
  }
  std::size_t nextResource = 0;

 private:
  std::string sceneName_;
  float progress_ = 0.0f;
  bool allowActivation_ = true;
  bool done_ = false;
};

}  // namespace engine
