#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "match/Player.h"
#include "match/ReplayRecord.h"

namespace bocce {

class Ball;

// Keeps the replay of the single-player match under way, and plays one back (process-wide: the
// match scene is rebuilt every round). The host's turn flow tells it what happens; it reads
// nothing from the screen.
//
// Recording: the match's map, difficulty and both ball sets, then each throw as the host carries
// it out, and after it, once every ball rests, RestHash(). When the match is decided the replay
// is written to Folder(), and only the newest kKeptReplays files stay there. A restart starts
// the recording again; a match left before its end, a tutorial or a two-device match is not
// recorded.
//
// Playback (StartPlayback): Playing() tells the turn flow and the aiming to leave the throws to
// the replay; ReplayDriver takes them from NextThrow(). Each rest hash is compared with the
// recorded one, and the first that differs is kept (FirstDivergence()).
class MatchRecorder {
 public:
  static constexpr std::size_t kKeptReplays = 20;
  // Rest positions are hashed at a tenth of a millimetre: far below what the game measures or
  // shows, and coarse enough that the hash is a statement about the positions, not their bits.
  static constexpr float kHashResolution = 1e-4f;

  // Whether matches are recorded at all (the game turns it on; tests and tools leave it off).
  static void SetRecording(bool on);
  static bool Recording();

  // The folder of the replays: "replays" in the data directory.
  static std::filesystem::path Folder();
  // Writes `record` as a new file in `folder` and removes the oldest beyond kKeptReplays; the
  // file's path, or nothing (logged) when it cannot be written.
  static std::optional<std::filesystem::path> Save(const ReplayRecord& record,
                                                   const std::filesystem::path& folder);
  // The file the last decided match went to.
  static std::optional<std::filesystem::path> LastSaved();

  // The turn flow's notes (host, single player).
  static void BeginMatch(const std::string& mapTemplate, const std::string& difficulty);
  static void NoteSets(const std::string& server, const std::string& client);
  // A ball was put on the throwing spot; `fixedTime` is the clock's fixed-step time then.
  static void NotePrepared(double fixedTime);
  // The local side's perks at its throw (the computer uses no aim perks).
  static void NotePerks(bool focusAim, bool steadyAim);
  static void NoteThrow(const Ball& ball, const glm::vec3& aim, bool lob, bool backSpin, double fixedTime);
  // Every ball has come to rest after the last throw.
  static void NoteSettled();
  static void NoteRound(const Player::RoundReport& report);

  // The hash of where the little ball and the round's balls are now.
  static std::uint64_t RestHash();

  // Playback.
  static void StartPlayback(ReplayRecord record);
  static bool Playing();
  static const ReplayRecord& PlaybackRecord();
  // The recorded throw to make next; null once they are all made.
  static const ReplayRecord::Throw* NextThrow();
  static std::size_t ThrowsPlayed();
  static std::size_t ThrowsChecked();
  struct Divergence {
    std::size_t throwIndex = 0;  // from 0
    int round = 0;
    std::uint64_t recorded = 0;
    std::uint64_t now = 0;
    std::string what;    // what differs, for the report
    bool stuck = false;  // no recorded throw can follow: the playback cannot go on
  };
  static const std::optional<Divergence>& FirstDivergence();
  // The turn flow named another ball than the recording has next (another side, or the little
  // ball out of turn): the replay stops reproducing there.
  static void NoteWrongBall(const Ball& ball);

  static void ResetForTesting();
};

}  // namespace bocce
