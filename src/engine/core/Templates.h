#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// Named builders of object trees. The root object is created by the runtime and named after the
// template; the builder adds its components and children. The replication layer spawns by name.
class Templates {
 public:
  using Builder = std::function<void(SceneObject& root)>;

  // Registering a name again replaces the earlier builder.
  void Register(std::string name, Builder builder);
  bool Has(const std::string& name) const { return builders_.contains(name); }
  const Builder* Find(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Builder> builders_;
};

}  // namespace engine
