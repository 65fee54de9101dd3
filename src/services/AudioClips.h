#pragma once

#include <string>
#include <vector>

namespace bocce {

class AudioManager;

// Where the game's sound effects and voice lines are: their resource paths, in one place, and
// the loading of them into a scene's AudioManager. The files are made at build time by
// tools/assetgen/make_sounds.py under the same names. (The music's paths are the music table of
// AudioManagerMusic.)
class AudioClips {
 public:
  enum class Voice { Male, Female };

  static constexpr const char* kButtonClick = "Sounds/Effects/ButtonClick";
  static constexpr const char* kToggleClick = "Sounds/Effects/ToggleClick";
  static constexpr const char* kServerFound = "Sounds/Effects/ServerFound";
  static constexpr const char* kCoinsEarned = "Sounds/Effects/CoinsEarned";
  static constexpr const char* kBeep1 = "Sounds/Effects/Beep1";
  static constexpr const char* kBallHitBall = "Sounds/Effects/BallHitBall";
  static constexpr const char* kBallHitBallIndoor = "Sounds/Effects/BallHitBallIndoor";
  static constexpr const char* kBallHitGround = "Sounds/Effects/BallHitGround";

  // Spoken numbers 0 to kHighestNumber: a side at 6 can still win up to 4 points in a round.
  static constexpr int kHighestNumber = 10;
  static constexpr int kWinLines = 4;
  static constexpr int kLoseLines = 3;
  static constexpr int kCelebratingLines = 4;
  static constexpr int kApplauseVariations = 3;

  // "Sounds/Voices/Female/Numbers/3".
  static std::string Number(Voice voice, int number);
  // Lines are counted from 1: "Sounds/Voices/Male/Win2".
  static std::string WinLine(Voice voice, int line);
  static std::string LoseLine(Voice voice, int line);
  static std::string CelebratingLine(Voice voice, int line);
  // "Sounds/Effects/Audience/ClapsAndCheers1".
  static std::string Applause(int variation);

  // Every path LoadInto reads.
  static std::vector<std::string> AllPaths();

  // Loads every clip into the manager's fields. A clip that cannot be loaded stays null (and is
  // logged), so that sound alone goes missing.
  static void LoadInto(AudioManager& audio);
};

}  // namespace bocce
