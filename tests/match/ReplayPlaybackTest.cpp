// A person's match, as far as a replay sees one: before some of their throws they slide the ball
// sideways on the throwing spot and turn the focus or steady aim on; the autoplayer then aims and
// throws. The recorded match is played back in a fresh session with no one at the controls, and
// must come out the same: every rest hash, every round, the winner, and the perks spent.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/FileStore.h"
#include "engine/ui/Toggle.h"
#include "match/MatchRecorder.h"
#include "match/MatchSession.h"

namespace bocce {
namespace {

struct Outcome {
  std::vector<Player::RoundReport> rounds;
  int focusTossLeft = 0;
  int steadyTossLeft = 0;
  int focusLobLeft = 0;
  int steadyLobLeft = 0;
  int backSpinLeft = 0;
};

Outcome Finish(MatchSession& session) {
  EXPECT_TRUE(session.PlayToTheEnd());
  return {session.Rounds(),
          BallCharacteristics::FocusTossAimLeft(),
          BallCharacteristics::SteadyTossAimLeft(),
          BallCharacteristics::FocusLobAimLeft(),
          BallCharacteristics::SteadyLobAimLeft(),
          BallCharacteristics::BackSpinLeft()};
}

void Turn(engine::Toggle* toggle, bool on) {
  if (toggle && toggle->Owner().ActiveInHierarchy() && toggle->IsInteractable())
    toggle->SetIsOn(on);
}

TEST(ReplayPlaybackTest, APersonsSlidesAndPerksPlayBackToTheSameMatch) {
  std::optional<ReplayRecord> record;
  Outcome recorded;
  {
    MatchSession::Options options;
    options.seed = 21;
    options.difficulty = "Medium";
    options.map = 1;
    options.beforeStart = [](engine::Runtime&) { MatchRecorder::SetRecording(true); };
    MatchSession session(options);
    // Half a second after each of the local side's balls is up (the autoplayer throws at 1.5 s),
    // every other one is slid and thrown with a perk.
    const Ball* seen = nullptr;
    int localBalls = 0;
    double upAt = 0.0;
    bool done = false;
    ASSERT_TRUE(session.RunUntil(
        [&] {
          Ball* ball = Ball::Last();
          if (ball != seen) {
            seen = ball;
            done = false;
            upAt = session.GameTime();
          }
          if (ball && !done && ball->IsMyBall() && !ball->IsLittleBall() && session.GameTime() - upAt > 0.5) {
            done = true;
            if (++localBalls % 2 == 0) {
              glm::vec3 p = ball->Position();
              p.x = localBalls % 4 == 0 ? 0.35f : -0.3f;
              session.Local()->RpcSetThrowPosition(p);
              const HUD* hud = HUD::Instance();
              Turn(localBalls % 4 == 0 ? hud->ToggleFocusAim() : hud->ToggleSteadyAim(), true);
            }
          }
          return session.Decided();
        },
        3600.0));
    recorded = Finish(session);
    ASSERT_TRUE(MatchRecorder::LastSaved());
    std::string error;
    const engine::FileStore::ReadResult file = engine::FileStore::Read(*MatchRecorder::LastSaved());
    record = ReplayRecord::FromJson(std::string(file.bytes.begin(), file.bytes.end()), error);
    ASSERT_TRUE(record) << error;
  }
  // What the replay must reproduce is there: slid balls and the two aim perks.
  int slid = 0, focused = 0, steadied = 0;
  for (const ReplayRecord::Throw& t : record->throws) {
    slid += t.from.x != 0.0f;
    focused += t.focusAim;
    steadied += t.steadyAim;
  }
  EXPECT_GT(slid, 2);
  EXPECT_GT(focused, 0);
  EXPECT_GT(steadied, 0);
  EXPECT_EQ(record->difficulty, "Medium");
  EXPECT_EQ(record->mapTemplate, MapTemplates::kMaps[1].templateName);

  MatchSession::Options options;
  options.seed = 999;  // the throws are the replay's: another seed plays the same match
  options.difficulty = record->difficulty;
  options.map = record->mapIndex;
  options.autoplay = false;
  options.beforeStart = [&](engine::Runtime&) { MatchRecorder::StartPlayback(*record); };
  MatchSession replay(options);
  const Outcome played = Finish(replay);
  const auto& divergence = MatchRecorder::FirstDivergence();
  EXPECT_FALSE(divergence) << "throw " << divergence->throwIndex + 1 << ": " << divergence->what;
  EXPECT_EQ(MatchRecorder::ThrowsPlayed(), record->throws.size());
  EXPECT_EQ(MatchRecorder::ThrowsChecked(), record->throws.size());
  ASSERT_EQ(played.rounds.size(), recorded.rounds.size());
  for (std::size_t i = 0; i < played.rounds.size(); ++i) {
    EXPECT_EQ(played.rounds[i].pointsServer, recorded.rounds[i].pointsServer) << "round " << i + 1;
    EXPECT_EQ(played.rounds[i].pointsClient, recorded.rounds[i].pointsClient) << "round " << i + 1;
  }
  EXPECT_EQ(played.rounds.back().winner, recorded.rounds.back().winner);
  EXPECT_EQ(played.focusTossLeft, recorded.focusTossLeft);
  EXPECT_EQ(played.steadyTossLeft, recorded.steadyTossLeft);
  EXPECT_EQ(played.focusLobLeft, recorded.focusLobLeft);
  EXPECT_EQ(played.steadyLobLeft, recorded.steadyLobLeft);
  EXPECT_EQ(played.backSpinLeft, recorded.backSpinLeft);
  // Playing back records nothing.
  EXPECT_FALSE(MatchRecorder::LastSaved());
}

}  // namespace
}  // namespace bocce
