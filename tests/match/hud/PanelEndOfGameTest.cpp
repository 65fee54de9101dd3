/*
 * Plays the end of a match on the real HUD panels and checks what the player sees, hears and
 * keeps. Setting a winner and activating the end-of-game panel moves the match score into the
 * profile, shows caption and award, and starts the sounds. Leaving goes through RateGame, which
 * either finishes at once or first shows the message panel and finishes after the answer. Panels,
 * audio voices, profile and recorded analytics are shared within a test, so tests with several
 * cases reset or offset what an earlier case left behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "economy/Social.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/DateTime.h"
#include "engine/core/Resources.h"
#include "engine/core/SystemLanguage.h"
#include "engine/services/MemoryAnalytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Text.h"
#include "match/hud/CountDown.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using ButtonType = PanelMessage::ButtonType;
using engine::DateTime;

constexpr double kDay = 24.0 * 60.0 * 60.0;

AudioManager::Clip Tone(const std::string& name, double seconds) {
  return engine::AudioClip::FromSamples(name, audio_test::Sine(440, seconds, 8000), 8000, 1);
}

class PanelEndOfGameTest : public testing_support::UiFixture {
 protected:
  // Members are initialised before this body runs, so the panels already exist, still inactive,
  // when the texts and clips are put in place. That is in time as long as the panels do not read
  // them before activation.
  PanelEndOfGameTest() {
    fs::remove_all(temp);
    fs::create_directories(temp / "Localization");
    std::ofstream(temp / "Localization" / "English.txt")
        << "PanelEndOfGame_Caption_Won;You won!\nPanelEndOfGame_Caption_Lost;You lost\n"
           "PanelMessage_Caption_RateGame;Rate the game\nPanelMessage_Text_RateGameQuestion;Please rate it\n";
    engine::Resources::SetRoot(temp);
    engine::SetSystemLanguageOverride(engine::SystemLanguage::English);
    engine::DataDirectory::Set(temp / "data");
    // Install hands back the service it replaces, kept here for the destructor. The raw pointer
    // refers to the recorder that Analytics now owns, so it is valid only until the next Install.
    previousAnalytics = engine::Analytics::Install(std::make_unique<engine::MemoryAnalytics>());
    analytics = static_cast<engine::MemoryAnalytics*>(&engine::Analytics::Service());
    rt.Scenes().Register("MainMenuScene", [this](engine::Runtime&) { ++mainMenuLoads; });

    audio.coinsEarned = Tone("Coins", 0.5);
    audio.buttonClick = Tone("Click", 0.05);
    // Each list holds a single clip, so the name played is known whichever entry is picked.
    audio.maleWin = audio.femaleWin = {Tone("Win", 1.0)};
    audio.maleLose = audio.femaleLose = {Tone("Lose", 1.0)};
    audio.audienceClapsAndCheers = {Tone("Claps", 2.0)};
  }
  ~PanelEndOfGameTest() override {
    engine::Analytics::Install(std::move(previousAnalytics));
    engine::DataDirectory::Clear();
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(temp);
  }

  // The winner has to be set before activation, because the result is worked out when the panel
  // first becomes active.
  void EndMatch(BallOwner winner) {
    panel.SetWinner(winner);
    panel.Owner().SetActive(true);
    Frames(1);
  }
  // Lists the voices in the order they started, ended ones included, so a test that runs several
  // matches must compare only the part added since its own start.
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const auto& v : engine::AudioSystem::Install(rt).NullBackend()->Voices())
      clips.push_back(v.clip);
    return clips;
  }
  // The profile as stored, read back from its file.
  Settings::SaveData Stored() {
    // Dropping the copy in memory first makes Load go to the file. The reloaded profile stays
    // current afterwards, so later steps of a test work on what was really saved.
    Settings::ResetForTesting();
    Settings::Load();
    return Settings::Data();
  }
  // RateGame with a finish that counts.
  void Exit() {
    panel.RateGame([this] { ++finished; });
  }
  void Answer(const char* button) {
    script.Wait(1).TapElement(button);
    Play();
  }
  std::vector<std::string> RateResponses() {
    std::vector<std::string> responses;
    for (const auto& e : analytics->Events()) {
      if (e.name == "Rate game")
        responses.push_back(e.Parameter("Response").value_or("?"));
    }
    return responses;
  }

  fs::path previousRoot = engine::Resources::Root();
  fs::path temp = fs::temp_directory_path() / ("bocce-end-of-game-" + std::to_string(::getpid()));
  std::unique_ptr<engine::Analytics> previousAnalytics;
  engine::MemoryAnalytics* analytics = nullptr;
  AudioManager& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
  MatchPanelsBuilder::Built built = MatchPanelsBuilder::Build(Root());
  PanelEndOfGame& panel = *built.panelEndOfGame;
  PanelMessage& message = *built.panelMessage;
  int finished = 0;
  int mainMenuLoads = 0;
};

TEST_F(PanelEndOfGameTest, IsBuiltInactiveAndFoundByName) {
  EXPECT_EQ(engine::Extensions::FindObject(&Root(), "PanelEndOfGame"), &panel.Owner());
  EXPECT_EQ(engine::Extensions::FindObject(&Root(), "PanelMessage"), &message.Owner());
  EXPECT_EQ(engine::Extensions::FindObject(&Root(), "CountDown"), &built.countDown->Owner());
  EXPECT_EQ(panel.panelMessage.Get(), &message);
  Frames(2);
  EXPECT_FALSE(panel.Owner().ActiveSelf());
  EXPECT_EQ(ScoreManager::Points(), 0);
  EXPECT_TRUE(Played().empty());
}

// Traced for the win: 50 + 30 = 80 from the throws plus 100 makes 180 points and 180 / 10 = 18
// coins, so the profile goes from 1000 points and 7 coins to 1180 and 25. The loss adds only 30 to
// the 80, giving 110 points and 11 coins.
TEST_F(PanelEndOfGameTest, TheResultIsAwardedShownAndStoredInTheProfile) {
  struct Case {
    const char* what;
    BallOwner winner;
    const char* caption;
    int points;  // 80 for the throws plus the single-player award at Easy
    int won, lost;
    std::vector<std::string> sounds;
    std::size_t atOnce;  // the first sounds, before the coins chime has ended
  };
  const Case cases[] = {
      {"won", BallOwner::Server, "You won!", 180, 1, 0, {"Coins", "Claps", "Win"}, 2},
      {"lost", BallOwner::Client, "You lost", 110, 0, 1, {"Coins", "Lose"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset the second case would start from the first one's 1180 points. Each case
    // also builds panels of its own, since a panel works out its result only once.
    Settings::ResetForTesting();
    Settings::Data().AddPointsCoins(1000, 7);
    Settings::Data().GamesWon = 3;
    MatchPanelsBuilder::Built fresh = MatchPanelsBuilder::Build(Root());
    ScoreManager::Add(50);
    ScoreManager::Add(30);
    const std::size_t soundsBefore = Played().size();

    fresh.panelEndOfGame->SetWinner(c.winner);
    fresh.panelEndOfGame->Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(fresh.panelEndOfGame->text->GetText(), c.caption);
    EXPECT_EQ(fresh.panelEndOfGame->textPoints->GetText(), std::to_string(c.points));
    EXPECT_EQ(fresh.panelEndOfGame->textCoins->GetText(), std::to_string(c.points / 10));
    EXPECT_EQ(ScoreManager::Points(), 0) << "moved into the profile";
    EXPECT_EQ(Played().size(), soundsBefore + c.atOnce);

    const Settings::SaveData stored = Stored();
    EXPECT_EQ(stored.GetPoints(), 1000 + c.points);
    EXPECT_EQ(stored.GetCoins(), 7 + c.points / 10);
    EXPECT_EQ(stored.GamesWon, 3 + c.won);
    EXPECT_EQ(stored.GamesLost, c.lost);

    // The voice line waits for the coins chime, which it would cut off.
    Frames(24);
    EXPECT_EQ(Played().size(), soundsBefore + c.atOnce);
    // The chime lasts 0.5 seconds. After 25 frames in all the voice line must still be missing;
    // after 35 it must have been added as the last sound.
    Frames(10);
    const std::vector<std::string> all = Played();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(soundsBefore), all.end()), c.sounds);
    rt.Destroy(fresh.panelEndOfGame->Owner());
    rt.Destroy(fresh.panelMessage->Owner());
  }
}

// The 40 points added between the activations must stay in ScoreManager and out of the profile, so
// hiding and showing the panel again cannot award the match twice.
TEST_F(PanelEndOfGameTest, TheResultIsWorkedOutOnlyOnTheFirstActivation) {
  EndMatch(BallOwner::Server);
  const Settings::SaveData first = Stored();
  ScoreManager::Add(40);
  panel.Owner().SetActive(false);
  panel.Owner().SetActive(true);
  Frames(1);
  EXPECT_EQ(ScoreManager::Points(), 40);
  const Settings::SaveData second = Stored();
  EXPECT_EQ(second.GetPoints(), first.GetPoints());
  EXPECT_EQ(second.GamesWon, first.GamesWon);
}

// From the first load on only matchPanel may be used, not the fixture's panel, message or audio.
// The lambda points matchPanel at the newest panel on each build. The explicit load brings builds
// to 1 and the tap brings it to 2.
TEST_F(PanelEndOfGameTest, TheHostsPlayAgainReloadsTheMatchScene) {
  // The match scene with its own canvas and panels; loading it clears the fixture's objects.
  PanelEndOfGame* matchPanel = nullptr;
  int builds = 0;
  rt.Scenes().Register("BocceScene", [&](engine::Runtime& runtime) {
    ++builds;
    engine::Canvas& matchCanvas = engine::UiBuilder::CreateCanvas(runtime, "Canvas");
    matchPanel = MatchPanelsBuilder::Build(matchCanvas.Owner()).panelEndOfGame;
  });
  ASSERT_TRUE(rt.Scenes().LoadSceneNow("BocceScene"));
  ASSERT_NE(matchPanel, nullptr);
  matchPanel->SetWinner(BallOwner::Server);
  matchPanel->Owner().SetActive(true);
  Frames(1);
  EXPECT_TRUE(matchPanel->buttonPlayAgain->IsInteractable());
  script.TapElement("ButtonPlayAgain");
  Play();
  Frames(1);
  EXPECT_EQ(builds, 2);
}

TEST_F(PanelEndOfGameTest, OnAClientTheMatchIsLostByTheHostsWinAndPlayAgainIsOff) {
  LocalPlayerRole::SetHostQuery([] { return false; });
  EndMatch(BallOwner::Server);
  EXPECT_EQ(panel.text->GetText(), "You lost");
  EXPECT_FALSE(panel.buttonPlayAgain->IsInteractable());
  script.TapElement("ButtonPlayAgain");
  Play();
  for (const std::string& clip : Played())
    EXPECT_NE(clip, "Click") << "a button that cannot be used does not click";
}

// No frame runs between Exit and the checks, so RateGame has to call the finish itself, before it
// returns, when no question is due.
TEST_F(PanelEndOfGameTest, AFreshProfileIsNotAskedOnItsFirstDay) {
  Exit();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(message.IsShown());
}

// The limit is tried a minute to each side: 86400 - 60 = 86340 seconds ago is still too soon,
// while 86460 seconds ago brings the question back. MinValue is simply a date so old that the
// question is due.
TEST_F(PanelEndOfGameTest, LaterAsksAgainOnlyAfterMoreThanADay) {
  Settings::Data().UserRatedLastAsked = DateTime::MinValue();
  Exit();
  EXPECT_TRUE(message.IsShown());
  EXPECT_EQ(message.caption->GetText(), "Rate the game");
  EXPECT_EQ(message.content->GetText(), "Please rate it");
  EXPECT_TRUE(message.buttonLater->Owner().ActiveSelf());
  EXPECT_EQ(finished, 0) << "the finish waits for the answer";

  const DateTime before = DateTime::Now();
  Answer("ButtonLater");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(RateResponses(), std::vector<std::string>{"Later"});
  // The saved time has to lie between the two clock readings, so the file must keep it precisely
  // enough not to round it below the first.
  const Settings::SaveData stored = Stored();
  EXPECT_FALSE(stored.UserRatedApp);
  EXPECT_GE(stored.UserRatedLastAsked, before);
  EXPECT_LE(stored.UserRatedLastAsked, DateTime::Now());

  // Within the day: straight through.
  Exit();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(message.IsShown());
  Settings::Data().UserRatedLastAsked = DateTime::Now().AddSeconds(-kDay + 60.0);
  Exit();
  EXPECT_EQ(finished, 3);
  EXPECT_FALSE(message.IsShown());

  // A day and a bit later: asked again.
  Settings::Data().UserRatedLastAsked = DateTime::Now().AddSeconds(-kDay - 60.0);
  Exit();
  EXPECT_TRUE(message.IsShown());
  EXPECT_EQ(finished, 3);
}

TEST_F(PanelEndOfGameTest, NoOrYesEndTheQuestionsForGood) {
  struct Case {
    const char* button;
    const char* response;
    int storeOpened;
  };
  for (const Case& c : {Case{"ButtonNo", "No", 0}, Case{"ButtonYes", "Yes", 1}}) {
    SCOPED_TRACE(c.button);
    Settings::ResetForTesting();
    analytics->Clear();
    finished = 0;
    int storeOpened = 0;
    // Declared after the counter, so each pass disconnects before the counter it refers to goes
    // out of scope.
    engine::ScopedConnection<> store(Social::StoreOpened(), [&] { ++storeOpened; });
    Settings::Data().UserRatedLastAsked = DateTime::MinValue();
    Exit();
    ASSERT_TRUE(message.IsShown());
    Answer(c.button);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(storeOpened, c.storeOpened);
    EXPECT_EQ(RateResponses(), std::vector<std::string>{c.response});
    EXPECT_TRUE(Stored().UserRatedApp);

    // The date alone would make the question due again. Stored has just reloaded the profile, so
    // it is the saved UserRatedApp that holds the question back.
    Settings::Data().UserRatedLastAsked = DateTime::MinValue();
    Exit();
    EXPECT_FALSE(message.IsShown());
    EXPECT_EQ(finished, 2);
  }
}

TEST_F(PanelEndOfGameTest, ExitAsksFirstThenLeavesForTheMainMenu) {
  Settings::Data().UserRatedLastAsked = DateTime::MinValue();
  EndMatch(BallOwner::Server);
  script.TapElement("ButtonExitMainMenu");
  Play();
  EXPECT_TRUE(message.IsShown());
  // Extra frames with the question open give a premature scene change time to show up.
  Frames(2);
  EXPECT_EQ(mainMenuLoads, 0);
  Answer("ButtonLater");
  Frames(1);
  EXPECT_EQ(mainMenuLoads, 1);
}

TEST_F(PanelEndOfGameTest, TheRatingQuestionCoversTheEndOfGamePanel) {
  Settings::Data().UserRatedLastAsked = DateTime::MinValue();
  EndMatch(BallOwner::Server);
  int endOfGameClicks = 0;
  for (engine::Button* b : {panel.buttonPlayAgain.Get(), panel.buttonExitMainMenu.Get()})
    b->OnClick().Connect([&] { ++endOfGameClicks; });
  // Either tap may land on one of the question's own buttons and answer it: ask again each time.
  for (engine::Button* b : {panel.buttonExitMainMenu.Get(), panel.buttonPlayAgain.Get()}) {
    // An old date brings the question back after Later but not after Yes or No, so the first tap
    // must not land on either of those two.
    Settings::Data().UserRatedLastAsked = DateTime::MinValue();
    Exit();
    ASSERT_TRUE(message.IsShown());
    script.Wait(1).Tap(CenterOf(b->Owner()));
    Play();
    EXPECT_EQ(endOfGameClicks, 0) << b->Owner().Name();
  }
}

}  // namespace
}  // namespace bocce
