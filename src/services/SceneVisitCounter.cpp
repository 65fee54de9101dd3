#include "services/SceneVisitCounter.h"

#include "engine/core/Runtime.h"

namespace bocce {

int SceneVisitCounter::GetVisitCount(const std::string& sceneName) const {
  auto it = data_.find(sceneName);
  return it == data_.end() ? 0 : it->second;
}

void SceneVisitCounter::Awake() {
  // The scene that is active when the service wakes counts as visited once.
  const engine::Scene& active = World().Scenes().ActiveScene();
  if (active.IsValid())
    ++data_[active.name];
  connection_ = World().Scenes().ActiveSceneChanged().Connect(
      [this](const engine::Scene&, const engine::Scene& now) { ++data_[now.name]; });
}

void SceneVisitCounter::OnDestroy() {
  World().Scenes().ActiveSceneChanged().Disconnect(connection_);
  engine::Singleton<SceneVisitCounter>::OnDestroy();
}

}  // namespace bocce
