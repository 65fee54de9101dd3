#pragma once

#include <map>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Singleton.h"

namespace bocce {

// Counts how many times each scene became the active scene since the service was created.
// The counts live for the process; they are not stored.
class SceneVisitCounter : public engine::Singleton<SceneVisitCounter> {
 public:
  // Does nothing itself: reaching it through Instance() makes sure the service exists.
  void StartCounting() {}
  int GetVisitCount(const std::string& sceneName) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<std::string, int> data_;
  engine::Signal<const engine::Scene&, const engine::Scene&>::Connection connection_ = 0;
};

}  // namespace bocce
