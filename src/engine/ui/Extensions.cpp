/*
 * Looks up scene objects by name: the parent itself is tested first, then SceneObject's own
 * descendant search does the rest. A null or dead parent gives null or an empty list, not an
 * error.
 */
#include "engine/ui/Extensions.h"

#include "engine/core/SceneObject.h"

namespace engine {

SceneObject* Extensions::FindObject(SceneObject* parent, const std::string& name) {
  if (!parent || !parent->IsAlive())
    return nullptr;
  if (parent->Name() == name)
    return parent;
  return parent->FindDescendant(name);
}

std::vector<SceneObject*> Extensions::FindObjects(SceneObject* parent, const std::string& name) {
  std::vector<SceneObject*> found;
  if (!parent || !parent->IsAlive())
    return found;
  if (parent->Name() == name)
    found.push_back(parent);
  auto below = parent->FindDescendants(name);
  found.insert(found.end(), below.begin(), below.end());
  return found;
}

}  // namespace engine
