#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing. The audio of headless runs, tests, and machines without a sound device.
class NullAudio final : public AudioBackend {
 public:
  bool IsNull() const override { return true; }
  std::string Name() const override { return "null"; }
};

}  // namespace engine
