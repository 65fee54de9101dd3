#pragma once

namespace engine {

// A world-wide facility owned by a runtime (physics, input, the replication layer). Systems
// outlive every object of their runtime: objects are destroyed first, so components may
// unregister from a system in OnDestroy.
class System {
 public:
  virtual ~System() = default;
};

}  // namespace engine
