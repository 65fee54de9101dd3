#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown when code reaches through a Ref whose object is gone, or asks an object for something
// it does not have. The runtime catches it around every hook and routine step, logs it, and
// ends only the routine (or that one hook call) that hit it.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
