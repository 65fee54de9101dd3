/*
 * Maps each map type to a fixed list of tracks and drives two kinds of routine: a sequencer that
 * walks one list and a fade that moves the player's volume. A scene change leads to PlayMusic,
 * which picks the list through ListFor and starts Play; Play in turn starts ChangeVolume for each
 * fade in and out. The level in listenerVolume_ links outside volume changes to the sequencer, and
 * volumeRoutine_ holds the latest fade so that a new one can replace it. Awake must fill the lists
 * before PlayMusic can find tracks in them.
 */
#include "services/AudioManagerMusic.h"

#include <array>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Music.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "services/AudioSwitches.h"
#include "services/GameManager.h"
#include "services/MapList.h"
#include "services/SceneNames.h"

namespace bocce {

namespace {

using ClipInfo = AudioManagerMusic::BocceClipInfo;

// Holds a function instead of a vector, so that the table can be constexpr; the strings are built
// only when a list is asked for.
struct TrackList {
  std::string_view name;
  std::vector<ClipInfo> (*tracks)();
};

// The folder of each track is the name of its list.
// clang-format off
std::vector<ClipInfo> MenuTracks() {
  return {
      {"Sounds/Music/Menu/Polynesian Dream loop", true},
      {"Sounds/Music/Menu/Relaxation Loop", true},
      {"Sounds/Music/Menu/Resort Loop1", true},
  };
}

std::vector<ClipInfo> GardenTracks() {
  return {
      {"Sounds/Music/SG/Im a Rocker loop", true},
      {"Sounds/Music/SG/Metal Music Loop", true},
      {"Sounds/Music/SG/Road Trip", false},
      {"Sounds/Music/SG/RocknRoll loop", true},
      {"Sounds/Music/SG/Too much chilli", false},
  };
}

std::vector<ClipInfo> SportsHallTracks() {
  return {
      {"Sounds/Music/Indoor/Dread Loop 67", true},
      {"Sounds/Music/Indoor/Dubber4 loop", true},
      {"Sounds/Music/Indoor/Reggae5 85 loop", true},
      {"Sounds/Music/Indoor/Reggae9 90 loop", true},
      {"Sounds/Music/Indoor/Ska1 130 loop", true},
  };
}

std::vector<ClipInfo> ForumTracks() {
  return {
      {"Sounds/Music/Roman/Dominus", false},
      {"Sounds/Music/Roman/Mens choir", false},
      {"Sounds/Music/Roman/Orchestral loop", true},
      {"Sounds/Music/Roman/Orchestral loop2", true},
  };
}

std::vector<ClipInfo> BarTracks() {
  return {
      {"Sounds/Music/Bar/AllStars loop", true},
      {"Sounds/Music/Bar/Fat Phaser Slap loop", true},
      {"Sounds/Music/Bar/Funk6 120 loop", true},
      {"Sounds/Music/Bar/Jazz club1 130 loop", true},
      {"Sounds/Music/Bar/Miles 100 loop", true},
      {"Sounds/Music/Bar/Walking Sax2", false},
  };
}

std::vector<ClipInfo> NightGardenTracks() {
  return {
      {"Sounds/Music/SGNight/BrightenUpLoop", true},
      {"Sounds/Music/SGNight/Celtic Ecstasy", false},
      {"Sounds/Music/SGNight/MaryJaneLoop", true},
      {"Sounds/Music/SGNight/World Vibes", false},
  };
}
// clang-format on

// The practice court has no entry: it plays no music.
constexpr std::array<TrackList, 6> kTable{{
    {AudioManagerMusic::kMenuListName, &MenuTracks},
    {"SG", &GardenTracks},
    {"Indoor", &SportsHallTracks},
    {"Roman", &ForumTracks},
    {"Bar", &BarTracks},
    {"SGNight", &NightGardenTracks},
}};

struct TypeName {
  MapList::Type type;
  std::string_view name;
};

// In the enumeration's order.
constexpr std::array<TypeName, 6> kTypeNames{{
    {MapList::Type::SG, "SG"},
    {MapList::Type::Indoor, "Indoor"},
    {MapList::Type::Roman, "Roman"},
    {MapList::Type::Bar, "Bar"},
    {MapList::Type::SGNight, "SGNight"},
    {MapList::Type::SGTutorial, "SGTutorial"},
}};

bool MusicOn() {
  return AudioSwitches::MusicOn();
}

}  // namespace

// Builds a new vector on every call. "SGTutorial" has a type name but no row in the table, so it
// falls through to the empty list.
std::vector<AudioManagerMusic::BocceClipInfo> AudioManagerMusic::ClipInfosNamed(std::string_view listName) {
  for (const TrackList& list : kTable) {
    if (list.name == listName)
      return list.tracks();
  }
  return {};
}

std::string_view AudioManagerMusic::ListName(MapList::Type type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type)
      return entry.name;
  }
  return {};
}

// Without a GameManager instance there is no template to look up, and ListFor then answers with
// its empty list.
std::optional<MapList::Type> AudioManagerMusic::CurrentMapType() {
  const GameManager* game = GameManager::Instance();
  if (!game)
    return std::nullopt;
  return MapList::TypeOfTemplate(game->CurrentBocceMapTemplate());
}

void AudioManagerMusic::Awake() {
  Source();
  clipInfosMenu_ = ClipInfosNamed(kMenuListName);
  // Cleared first, so that waking again would not enter each map type twice.
  clipInfosMaps_.clear();
  for (const TypeName& entry : kTypeNames)
    clipInfosMaps_.emplace_back(entry.type, ClipInfosNamed(entry.name));
  activeSceneChanged_ = engine::ScopedConnection<const engine::Scene&, const engine::Scene&>(
      World().Scenes().ActiveSceneChanged(),
      [this](const engine::Scene&, const engine::Scene&) { PlayMusic(false); });
}

void AudioManagerMusic::OnDestroy() {
  activeSceneChanged_.Reset();
  engine::Singleton<AudioManagerMusic>::OnDestroy();
}

void AudioManagerMusic::PlayMusic(bool force) {
  // `force` passes over the music switch only; the check below for music that may play on still
  // applies.
  if (!MusicOn() && !force)
    return;
  const std::string sceneName = World().Scenes().ActiveScene().name;
  const bool bocceScene = sceneName == SceneNames::kMatch;
  // The routine is stopped by name first, so a search still waiting for the previous scene's
  // loudspeaker cannot run beside the new one.
  StopRoutine("SetSpeakerPosition");
  StartRoutine("SetSpeakerPosition", SetSpeakerPosition(bocceScene));

  const bool wasBocceScene = lastSceneName_ == SceneNames::kMatch;
  // Returning here leaves lastSceneName_ at the scene where the list was started. That is enough,
  // since between scenes other than the match only the difference from the match counts.
  if (!lastSceneName_.empty() && IsPLaying() &&
      (sceneName == lastSceneName_ || (!wasBocceScene && !bocceScene)))
    return;
  lastSceneName_ = sceneName;

  const std::vector<BocceClipInfo>& clipInfos = ListFor(bocceScene);
  // A sequencer left running would bring the old list back after its track.
  StopRoutine(playRoutine_);
  // Reached in the practice court, for example: the menu's track must be silenced although nothing
  // replaces it.
  if (clipInfos.empty()) {
    StopMusic();
    return;
  }
  // Set before Play starts, because the sequencer reads this level for its first fade in; a mute
  // from the previous list ends here.
  listenerVolume_ = kVolume;
  playRoutine_ = StartRoutine(Play(clipInfos, bocceScene));
}

const std::vector<AudioManagerMusic::BocceClipInfo>& AudioManagerMusic::ListFor(bool bocceScene) const {
  // Static, so the reference returned for a missing type stays valid after the call.
  static const std::vector<BocceClipInfo> none;
  if (!bocceScene)
    return clipInfosMenu_;
  const std::optional<MapList::Type> type = CurrentMapType();
  if (!type)
    return none;
  for (const BocceMapAudio& map : clipInfosMaps_) {
    if (map.MapType == *type)
      return map.Clips;
  }
  return none;
}

void AudioManagerMusic::SetVolume(float delay, float seconds, float volume) {
  listenerVolume_ = volume;
  StartFade(delay, seconds, volume);
}

// Only the routine in volumeRoutine_ is stopped, so each fade meant to be replaceable has its
// handle stored there. listenerVolume_ is left alone, which lets the sequencer fade without
// changing the level asked for.
void AudioManagerMusic::StartFade(float delay, float seconds, float volume) {
  StopRoutine(volumeRoutine_);
  volumeRoutine_ = StartRoutine(ChangeVolume(delay, seconds, volume));
}

float AudioManagerMusic::TrackVolume() const {
  return listenerVolume_;
}

// The service may be asked for music by a scene builder before it has woken.
engine::Music& AudioManagerMusic::Source() {
  if (!audioSource_)
    audioSource_ = &engine::AudioSystem::Install(World()).MusicPlayer();
  return *audioSource_;
}

void AudioManagerMusic::StopMusic() {
  Source().Stop();
}

// Reads the pointer without fetching the player, so before the first Source() call the answer is
// false.
bool AudioManagerMusic::IsPLaying() const {
  return audioSource_ && audioSource_->IsPlaying();
}

// Takes the list by value: the routine lives across many frames, and `info` refers into this copy
// at each wait.
engine::Routine AudioManagerMusic::Play(std::vector<BocceClipInfo> clipInfos, bool bocceScene) {
  if (clipInfos.empty())
    co_return;
  engine::Music& source = Source();
  std::size_t index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clipInfos.size())));
  // The track plays silently through the delay. In the match the first one starts rising after 8
  // seconds and reaches its level after 18; later ones wait 1 second.
  float delay = bocceScene ? kMatchStartDelay : kNextTrackDelay;
  const float fadeIn = bocceScene ? kMatchFadeInSeconds : kMenuFadeInSeconds;
  for (;;) {
    const BocceClipInfo& info = clipInfos[index];
    source.SetVolume(0.0f);
    double playSeconds = kLoopPlaySeconds;
    if (source.Play(info.Clip, info.Loop)) {
      StartFade(delay, fadeIn, TrackVolume());
      // A track of 180 seconds waits 177, then fades for 1, so it is silent before its end. With a
      // length of 3 seconds or less the wait is skipped.
      if (!info.Loop)
        playSeconds = source.Length() - kEndingSeconds;
    }
    // A track that cannot be played (the player has said why) is waited out like a loop, so a
    // missing set of music does not retry every frame.
    delay = kNextTrackDelay;
    if (playSeconds > 0.0)
      co_await engine::WaitSeconds(playSeconds);

    // Started beside any fade that is running, not in its place.
    const engine::RoutineHandle fadeOut = StartRoutine(ChangeVolume(0.0f, kFadeOutSeconds, 0.0f));
    // Storing the handle lets SetVolume stop this fade; the wait below then ends and the next
    // track starts.
    volumeRoutine_ = fadeOut;
    co_await engine::WaitUntil([this, fadeOut] { return !IsRoutineRunning(fadeOut); });
    // Wraps round: in a list of five, index 4 is followed by 0. A list of one starts its track
    // again.
    index = (index + 1) % clipInfos.size();
  }
}

// Moves linearly from the volume found after the delay, not at the call. From 0 to 0.3 over 10
// seconds, t = 5 gives 0.15. With `seconds` zero or negative the loop is skipped and the volume is
// set at once.
engine::Routine AudioManagerMusic::ChangeVolume(float delay, float seconds, float volume) {
  if (delay > 0.0f)
    co_await engine::WaitSeconds(delay);
  engine::Music& source = Source();
  const float start = source.Volume();
  float t = 0.0f;
  while (seconds > 0.0f && t <= seconds) {
    source.SetVolume(start + (volume - start) * (t / seconds));
    co_await engine::NextFrame();
    t += World().Clock().DeltaTime();
  }
  // The last step rarely falls exactly on `seconds`, so the target is set outright.
  source.SetVolume(volume);
}

// The match's map may be built a few frames into the scene, so the loudspeaker is looked for
// until it is there.
engine::Routine AudioManagerMusic::SetSpeakerPosition(bool bocceScene) {
  if (!bocceScene)
    co_return;
  for (;;) {
    if (const engine::SceneObject* speaker = World().FindWithTag(kSpeakerTag)) {
      // Moves the service's own object to the loudspeaker, once; the search ends there.
      Owner().SetPosition(speaker->Position());
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace bocce
