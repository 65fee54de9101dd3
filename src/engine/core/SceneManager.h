#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AsyncSceneLoad.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

class Runtime;

// Named scenes, registered once as builder functions. Loading a scene destroys every object that
// is not kept across loads, builds the new scene, makes it active and raises ActiveSceneChanged
// with the old and the new scene.
class SceneManager {
 public:
  using Builder = std::function<void(Runtime&)>;

  explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

  // `preload` lists resource paths read in the background before the scene is built.
  void Register(std::string name, Builder build, std::vector<std::string> preload = {});
  bool Has(const std::string& name) const { return definitions_.contains(name); }

  const Scene& ActiveScene() const { return active_; }

  // Asks for the scene to be loaded at the start of the next frame; the current frame runs to
  // its end first. False (and an error log) for a scene that is not registered.
  bool LoadScene(const std::string& name);
  // Loads now. For start-up and tests, outside of a frame.
  bool LoadSceneNow(const std::string& name);
  // Starts a background load; null (and an error log) for an unknown scene.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  bool IsLoadPending() const { return pending_.has_value() || async_ != nullptr; }

  Signal<const Scene&, const Scene&>& ActiveSceneChanged() { return activeSceneChanged_; }

  // Called by the runtime at the start of every frame.
  void ProcessPending();

 private:
  struct Definition {
    Builder build;
    std::vector<std::string> preload;
  };

  void Activate(const std::string& name);

  Runtime& runtime_;
  std::map<std::string, Definition> definitions_;
  Scene active_;
  int lastHandle_ = 0;
  std::optional<std::string> pending_;
  std::shared_ptr<AsyncSceneLoad> async_;
  Signal<const Scene&, const Scene&> activeSceneChanged_;
};

}  // namespace engine
