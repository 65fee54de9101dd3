/*
 * Holds the fixed table of ball sets and one match state: a set for each side and the local
 * player's remaining perk uses. The table is built on first use and its entries take their
 * unlocked flag from the profile in the settings. Choosing a set by id shifts the remaining uses,
 * while Reset overwrites them with the local side's allowance, so Reset comes first and later
 * choices adjust its result. Random choices build a candidate list and then draw from it by
 * position, which makes the order of the table part of the difficulty rule.
 */
#include "economy/BallCharacteristics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

// The engine's pure green doubled, so that the mark glows.
constexpr engine::Color kMyBallMarkColor{0.0f, 2.0f, 0.0f, 2.0f};

// Channels run from 0 to 255 and come out as 0 to 1, so 212 becomes about 0.83. Alpha is fixed at
// 1.
constexpr engine::Color Rgb(int r, int g, int b) {
  return engine::Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                       static_cast<float>(b) / 255.0f, 1.0f};
}

// Perk uses, in the order the counters are always walked: focus toss, focus lob, steady toss,
// steady lob, backspin.
struct PerkUses {
  std::int32_t focusToss = 0;
  std::int32_t focusLob = 0;
  std::int32_t steadyToss = 0;
  std::int32_t steadyLob = 0;
  std::int32_t backSpin = 0;
};

// A missing set counts as five zeros, so ShiftUses and Reset need no null case of their own.
PerkUses AllowanceOf(const BallCharacteristics* set) {
  if (!set)
    return PerkUses{};
  // Filled by position: the values must follow the order of the fields in PerkUses, and a swap
  // would still compile because they share one type.
  return PerkUses{set->FocusTossAimCount(), set->FocusLobAimCount(), set->SteadyTossAimCount(),
                  set->SteadyLobAimCount(), set->BackSpinCount()};
}

// What survives between matches and scene loads: the two sides' sets and the local uses left.
struct MatchState {
  // Both point into the catalogue and own nothing.
  const BallCharacteristics* server = nullptr;
  const BallCharacteristics* client = nullptr;
  PerkUses left;
};

// One instance for the whole process, built on the first call. Callers change it through the
// reference, so a copy taken by mistake would lose their changes.
MatchState& State() {
  static MatchState state;
  return state;
}

// The modes that change the choice of sets; the defaults when there is no GameManager (no
// runtime, or the application is quitting).
struct Modes {
  bool tutorial = false;
  bool showsAnotherPlayer = false;
  GameManager::Difficulty difficulty = GameManager::Difficulty::Easy;
};

// Read afresh on each call, so a change of mode or difficulty takes effect at the next list or
// draw.
Modes CurrentModes() {
  const GameManager* gm = GameManager::Instance();
  if (!gm)
    return Modes{};
  return Modes{gm->IsTutorial(), gm->ShowsAnotherPlayer(), gm->DifficultyLevel()};
}

// Display values: spreads count inverted (smaller is better); speeds run up to 2.
float InvertedProcentual(float spread) {
  // A spread of 0 gives 100, 0.6 gives 30 + 70 * 0.4 = 58, and 1 gives 30. A spread above 1 would
  // fall below 30.
  return 30.0f + 70.0f * (1.0f - spread);
}
float SpeedProcentual(float speed) {
  // A speed of 0.5 gives 30 + 70 * 0.25 = 47.5, and 2 gives 100.
  return 30.0f + 70.0f * speed * 0.5f;
}

void SpendOne(std::int32_t& counter) {
  // Tested with > 0 rather than != 0 because ShiftUses can bring a counter below zero when a set
  // with fewer uses is chosen after uses were spent.
  if (counter > 0)
    --counter;
}

// Moves the local uses by the difference in allowance, so that uses already spent and uses
// added by a reward stay counted.
void ShiftUses(const BallCharacteristics* previous, const BallCharacteristics& next) {
  // Example: "Rubber" allows 2 focus tosses and 2 focus lobs, and one toss is spent, leaving 1 and
  // 2. Changing to "Semantics", which allows 2 and 4, gives 1 + 2 - 2 = 1 toss and 2 + 4 - 2 = 4
  // lobs. Copying the new allowance instead would give the spent toss back.
  const PerkUses was = AllowanceOf(previous);
  const PerkUses now = AllowanceOf(&next);
  PerkUses& left = State().left;
  left.focusToss += now.focusToss - was.focusToss;
  left.focusLob += now.focusLob - was.focusLob;
  left.steadyToss += now.steadyToss - was.steadyToss;
  left.steadyLob += now.steadyLob - was.steadyLob;
  left.backSpin += now.backSpin - was.backSpin;
}

// `side` is a reference to the pointer inside State, so assigning it changes the match. `sideName`
// serves only the log message.
void ChooseSet(const BallCharacteristics*& side, std::string_view sideName, std::string_view id,
               bool sideIsLocal) {
  const BallCharacteristics* next = BallCharacteristics::Find(id);
  if (!next) {
    engine::Log::Error("BallCharacteristics: no ball set has the id '" + std::string(id) + "'; the " +
                       std::string(sideName) + " side keeps its set.");
    return;
  }
  // Kept before the assignment, because the difference in uses is measured against the old set.
  // Choosing the same set again gives a difference of zero.
  const BallCharacteristics* previous = side;
  side = next;
  if (sideIsLocal)
    ShiftUses(previous, *next);
}

}  // namespace

BallCharacteristics::BallCharacteristics(
    std::string id, std::int32_t priceCoins, bool unlocked, std::string text, float bounciness,
    float tossAimAccuracy, float lobAimAccuracy, float tossAimSpeed, float lobAimSpeed,
    float focusTossAimAccuracy, float focusLobAimAccuracy, float focusLobAimAccuracyAI,
    float steadyTossAimSpeed, float steadyLobAimSpeed, float backSpinDrag, std::int32_t focusTossAimCount,
    std::int32_t focusLobAimCount, std::int32_t steadyTossAimCount, std::int32_t steadyLobAimCount,
    std::int32_t backSpinCount, std::string texture, engine::Color color, engine::Color myBallMarkColor)
    : id_(std::move(id)),
      priceCoins_(priceCoins),
      unlocked_(unlocked),
      text_(std::move(text)),
      bounciness_(bounciness),
      tossAimAccuracy_(tossAimAccuracy),
      lobAimAccuracy_(lobAimAccuracy),
      tossAimSpeed_(tossAimSpeed),
      lobAimSpeed_(lobAimSpeed),
      focusTossAimAccuracy_(focusTossAimAccuracy),
      focusLobAimAccuracy_(focusLobAimAccuracy),
      focusLobAimAccuracyAI_(focusLobAimAccuracyAI),
      steadyTossAimSpeed_(steadyTossAimSpeed),
      steadyLobAimSpeed_(steadyLobAimSpeed),
      backSpinDrag_(backSpinDrag),
      focusTossAimCount_(focusTossAimCount),
      focusLobAimCount_(focusLobAimCount),
      steadyTossAimCount_(steadyTossAimCount),
      steadyLobAimCount_(steadyLobAimCount),
      backSpinCount_(backSpinCount),
      texture_(std::move(texture)),
      color_(color),
      myBallMarkColor_(myBallMarkColor) {
  // Needs id_ and unlocked_ to be set already, so it runs in the body. It also means that building
  // an entry reads the settings.
  RefreshUnlocked();
}

// Less bounce shows as a longer bar: a bounciness of 0.5 gives 65, and 0 gives 100.
float BallCharacteristics::BouncinessProcentual() const {
  return InvertedProcentual(bounciness_);
}
float BallCharacteristics::TossAimAccuracyProcentual() const {
  return InvertedProcentual(tossAimAccuracy_);
}
float BallCharacteristics::LobAimAccuracyProcentual() const {
  return InvertedProcentual(lobAimAccuracy_);
}
float BallCharacteristics::TossAimSpeedProcentual() const {
  return SpeedProcentual(tossAimSpeed_);
}
float BallCharacteristics::LobAimSpeedProcentual() const {
  return SpeedProcentual(lobAimSpeed_);
}
float BallCharacteristics::FocusTossAimAccuracyProcentual() const {
  return InvertedProcentual(focusTossAimAccuracy_);
}
float BallCharacteristics::FocusLobAimAccuracyProcentual() const {
  return InvertedProcentual(focusLobAimAccuracy_);
}
float BallCharacteristics::SteadyTossAimSpeedProcentual() const {
  return SpeedProcentual(steadyTossAimSpeed_);
}
float BallCharacteristics::SteadyLobAimSpeedProcentual() const {
  return SpeedProcentual(steadyLobAimSpeed_);
}
// Drags run up to 3, hence the third.
float BallCharacteristics::BackSpinDragProcentual() const {
  // A drag of 1 gives 30 + 70 / 3, about 53.3, and 3 would give 100.
  return 30.0f + 70.0f * backSpinDrag_ / 3.0f;
}

float BallCharacteristics::AimProcentual() const {
  const float focus = static_cast<float>(focusTossAimCount_);
  const float steady = static_cast<float>(steadyTossAimCount_);
  // A weighted mean in which the two plain values weigh 1 each and each perk weighs its number of
  // uses. "Rubber": (30 + 47.5 + 58 * 2 + 58 * 2) / 6, about 51.6. The constant 2 also keeps the
  // divisor above zero for a set without these perks.
  return (TossAimAccuracyProcentual() + TossAimSpeedProcentual() + FocusTossAimAccuracyProcentual() * focus +
          SteadyTossAimSpeedProcentual() * steady) /
         (focus + steady + 2.0f);
}

float BallCharacteristics::LobAimProcentual() const {
  const float focus = static_cast<float>(focusLobAimCount_);
  const float steady = static_cast<float>(steadyLobAimCount_);
  // Same method with four plain values, hence the 4. Backspin drag weighs 1 however many backspin
  // uses the set has. "Rubber": (30 + 54.5 + 65 + 53.3 + 58 * 2 + 68.5 * 2) / 8, about 57.0.
  return (LobAimAccuracyProcentual() + LobAimSpeedProcentual() + BouncinessProcentual() +
          BackSpinDragProcentual() + FocusLobAimAccuracyProcentual() * focus +
          SteadyLobAimSpeedProcentual() * steady) /
         (focus + steady + 4.0f);
}

void BallCharacteristics::RefreshUnlocked() {
  if (unlocked_)
    return;
  // A set the profile does not list stays locked, and so does one that it lists as not unlocked.
  if (const Settings::BallInfo* info = Settings::Data().FindBallInfo(id_))
    unlocked_ = info->Unlocked;
}

// Position carries meaning: DrawFrom takes its thirds by index, so an entry put out of price order
// would land in another difficulty's share. The arguments are positional, with long runs of floats
// and integers, so two swapped values compile without complaint.
std::vector<BallCharacteristics> BallCharacteristics::CreateList() {
  std::vector<BallCharacteristics> list;
  list.reserve(22);
  // Per entry: id, price, unlocked, name;
  // bounciness, toss and lob accuracy, toss and lob speed, focus toss, focus lob and computer
  // focus lob accuracy, steady toss and lob speed, backspin drag;
  // uses of focus toss, focus lob, steady toss, steady lob and backspin, texture, tint, mark.
  list.emplace_back("f457b606-eb93-4ed2-bd2f-21034c20c75d", 0, true, "Rubber", 0.5f, 1.0f, 1.0f, 0.5f, 0.7f,
                    0.6f, 0.6f, 0.15f, 0.8f, 1.1f, 1.0f, 2, 2, 2, 2, 1, "Textures/Balls/circle1",
                    Rgb(212, 173, 202), kMyBallMarkColor);
  // This entry and the one before it are the only two unlocked in the table itself. Reset counts
  // on them to have something to draw whatever the profile holds.
  list.emplace_back("f7e71c91-56e8-44a5-a064-7b11affd75c4", 0, true, "Spring", 0.3f, 1.0f, 0.6f, 0.5f, 1.0f,
                    0.6f, 0.3f, 0.1f, 0.8f, 1.4f, 1.5f, 1, 3, 1, 3, 2, "Textures/Balls/circle2",
                    Rgb(152, 198, 154), kMyBallMarkColor);
  // From here on each entry starts locked, and its constructor asks the profile whether it is
  // unlocked.
  list.emplace_back("69187e82-216f-4015-bb50-ff76ec735e1e", 10, false, "Rock", 0.5f, 0.97f, 1.0f, 0.55f, 0.7f,
                    0.6f, 0.6f, 0.15f, 0.85f, 1.1f, 1.1f, 2, 2, 2, 2, 1, "Textures/Balls/circles1",
                    Rgb(200, 200, 200), kMyBallMarkColor);
  list.emplace_back("00057a35-a963-409e-b5f0-b19e4de9eaba", 10, false, "Iron", 0.25f, 1.0f, 0.6f, 0.5f, 1.2f,
                    0.6f, 0.3f, 0.1f, 0.9f, 1.5f, 1.6f, 1, 3, 1, 3, 2, "Textures/Balls/circles2",
                    Rgb(246, 206, 166), kMyBallMarkColor);
  list.emplace_back("0017b5e5-994a-4a70-b821-099e3295fd60", 130, false, "Steel", 0.5f, 0.95f, 1.0f, 0.65f,
                    0.7f, 0.55f, 0.6f, 0.15f, 0.95f, 1.1f, 1.2f, 2, 2, 2, 2, 1, "Textures/Balls/circles3",
                    Rgb(191, 186, 186), kMyBallMarkColor);
  list.emplace_back("790e5e5b-7b3f-4513-8561-aa3c25ab3ad0", 140, false, "Brass", 0.2f, 0.97f, 0.5f, 0.55f,
                    1.3f, 0.5f, 0.35f, 0.1f, 0.9f, 1.6f, 1.7f, 1, 3, 1, 3, 3, "Textures/Balls/circles4",
                    Rgb(217, 180, 142), kMyBallMarkColor);
  list.emplace_back("5ba283a6-80ed-4c05-a5ca-0184f29fd72f", 600, false, "Satin", 0.5f, 0.9f, 1.0f, 0.7f, 0.7f,
                    0.5f, 0.6f, 0.15f, 1.0f, 1.1f, 1.3f, 2, 2, 2, 2, 1, "Textures/Balls/circles5",
                    Rgb(194, 164, 205), kMyBallMarkColor);
  list.emplace_back("02100b75-e2b1-413a-88d7-f9003c45b24c", 850, false, "Velcro", 0.2f, 0.95f, 0.5f, 0.6f,
                    1.35f, 0.5f, 0.35f, 0.1f, 0.9f, 1.65f, 1.8f, 1, 3, 1, 3, 3, "Textures/Balls/circles6",
                    Rgb(180, 180, 180), kMyBallMarkColor);
  list.emplace_back("1e5e9d67-2f66-4d15-a2b7-513d741b26d9", 1900, false, "Titan", 0.5f, 0.87f, 1.0f, 0.75f,
                    0.7f, 0.45f, 0.6f, 0.12f, 1.1f, 1.1f, 1.4f, 2, 2, 2, 2, 2, "Textures/Balls/cross1",
                    Rgb(255, 255, 255), kMyBallMarkColor);
  list.emplace_back("4753746c-515b-40c9-9e7d-6709e814fa15", 2200, false, "Keeper", 0.15f, 0.95f, 0.5f, 0.65f,
                    1.4f, 0.5f, 0.25f, 0.08f, 1.4f, 1.7f, 1.9f, 1, 3, 1, 3, 3, "Textures/Balls/cross2",
                    Rgb(209, 162, 131), kMyBallMarkColor);
  list.emplace_back("65ea837a-f88d-4626-b750-9017b21bed78", 2700, false, "Dysania", 0.5f, 0.85f, 0.9f, 0.8f,
                    0.8f, 0.4f, 0.6f, 0.12f, 1.6f, 1.2f, 1.5f, 2, 2, 2, 2, 2, "Textures/Balls/cross3",
                    Rgb(174, 152, 174), kMyBallMarkColor);
  list.emplace_back("71aa0e34-4c2f-4691-8446-507b05d6c3eb", 3000, false, "Ariel", 0.15f, 0.93f, 0.45f, 0.7f,
                    1.4f, 0.45f, 0.22f, 0.08f, 1.1f, 1.7f, 2.0f, 1, 3, 1, 3, 3, "Textures/Balls/cross4",
                    Rgb(165, 248, 255), kMyBallMarkColor);
  list.emplace_back("59028e4c-6597-4811-8172-caa0bd7b7f97", 3300, false, "Epoch", 0.35f, 0.8f, 0.8f, 0.85f,
                    0.9f, 0.4f, 0.5f, 0.1f, 1.55f, 1.3f, 1.6f, 2, 2, 2, 2, 2, "Textures/Balls/cross5",
                    Rgb(166, 169, 116), kMyBallMarkColor);
  list.emplace_back("9b6d7d3f-8828-484e-ae49-30fed11a895e", 3600, false, "Rasceta", 0.1f, 0.9f, 0.4f, 0.75f,
                    1.4f, 0.4f, 0.22f, 0.07f, 1.6f, 1.7f, 2.1f, 1, 3, 1, 3, 3, "Textures/Balls/cross6",
                    Rgb(255, 168, 166), kMyBallMarkColor);
  list.emplace_back("7ac36a42-1dce-4eea-92c8-1d5ca73fdafb", 4000, false, "Pitch", 0.3f, 0.77f, 0.75f, 0.9f,
                    1.0f, 0.37f, 0.5f, 0.1f, 1.6f, 1.4f, 1.7f, 2, 2, 2, 2, 2, "Textures/Balls/cross7",
                    Rgb(250, 251, 115), kMyBallMarkColor);
  list.emplace_back("a239a048-a795-49c0-ad5a-f208d8a1f457", 4500, false, "Doctor", 0.05f, 0.87f, 0.35f, 0.75f,
                    1.45f, 0.37f, 0.21f, 0.07f, 1.2f, 1.75f, 2.2f, 1, 3, 1, 3, 3,
                    "Textures/Balls/crosscircle1", Rgb(177, 253, 255), kMyBallMarkColor);
  list.emplace_back("e8d2bdd3-e5a9-46d6-893d-18e55af12e02", 5200, false, "Hunter", 0.1f, 0.75f, 0.6f, 0.95f,
                    1.2f, 0.35f, 0.5f, 0.07f, 1.6f, 1.55f, 1.8f, 2, 2, 2, 2, 2, "Textures/Balls/crosscircle2",
                    Rgb(137, 188, 115), kMyBallMarkColor);
  // The id must stay equal to TutorialId. Otherwise Find(TutorialId) would return null, and
  // GetList and GetRandom would hand that null out in the tutorial.
  list.emplace_back("ca5d03f3-1672-4177-ad94-24dd503a2386", 5700, false, "Spade", 0.05f, 0.75f, 0.25f, 0.8f,
                    1.45f, 0.37f, 0.21f, 0.06f, 1.3f, 1.8f, 2.3f, 1, 3, 1, 3, 4,
                    "Textures/Balls/crosscircles1", Rgb(102, 102, 102), kMyBallMarkColor);
  list.emplace_back("9cc652c1-ee5d-400a-9ccc-6a2a84e4a200", 6900, false, "Arrow", 0.05f, 0.7f, 0.55f, 0.9f,
                    1.4f, 0.35f, 0.45f, 0.07f, 1.7f, 1.7f, 2.0f, 2, 2, 2, 2, 3,
                    "Textures/Balls/crosscircles2", Rgb(150, 104, 63), kMyBallMarkColor);
  list.emplace_back("5b437894-cfc1-4251-b98c-917db8437ce8", 8200, false, "Tmesis", 0.05f, 0.73f, 0.25f, 0.85f,
                    1.45f, 0.3f, 0.21f, 0.05f, 1.8f, 1.8f, 2.5f, 1, 3, 1, 3, 4, "Textures/Balls/crossx1",
                    Rgb(154, 45, 131), kMyBallMarkColor);
  list.emplace_back("208bc615-59b5-4379-ba03-bdbbf22ea585", 10000, false, "Semantics", 0.0f, 0.67f, 0.35f,
                    1.4f, 1.5f, 0.2f, 0.25f, 0.05f, 1.6f, 1.8f, 2.8f, 2, 4, 2, 4, 4,
                    "Textures/Balls/crossxcircle1", Rgb(99, 0, 15), kMyBallMarkColor);
  // The last entry is the only one Flawless can draw from the whole catalogue, so an entry added
  // after it would take its place.
  list.emplace_back("cbb04c31-991d-4f12-aa53-950ac527c43a", 13000, false, "Illicit", 0.0f, 0.67f, 0.25f, 1.4f,
                    1.6f, 0.3f, 0.05f, 0.05f, 2.0f, 2.0f, 2.9f, 2, 4, 2, 4, 5, "Textures/Balls/crossxcircle2",
                    Rgb(21, 24, 53), kMyBallMarkColor);
  return list;
}

std::vector<BallCharacteristics>& BallCharacteristics::Catalogue() {
  // Never resized after it is built: the entries' addresses are what Server, Client, Find and the
  // lists hand out.
  static std::vector<BallCharacteristics> catalogue = CreateList();
  return catalogue;
}

BallCharacteristics* BallCharacteristics::Find(std::string_view id) {
  auto& catalogue = Catalogue();
  auto it = std::find_if(catalogue.begin(), catalogue.end(),
                         [&](const BallCharacteristics& b) { return b.id_ == id; });
  // Gives the address of the entry itself, not of a copy, so a change made through the pointer is
  // seen by each later reader.
  return it == catalogue.end() ? nullptr : &*it;
}

const BallCharacteristics* BallCharacteristics::Server() {
  return State().server;
}
const BallCharacteristics* BallCharacteristics::Client() {
  return State().client;
}

void BallCharacteristics::SetServer(std::string_view characteristicsId) {
  // The role is read at the moment of the call, so it has to be settled first; otherwise the
  // remaining uses would be shifted for the wrong side.
  ChooseSet(State().server, "server", characteristicsId, LocalPlayerRole::IsHost());
}

void BallCharacteristics::SetClient(std::string_view characteristicsId) {
  // The opposite test to SetServer: for a given role, just one of the two setters touches the
  // remaining uses.
  ChooseSet(State().client, "client", characteristicsId, !LocalPlayerRole::IsHost());
}

std::vector<const BallCharacteristics*> BallCharacteristics::GetList(bool onlyUnlocked, bool reverseOrder) {
  // The catalogue may have been built before sign-in loaded the profile, and sets reach the
  // profile after it is built (a cloud merge, the store): the profile's word is taken at each
  // listing.
  for (BallCharacteristics& b : Catalogue())
    b.RefreshUnlocked();
  std::vector<const BallCharacteristics*> list;
  // The tutorial replaces the list only for callers asking for unlocked sets; a request for the
  // whole catalogue gets it in the tutorial too.
  if (onlyUnlocked && CurrentModes().tutorial) {
    list.push_back(Find(TutorialId));
  } else {
    // The loop variable has to be a reference, because its address goes into the list. With a
    // copy, the pointers would dangle as soon as the loop moved on.
    for (const BallCharacteristics& b : Catalogue()) {
      if (!onlyUnlocked || b.unlocked_)
        list.push_back(&b);
    }
  }
  if (reverseOrder)
    std::reverse(list.begin(), list.end());
  return list;
}

const BallCharacteristics* BallCharacteristics::GetRandom(bool onlyUnlocked,
                                                          bool accordingToDifficultyLevel) {
  const Modes modes = CurrentModes();
  // Answered before any list is built, so this path neither refreshes the entries nor uses up a
  // random number.
  if (onlyUnlocked && modes.tutorial)
    return Find(TutorialId);
  // Against another player the difficulty is ignored and the draw covers all the candidates.
  const bool byLevel = accordingToDifficultyLevel && !modes.showsAnotherPlayer;
  return DrawFrom(GetList(onlyUnlocked, false), byLevel ? std::optional(modes.difficulty) : std::nullopt);
}

const BallCharacteristics* BallCharacteristics::GetRandomOfLevel(GameManager::Difficulty level) {
  // Asks for the locked sets as well, so the thirds do not depend on what the local player has
  // unlocked.
  return DrawFrom(GetList(false, false), level);
}

const BallCharacteristics* BallCharacteristics::DrawFrom(
    const std::vector<const BallCharacteristics*>& candidates, std::optional<GameManager::Difficulty> level) {
  // Signed on purpose: n - 2 * t can go below zero. With n = 1, t is 1 and the result is -1, which
  // an unsigned type would turn into a huge count.
  const int n = static_cast<int>(candidates.size());
  if (n == 0) {
    engine::Log::Error("BallCharacteristics: there is no ball set to choose from.");
    return nullptr;
  }
  int first = 0;
  int count = n;
  if (level) {
    // Rounded up, so Hard gets what is left and may be smaller. With 22 candidates t is 8: Easy
    // takes indexes 0 to 7, Medium 8 to 15 and Hard 16 to 21.
    const int t = static_cast<int>(std::ceil(static_cast<float>(n) / 3.0f));
    switch (*level) {
      case GameManager::Difficulty::Easy:
        count = t;
        break;
      case GameManager::Difficulty::Medium:
        first = t;
        count = t;
        break;
      case GameManager::Difficulty::Hard:
        first = 2 * t;
        count = n - 2 * t;
        break;
      case GameManager::Difficulty::Flawless:
        first = n - 1;
        count = 1;
        break;
    }
    // With few candidates a third can fall past the end (n = 4 at Hard, n = 1 at Medium): then
    // the strongest candidate stands in for it.
    first = std::min(first, n - 1);
    // Must follow the cap on `first`, which keeps n - first at 1 or more; std::clamp is undefined
    // when its upper bound is below its lower one. With n = 4 at Hard, `first` goes from 4 to 3
    // and `count` from 0 to 1.
    count = std::clamp(count, 1, n - first);
  }
  // Relies on Range leaving out its upper bound: with 22 candidates and no level, `count` is 22
  // and the last valid index is 21.
  return candidates[static_cast<std::size_t>(first + engine::Random::Range(0, count))];
}

void BallCharacteristics::Reset(bool selectRandomBalls) {
  MatchState& state = State();
  // Sets the sides directly instead of through SetClient and SetServer, since the remaining uses
  // are overwritten below and need no shifting.
  if (selectRandomBalls) {
    // A draw comes back empty only when nothing is unlocked outside the tutorial, which the two
    // free sets rule out; the side would then keep what it had.
    if (const BallCharacteristics* c = GetRandom(true, false))
      state.client = c;
    // Drawn independently of the client's set, so both sides may end up with the same one.
    if (const BallCharacteristics* s = GetRandom(true, false))
      state.server = s;
  }
  // Read after the draws, so that the uses come from the set just chosen.
  const BallCharacteristics* local = LocalPlayerRole::IsHost() ? state.server : state.client;
  if (!local)
    engine::Log::Warning("BallCharacteristics: the local side has no ball set yet; no perk uses.");
  // Replaces the counters outright: uses left over from the last match and uses added by a reward
  // are both dropped. A null `local` gives zeros.
  state.left = AllowanceOf(local);
}

std::int32_t BallCharacteristics::FocusTossAimLeft() {
  return State().left.focusToss;
}
std::int32_t BallCharacteristics::FocusLobAimLeft() {
  return State().left.focusLob;
}
std::int32_t BallCharacteristics::SteadyTossAimLeft() {
  return State().left.steadyToss;
}
std::int32_t BallCharacteristics::SteadyLobAimLeft() {
  return State().left.steadyLob;
}
std::int32_t BallCharacteristics::BackSpinLeft() {
  return State().left.backSpin;
}

// Tosses and lobs have separate counters, so spending a focus toss leaves the focus lobs as they
// were.
void BallCharacteristics::SetFocusTossAimUsed() {
  SpendOne(State().left.focusToss);
}
void BallCharacteristics::SetFocusLobAimUsed() {
  SpendOne(State().left.focusLob);
}
void BallCharacteristics::SetSteadyTossAimUsed() {
  SpendOne(State().left.steadyToss);
}
void BallCharacteristics::SetSteadyLobAimUsed() {
  SpendOne(State().left.steadyLob);
}
void BallCharacteristics::SetBackSpinUsed() {
  SpendOne(State().left.backSpin);
}

// Adds to what is left without a cap, so the counters may exceed the set's allowance. With 2, 2,
// 2, 2 and 1 left, a reward of 1, 1 and 1 gives 3, 3, 3, 3 and 2. A later change of set keeps the
// extra uses, because ShiftUses adds only differences.
void BallCharacteristics::AddPerksFromReward(int focusCount, int steadyAimCount, int backSpinCount) {
  PerkUses& left = State().left;
  left.focusToss += focusCount;
  left.focusLob += focusCount;
  left.steadyToss += steadyAimCount;
  left.steadyLob += steadyAimCount;
  left.backSpin += backSpinCount;
}

void BallCharacteristics::ResetForTesting() {
  State() = MatchState{};
  // Assigned entry by entry, so that the entries keep their addresses.
  std::vector<BallCharacteristics> fresh = CreateList();
  // Builds the catalogue if nothing has used it yet. Both lists come from CreateList and so have
  // the same length, which keeps fresh[i] in range.
  auto& catalogue = Catalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    catalogue[i] = std::move(fresh[i]);
}

}  // namespace bocce
