/*
 * Checks the game mode, the difficulty and the ready-to-play handshake, all held by one manager
 * object. The mode tests run the start operations in varying orders and compare four flags, to
 * show that nothing of an earlier mode remains. The handshake tests register an action, set the
 * server and client flags and watch when it runs, also after a reset. Two tests at the end build
 * their own runtime, one for a map's sky exposure and one for the manager as a service that
 * outlives a scene change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "match/BocceMap.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

using Difficulty = GameManager::Difficulty;

class GameManagerTest : public ::testing::Test {
 protected:
  // Must stay declared before gm: members are initialised in order of declaration, and gm refers
  // to a component created in this runtime.
  engine::Runtime rt;
  GameManager& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
};

// Gathers the four flags so that one memberwise comparison covers them all, and a flag left over
// from an earlier mode cannot go unnoticed.
struct Flags {
  bool tutorial, mp, globalMp, fakeMp;
  friend bool operator==(const Flags&, const Flags&) = default;
};
Flags FlagsOf(const GameManager& gm) {
  return {gm.IsTutorial(), gm.IsMp(), gm.IsGlobalMp(), gm.IsFakeMp()};
}

TEST_F(GameManagerTest, ModeOperationsSetAllFourFlags) {
  gm.StartGlobalMP();
  EXPECT_EQ(FlagsOf(gm), (Flags{false, true, true, false}));
  gm.StartLocalMP();
  EXPECT_EQ(FlagsOf(gm), (Flags{false, true, false, false}));
  gm.StartTutorial();
  EXPECT_EQ(FlagsOf(gm), (Flags{true, false, false, false}));
  gm.StopTutorial();
  EXPECT_EQ(FlagsOf(gm), (Flags{false, false, false, false}));
  gm.StartGlobalMP();
  gm.StopTutorial();  // clears only the tutorial flag
  EXPECT_EQ(FlagsOf(gm), (Flags{false, true, true, false}));
  // Starts from online mode, so both multiplayer flags have to be cleared by this call.
  EXPECT_TRUE(gm.StartSP("Flawless"));
  EXPECT_EQ(FlagsOf(gm), (Flags{false, false, false, false}));
  EXPECT_EQ(gm.DifficultyLevel(), Difficulty::Flawless);
}

TEST_F(GameManagerTest, AFreshGameManagerIsInSinglePlayer) {
  EXPECT_EQ(gm.Mode(), GameMode::SinglePlayer);
  EXPECT_EQ(FlagsOf(gm), (Flags{false, false, false, false}));
}

// Each operation, from every mode the others leave behind, gives one mode and its flags.
TEST_F(GameManagerTest, EachModeOperationGivesItsModeAndFlagsFromAnyEarlierMode) {
  struct Case {
    const char* operation;
    std::function<void(GameManager&)> run;
    GameMode mode;
    Flags flags;
    bool singleDevice;
    // Fake online is the one row where this and singleDevice are both true: it runs on one device
    // yet shows an opponent.
    bool showsAnotherPlayer;
  };
  const Case cases[] = {
      {"StartSP",
       [](GameManager& g) { g.StartSP("Medium"); },
       GameMode::SinglePlayer,
       {false, false, false, false},
       true,
       false},
      {"StartLocalMP",
       [](GameManager& g) { g.StartLocalMP(); },
       GameMode::Lan,
       {false, true, false, false},
       false,
       true},
      {"StartGlobalMP",
       [](GameManager& g) { g.StartGlobalMP(); },
       GameMode::Online,
       {false, true, true, false},
       false,
       true},
      {"StartFakeMP",
       [](GameManager& g) { g.StartFakeMP(0.5f); },
       GameMode::FakeOnline,
       {false, false, false, true},
       true,
       true},
      {"StartTutorial",
       [](GameManager& g) { g.StartTutorial(); },
       GameMode::Tutorial,
       {true, false, false, false},
       true,
       false},
  };
  // Five operations in both loops give 25 ordered pairs, including each operation after itself.
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      before.run(gm);
      c.run(gm);
      SCOPED_TRACE(std::string(before.operation) + " then " + c.operation);
      EXPECT_EQ(gm.Mode(), c.mode);
      EXPECT_EQ(FlagsOf(gm), c.flags);
      EXPECT_EQ(gm.IsSingleDevice(), c.singleDevice);
      EXPECT_EQ(gm.ShowsAnotherPlayer(), c.showsAnotherPlayer);
    }
  }
}

TEST_F(GameManagerTest, StopTutorialLeavesTheTutorialForSinglePlayerAndKeepsAnyOtherMode) {
  struct Case {
    std::function<void(GameManager&)> start;
    GameMode after;
  };
  const Case cases[] = {
      {[](GameManager& g) { g.StartTutorial(); }, GameMode::SinglePlayer},
      {[](GameManager& g) { g.StartSP("Hard"); }, GameMode::SinglePlayer},
      {[](GameManager& g) { g.StartLocalMP(); }, GameMode::Lan},
      {[](GameManager& g) { g.StartGlobalMP(); }, GameMode::Online},
      {[](GameManager& g) { g.StartFakeMP(0.9f); }, GameMode::FakeOnline},
  };
  for (const Case& c : cases) {
    c.start(gm);
    gm.StopTutorial();
    EXPECT_EQ(gm.Mode(), c.after);
    gm.StopTutorial();  // a second stop changes nothing
    EXPECT_EQ(gm.Mode(), c.after);
  }
}

TEST_F(GameManagerTest, StartSPWithAnUnknownNameClearsTheFlagsAndKeepsTheDifficulty) {
  ASSERT_TRUE(gm.StartSP("Hard"));
  // Sets the multiplayer flags that the first refused call must clear, and leaves the difficulty
  // at Hard.
  gm.StartGlobalMP();
  // Names must match exactly, so a lower-case letter or a trailing space is refused. A refused
  // name still ends the online mode; only the difficulty is kept.
  for (const char* bad : {"hard", "", "Impossible", "Hard "}) {
    EXPECT_FALSE(gm.StartSP(bad)) << bad;
    EXPECT_EQ(FlagsOf(gm), (Flags{false, false, false, false}));
    EXPECT_EQ(gm.DifficultyLevel(), Difficulty::Hard);
  }
}

TEST_F(GameManagerTest, FakeOnlinePicksMediumOrHardByTheDraw) {
  struct Case {
    float draw;
    Difficulty expected;
  };
  // Draws from 0.35 up to but not including 0.85 give Medium, the others Hard. The values at and
  // just below each edge pin down which side it belongs to.
  for (const Case c :
       {Case{0.0f, Difficulty::Hard}, Case{0.1f, Difficulty::Hard}, Case{0.34999f, Difficulty::Hard},
        Case{0.35f, Difficulty::Medium}, Case{0.6f, Difficulty::Medium}, Case{0.84999f, Difficulty::Medium},
        Case{0.85f, Difficulty::Hard}, Case{1.0f, Difficulty::Hard}}) {
    // Leaves fake online between rows, so each call has to set the flags again.
    gm.StartTutorial();
    gm.StartFakeMP(c.draw);
    EXPECT_EQ(gm.DifficultyLevel(), c.expected) << c.draw;
    EXPECT_EQ(FlagsOf(gm), (Flags{false, false, false, true}));
  }
  // With the game's generator each of the two turns up about half the time, and never another.
  engine::Random::Seed(7);
  int medium = 0;
  for (int i = 0; i < 2000; ++i) {
    gm.StartFakeMP();
    ASSERT_TRUE(gm.DifficultyLevel() == Difficulty::Medium || gm.DifficultyLevel() == Difficulty::Hard);
    medium += gm.DifficultyLevel() == Difficulty::Medium;
  }
  // Medium covers 0.85 - 0.35 = 0.5 of the range, so 1000 of 2000 are expected. The standard
  // deviation of such a count is about 22, well inside the 120 allowed.
  EXPECT_NEAR(medium, 1000, 120);
}

TEST_F(GameManagerTest, ThePendingActionRunsOnceWhenTheSecondFlagTurnsTrue) {
  int runs = 0;
  // Neither flag is set yet, so the action is stored and not run.
  gm.DetectReadyToPlay([&] { ++runs; });
  gm.SetClientReady();
  EXPECT_EQ(runs, 0);
  gm.SetServerReady();
  EXPECT_EQ(runs, 1);
  gm.SetServerReady();  // already true: nothing new
  gm.SetClientReady();
  EXPECT_EQ(runs, 1);
  // Reset keeps the action: the next pair of flags runs it again (the next match on this scene).
  gm.Reset();
  EXPECT_FALSE(gm.ServerReady() || gm.ClientReady());
  // The flags now come in the opposite order; whichever turns true second triggers the action.
  gm.SetServerReady();
  gm.SetClientReady();
  EXPECT_EQ(runs, 2);
}

TEST_F(GameManagerTest, ALaterRegistrationReplacesThePendingAction) {
  std::string ran;
  gm.DetectReadyToPlay([&] { ran += "a"; });
  gm.DetectReadyToPlay([&] { ran += "b"; });
  gm.SetServerReady();
  gm.SetClientReady();
  // If the first action had been kept as well, the text would be "ab".
  EXPECT_EQ(ran, "b");
}

TEST_F(GameManagerTest, WhenAlreadyReadyTheActionRunsAtOnceAndIsNotStored) {
  std::string ran;
  gm.DetectReadyToPlay([&] { ran += "stored"; });
  gm.SetServerReady();
  gm.SetClientReady();
  // Drops what the stored action wrote, so the text from here on shows only later runs.
  ran.clear();
  // The per-round reload registers again with both flags still true.
  gm.DetectReadyToPlay([&] { ran += "now"; });
  EXPECT_EQ(ran, "now");
  gm.DetectReadyToPlay(nullptr);  // empty while ready: nothing happens
  // A new pair of flags brings out the stored action, which neither the one run at once nor the
  // empty one replaced, so "now" becomes "nowstored".
  gm.Reset();
  gm.SetServerReady();
  gm.SetClientReady();
  EXPECT_EQ(ran, "nowstored") << "the earlier stored action is still the pending one";
}

TEST(BocceMapTest, BuildingAMapAppliesTheExposureToItsSky) {
  engine::Runtime rt;
  // The test keeps its own pointer to the material, so it can read the value that building the map
  // sets on the shared sky.
  auto sky = std::make_shared<engine::Material>("NightSky", "Skybox");
  auto& map = rt.CreateObject("CourtNight")
                  .AddComponent<BocceMap>("Night court", BocceMap::Type::SGNight,
                                          engine::Sprite{"Textures/Maps/night"}, sky, 0.6f);
  EXPECT_EQ(sky->GetFloat("_Exposure"), 0.6f);
  EXPECT_EQ(map.MapType(), BocceMap::Type::SGNight);
  EXPECT_TRUE(BocceMap::IsOutdoor(BocceMap::Type::SGTutorial));
  EXPECT_FALSE(BocceMap::IsOutdoor(BocceMap::Type::Bar));
}

TEST(GameManagerServiceTest, IsReachedThroughItsInstanceAndSurvivesSceneLoads) {
  {
    engine::Runtime rt;
    rt.Scenes().Register("A", [](engine::Runtime&) {});
    // No manager was added to this runtime, so Instance() has to supply one itself.
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->StartSP("Medium");
    rt.Scenes().LoadSceneNow("A");
    // The same pointer shows that the manager was not replaced, and the difficulty shows that its
    // state was kept too.
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(GameManager::Instance()->DifficultyLevel(), Difficulty::Medium);
  }
}

}  // namespace
}  // namespace bocce
