/*
 * Stands in for a device by bookkeeping: each Play stores a start time and a length, and whether a
 * voice or track still plays is worked out from the clock when asked. Nothing runs in between.
 * Ended and stopped voices stay in the list as history until Play trims it.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/SteadyWallClock.h"

namespace engine {

NullAudio::NullAudio() : clock_([] { return SteadyWallClock().Now(); }) {}

NullAudio::NullAudio(std::function<double()> clockSeconds) : clock_(std::move(clockSeconds)) {}

bool NullAudio::Playing(const Voice& v, double now) const {
  if (v.stopped)
    return false;
  // The end is exclusive: a 2 s voice started at 10 has ended when the clock reads 12.
  return v.loop || now < v.start + v.length;
}

NullAudio::Voice* NullAudio::Find(VoiceId voice) {
  for (Voice& v : voices_) {
    if (v.id == voice)
      return &v;
  }
  return nullptr;
}

// The pointer leads into the deque, and the trimming in Play can invalidate it.
const NullAudio::Voice* NullAudio::FindVoice(VoiceId voice) const {
  for (const Voice& v : voices_) {
    if (v.id == voice)
      return &v;
  }
  return nullptr;
}

AudioBackend::VoiceId NullAudio::Play(const std::shared_ptr<const AudioClip>& clip,
                                      const VoiceParams& params) {
  if (!clip)
    return 0;
  // Read once, so the new voice and the trimming below share one instant.
  const double now = clock_();
  Voice v;
  // Ids count up from 1, leaving 0 to mean no voice.
  v.id = ++lastId_;
  v.clip = clip->Name();
  v.volume = params.volume;
  v.pitch = std::clamp(params.pitch, kMinPitch, kMaxPitch);
  v.loop = params.loop;
  v.start = now;
  // A 3 s clip at pitch 1.5 lasts 2 s.
  v.length = clip->Length() / v.pitch;
  voices_.push_back(v);
  // Forget the oldest voices that have ended; ones still playing (a loop started long ago) stay.
  while (voices_.size() > kHistory) {
    auto ended =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& old) { return !Playing(old, now); });
    // With every voice still playing, the list is allowed to exceed kHistory.
    if (ended == voices_.end())
      break;
    voices_.erase(ended);
  }
  return v.id;
}

void NullAudio::Stop(VoiceId voice) {
  if (Voice* v = Find(voice))
    v->stopped = true;
}

bool NullAudio::IsPlaying(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && Playing(*v, clock_());
}

void NullAudio::SetVolume(VoiceId voice, float volume) {
  if (Voice* v = Find(voice))
    v->volume = volume;
}

void NullAudio::StopAll() {
  for (Voice& v : voices_)
    v.stopped = true;
}

std::vector<NullAudio::Voice> NullAudio::PlayingVoices() const {
  const double now = clock_();
  std::vector<Voice> out;
  for (const Voice& v : voices_) {
    if (Playing(v, now))
      out.push_back(v);
  }
  return out;
}

bool NullAudio::PlayMusic(const std::filesystem::path& file, bool loop, double lengthSeconds) {
  // Replaces the record of the previous track; StopMusic only flags it, so CurrentTrack still
  // shows what was played.
  track_ = Track{file.string(), loop, clock_(), lengthSeconds, false};
  return true;
}

void NullAudio::StopMusic() {
  if (track_)
    track_->stopped = true;
}

bool NullAudio::IsMusicPlaying() const {
  if (!track_ || track_->stopped)
    return false;
  return track_->loop || clock_() < track_->start + track_->length;
}

}  // namespace engine
