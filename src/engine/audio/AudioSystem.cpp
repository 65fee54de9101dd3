/*
 * Picks a backend when the system is built, sets the music player on top of it and ties both to
 * the frame. Install is the way in: it adds the system and hooks Update to the Render phase. Each
 * Update moves the music on first, then lets the backend do its own upkeep.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

void ReportNoDevice(const std::string& reason) {
  // One flag for the whole process; exchange hands back the old value, so just one caller sees
  // false even when threads race.
  static std::atomic<bool> reported{false};
  const std::string text =
      "No sound device could be opened (" + reason + "); the game goes on without sound.";
  if (!reported.exchange(true)) {
    Log::Warning(text);
  } else {
    Log::Debug(text);
  }
}

}  // namespace

AudioSystem& AudioSystem::Install(Runtime& runtime, AudioOutput output) {
  AudioSystem& system = runtime.AddSystem<AudioSystem>(runtime, output);
  // Install may be called many times on one runtime; a second hook would advance fades twice per
  // frame.
  if (!system.hooked_) {
    system.hooked_ = true;
    // Hooks are cleared before systems are destroyed, so the reference outlives the hook.
    runtime.AddHook(FramePhase::Render, [&system] { system.Update(); });
  }
  return system;
}

AudioSystem* AudioSystem::Of(const Runtime& runtime) {
  return runtime.GetSystem<AudioSystem>();
}

AudioSystem::AudioSystem(Runtime& runtime, AudioOutput output) : runtime_(runtime) {
  if (output == AudioOutput::Device) {
    std::string reason;
    if (auto device = SdlMixerAudio::Open(reason)) {
      Log::Info("Sound through " + device->Name() + " at " + std::to_string(device->DeviceRate()) + " Hz, " +
                std::to_string(device->DeviceChannels()) + " channels.");
      backend_ = std::move(device);
    } else {
      ReportNoDevice(reason);
    }
  }
  // Reached for Null output and after a failed device alike, so backend_ is set from here on and
  // the other methods use it unchecked.
  if (!backend_)
    backend_ = std::make_unique<NullAudio>([&runtime] { return runtime.Clock().RealTime(); });
  music_ = std::make_unique<Music>(*backend_);
}

AudioSystem::~AudioSystem() {
  // The music player refers to the backend: it goes first.
  music_.reset();
  backend_.reset();
}

NullAudio* AudioSystem::NullBackend() {
  return dynamic_cast<NullAudio*>(backend_.get());
}

AudioBackend::VoiceId AudioSystem::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip,
                                                   const glm::vec3& /*position*/, float volume) {
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  // The system keeps no record of this voice; the caller needs the returned id to change or stop
  // it early.
  return backend_->Play(clip, AudioBackend::VoiceParams{v, 1.0f, false});
}

void AudioSystem::Update() {
  music_->Update(runtime_.Clock().UnscaledDeltaTime());
  backend_->Update();
}

}  // namespace engine
