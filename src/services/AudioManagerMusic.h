#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/Singleton.h"
#include "services/MapList.h"

namespace engine {
class Music;
}

namespace bocce {

// The background music of the whole process: the menu's tracks in every scene but the match,
// and in the match the tracks of the map's type. A track sequencer walks through the list,
// fading each track in and out; the service follows changes of the active scene by itself and
// keeps to the profile's music setting.
//
// The tracks are streamed by the runtime's music player (engine::Music), which opens a file only
// when its track starts and holds one track at a time; a track is never decoded whole into
// memory, so a change of track mid-match costs no decoding on the main thread. The player's own
// fades are not used: the sequencer and ChangeVolume set its volume frame by frame, on game time.
class AudioManagerMusic : public engine::Singleton<AudioManagerMusic> {
 public:
  struct BocceClipInfo {
    BocceClipInfo(std::string clip, bool loop) : Clip(std::move(clip)), Loop(loop) {}
    std::string Clip;  // resource path of the track
    bool Loop;         // the track loops by itself
    friend bool operator==(const BocceClipInfo&, const BocceClipInfo&) = default;
  };
  struct BocceMapAudio {
    BocceMapAudio(MapList::Type mapType, std::vector<BocceClipInfo> clips)
        : MapType(mapType), Clips(std::move(clips)) {}
    MapList::Type MapType;
    std::vector<BocceClipInfo> Clips;
  };

  static constexpr const char* kMenuListName = "Menu";
  static constexpr const char* kSpeakerTag = "Speaker";
  // The level a track fades in to.
  static constexpr float kVolume = 0.3f;
  // Game seconds.
  static constexpr float kMatchStartDelay = 8.0f;
  static constexpr float kNextTrackDelay = 1.0f;
  static constexpr float kMatchFadeInSeconds = 10.0f;
  static constexpr float kMenuFadeInSeconds = 5.0f;
  static constexpr float kLoopPlaySeconds = 120.0f;
  // A track that does not loop fades out this long before its end.
  static constexpr float kEndingSeconds = 3.0f;
  static constexpr float kFadeOutSeconds = 1.0f;

  // The music table: the tracks of the list of that name ("Menu", or a map type's name), in
  // order; empty for a name without tracks.
  static std::vector<BocceClipInfo> ClipInfosNamed(std::string_view listName);
  // "SG", "Indoor", "Roman", "Bar", "SGNight", "SGTutorial".
  static std::string_view ListName(MapList::Type type);
  // The type of the map template the match scene builds; none for a template outside the map list.
  static std::optional<MapList::Type> CurrentMapType();

  // Starts the music that fits the active scene, unless music is switched off and `force` is
  // false. Across scenes other than the match the music plays on; entering or leaving the match
  // starts the other list.
  void PlayMusic(bool force);
  // Replaces the running fade by one to `volume` (0..1) over `seconds` (negative: at once), after
  // `delay` seconds. The level asked for here is also the one the sequencer's later tracks fade in
  // to, until the next list starts at kVolume: a mute (the match's toggle, or music switched off
  // in the menu) is not undone by the next track.
  void SetVolume(float delay, float seconds, float volume);
  void StopMusic();
  bool IsPLaying() const;

  const std::vector<BocceClipInfo>& ClipInfosMenu() const { return clipInfosMenu_; }
  const std::vector<BocceMapAudio>& ClipInfosMaps() const { return clipInfosMaps_; }
  const std::string& LastSceneName() const { return lastSceneName_; }
  bool IsSequencerRunning() const { return IsRoutineRunning(playRoutine_); }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Music& Source();
  const std::vector<BocceClipInfo>& ListFor(bool bocceScene) const;
  // The level each new track fades in to.
  float TrackVolume() const;
  void StartFade(float delay, float seconds, float volume);

  engine::Routine Play(std::vector<BocceClipInfo> clipInfos, bool bocceScene);
  engine::Routine ChangeVolume(float delay, float seconds, float volume);
  engine::Routine SetSpeakerPosition(bool bocceScene);

  std::vector<BocceClipInfo> clipInfosMenu_;
  std::vector<BocceMapAudio> clipInfosMaps_;
  // The runtime's music player; systems outlive every object.
  engine::Music* audioSource_ = nullptr;
  engine::RoutineHandle playRoutine_;
  engine::RoutineHandle volumeRoutine_;
  std::string lastSceneName_;
  float listenerVolume_ = kVolume;
  engine::ScopedConnection<const engine::Scene&, const engine::Scene&> activeSceneChanged_;
};

}  // namespace bocce
