/*
 * Checks the catalogue of ball sets: its fixed data, which sets are listed or drawn at random, the
 * sets chosen for the two sides, the uses left of the local player's perks, and the percentages
 * shown for a set. The chosen sets and the uses are static state, so tests that go through several
 * cases call ResetForTesting() between them. What is unlocked comes from the profile in Settings,
 * and the difficulty and the tutorial come from GameManager, which lives in the fixture's runtime.
 * The host flag decides whether Server or Client is the local side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "support/BallSets.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

using testing_support::kIron;
using testing_support::kRock;
using testing_support::kRubber;
using testing_support::kSpring;
using testing_support::kSteel;
using testing_support::Perks;
// The last and dearest entry, number 22, with the uses 2, 4, 2, 4, 5.
constexpr const char* kIllicit = "cbb04c31-991d-4f12-aa53-950ac527c43a";

// The uses the local player has left, in the order focus toss, focus lob, steady toss, steady lob,
// backspin.
Perks Left() {
  return testing_support::PerksLeft();
}

// What a set grants, in the same order as Left(), so the two can be compared directly.
Perks Allowance(const BallCharacteristics& b) {
  return {b.FocusTossAimCount(), b.FocusLobAimCount(), b.SteadyTossAimCount(), b.SteadyLobAimCount(),
          b.BackSpinCount()};
}

// A null entry becomes a text, so a wrong list shows up as a failed comparison and not as a crash.
std::vector<std::string> Names(const std::vector<const BallCharacteristics*>& list) {
  std::vector<std::string> names;
  for (const BallCharacteristics* b : list)
    names.push_back(b ? b->Text() : "(null)");
  return names;
}

// The 1-based position in the catalogue, as the price tables number the sets; 0 for null.
int Number(const BallCharacteristics* b) {
  // Compares addresses, which works because the catalogue hands out the same objects on each call.
  // A null draw matches no entry and so appears as 0 in the results of Draws().
  const auto all = BallCharacteristics::GetList(false, false);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == b)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

// Both ends are included: Span(22, 22) holds the single number 22.
std::set<int> Span(int first, int last) {
  std::set<int> s;
  for (int i = first; i <= last; ++i)
    s.insert(i);
  return s;
}

// Which sets a few hundred draws reach. Seeded, so the outcome repeats; at 600 draws a run of
// eight misses one of its sets with a probability below 1e-30.
std::set<int> Draws(bool onlyUnlocked, bool byDifficulty, int times = 600) {
  // The tests compare this set for equality, which proves two things at once: no draw fell outside
  // the expected range, and every set inside it was reached.
  std::set<int> seen;
  for (int i = 0; i < times; ++i)
    seen.insert(Number(BallCharacteristics::GetRandom(onlyUnlocked, byDifficulty)));
  return seen;
}

// Which side is the local player's is the only thing the host flag changes here: each case runs
// once as the host (local side Server) and once as the joining device (local side Client).
struct Role {
  const char* name;
  bool host;
  // Plain pointers to static members. They let one test body speak of the local and the remote
  // side, while the table decides which setter that is.
  void (*setLocal)(std::string_view);
  void (*setRemote)(std::string_view);
  const BallCharacteristics* (*local)();
};
const std::array<Role, 2> kRoles{Role{"host", true, &BallCharacteristics::SetServer,
                                      &BallCharacteristics::SetClient, &BallCharacteristics::Server},
                                 Role{"joined", false, &BallCharacteristics::SetClient,
                                      &BallCharacteristics::SetServer, &BallCharacteristics::Client}};

class BallCharacteristicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeded for each test, so the draws do not depend on which tests ran before.
    engine::Random::Seed(4242);
    runtime.emplace();
  }
  void TearDown() override { runtime.reset(); }

  // Valid only while the runtime lives; after runtime.reset() Instance() is null and must not be
  // dereferenced.
  static GameManager& Modes() { return *GameManager::Instance(); }
  static void PlayAs(const Role& role) {
    // Copied into the lambda by value, because the query is called after this function has
    // returned.
    const bool host = role.host;
    LocalPlayerRole::SetHostQuery([host] { return host; });
  }

  // Optional, so that a test can end the runtime early. TearDown's reset() then finds it empty and
  // does nothing.
  std::optional<engine::Runtime> runtime;
};

TEST_F(BallCharacteristicsTest, TheCatalogueHoldsTheTwentyTwoSetsOfTheTables) {
  struct Row {
    int number;
    const char* id;
    const char* text;
    int price;
    const char* texture;
    int r, g, b;
  };
  const Row rows[] = {
      {1, "f457b606-eb93-4ed2-bd2f-21034c20c75d", "Rubber", 0, "Textures/Balls/circle1", 212, 173, 202},
      {2, "f7e71c91-56e8-44a5-a064-7b11affd75c4", "Spring", 0, "Textures/Balls/circle2", 152, 198, 154},
      {3, "69187e82-216f-4015-bb50-ff76ec735e1e", "Rock", 10, "Textures/Balls/circles1", 200, 200, 200},
      {4, "00057a35-a963-409e-b5f0-b19e4de9eaba", "Iron", 10, "Textures/Balls/circles2", 246, 206, 166},
      {5, "0017b5e5-994a-4a70-b821-099e3295fd60", "Steel", 130, "Textures/Balls/circles3", 191, 186, 186},
      {6, "790e5e5b-7b3f-4513-8561-aa3c25ab3ad0", "Brass", 140, "Textures/Balls/circles4", 217, 180, 142},
      {7, "5ba283a6-80ed-4c05-a5ca-0184f29fd72f", "Satin", 600, "Textures/Balls/circles5", 194, 164, 205},
      {8, "02100b75-e2b1-413a-88d7-f9003c45b24c", "Velcro", 850, "Textures/Balls/circles6", 180, 180, 180},
      {9, "1e5e9d67-2f66-4d15-a2b7-513d741b26d9", "Titan", 1900, "Textures/Balls/cross1", 255, 255, 255},
      {10, "4753746c-515b-40c9-9e7d-6709e814fa15", "Keeper", 2200, "Textures/Balls/cross2", 209, 162, 131},
      {11, "65ea837a-f88d-4626-b750-9017b21bed78", "Dysania", 2700, "Textures/Balls/cross3", 174, 152, 174},
      {12, "71aa0e34-4c2f-4691-8446-507b05d6c3eb", "Ariel", 3000, "Textures/Balls/cross4", 165, 248, 255},
      {13, "59028e4c-6597-4811-8172-caa0bd7b7f97", "Epoch", 3300, "Textures/Balls/cross5", 166, 169, 116},
      {14, "9b6d7d3f-8828-484e-ae49-30fed11a895e", "Rasceta", 3600, "Textures/Balls/cross6", 255, 168, 166},
      {15, "7ac36a42-1dce-4eea-92c8-1d5ca73fdafb", "Pitch", 4000, "Textures/Balls/cross7", 250, 251, 115},
      {16, "a239a048-a795-49c0-ad5a-f208d8a1f457", "Doctor", 4500, "Textures/Balls/crosscircle1", 177, 253,
       255},
      {17, "e8d2bdd3-e5a9-46d6-893d-18e55af12e02", "Hunter", 5200, "Textures/Balls/crosscircle2", 137, 188,
       115},
      {18, "ca5d03f3-1672-4177-ad94-24dd503a2386", "Spade", 5700, "Textures/Balls/crosscircles1", 102, 102,
       102},
      {19, "9cc652c1-ee5d-400a-9ccc-6a2a84e4a200", "Arrow", 6900, "Textures/Balls/crosscircles2", 150, 104,
       63},
      {20, "5b437894-cfc1-4251-b98c-917db8437ce8", "Tmesis", 8200, "Textures/Balls/crossx1", 154, 45, 131},
      {21, "208bc615-59b5-4379-ba03-bdbbf22ea585", "Semantics", 10000, "Textures/Balls/crossxcircle1", 99, 0,
       15},
      {22, "cbb04c31-991d-4f12-aa53-950ac527c43a", "Illicit", 13000, "Textures/Balls/crossxcircle2", 21, 24,
       53},
  };
  const auto all = BallCharacteristics::GetList(false, false);
  // An ASSERT, since the loop below indexes the list by row number and a shorter one would be read
  // past its end.
  ASSERT_EQ(all.size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const BallCharacteristics& b = *all[static_cast<std::size_t>(row.number - 1)];
    EXPECT_EQ(b.Id(), row.id);
    EXPECT_EQ(b.Text(), row.text);
    EXPECT_EQ(b.PriceCoins(), row.price);
    EXPECT_EQ(b.Texture(), row.texture);
    // The rows give colours as 0 to 255 and the catalogue as 0 to 1, so 255 becomes 1.0. The
    // comparison is exact, so the catalogue has to arrive at the same floats.
    EXPECT_EQ(b.Color(), (engine::Color{row.r / 255.0f, row.g / 255.0f, row.b / 255.0f, 1.0f}));
    EXPECT_EQ(b.MyBallMarkColor(), (engine::Color{0.0f, 2.0f, 0.0f, 2.0f}));
    EXPECT_EQ(b.Unlocked(), row.number <= 2) << "a fresh profile owns only the two free sets";
    EXPECT_EQ(BallCharacteristics::Find(row.id), &b);
  }
  // The id of Rubber without its last character: a matching beginning is not enough.
  EXPECT_EQ(BallCharacteristics::Find("f457b606-eb93-4ed2-bd2f-21034c20c75"), nullptr);
  EXPECT_EQ(BallCharacteristics::Find(""), nullptr);
}

TEST_F(BallCharacteristicsTest, HandlingAndPerkUsesMatchTheTables) {
  // Spread over the catalogue: both kinds of set (four-four perks and one-three), the tutorial's
  // and the two dearest. Literals as the tables write them, so a slip in the catalogue shows.
  struct Row {
    int number;
    // The order has to match the list of getters in the loop below; swapping two of them here
    // would compare the wrong values.
    std::array<float, 11> handling;  // Bnc TAcc LAcc TSpd LSpd FTAcc FLAcc FLAI STSpd SLSpd Drag
    Perks counts;
  };
  const Row rows[] = {
      {1, {0.5f, 1.0f, 1.0f, 0.5f, 0.7f, 0.6f, 0.6f, 0.15f, 0.8f, 1.1f, 1.0f}, {2, 2, 2, 2, 1}},
      {10, {0.15f, 0.95f, 0.5f, 0.65f, 1.4f, 0.5f, 0.25f, 0.08f, 1.4f, 1.7f, 1.9f}, {1, 3, 1, 3, 3}},
      {13, {0.35f, 0.8f, 0.8f, 0.85f, 0.9f, 0.4f, 0.5f, 0.1f, 1.55f, 1.3f, 1.6f}, {2, 2, 2, 2, 2}},
      {18, {0.05f, 0.75f, 0.25f, 0.8f, 1.45f, 0.37f, 0.21f, 0.06f, 1.3f, 1.8f, 2.3f}, {1, 3, 1, 3, 4}},
      {21, {0.0f, 0.67f, 0.35f, 1.4f, 1.5f, 0.2f, 0.25f, 0.05f, 1.6f, 1.8f, 2.8f}, {2, 4, 2, 4, 4}},
      {22, {0.0f, 0.67f, 0.25f, 1.4f, 1.6f, 0.3f, 0.05f, 0.05f, 2.0f, 2.0f, 2.9f}, {2, 4, 2, 4, 5}},
  };
  const auto all = BallCharacteristics::GetList(false, false);
  for (const Row& row : rows) {
    const BallCharacteristics& b = *all[static_cast<std::size_t>(row.number - 1)];
    SCOPED_TRACE(b.Text());
    const std::array<float, 11> handling{
        b.Bounciness(),         b.TossAimAccuracy(),      b.LobAimAccuracy(),      b.TossAimSpeed(),
        b.LobAimSpeed(),        b.FocusTossAimAccuracy(), b.FocusLobAimAccuracy(), b.FocusLobAimAccuracyAI(),
        b.SteadyTossAimSpeed(), b.SteadyLobAimSpeed(),    b.BackSpinDrag()};
    // Compared without a tolerance, so the getters have to give back the very floats of the table.
    EXPECT_EQ(handling, row.handling);
    EXPECT_EQ(Allowance(b), row.counts);
  }
  // The order is by price, and no two sets share an id.
  std::set<std::string> ids{all[0]->Id()};
  // Starts at 1 because each entry is compared with the one before it; the id of entry 0 is
  // already in the set. Equal prices are allowed, as with Rock and Iron at 10 each.
  for (std::size_t i = 1; i < all.size(); ++i) {
    ids.insert(all[i]->Id());
    EXPECT_LE(all[i - 1]->PriceCoins(), all[i]->PriceCoins()) << all[i]->Text();
  }
  EXPECT_EQ(ids.size(), all.size());
}

TEST_F(BallCharacteristicsTest, AFirstRunListsOnlyTheTwoFreeSetsInEitherOrder) {
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, false)), (std::vector<std::string>{"Rubber", "Spring"}));
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, true)), (std::vector<std::string>{"Spring", "Rubber"}));

  const auto all = BallCharacteristics::GetList(false, false);
  auto reversed = BallCharacteristics::GetList(false, true);
  ASSERT_EQ(reversed.size(), 22u);
  EXPECT_EQ(reversed.front()->Text(), "Illicit");
  // Turned back, the list must match the forward one pointer for pointer, which checks the whole
  // order and not just the first entry.
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(reversed, all);

  EXPECT_EQ(Draws(true, false), (std::set<int>{1, 2}));
}

TEST_F(BallCharacteristicsTest, TheTutorialOffersOnlyTheSpadeSetAmongTheUnlockedOnes) {
  // Flawless is the narrowest difficulty, so a draw that wrongly followed it would show up at
  // once.
  ASSERT_TRUE(Modes().StartSP("Flawless"));
  Modes().StartTutorial();  // keeps the difficulty
  for (bool reverse : {false, true}) {
    EXPECT_EQ(Names(BallCharacteristics::GetList(true, reverse)), (std::vector<std::string>{"Spade"}));
  }
  const BallCharacteristics* spade = BallCharacteristics::Find(BallCharacteristics::TutorialId);
  ASSERT_NE(spade, nullptr);
  EXPECT_EQ(spade->Text(), "Spade");
  EXPECT_FALSE(spade->Unlocked()) << "offered in the tutorial though not bought";
  for (bool byDifficulty : {false, true}) {
    // With one set on offer the draw has no choice, so a single call is enough and the difficulty
    // makes no difference.
    EXPECT_EQ(BallCharacteristics::GetRandom(true, byDifficulty), spade);
  }
  // The whole catalogue is not narrowed by the tutorial, and the difficulty still applies to it.
  EXPECT_EQ(BallCharacteristics::GetList(false, false).size(), 22u);
  // Flawless leaves one possible set, so 50 draws do as well as 600.
  EXPECT_EQ(Draws(false, true, 50), (std::set<int>{22}));
}

TEST_F(BallCharacteristicsTest, TheComputerDrawsFromTheThirdOfItsDifficulty) {
  // n = 22, t = ceil(22 / 3) = 8.
  struct Case {
    const char* difficulty;
    int first, last;
  };
  // Easy takes 1 to t = 8, Medium t + 1 = 9 to 2t = 16, and Hard what is left, 17 to 22, which is
  // six sets and not eight. Flawless takes the last one alone.
  for (const Case c :
       {Case{"Easy", 1, 8}, Case{"Medium", 9, 16}, Case{"Hard", 17, 22}, Case{"Flawless", 22, 22}}) {
    ASSERT_TRUE(Modes().StartSP(c.difficulty));
    EXPECT_EQ(Draws(false, true), Span(c.first, c.last)) << c.difficulty;
  }
  EXPECT_EQ(BallCharacteristics::GetRandom(false, true)->Text(), "Illicit");
  // Without the difficulty the whole catalogue is drawn from.
  EXPECT_EQ(Draws(false, false), Span(1, 22));
}

TEST_F(BallCharacteristicsTest, AShortUnlockedListStillGivesEveryDifficultyASet) {
  // Thirds of a short list can fall past its end (n = 2 at Hard: 2t = 2; n = 4 at Hard: 2t = 4);
  // the strongest set stands in for an empty third. The unlocked sets here are entries 1..n.
  struct Case {
    // Bought on top of the two free sets, so n is this size plus 2.
    std::vector<const char*> bought;
    const char* difficulty;
    std::set<int> expected;
  };
  // With n = 2, t = 1: Easy has 1, Medium has 2, and Hard would begin at 3, so it falls back to 2.
  // With n = 4, t = 2: Easy has 1 and 2, Medium 3 and 4, and Hard falls back to 4. With n = 5, t
  // is 2 again and Hard has entry 5 as its own.
  const Case cases[] = {
      {{}, "Easy", {1}},
      {{}, "Medium", {2}},
      {{}, "Hard", {2}},
      {{}, "Flawless", {2}},
      {{kRock, kIron}, "Easy", {1, 2}},
      {{kRock, kIron}, "Medium", {3, 4}},
      {{kRock, kIron}, "Hard", {4}},
      {{kRock, kIron, kSteel}, "Hard", {5}},
      {{kRock, kIron, kSteel}, "Flawless", {5}},
  };
  for (const Case& c : cases) {
    // The order matters: empty the profile, add the purchases, then rebuild the catalogue, which
    // reads from the profile what is unlocked. Rebuilt any earlier, it would miss the purchases.
    Settings::ResetForTesting();
    for (const char* id : c.bought)
      Settings::Data().AddBallInfo(id);
    BallCharacteristics::ResetForTesting();
    ASSERT_TRUE(Modes().StartSP(c.difficulty));
    EXPECT_EQ(Draws(true, true, 200), c.expected) << c.difficulty << " with " << c.bought.size() << " bought";
  }
}

TEST_F(BallCharacteristicsTest, NetworkedAndFakeOnlinePlayIgnoreTheDifficulty) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> start;
  };
  const Case cases[] = {
      {"local network",
       [](GameManager& gm) {
         // Flawless first, so that a difficulty still in force would narrow the draws to number 22
         // and fail the test. The online case does the same.
         gm.StartSP("Flawless");
         gm.StartLocalMP();
       }},
      {"online",
       [](GameManager& gm) {
         gm.StartSP("Flawless");
         gm.StartGlobalMP();
       }},
      {"fake online (Medium)", [](GameManager& gm) { gm.StartFakeMP(0.5f); }},
      {"fake online (Hard)", [](GameManager& gm) { gm.StartFakeMP(0.9f); }},
  };
  for (const Case& c : cases) {
    // All cases share one manager, so each start also has to replace the mode that the case before
    // it left.
    c.start(Modes());
    // More draws than usual, because all 22 sets have to turn up: with equal chances a given set
    // is missed with a probability of (21/22)^1500, below 1e-30.
    EXPECT_EQ(Draws(false, true, 1500), Span(1, 22)) << c.name;
    EXPECT_EQ(Draws(true, true, 100), (std::set<int>{1, 2})) << c.name;
  }
}

TEST_F(BallCharacteristicsTest, WithoutAGameManagerTheDefaultModesHold) {
  // Both modes are moved away from their defaults first. If they outlived the manager, the list
  // would hold Spade and the draws would give number 22.
  ASSERT_TRUE(Modes().StartSP("Flawless"));
  Modes().StartTutorial();
  runtime.reset();  // the service is gone, as when the application quits
  ASSERT_EQ(GameManager::Instance(), nullptr);
  // Not the tutorial, and Easy.
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, false)), (std::vector<std::string>{"Rubber", "Spring"}));
  EXPECT_EQ(Draws(false, true, 200), Span(1, 8));
}

TEST_F(BallCharacteristicsTest, TheProfileUnlocksSetsButNeverLocksOne) {
  // A reference to the list inside the profile, so the assignments below change the profile
  // itself.
  auto& infos = Settings::Data().BallInfos;
  // The false entries for Rubber and Spring must not lock them, because the catalogue gives those
  // two away free. Rock is opened by its entry, and Iron stays locked.
  infos = {{kRubber, false}, {kSpring, false}, {kRock, true}, {kIron, false}};
  BallCharacteristics::ResetForTesting();  // the catalogue as built against this profile
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, false)),
            (std::vector<std::string>{"Rubber", "Spring", "Rock"}));

  // Later word from the profile: Rock stays unlocked, Iron becomes unlocked.
  infos = {{kRock, false}, {kIron, true}};
  // Rock's entry now says false and Rubber and Spring have none at all, yet a refresh may only
  // open a set. Iron is the one that changes.
  for (const char* id : {kRubber, kSpring, kRock, kIron})
    BallCharacteristics::Find(id)->RefreshUnlocked();
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, false)),
            (std::vector<std::string>{"Rubber", "Spring", "Rock", "Iron"}));
}

TEST_F(BallCharacteristicsTest, ABoughtSetJoinsTheUnlockedListOnceRefreshed) {
  BallCharacteristics* steel = BallCharacteristics::Find(kSteel);
  ASSERT_NE(steel, nullptr);
  Settings::Data().AddBallInfo(kSteel);
  EXPECT_FALSE(steel->Unlocked()) << "the catalogue reads the profile only when asked";
  steel->RefreshUnlocked();
  EXPECT_TRUE(steel->Unlocked());
  // The bought set takes its place in the catalogue order, which the reversed list below turns
  // round like any other.
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, false)),
            (std::vector<std::string>{"Rubber", "Spring", "Steel"}));
  EXPECT_EQ(Names(BallCharacteristics::GetList(true, true)),
            (std::vector<std::string>{"Steel", "Spring", "Rubber"}));
}

TEST_F(BallCharacteristicsTest, ResetGivesBothSidesAFreeSetAndTheLocalPlayerItsAllowance) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    // Each role starts without sets or uses; otherwise the second pass would begin with what the
    // first one chose.
    BallCharacteristics::ResetForTesting();
    PlayAs(role);
    BallCharacteristics::Reset(true);
    ASSERT_NE(BallCharacteristics::Server(), nullptr);
    ASSERT_NE(BallCharacteristics::Client(), nullptr);
    EXPECT_TRUE(BallCharacteristics::Server()->Unlocked());
    EXPECT_TRUE(BallCharacteristics::Client()->Unlocked());
    // Which of the free sets was given is left open, so the uses are compared with the local set's
    // own allowance and not with fixed numbers.
    EXPECT_EQ(Left(), Allowance(*role.local()));

    // The end of a match keeps the sets and refills the uses of the local one only.
    role.setLocal(kRubber);
    role.setRemote(kSpring);
    // One use spent and a reward added turn Rubber's 2, 2, 2, 2, 1 into 4, 5, 5, 5, 4. The reset
    // has to undo both, so uses from a reward do not outlast it.
    BallCharacteristics::SetFocusTossAimUsed();
    BallCharacteristics::AddPerksFromReward(3, 3, 3);
    BallCharacteristics::Reset(false);
    EXPECT_EQ(role.local()->Text(), "Rubber");
    EXPECT_EQ(Left(), (Perks{2, 2, 2, 2, 1}));
  }
}

TEST_F(BallCharacteristicsTest, ChangingTheLocalSetShiftsTheUsesByTheDifference) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    BallCharacteristics::ResetForTesting();
    PlayAs(role);
    BallCharacteristics::Reset(true);
    // Whatever free set Reset(true) gave, shifting its full allowance by the difference ends at
    // Rubber's own.
    role.setLocal(kRubber);
    EXPECT_EQ(Left(), (Perks{2, 2, 2, 2, 1}));
    BallCharacteristics::SetFocusLobAimUsed();
    ASSERT_EQ(Left(), (Perks{2, 1, 2, 2, 1}));

    role.setLocal(kSpring);  // 2,2,2,2,1 -> 1,3,1,3,2
    // The sets differ by -1, +1, -1, +1, +1. Added to 2, 1, 2, 2, 1 this gives 1, 2, 1, 3, 2, so
    // the focus lob spent before the change stays spent.
    EXPECT_EQ(Left(), (Perks{1, 2, 1, 3, 2}));
    EXPECT_EQ(role.local()->Text(), "Spring");

    // The other side's choice is not the local player's business.
    role.setRemote(kIllicit);
    EXPECT_EQ(Left(), (Perks{1, 2, 1, 3, 2}));

    // Uses from a reward survive a change of set.
    BallCharacteristics::AddPerksFromReward(1, 0, 0);
    role.setLocal(kRubber);
    // Back to Rubber the difference is +1, -1, +1, -1, -1, which gives 3, 2, 2, 2, 1. The toss
    // keeps its extra use, and for the lob the reward makes up for the one spent.
    EXPECT_EQ(Left(), (Perks{3, 2, 2, 2, 1}));
  }
}

TEST_F(BallCharacteristicsTest, AFirstChoiceWithoutAnEarlierSetGrantsTheWholeAllowance) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    BallCharacteristics::ResetForTesting();
    PlayAs(role);
    // No Reset(true) came first, so there is no earlier set whose allowance could be taken off.
    role.setLocal(kSpring);
    EXPECT_EQ(role.local()->Text(), "Spring");
    EXPECT_EQ(Left(), (Perks{1, 3, 1, 3, 2}));
  }
}

TEST_F(BallCharacteristicsTest, AnIdOutsideTheCatalogueIsLoggedAndChangesNothing) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    BallCharacteristics::ResetForTesting();
    PlayAs(role);
    BallCharacteristics::Reset(true);
    role.setLocal(kRubber);
    // Both sides are remembered, because a refused id must leave the other side alone as well.
    const BallCharacteristics* server = BallCharacteristics::Server();
    const BallCharacteristics* client = BallCharacteristics::Client();
    for (void (*set)(std::string_view) : {role.setLocal, role.setRemote}) {
      // An empty id, an unknown one, and Rubber's own in capitals: ids are compared with case.
      for (const char* bad : {"", "not-a-set", "F457B606-EB93-4ED2-BD2F-21034C20C75D"}) {
        // A new capture for each id, so the count of one error belongs to this call.
        testing_support::LogCapture log;
        set(bad);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << bad;
        EXPECT_EQ(BallCharacteristics::Server(), server);
        EXPECT_EQ(BallCharacteristics::Client(), client);
        EXPECT_EQ(Left(), (Perks{2, 2, 2, 2, 1}));
      }
    }
  }
}

TEST_F(BallCharacteristicsTest, ResetBeforeAnySetWasChosenLeavesNoUses) {
  // Uses without a set, so that the zeros below are the work of the reset and not of a fresh
  // start.
  BallCharacteristics::AddPerksFromReward(2, 2, 2);
  testing_support::LogCapture log;
  // With false no sets are handed out. The local side has none to refill from, so the uses drop to
  // zero and one warning is logged.
  BallCharacteristics::Reset(false);
  EXPECT_EQ(Left(), (Perks{0, 0, 0, 0, 0}));
  EXPECT_EQ(BallCharacteristics::Server(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(BallCharacteristicsTest, SpendingAUseLowersOnlyItsCounterAndStopsAtZero) {
  struct Case {
    const char* perk;
    void (*spend)();
    // The place in Perks that this call lowers; the comparison of the whole array shows that the
    // other four stay.
    std::size_t counter;
  };
  const Case cases[] = {
      {"focus toss", &BallCharacteristics::SetFocusTossAimUsed, 0},
      {"focus lob", &BallCharacteristics::SetFocusLobAimUsed, 1},
      {"steady toss", &BallCharacteristics::SetSteadyTossAimUsed, 2},
      {"steady lob", &BallCharacteristics::SetSteadyLobAimUsed, 3},
      {"backspin", &BallCharacteristics::SetBackSpinUsed, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perk);
    BallCharacteristics::ResetForTesting();
    // No role is set here. The local player counts as the host by default, so Server is the local
    // side and its choice grants the uses.
    BallCharacteristics::SetServer(kIllicit);  // 2, 4, 2, 4, 5
    Perks expected = Left();
    c.spend();
    --expected[c.counter];
    EXPECT_EQ(Left(), expected);
    // Ten more calls exceed the largest allowance, 5, so each counter reaches zero and is then
    // pushed further.
    for (int i = 0; i < 10; ++i)
      c.spend();
    expected[c.counter] = 0;
    EXPECT_EQ(Left(), expected);
  }
}

TEST_F(BallCharacteristicsTest, ARewardAddsFocusAndSteadyUsesToTossesAndLobsAlike) {
  BallCharacteristics::SetServer(kRubber);  // 2, 2, 2, 2, 1
  // The arguments are focus, steady and backspin: 2 + 1 for both focus counts, 2 + 2 for both
  // steady ones and 1 + 3 for backspin.
  BallCharacteristics::AddPerksFromReward(1, 2, 3);
  EXPECT_EQ(Left(), (Perks{3, 3, 4, 4, 4}));
}

TEST_F(BallCharacteristicsTest, DisplayValuesOfTheRubberSet) {
  const BallCharacteristics& rubber = *BallCharacteristics::Find(kRubber);
  // The display scale runs from 30 to 100. For accuracy a lower value is better, and the numbers
  // fit 100 - 70 * x: 1.0 gives 30 and 0.6 gives 58. For speed a higher value is better: 30 + 35 *
  // x makes 47.5 of 0.5, and 58 of 0.8.
  EXPECT_FLOAT_EQ(rubber.TossAimAccuracyProcentual(), 30.0f);
  EXPECT_FLOAT_EQ(rubber.TossAimSpeedProcentual(), 47.5f);
  EXPECT_FLOAT_EQ(rubber.FocusTossAimAccuracyProcentual(), 58.0f);
  EXPECT_FLOAT_EQ(rubber.SteadyTossAimSpeedProcentual(), 58.0f);
  // (30 + 47.5 + 58 * 2 + 58 * 2) / 6
  EXPECT_NEAR(rubber.AimProcentual(), 309.5f / 6.0f, 1e-4f);
  // (30 + 54.5 + 65 + 30 + 70 / 3 + 58 * 2 + 68.5 * 2) / 8: lob values, bounciness and drag.
  EXPECT_NEAR(rubber.LobAimProcentual(),
              (30.0f + 54.5f + 65.0f + 30.0f + 70.0f / 3.0f + 116.0f + 137.0f) / 8.0f, 1e-4f);
}

TEST_F(BallCharacteristicsTest, DisplayValuesOfTheDearestSets) {
  const auto all = BallCharacteristics::GetList(false, false);
  // Indices count from 0, so these are the sets numbered 21 and 22.
  const BallCharacteristics& semantics = *all[20];
  const BallCharacteristics& illicit = *all[21];
  EXPECT_FLOAT_EQ(semantics.TossAimSpeedProcentual(), 79.0f);
  // Drag fits 30 + 70 * x / 3, so 2.9 gives 97.6667. That has no exact float, hence the tolerance.
  EXPECT_NEAR(illicit.BackSpinDragProcentual(), 97.6667f, 1e-3f);
  // Both sets have a bounciness of 0, the best value, which has to reach the top of the scale
  // exactly.
  EXPECT_FLOAT_EQ(semantics.BouncinessProcentual(), 100.0f);
  EXPECT_FLOAT_EQ(illicit.BouncinessProcentual(), 100.0f);
  EXPECT_FLOAT_EQ(illicit.SteadyTossAimSpeedProcentual(), 100.0f);
  EXPECT_FLOAT_EQ(illicit.FocusLobAimAccuracyProcentual(), 96.5f);
}

TEST_F(BallCharacteristicsTest, EveryDisplayValueOfEverySetLiesOnTheScale) {
  struct Value {
    const char* name;
    // A pointer to a const member function, so one loop can go through all the getters and name
    // the one that fails.
    float (BallCharacteristics::*get)() const;
  };
  const Value values[] = {
      {"Bounciness", &BallCharacteristics::BouncinessProcentual},
      {"TossAimAccuracy", &BallCharacteristics::TossAimAccuracyProcentual},
      {"LobAimAccuracy", &BallCharacteristics::LobAimAccuracyProcentual},
      {"TossAimSpeed", &BallCharacteristics::TossAimSpeedProcentual},
      {"LobAimSpeed", &BallCharacteristics::LobAimSpeedProcentual},
      {"FocusTossAimAccuracy", &BallCharacteristics::FocusTossAimAccuracyProcentual},
      {"FocusLobAimAccuracy", &BallCharacteristics::FocusLobAimAccuracyProcentual},
      {"SteadyTossAimSpeed", &BallCharacteristics::SteadyTossAimSpeedProcentual},
      {"SteadyLobAimSpeed", &BallCharacteristics::SteadyLobAimSpeedProcentual},
      {"BackSpinDrag", &BallCharacteristics::BackSpinDragProcentual},
      {"Aim", &BallCharacteristics::AimProcentual},
      {"LobAim", &BallCharacteristics::LobAimProcentual},
  };
  for (const BallCharacteristics* b : BallCharacteristics::GetList(false, false)) {
    for (const Value& v : values) {
      const float x = (b->*v.get)();
      // The limits themselves are allowed, since Rubber's toss accuracy shows exactly 30 and
      // Illicit's bounciness exactly 100. The two averages have to stay within them as well.
      EXPECT_GE(x, 30.0f) << b->Text() << " " << v.name;
      EXPECT_LE(x, 100.0f) << b->Text() << " " << v.name;
    }
  }
}

}  // namespace
}  // namespace bocce
