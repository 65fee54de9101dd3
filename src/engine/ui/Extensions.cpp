#include "engine/ui/Extensions.h"

#include "engine/core/SceneObject.h"

namespace bocce {

engine::SceneObject* Extensions::FindObject(engine::SceneObject* parent, const std::string& name) {
  if (!parent || !parent->IsAlive()) return nullptr;
  if (parent->Name() == name) return parent;
  return parent->FindDescendant(name);
}

std::vector<engine::SceneObject*> Extensions::FindObjects(engine::SceneObject* parent, const std::string& name) {
  std::vector<engine::SceneObject*> found;
  if (!parent || !parent->IsAlive()) return found;
  if (parent->Name() == name) found.push_back(parent);
  auto below = parent->FindDescendants(name);
  found.insert(found.end(), below.begin(), below.end());
  return found;
}

}  // namespace bocce
