/*
 * Checks how throws and match results become points, how points become coins, and how a finished
 * match reaches the stored profile. The fixture points the data directory at a temporary folder,
 * counts sync requests and starts a runtime that provides the game mode. A typical test chooses
 * the mode and the local side, adds points through ScoreManager, and then reads the running total
 * or saves it into Settings. Mode and side must be in place before a result is added, because the
 * award is worked out from them at that moment. The running total, the profile and the host query
 * are reached through static calls, so table cases set what they depend on each time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Runtime.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;

class ScoreManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Clearing it first removes what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("bocce-score-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::DataDirectory::Set(dir);
    Settings::SetSyncRequest([this] { ++syncs; });
    // Started after the data directory is set, so that the runtime never runs without the test
    // folder in place.
    runtime.emplace();
  }
  void TearDown() override {
    runtime.reset();
    engine::DataDirectory::Clear();
    fs::remove_all(dir);
  }

  // Usable only while the runtime lives: Instance() returns null once it has been reset.
  static GameManager& Modes() { return *GameManager::Instance(); }
  // A host query that answers false puts the local player on the Client side. Tests pass nullptr
  // to get back to the host's side.
  static void JoinAsClient() {
    LocalPlayerRole::SetHostQuery([] { return false; });
  }

  fs::path dir;
  // Requests for a cloud merge since SetUp.
  int syncs = 0;
  // Optional so that a test can end the runtime early and go on without its services.
  std::optional<engine::Runtime> runtime;
};

TEST_F(ScoreManagerTest, AThrowEarnsTenPointsLessForEveryTenthOfAMetre) {
  struct Case {
    float distance;
    int points;
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Values sit on both sides of every step: 0.0999 still earns 50, 0.1 earns 40, and from 0.5 on
  // nothing is left. NaN needs its own case because every ordered comparison with it is false, so
  // a check for distance < 0 alone would let it through.
  const Case cases[] = {
      {0.0f, 50},
      {0.05f, 50},
      {0.0999f, 50},
      {0.1f, 40},
      {0.15f, 40},
      {0.1999f, 40},
      {0.2f, 30},
      {0.25f, 30},
      {0.3f, 20},
      {0.35f, 20},
      {0.4f, 10},
      {0.45f, 10},
      {0.49f, 10},
      {0.4999f, 10},
      {0.5f, 0},
      {0.5001f, 0},
      {2.0f, 0},
      {1e30f, 0},
      {kInf, 0},
      // No real distance is negative: such a value is a fault or a "no hit" mark and earns
      // nothing, rather than more than the best throw (the formula would give 60 at -0.05).
      {-0.05f, 0},
      {-1e30f, 0},
      {-kInf, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScoreManager::ThrowPoints(c.distance), c.points) << c.distance;
}

TEST_F(ScoreManagerTest, TheResultAwardDependsOnModeDifficultyAndWhoWon) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> start;
    bool joined;  // played on the device that joined, whose side is Client
    BallOwner winner;
    int award;
  };
  // The returned lambda keeps only the pointer, which is fine for the string literals passed here.
  // A failed ASSERT_TRUE leaves the lambda, not the test, so the remaining cases still run.
  const auto sp = [](const char* difficulty) {
    return [difficulty](GameManager& gm) { ASSERT_TRUE(gm.StartSP(difficulty)); };
  };
  const auto lan = [](GameManager& gm) { gm.StartLocalMP(); };
  const auto online = [](GameManager& gm) { gm.StartGlobalMP(); };
  const auto fakeMedium = [](GameManager& gm) { gm.StartFakeMP(0.5f); };
  // The winner is named by side, not as "me" or "them", so the same Client win pays 200 on the
  // joined device and 50 on the host. A match without a winner pays only in real online play.
  const Case cases[] = {
      {"easy won", sp("Easy"), false, BallOwner::Server, 100},
      {"easy lost", sp("Easy"), false, BallOwner::Client, 30},
      {"medium won", sp("Medium"), false, BallOwner::Server, 150},
      {"medium lost", sp("Medium"), false, BallOwner::Client, 40},
      {"hard won", sp("Hard"), false, BallOwner::Server, 200},
      {"hard lost", sp("Hard"), false, BallOwner::Client, 50},
      {"flawless won", sp("Flawless"), false, BallOwner::Server, 200},
      {"flawless lost", sp("Flawless"), false, BallOwner::Client, 50},
      {"fake online is paid by its difficulty", fakeMedium, false, BallOwner::Server, 150},
      {"lan host won", lan, false, BallOwner::Server, 200},
      {"lan host lost", lan, false, BallOwner::Client, 50},
      {"lan joined won", lan, true, BallOwner::Client, 200},
      {"lan joined lost", lan, true, BallOwner::Server, 50},
      {"online won", online, false, BallOwner::Server, 200},
      {"online joined lost", online, true, BallOwner::Server, 50},
      {"no winner online", online, false, BallOwner::None, 100},
      {"no winner online, joined", online, true, BallOwner::None, 100},
      {"no winner on the local network", lan, false, BallOwner::None, 0},
      {"no winner against the computer", sp("Hard"), false, BallOwner::None, 0},
      {"no winner in fake online", fakeMedium, false, BallOwner::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(Modes());
    if (c.joined) {
      JoinAsClient();
    } else {
      // Undoes the query an earlier joined case may have set; otherwise this case would be scored
      // from the Client side.
      LocalPlayerRole::SetHostQuery(nullptr);
    }
    // Starting above zero shows that the award is added to the throws and does not replace them:
    // an easy win must end at 170.
    ScoreManager::SetPoints(70);  // the throws of the match so far
    ScoreManager::Add(c.winner);
    EXPECT_EQ(ScoreManager::Points(), 70 + c.award);
  }
}

TEST_F(ScoreManagerTest, WithoutAGameManagerTheAwardIsThatOfAnEasyMatch) {
  // Both modes started here would pay more if they were remembered: 200 for a hard win, and 100
  // for an online match without a winner. The checks below expect 100 and 0.
  ASSERT_TRUE(Modes().StartSP("Hard"));
  Modes().StartGlobalMP();
  runtime.reset();  // the service is gone, as when the application quits
  ASSERT_EQ(GameManager::Instance(), nullptr);
  ScoreManager::Add(BallOwner::None);
  EXPECT_EQ(ScoreManager::Points(), 0);
  ScoreManager::Add(BallOwner::Server);
  EXPECT_EQ(ScoreManager::Points(), 100);
  // The loss adds 30 to the 100 already there.
  ScoreManager::Add(BallOwner::Client);
  EXPECT_EQ(ScoreManager::Points(), 130);
}

TEST_F(ScoreManagerTest, TenPointsMakeACoinTruncatedTowardZero) {
  struct Case {
    int points;
    int coins;
  };
  // The negative values tell truncation from rounding down: -15 gives -1, where rounding down
  // would give -2.
  for (const Case c :
       {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{95, 9}, Case{180, 18}, Case{-9, 0}, Case{-15, -1}}) {
    ScoreManager::SetPoints(c.points);
    EXPECT_EQ(ScoreManager::Coins(), c.coins) << c.points;
  }
}

TEST_F(ScoreManagerTest, AWonMatchAtEasyIsAddedToTheProfileAndSaved) {
  ASSERT_TRUE(Modes().StartSP("Easy"));
  Settings::SaveData& profile = Settings::Data();
  profile.SetPointsCoins(1000, 40);
  profile.GamesWon = 3;
  profile.GamesLost = 2;
  int coinSignals = 0;
  // Connected only after SetPointsCoins, which raises the signal too, so the count covers the save
  // alone.
  engine::ScopedConnection<> onCoins(Settings::RefreshCoins(), [&] { ++coinSignals; });

  // 50 for the first throw, 30 for the second and 100 for the easy win make 180.
  ScoreManager::Add(ScoreManager::ThrowPoints(0.05f));
  ScoreManager::Add(ScoreManager::ThrowPoints(0.25f));
  ScoreManager::Add(BallOwner::Server);
  EXPECT_EQ(ScoreManager::Points(), 180);
  EXPECT_EQ(ScoreManager::Coins(), 18);

  ScoreManager::Save(BallOwner::Server);
  // Saving empties the running total, so the same points cannot be paid out twice.
  EXPECT_EQ(ScoreManager::Points(), 0);
  EXPECT_EQ(profile.GetPoints(), 1180);
  EXPECT_EQ(profile.GetCoins(), 58);
  // SetPointsCoins leaves the amounts to sync alone, so they hold this match only and not the 1000
  // points and 40 coins set at the start.
  EXPECT_EQ(profile.GetPointsToSync(), 180);
  EXPECT_EQ(profile.GetCoinsToSync(), 18);
  EXPECT_EQ(profile.GamesWon, 4);
  EXPECT_EQ(profile.GamesLost, 2);
  EXPECT_EQ(coinSignals, 1);
  EXPECT_EQ(syncs, 1) << "saved with a cloud merge";

  // What is on disk is the profile after the award.
  Settings::ResetForTesting();
  Settings::Load();
  EXPECT_EQ(Settings::Data().GetPoints(), 1180);
  EXPECT_EQ(Settings::Data().GetCoins(), 58);
  EXPECT_EQ(Settings::Data().GamesWon, 4);
}

// A player at the 32-bit limit who wins again keeps the largest total there is, on disk too;
// nothing wraps round to a negative number.
TEST_F(ScoreManagerTest, AWinAtTheLimitLeavesTheTotalsAtTheLimit) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  ASSERT_TRUE(Modes().StartSP("Hard"));
  Settings::SaveData& profile = Settings::Data();
  profile.SetPointsCoins(kMax - 50, kMax - 3);
  profile.GamesWon = kMax;
  // The throw's 50 points already pass the limit from here, and the 200 for the win must then
  // leave the total where it stopped.
  ScoreManager::SetPoints(kMax - 10);
  ScoreManager::Add(ScoreManager::ThrowPoints(0.05f));
  ScoreManager::Add(BallOwner::Server);
  EXPECT_EQ(ScoreManager::Points(), kMax);

  ScoreManager::Save(BallOwner::Server);
  EXPECT_EQ(profile.GetPoints(), kMax);
  EXPECT_EQ(profile.GetCoins(), kMax);
  EXPECT_EQ(profile.GamesWon, kMax);
  Settings::ResetForTesting();
  Settings::Load();
  EXPECT_EQ(Settings::Data().GetPoints(), kMax);
  EXPECT_EQ(Settings::Data().GetCoins(), kMax);
  EXPECT_EQ(Settings::Data().GamesWon, kMax);
}

TEST_F(ScoreManagerTest, TheGameIsCountedFromTheLocalPlayersSide) {
  struct Case {
    const char* name;
    bool joined;
    BallOwner winner;
    int won, lost, points;
  };
  const Case cases[] = {
      {"host lost", false, BallOwner::Client, 0, 1, 50},
      {"host won", false, BallOwner::Server, 1, 0, 200},
      {"joined won", true, BallOwner::Client, 1, 0, 200},
      {"joined lost", true, BallOwner::Server, 0, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's totals, so the expected counts are those of one match.
    Settings::ResetForTesting();
    if (c.joined) {
      JoinAsClient();
    } else {
      LocalPlayerRole::SetHostQuery(nullptr);
    }
    Modes().StartLocalMP();
    // A host that loses gets 50 points and so 5 coins; a joined player who wins gets 200 and 20.
    ScoreManager::Add(c.winner);  // a networked match with no throw points
    EXPECT_EQ(ScoreManager::Coins(), c.points / 10);
    ScoreManager::Save(c.winner);
    EXPECT_EQ(Settings::Data().GamesWon, c.won);
    EXPECT_EQ(Settings::Data().GamesLost, c.lost);
    EXPECT_EQ(Settings::Data().GetPoints(), c.points);
    EXPECT_EQ(Settings::Data().GetCoins(), c.points / 10);
  }
}

TEST_F(ScoreManagerTest, SavingWithoutAWinnerCountsNoGameAndKeepsTheOddPoints) {
  // 95 points pay 9 coins, and the profile still receives all 95 points, including the 5 that make
  // no coin.
  ScoreManager::Add(95);
  ScoreManager::Save(BallOwner::None);
  EXPECT_EQ(Settings::Data().GetPoints(), 95);
  EXPECT_EQ(Settings::Data().GetCoins(), 9);
  EXPECT_EQ(Settings::Data().GamesWon, 0);
  EXPECT_EQ(Settings::Data().GamesLost, 0);
  EXPECT_EQ(ScoreManager::Points(), 0);
  // A merge is requested even though no game was counted.
  EXPECT_EQ(syncs, 1);
  EXPECT_TRUE(fs::exists(dir / "settings.xml"));
}

}  // namespace
}  // namespace bocce
