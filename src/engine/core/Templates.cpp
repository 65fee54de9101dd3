/*
 * Keeps builders in a map sorted by name, which is the order Names returns; registering other
 * names leaves a pointer from Find valid.
 */
#include "engine/core/Templates.h"

namespace engine {

void Templates::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

const Templates::Builder* Templates::Find(const std::string& name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::Names() const {
  std::vector<std::string> names;
  names.reserve(builders_.size());
  for (const auto& [name, builder] : builders_)
    names.push_back(name);
  return names;
}

}  // namespace engine
