/*
 * Keeps the backend voices a scene object has started, one for the source's own clip and a list
 * for one-shots, and steers them by id. Play and PlayOneShot fetch the backend and store the ids
 * it returns, where 0 means nothing started. SetVolume, Stop and IsPlaying then work through those
 * ids, and do no backend work on a source that has not yet played.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

AudioBackend* AudioSource::Backend() {
  // Systems outlive every object, so the backend outlives the source.
  if (!backend_)
    backend_ = &AudioSystem::Install(World()).Backend();
  return backend_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_)
    return;
  if (voice_ != 0 && backend_)
    backend_->Stop(voice_);
  voice_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, so non-finite input becomes silence first.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (!backend_)
    return;
  if (voice_ != 0)
    backend_->SetVolume(voice_, volume_);
  // The stored scale lets the product be worked out afresh: scale 0.5 sounds at 0.25 under volume
  // 0.5, and at 0.5 once the volume is 1.
  for (const OneShot& s : oneShots_)
    backend_->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, AudioBackend::kMinPitch, AudioBackend::kMaxPitch) : 1.0f;
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Debug("AudioSource on " + Owner().ToString() + " has no clip to play.");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Debug("AudioSource on " + Owner().ToString() + " is not active; '" + clip_->Name() +
               "' does not play.");
    return;
  }
  AudioBackend* backend = Backend();
  if (voice_ != 0)
    backend->Stop(voice_);
  voice_ = backend->Play(clip_, AudioBackend::VoiceParams{volume_, pitch_, loop_});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Debug("AudioSource on " + Owner().ToString() + " was given no clip for a one-shot.");
    return;
  }
  if (!IsActiveAndEnabled())
    return;
  // The scale may exceed 1; only its product with the volume is capped, so volume 0.4 with scale 2
  // starts at 0.8.
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  // Dropping ended one-shots before each new one keeps the list from growing without end.
  Prune();
  AudioBackend* backend = Backend();
  const auto voice =
      backend->Play(clip, AudioBackend::VoiceParams{std::min(1.0f, volume_ * scale), pitch_, false});
  if (voice != 0)
    oneShots_.push_back(OneShot{voice, scale});
}

void AudioSource::Stop() {
  if (!backend_)
    return;
  if (voice_ != 0)
    backend_->Stop(voice_);
  voice_ = 0;
  for (const OneShot& s : oneShots_)
    backend_->Stop(s.voice);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  if (!backend_)
    return false;
  if (voice_ != 0 && backend_->IsPlaying(voice_))
    return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& s) { return backend_->IsPlaying(s.voice); });
}

void AudioSource::Prune() {
  if (!backend_)
    return;
  std::erase_if(oneShots_, [&](const OneShot& s) { return !backend_->IsPlaying(s.voice); });
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
