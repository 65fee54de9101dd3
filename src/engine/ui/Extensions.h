#pragma once

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace bocce {

// Finding scene objects by exact (case-sensitive) name below a parent, inactive ones included,
// depth first starting with the parent itself.
class Extensions {
 public:
  static engine::SceneObject* FindObject(engine::SceneObject* parent, const std::string& name);
  static std::vector<engine::SceneObject*> FindObjects(engine::SceneObject* parent, const std::string& name);
};

}  // namespace bocce
