#pragma once

#include <string>

namespace engine {

// Where sound goes: a device through the mixer, or nowhere.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsNull() const = 0;
  virtual std::string Name() const = 0;
};

}  // namespace engine
