/*
 * Builds the resource paths of effects and voice lines and fills an AudioManager with the decoded
 * clips. LoadInto sends each path through one cache shared by the whole process, so a second
 * manager receives the same clips without decoding them again. The path builders serve both the
 * loading and the list in AllPaths.
 */
#include "services/AudioClips.h"

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "services/AudioManager.h"

namespace bocce {

namespace {

// Decoded clips by resource path, kept for the whole run: the match scene is built again for
// every round, and decoding every effect and voice line each time cost more than the round's
// physics. Clips never change once decoded; a path that failed is tried again next time.
AudioManager::Clip Cached(std::string_view path) {
  // std::less<> lets find compare a string_view directly, so a hit builds no temporary string.
  static std::map<std::string, AudioManager::Clip, std::less<>> clips;
  if (auto it = clips.find(path); it != clips.end())
    return it->second;
  AudioManager::Clip clip = engine::AudioClip::Load(path);
  // The map keeps its own shared_ptr, so a clip outlives the manager it was loaded for. A null is
  // left out, or the next call would find it and not try again.
  if (clip)
    clips.emplace(std::string(path), clip);
  return clip;
}

const char* VoiceFolder(AudioClips::Voice voice) {
  return voice == AudioClips::Voice::Female ? "Sounds/Voices/Female/" : "Sounds/Voices/Male/";
}

std::string Line(AudioClips::Voice voice, const char* kind, int line) {
  return VoiceFolder(voice) + std::string(kind) + std::to_string(line);
}

std::vector<AudioManager::Clip> LoadLines(AudioClips::Voice voice, const char* kind, int count) {
  std::vector<AudioManager::Clip> clips;
  for (int line = 1; line <= count; ++line)
    clips.push_back(Cached(Line(voice, kind, line)));
  return clips;
}

// Starts at 0 so that the entry index is the spoken number, which AudioManager::NumberClip relies
// on. Nulls must stay in: dropping a missing 4 would make entry 4 say "five".
std::vector<AudioManager::Clip> LoadNumbers(AudioClips::Voice voice) {
  std::vector<AudioManager::Clip> clips;
  for (int number = 0; number <= AudioClips::kHighestNumber; ++number)
    clips.push_back(Cached(AudioClips::Number(voice, number)));
  return clips;
}

}  // namespace

std::string AudioClips::Number(Voice voice, int number) {
  return VoiceFolder(voice) + std::string("Numbers/") + std::to_string(number);
}

std::string AudioClips::WinLine(Voice voice, int line) {
  return Line(voice, "Win", line);
}

std::string AudioClips::LoseLine(Voice voice, int line) {
  return Line(voice, "Lose", line);
}

std::string AudioClips::CelebratingLine(Voice voice, int line) {
  return Line(voice, "Celebrating", line);
}

std::string AudioClips::Applause(int variation) {
  return "Sounds/Effects/Audience/ClapsAndCheers" + std::to_string(variation);
}

// Has to be kept in step with LoadInto by hand. With the present counts it gives 8 effects, 2 ×
// (11 + 4 + 3 + 4) = 44 voice paths and 3 applause paths, 55 in all.
std::vector<std::string> AudioClips::AllPaths() {
  std::vector<std::string> paths{kButtonClick, kToggleClick, kServerFound,       kCoinsEarned,
                                 kBeep1,       kBallHitBall, kBallHitBallIndoor, kBallHitGround};
  for (Voice voice : {Voice::Male, Voice::Female}) {
    for (int number = 0; number <= kHighestNumber; ++number)
      paths.push_back(Number(voice, number));
    for (int line = 1; line <= kWinLines; ++line)
      paths.push_back(WinLine(voice, line));
    for (int line = 1; line <= kLoseLines; ++line)
      paths.push_back(LoseLine(voice, line));
    for (int line = 1; line <= kCelebratingLines; ++line)
      paths.push_back(CelebratingLine(voice, line));
  }
  for (int variation = 1; variation <= kApplauseVariations; ++variation)
    paths.push_back(Applause(variation));
  return paths;
}

void AudioClips::LoadInto(AudioManager& audio) {
  using engine::AudioClip;
  audio.buttonClick = Cached(kButtonClick);
  audio.toggleClick = Cached(kToggleClick);
  audio.serverFound = Cached(kServerFound);
  audio.coinsEarned = Cached(kCoinsEarned);
  audio.beep1 = Cached(kBeep1);
  audio.ballLobHitBall = Cached(kBallHitBall);
  audio.ballLobHitBallIndoor = Cached(kBallHitBallIndoor);
  audio.ballLobHitGround = Cached(kBallHitGround);
  audio.maleNumbers = LoadNumbers(Voice::Male);
  audio.femaleNumbers = LoadNumbers(Voice::Female);
  // The kind strings here must match those in WinLine, LoseLine and CelebratingLine, or AllPaths
  // would list other files than the ones loaded.
  audio.maleWin = LoadLines(Voice::Male, "Win", kWinLines);
  audio.femaleWin = LoadLines(Voice::Female, "Win", kWinLines);
  audio.maleLose = LoadLines(Voice::Male, "Lose", kLoseLines);
  audio.femaleLose = LoadLines(Voice::Female, "Lose", kLoseLines);
  audio.maleCelebrating = LoadLines(Voice::Male, "Celebrating", kCelebratingLines);
  audio.femaleCelebrating = LoadLines(Voice::Female, "Celebrating", kCelebratingLines);
  // The lists above are replaced by assignment, but this one is appended to; without the clear, a
  // second call on the same manager would leave 6 entries instead of 3.
  audio.audienceClapsAndCheers.clear();
  for (int variation = 1; variation <= kApplauseVariations; ++variation)
    audio.audienceClapsAndCheers.push_back(Cached(Applause(variation)));
}

}  // namespace bocce
