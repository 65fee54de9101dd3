#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SystemLanguage.h"

// Every text key of the game with its value, once: the enumeration and the key names (which
// are also the keys of the table files) are both made from this list, so they cannot drift
// apart. The odd spellings ("CommingSoon", "Matchies", "SteadAimSpeed") are the keys the
// tables use; keep them.
#define BOCCE_LOCALIZATION_KEYS(X)                           \
  X(String_Try, 0)                                           \
  X(String_Yes, 1)                                           \
  X(String_No, 2)                                            \
  X(String_Ok, 3)                                            \
  X(String_Skip, 4)                                          \
  X(String_Back, 5)                                          \
  X(String_Next, 6)                                          \
  X(String_Later, 7)                                         \
  X(String_Store, 8)                                         \
  X(String_MainMenu, 9)                                      \
  X(String_PlayAgain, 10)                                    \
  X(MainMenuScene_SP, 11)                                    \
  X(MainMenuScene_SP_Easy, 12)                               \
  X(MainMenuScene_SP_Medium, 13)                             \
  X(MainMenuScene_SP_Hard, 14)                               \
  X(MainMenuScene_SP_Tutorial, 15)                           \
  X(MainMenuScene_MP, 16)                                    \
  X(MainMenuScene_MP_Local, 17)                              \
  X(MainMenuScene_MP_Global, 18)                             \
  X(MainMenuScene_MP_Global_CommingSoon, 19)                 \
  X(MainMenuScene_MP_Global_CommingSoon_Explanation, 20)     \
  X(MainMenuScene_Settings, 21)                              \
  X(MainMenuScene_Settings_Player1, 22)                      \
  X(MainMenuScene_Settings_PlaySound, 23)                    \
  X(MainMenuScene_Settings_PlayMusic, 24)                    \
  X(MainMenuScene_Settings_PlayerName_Label, 25)             \
  X(MainMenuScene_Settings_PlayerName_Edit, 26)              \
  X(LobbyScene_Local_Instructions, 27)                       \
  X(LobbyScene_Local_SearchingForGames, 28)                  \
  X(LobbyScene_Local_WaitingForOpponent, 29)                 \
  X(LobbyScene_Local_StartServer, 30)                        \
  X(LobbyScene_InitTutorialGame, 31)                         \
  X(LobbyScene_InitSpGame, 32)                               \
  X(StoreScene_GetCoins, 33)                                 \
  X(StoreScene_BuyCoins, 34)                                 \
  X(StoreScene_EarnCoins, 35)                                \
  X(StoreScene_Checkout, 36)                                 \
  X(StoreScene_Purchase, 37)                                 \
  X(StoreScene_Owned, 38)                                    \
  X(StoreScene_BallLookAndFeel_Lob, 39)                      \
  X(StoreScene_BallLookAndFeel_Toss, 40)                     \
  X(StoreScene_BallLookAndFeel_AimAccuracy, 41)              \
  X(StoreScene_BallLookAndFeel_AimSpeed, 42)                 \
  X(StoreScene_BallLookAndFeel_BackSpin, 43)                 \
  X(StoreScene_BallLookAndFeel_Bounciness, 44)               \
  X(StoreScene_BallLookAndFeel_PerksLegend, 45)              \
  X(StoreScene_BallLookAndFeel_FocusedAimAccuracy, 46)       \
  X(StoreScene_BallLookAndFeel_SteadAimSpeed, 47)            \
  X(StoreScene_BallLookAndFeel_LobThrowBackSpin, 48)         \
  X(StoreScene_BallLookAndFeel_LobThrowBounciness, 49)       \
  X(StoreScene_Invoice_Caption, 50)                          \
  X(StoreScene_Invoice_Balance, 51)                          \
  X(StoreScene_Invoice_Price, 52)                            \
  X(InitScene_Start, 53)                                     \
  X(InitScene_Instructions, 54)                              \
  X(InitScene_InstructionsWaitForServer, 55)                 \
  X(DisconnectedScene_Disconnected, 56)                      \
  X(DisconnectedScene_StillGetPoints, 57)                    \
  X(BocceScene_Computer, 58)                                 \
  X(BocceScene_SelectPlayBall, 59)                           \
  X(BocceScene_SkipIntro, 60)                                \
  X(MatchMaker_Starting, 61)                                 \
  X(MatchMaker_Searching, 62)                                \
  X(MatchMaker_NoAvailableMatchies, 63)                      \
  X(MatchMaker_CreatingMatch, 64)                            \
  X(MatchMaker_WaitingForPlayer, 65)                         \
  X(MatchMaker_MatchFound, 66)                               \
  X(MatchMaker_ConnectingToMatch, 67)                        \
  X(PanelMessage_Caption_Tutorial, 68)                       \
  X(PanelMessage_Caption_WatchAds, 69)                       \
  X(PanelMessage_Caption_Internet, 70)                       \
  X(PanelMessage_Caption_ExitMainMenu, 71)                   \
  X(PanelMessage_Caption_RateGame, 72)                       \
  X(PanelMessage_Caption_SkipTutorial, 73)                   \
  X(PanelMessage_Text_StartTutorialQuestion, 74)             \
  X(PanelMessage_Text_WatchAdsQuestion, 75)                  \
  X(PanelMessage_Text_InternetToWatchAds, 76)                \
  X(PanelMessage_Text_ExitMainMenuQuestion, 77)              \
  X(PanelMessage_Text_RateGameQuestion, 78)                  \
  X(PanelMessage_Text_SkipTutorialQuestion, 79)              \
  X(PanelMessageTutorial_Caption_ShowAimOption, 80)          \
  X(PanelMessageTutorial_Caption_HowToAim, 81)               \
  X(PanelMessageTutorial_Caption_HowToAim2D, 82)             \
  X(PanelMessageTutorial_Caption_HowToThrow, 83)             \
  X(PanelMessageTutorial_Caption_TryPerkFocus, 84)           \
  X(PanelMessageTutorial_Caption_TryPerkSteady, 85)          \
  X(PanelMessageTutorial_Caption_HowToThrowToss, 86)         \
  X(PanelMessageTutorial_Caption_SwitchToLob, 87)            \
  X(PanelMessageTutorial_Caption_PerkBackspin, 88)           \
  X(PanelMessageTutorial_Caption_HowToThrowLob, 89)          \
  X(PanelMessageTutorial_Caption_QuickRules, 90)             \
  X(PanelMessageTutorial_Caption_EndOfPlayTutorial, 91)      \
  X(PanelMessageTutorial_Caption_SelectBallsBox, 92)         \
  X(PanelMessageTutorial_Caption_ClickCheckout, 93)          \
  X(PanelMessageTutorial_Caption_ClickPurchase, 94)          \
  X(PanelMessageTutorial_Caption_YouBoughtBalls, 95)         \
  X(PanelMessageTutorial_Caption_EarnCoinsByWatchingAds, 96) \
  X(PanelMessageTutorial_Caption_EndOfStoreTutorial, 97)     \
  X(PanelMessageTutorial_Text_ShowAimOption, 98)             \
  X(PanelMessageTutorial_Text_HowToAim, 99)                  \
  X(PanelMessageTutorial_Text_HowToAim2D, 100)               \
  X(PanelMessageTutorial_Text_HowToThrow, 101)               \
  X(PanelMessageTutorial_Text_TryPerkFocus, 102)             \
  X(PanelMessageTutorial_Text_TryPerkSteady, 103)            \
  X(PanelMessageTutorial_Text_HowToThrowToss, 104)           \
  X(PanelMessageTutorial_Text_SwitchToLob, 105)              \
  X(PanelMessageTutorial_Text_PerkBackspin, 106)             \
  X(PanelMessageTutorial_Text_HowToThrowLob, 107)            \
  X(PanelMessageTutorial_Text_QuickRules, 108)               \
  X(PanelMessageTutorial_Text_EndOfPlayTutorial, 109)        \
  X(PanelMessageTutorial_Text_SelectBallsBox, 110)           \
  X(PanelMessageTutorial_Text_ClickCheckout, 111)            \
  X(PanelMessageTutorial_Text_ClickPurchase, 112)            \
  X(PanelMessageTutorial_Text_YouBoughtBalls, 113)           \
  X(PanelMessageTutorial_Text_EarnCoinsByWatchingAds, 114)   \
  X(PanelMessageTutorial_Text_EndOfStoreTutorial, 115)       \
  X(PanelDailyBonus_Caption, 116)                            \
  X(PanelDailyBonus_Label, 117)                              \
  X(PanelEndOfGame_Caption_Won, 118)                         \
  X(PanelEndOfGame_Caption_Lost, 119)                        \
  X(PanelReward_Caption_WatchAd, 120)                        \
  X(PanelReward_Caption_Collected, 121)                      \
  X(BocceScene_Throw, 122)                                   \
  X(BocceScene_PerkFocus, 123)                               \
  X(BocceScene_PerkSteady, 124)                              \
  X(BocceScene_PerkBackSpin, 125)                            \
  X(BocceScene_Exit, 126)                                    \
  X(BocceScene_Restart, 127)                                 \
  X(BocceScene_MuteMusic, 128)                               \
  X(BocceScene_Reward, 129)                                  \
  X(BocceScene_Points, 130)                                  \
  X(BocceScene_Coins, 131)                                   \
  X(BocceScene_Toss, 132)                                    \
  X(BocceScene_Lob, 133)                                     \
  X(MainMenuScene_Settings_UiScale, 134)                     \
  X(BocceScene_CloseCall, 135)                               \
  X(BocceScene_HintDragToAim, 136)                           \
  X(BocceScene_HintTapToStop, 137)

namespace bocce {

// The game's texts in the player's language. The table is read once, at the first lookup,
// from the resource "Localization/<language>" (assets/Localization/English.txt ...), chosen by
// the device's language (engine::CurrentSystemLanguage(), which --lang overrides) among the six
// the game has, English for any other.
//
// A table file holds one entry a line, "Key;Text", no header. Lines are cut at LF only, so a
// CR before it stays at the end of the text; empty lines are skipped; fields after the second
// are ignored, so a text cannot hold ";". A line whose first field is not a key name (matched
// exactly), a line without ";" and a key seen before each end the load at that line: the
// entries before it stay, the rest is not read, and the failure is logged. A table that cannot
// be read or decoded leaves no texts at all. The load is never retried in a process. A UTF-8
// table must not begin with a byte order mark: it would be part of the first key, which then
// matches nothing, so such a table loads no texts.
//
// As a component on an object with a UI Text, it sets that text to the text of its key when it
// starts; an empty or unknown key name, or a key the table has no text for, leaves the text the
// scene gave it.
//
// Main thread only.
class Localization : public engine::Component {
 public:
  enum class Keys : std::int32_t {
#define BOCCE_LOCALIZATION_KEY_ENUM(name, value) name = value,
    BOCCE_LOCALIZATION_KEYS(BOCCE_LOCALIZATION_KEY_ENUM)
#undef BOCCE_LOCALIZATION_KEY_ENUM
  };
  static constexpr std::size_t kKeyCount = 138;

  // A loaded table: texts by key, and the entries in the order they were read.
  class Table {
   public:
    using Entry = std::pair<Keys, std::string>;

    // False (and nothing changes) when the key already has a text.
    bool Add(Keys key, std::string text);
    const std::string* Find(Keys key) const;
    bool Contains(Keys key) const { return Find(key) != nullptr; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear();
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

   private:
    std::vector<Entry> entries_;
    // Position in entries_ plus one, by key; 0 means no entry.
    std::array<std::uint16_t, kKeyCount> index_{};
  };

  struct ParseResult {
    Table table;                 // the entries before the first bad line (all of them when none is bad)
    std::size_t failedLine = 0;  // 1-based line of the file that ended the load; 0 when none did
    std::string error;           // what was wrong with that line
    bool Complete() const { return failedLine == 0; }
  };

  static std::string_view KeyName(Keys key);
  // Exact, case-sensitive member names only.
  static std::optional<Keys> ParseKey(std::string_view name);

  // Loads the table the first time it is called; later calls return at once, whatever the
  // first one found. Sends the analytics game-start event with "SystemLanguage" and "Language".
  static void Load();
  // The text of `key` (loading the table first if needed), or nothing when the table has no
  // entry for it. An empty text is a text.
  static std::optional<std::string> GetString(Keys key);
  // The loaded table as it is; does not load.
  static const Table& Strings();
  // Appends the loaded table to "localization.csv" in the data directory for translators:
  // "Key;Text", one "Key;Text" line per entry in table order, then "Words count: N". Does not
  // load. False (and logged) when the file cannot be written.
  static bool Export();

  // The language whose table was loaded (English until a load picks another).
  static engine::SystemLanguage Language();
  static bool Loaded();

  // The languages that have a table, with the encoding their file is stored in, in this order:
  // English and Slovenian windows-1250, German UTF-8, French iso-8859-1, Italian and Spanish
  // UTF-8.
  static std::span<const std::pair<engine::SystemLanguage, std::string_view>> LanguageEncodings();
  static std::optional<std::string_view> EncodingOf(engine::SystemLanguage language);

  // The table rules on text that is already UTF-8; what Load uses after decoding.
  static ParseResult ParseTable(std::string_view utf8);

  // Back to the state before the first load: no table, not loaded, English.
  static void ResetForTesting();

  // The key name (a member name of Keys) whose text the object's Text shows.
  const std::string& Key() const {
    return key_;
  }
  void SetKey(std::string key) {
    key_ = std::move(key);
  }

  void Start() override;

 private:
  std::string key_;
};

}  // namespace bocce
