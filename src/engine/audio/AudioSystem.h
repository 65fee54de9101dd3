#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Music.h"
#include "engine/core/System.h"

namespace engine {

class AudioClip;
class NullAudio;
class Runtime;

// Which backend the app asks for.
enum class AudioOutput {
  Null,    // silent, timed by the runtime's real clock (headless runs, tests)
  Device,  // SDL_mixer on the sound device, or the null backend when no device opens
};

// The sound of a runtime: its backend and the music player.
//
// Choice: Null gives the null backend. Device tries SDL_mixer (SDL picks the driver, or takes the
// one SDL_AUDIODRIVER names); when no device opens, the reason is logged as a warning the first
// time in the process (later failures at debug level only) and the null backend is used, so the
// game runs on without sound. Only one runtime at a time can hold the device; a second asking
// for it gets the null backend.
//
// Once per frame, in the Render hook (after the camera rig), it advances music fades by the
// frame's real seconds, notices the end of a track, and lets the backend tidy up.
class AudioSystem final : public System {
 public:
  // Adds the system to the runtime, or returns the one it has (whatever output that one uses).
  static AudioSystem& Install(Runtime& runtime, AudioOutput output = AudioOutput::Null);
  static AudioSystem* Of(const Runtime& runtime);

  // Use Install; this does not hook the system into the frame.
  AudioSystem(Runtime& runtime, AudioOutput output);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioBackend& Backend() { return *backend_; }
  bool IsNull() const { return backend_->IsNull(); }
  // The null backend, for tests that check what played; null with a real device.
  NullAudio* NullBackend();
  Music& MusicPlayer() { return *music_; }

  // A one-shot at a point in the world. The point is accepted for the day the mixer pans and
  // attenuates by distance; today every sound plays centred at the given volume.
  AudioBackend::VoiceId PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip,
                                        const glm::vec3& position, float volume = 1.0f);

  // The process ends with this runtime: see AudioBackend::LeaveDeviceToProcessExit.
  void LeaveDeviceToProcessExit() { backend_->LeaveDeviceToProcessExit(); }

  // The frame's work (see above); the hook calls it.
  void Update();

 private:
  Runtime& runtime_;
  std::unique_ptr<AudioBackend> backend_;
  std::unique_ptr<Music> music_;
  bool hooked_ = false;
};

}  // namespace engine
