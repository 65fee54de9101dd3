#include "services/AudioManager.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "services/AudioSwitches.h"
#include "services/GameManager.h"
#include "services/MapList.h"

namespace bocce {
namespace {

bool isVoiceFemale = false;

// Loudness per m/s of the contact's relative speed.
constexpr float kBallOnBallVolumePerSpeed = 0.1f;
constexpr float kBallOnGroundVolumePerSpeed = 0.05f;

bool SoundOn() {
  return AudioSwitches::SoundOn();
}

const AudioManager::Clip* RandomEntry(const std::vector<AudioManager::Clip>& clips) {
  if (clips.empty())
    return nullptr;
  return &clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

// Maps without a known template sound like the garden, the first map of the list.
bool CurrentMapIsOutdoor() {
  GameManager* game = GameManager::Instance();
  if (!game)
    return true;
  const std::optional<MapList::Type> type = MapList::TypeOfTemplate(game->CurrentBocceMapTemplate());
  return !type || MapList::IsOutdoor(*type);
}

// Every effect plays at its own pitch and loudness: the countdown beep sets both for itself,
// and nothing that follows may inherit them (a click after the intro would otherwise play low
// and a coin chime after a late throw at a seventh of its loudness).
constexpr float kOwnVolume = 1.0f;
constexpr float kOwnPitch = 1.0f;

void PlayOn(engine::AudioSource* source, const AudioManager::Clip& clip, float volume = kOwnVolume,
            float pitch = kOwnPitch) {
  if (!source || !SoundOn())
    return;
  // The new sound cuts the old one anyway; stopped first, the old one does not take the new
  // loudness for its last moment.
  source->Stop();
  source->SetPitch(pitch);
  source->SetVolume(volume);
  source->SetClip(clip);
  source->Play();
}

void PlayRandomOn(engine::AudioSource* source, const std::vector<AudioManager::Clip>& clips) {
  if (!source || !SoundOn())
    return;
  if (const AudioManager::Clip* clip = RandomEntry(clips))
    PlayOn(source, *clip);
}

}  // namespace

AudioManager* AudioManager::Instance() {
  return engine::InstanceSlot<AudioManager>::Get();
}

void AudioManager::ResetGenderVoice() {
  isVoiceFemale = engine::Random::Value() < 0.5f;
}

bool AudioManager::IsVoiceFemale() {
  return isVoiceFemale;
}

void AudioManager::Awake() {
  audioSource_ = engine::Ref<engine::AudioSource>(&Owner().AddComponent<engine::AudioSource>());
  audioSourceScore_ = engine::Ref<engine::AudioSource>(&Owner().AddComponent<engine::AudioSource>());
  audioSourceAudience_ = engine::Ref<engine::AudioSource>(&Owner().AddComponent<engine::AudioSource>());
  engine::InstanceSlot<AudioManager>::Publish(*this);
}

void AudioManager::OnDestroy() {
  engine::InstanceSlot<AudioManager>::Withdraw(*this);
}

void AudioManager::PlayButtonClick() {
  PlayOn(EffectsSource(), buttonClick);
}

void AudioManager::PlayToggleClick() {
  PlayOn(EffectsSource(), toggleClick);
}

void AudioManager::PlayServerFound() {
  PlayOn(EffectsSource(), serverFound);
}

void AudioManager::PlayCoinsEarned() {
  PlayOn(EffectsSource(), coinsEarned);
}

void AudioManager::PlayBeep1(float volume, float pitch) {
  PlayOn(EffectsSource(), beep1, volume, pitch);
}

void AudioManager::PlayWin() {
  PlayRandomOn(EffectsSource(), isVoiceFemale ? femaleWin : maleWin);
}

void AudioManager::PlayLose() {
  PlayRandomOn(EffectsSource(), isVoiceFemale ? femaleLose : maleLose);
}

void AudioManager::PlayCelebrating() {}

void AudioManager::PlayAudienceClapsAndCheers() {
  PlayRandomOn(AudienceSource(), audienceClapsAndCheers);
}

void AudioManager::PlayScore(int score1, int score2) {
  if (!ScoreSource() || !SoundOn())
    return;
  StartRoutine("PlayScore", SpeakScore(score1, score2));
}

AudioManager::Clip AudioManager::NumberClip(int number) const {
  const std::vector<Clip>& numbers = isVoiceFemale ? femaleNumbers : maleNumbers;
  if (number < 0 || number >= static_cast<int>(numbers.size())) {
    engine::Log::Debug("AudioManager: no spoken number " + std::to_string(number) + ".");
    return nullptr;
  }
  return numbers[static_cast<std::size_t>(number)];
}

// The voice plays on the device's clock, so the pause before the second number is real time:
// slow motion or a frozen game does not stretch it.
engine::Routine AudioManager::SpeakScore(int score1, int score2) {
  if (Clip first = NumberClip(score1)) {
    PlayOn(ScoreSource(), first);
    co_await engine::WaitRealSeconds(first->Length());
  }
  if (Clip second = NumberClip(score2))
    PlayOn(ScoreSource(), second);
}

void AudioManager::PlayBallOnBall(const glm::vec3& at, float speed) {
  if (!SoundOn())
    return;
  PlayAt(at, CurrentMapIsOutdoor() ? ballLobHitBall : ballLobHitBallIndoor,
         kBallOnBallVolumePerSpeed * speed);
}

void AudioManager::PlayBallOnGround(const glm::vec3& at, float speed) {
  if (!SoundOn())
    return;
  PlayAt(at, ballLobHitGround, kBallOnGroundVolumePerSpeed * speed);
}

// A one-shot of its own rather than on the effects source: several clacks may sound at once,
// each at the loudness of its own contact.
void AudioManager::PlayAt(const glm::vec3& at, const Clip& clip, float volume) {
  if (!clip)
    return;
  engine::AudioSystem::Install(World()).PlayClipAtPoint(clip, at, volume);
}

}  // namespace bocce
