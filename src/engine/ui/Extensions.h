#pragma once

#include <string>
#include <vector>

namespace engine {

class SceneObject;

// Finding scene objects by exact (case-sensitive) name below a parent, inactive ones included,
// depth first starting with the parent itself.
class Extensions {
 public:
  static SceneObject* FindObject(SceneObject* parent, const std::string& name);
  static std::vector<SceneObject*> FindObjects(SceneObject* parent, const std::string& name);
};

}  // namespace engine
