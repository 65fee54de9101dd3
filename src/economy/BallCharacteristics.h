#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "services/GameManager.h"

namespace bocce {

// One ball set of the catalogue: its look, its handling and its perk uses per match. Through its
// statics it is also the catalogue (22 fixed entries, built on first use, in ascending price),
// the sets chosen for both sides of the current match and the local player's remaining perk uses.
//
// Entries live until the process ends, so the pointers handed out stay valid. Only Unlocked
// changes after construction.
//
// The mode (tutorial, networked, fake online, difficulty) is read from GameManager::Instance();
// when there is none (no runtime, or the application is quitting) the defaults hold: not the
// tutorial, not networked, Easy.
class BallCharacteristics {
 public:
  // The set used throughout the tutorial ("Spade"), whether bought or not.
  static constexpr std::string_view TutorialId = "ca5d03f3-1672-4177-ad94-24dd503a2386";

  BallCharacteristics(std::string id, std::int32_t priceCoins, bool unlocked, std::string text,
                      float bounciness, float tossAimAccuracy, float lobAimAccuracy, float tossAimSpeed,
                      float lobAimSpeed, float focusTossAimAccuracy, float focusLobAimAccuracy,
                      float focusLobAimAccuracyAI, float steadyTossAimSpeed, float steadyLobAimSpeed,
                      float backSpinDrag, std::int32_t focusTossAimCount, std::int32_t focusLobAimCount,
                      std::int32_t steadyTossAimCount, std::int32_t steadyLobAimCount,
                      std::int32_t backSpinCount, std::string texture, engine::Color color,
                      engine::Color myBallMarkColor);

  // Stable identifier: stored in the profile and the cloud copy, and sent between devices.
  const std::string& Id() const { return id_; }
  std::int32_t PriceCoins() const { return priceCoins_; }
  bool Unlocked() const { return unlocked_; }
  const std::string& Text() const { return text_; }
  float Bounciness() const { return bounciness_; }
  // Aim spread (accuracy) and aim motion speed without a perk...
  float TossAimAccuracy() const { return tossAimAccuracy_; }
  float LobAimAccuracy() const { return lobAimAccuracy_; }
  float TossAimSpeed() const { return tossAimSpeed_; }
  float LobAimSpeed() const { return lobAimSpeed_; }
  // ... and with focus aim or steady aim.
  float FocusTossAimAccuracy() const { return focusTossAimAccuracy_; }
  float FocusLobAimAccuracy() const { return focusLobAimAccuracy_; }
  // The spread the computer opponent uses for a focused lob.
  float FocusLobAimAccuracyAI() const { return focusLobAimAccuracyAI_; }
  float SteadyTossAimSpeed() const { return steadyTossAimSpeed_; }
  float SteadyLobAimSpeed() const { return steadyLobAimSpeed_; }
  // Linear drag given to a backspin ball once it touches another ball.
  float BackSpinDrag() const { return backSpinDrag_; }
  // Perk uses per match.
  std::int32_t FocusTossAimCount() const { return focusTossAimCount_; }
  std::int32_t FocusLobAimCount() const { return focusLobAimCount_; }
  std::int32_t SteadyTossAimCount() const { return steadyTossAimCount_; }
  std::int32_t SteadyLobAimCount() const { return steadyLobAimCount_; }
  std::int32_t BackSpinCount() const { return backSpinCount_; }
  // Resource path of the texture; the normal map is the same path followed by "_nm".
  const std::string& Texture() const { return texture_; }
  const engine::Color& Color() const { return color_; }
  // Emission that marks the local player's balls (above 1 on purpose: it glows).
  const engine::Color& MyBallMarkColor() const { return myBallMarkColor_; }

  // Display values for the store's bars and the ball picker, on a 30 to 100 scale; computed in
  // single precision on every read, not clamped.
  float BouncinessProcentual() const;
  float TossAimAccuracyProcentual() const;
  float LobAimAccuracyProcentual() const;
  float TossAimSpeedProcentual() const;
  float LobAimSpeedProcentual() const;
  float FocusTossAimAccuracyProcentual() const;
  float FocusLobAimAccuracyProcentual() const;
  float SteadyTossAimSpeedProcentual() const;
  float SteadyLobAimSpeedProcentual() const;
  float BackSpinDragProcentual() const;
  // The toss values and the toss perks weighted by their uses.
  float AimProcentual() const;
  // The lob values, bounciness, backspin drag and the lob perks weighted by their uses.
  float LobAimProcentual() const;

  // Takes the profile's word for a locked set: a profile entry with this id unlocks it. A set
  // that is unlocked stays unlocked whatever the profile says.
  void RefreshUnlocked();

  // The catalogue entry with that id; null when there is none. The one non-const way in: the
  // store refreshes the entry it has just sold.
  static BallCharacteristics* Find(std::string_view id);

  // The sets of the current match: Server for the host's side, Client for the other side (the
  // computer in single-device play). Null until the first Reset(true).
  static const BallCharacteristics* Server();
  static const BallCharacteristics* Client();
  // Chooses a side's set by id. When that side is the local player's (Server on the host, Client
  // elsewhere) the remaining perk uses move by the difference in allowance between the new set
  // and the previous one (a side never set before counts as allowing nothing). An id that is
  // not in the catalogue is logged and changes nothing.
  static void SetServer(std::string_view characteristicsId);
  static void SetClient(std::string_view characteristicsId);

  // A new list each call, in catalogue order or reversed, after every entry took the profile's
  // word (RefreshUnlocked). With onlyUnlocked: the unlocked sets,
  // or in the tutorial only the tutorial set (even while it is locked). Without it: the whole
  // catalogue.
  static std::vector<const BallCharacteristics*> GetList(bool onlyUnlocked, bool reverseOrder);
  // A uniformly random set from the same candidates as GetList (the tutorial set at once in the
  // tutorial with onlyUnlocked). With accordingToDifficultyLevel, outside networked and fake
  // online play, only the difficulty's third of the candidates is drawn from: the first third at
  // Easy, the second at Medium, the rest at Hard, the last one at Flawless. Null, with an error
  // logged, when there is no candidate.
  static const BallCharacteristics* GetRandom(bool onlyUnlocked, bool accordingToDifficultyLevel);
  // A set drawn from the whole catalogue as the computer at `level` gets one (its third, as
  // above), whatever the match's mode: for a side that plays at another level than the match's.
  static const BallCharacteristics* GetRandomOfLevel(GameManager::Difficulty level);

  // Start of a match (true: both sides get a random unlocked set, Client first) and its end
  // (false: the sets stay). Either way the remaining perk uses become the local side's allowance;
  // all 0 when the local side has no set.
  static void Reset(bool selectRandomBalls);

  // The local player's remaining perk uses in the current match.
  static std::int32_t FocusTossAimLeft();
  static std::int32_t FocusLobAimLeft();
  static std::int32_t SteadyTossAimLeft();
  static std::int32_t SteadyLobAimLeft();
  static std::int32_t BackSpinLeft();
  // Spends one use; at 0 nothing happens.
  static void SetFocusTossAimUsed();
  static void SetFocusLobAimUsed();
  static void SetSteadyTossAimUsed();
  static void SetSteadyLobAimUsed();
  static void SetBackSpinUsed();
  // The in-match reward: focus and steady aim uses count for tosses and lobs alike.
  static void AddPerksFromReward(int focusCount, int steadyAimCount, int backSpinCount);

  // Back to the state at process start: no sets chosen, no uses left, and every entry's Unlocked
  // rebuilt from its catalogue value and the profile as it is now. For tests.
  static void ResetForTesting();

 private:
  static std::vector<BallCharacteristics> CreateList();
  static std::vector<BallCharacteristics>& Catalogue();
  // Uniform among `candidates`, or among a level's third of them.
  static const BallCharacteristics* DrawFrom(const std::vector<const BallCharacteristics*>& candidates,
                                             std::optional<GameManager::Difficulty> level);

  std::string id_;
  std::int32_t priceCoins_;
  bool unlocked_;
  std::string text_;
  float bounciness_;
  float tossAimAccuracy_;
  float lobAimAccuracy_;
  float tossAimSpeed_;
  float lobAimSpeed_;
  float focusTossAimAccuracy_;
  float focusLobAimAccuracy_;
  float focusLobAimAccuracyAI_;
  float steadyTossAimSpeed_;
  float steadyLobAimSpeed_;
  float backSpinDrag_;
  std::int32_t focusTossAimCount_;
  std::int32_t focusLobAimCount_;
  std::int32_t steadyTossAimCount_;
  std::int32_t steadyLobAimCount_;
  std::int32_t backSpinCount_;
  std::string texture_;
  engine::Color color_;
  engine::Color myBallMarkColor_;
};

}  // namespace bocce
