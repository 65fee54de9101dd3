#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace bocce {

// The sound effects and voice lines of a scene: clicks, chimes, coins, the countdown beep, the
// spoken score, win and lose lines in the voice drawn for the match, applause and the clack of
// balls. Every effect is silent while the profile has sound switched off, and without its
// source. The clips are set by whoever builds the scene; a missing clip plays nothing.
class AudioManager : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  // The manager of the current scene: set when it wakes, cleared when it goes.
  static AudioManager* Instance();

  // Draws the voice (female or male, even chances) for the match that begins.
  static void ResetGenderVoice();
  static bool IsVoiceFemale();

  void PlayButtonClick();
  void PlayToggleClick();
  void PlayServerFound();
  void PlayCoinsEarned();
  // The only effect that sets the effects source's volume (0..1) and pitch; later effects keep
  // them.
  void PlayBeep1(float volume, float pitch);
  void PlayWin();
  void PlayLose();
  // A ball scored near the little ball: nothing is played.
  void PlayCelebrating();
  void PlayAudienceClapsAndCheers();
  // Speaks `score1`, and once that number has been said, `score2`.
  void PlayScore(int score1, int score2);
  // Ball on ball (by the map's surroundings) or ball on ground, at `at`, as loud as the contact
  // was hard: `speed` is the contact's relative speed in m/s.
  void PlayBallOnBall(const glm::vec3& at, float speed);
  void PlayBallOnGround(const glm::vec3& at, float speed);

  // Clips, set by the scene's builder.
  Clip buttonClick, toggleClick, serverFound, coinsEarned, beep1;
  Clip ballLobHitBall, ballLobHitBallIndoor, ballLobHitGround;
  // Entry n says the number n.
  std::vector<Clip> maleNumbers, femaleNumbers;
  std::vector<Clip> maleWin, femaleWin, maleLose, femaleLose;
  std::vector<Clip> maleCelebrating, femaleCelebrating;
  std::vector<Clip> audienceClapsAndCheers;

  // The three sources added when the manager wakes.
  engine::AudioSource* EffectsSource() const { return audioSource_.Get(); }
  engine::AudioSource* ScoreSource() const { return audioSourceScore_.Get(); }
  engine::AudioSource* AudienceSource() const { return audioSourceAudience_.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  // Entry `number` of the current voice's list; null when the list has no such entry.
  Clip NumberClip(int number) const;
  engine::Routine SpeakScore(int score1, int score2);
  void PlayAt(const glm::vec3& at, const Clip& clip, float volume);

  engine::Ref<engine::AudioSource> audioSource_;
  engine::Ref<engine::AudioSource> audioSourceScore_;
  engine::Ref<engine::AudioSource> audioSourceAudience_;
};

}  // namespace bocce
