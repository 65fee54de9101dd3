/*
 * Checks the text tables from the key list up to the files the game ships. The first tests call
 * the key, encoding and parsing functions directly, without files. The fixture tests then drive
 * the static loader: they point the resource root at a table, choose a device language, trigger
 * the load by a lookup or by Load(), and read the texts, the log, the analytics events or the
 * exported file. The loaded table is shared static state that a second load does not replace, so a
 * test that needs several languages resets it before each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Resources.h"
#include "engine/services/MemoryAnalytics.h"
#include "services/Localization.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using engine::SystemLanguage;
using Keys = Localization::Keys;

// Each test starts before the first load, with its own data folder and analytics recorder, and
// leaves the resource root, the language override and the services as it found them.
class LocalizationTest : public ::testing::Test {
 protected:
  // The old root is read before a test can move it. The assets folder starts without tables, which
  // the missing-table test relies on.
  void SetUp() override {
    previousRoot = engine::Resources::Root();
    temp = fs::temp_directory_path() / ("bocce-localization-" + std::to_string(::getpid()));
    fs::remove_all(temp);
    fs::create_directories(temp / "assets" / "Localization");
    fs::create_directories(temp / "data");
    engine::DataDirectory::Set(temp / "data");
    auto recorder = std::make_unique<engine::MemoryAnalytics>();
    // The raw pointer is taken before the recorder is moved into the analytics service, which then
    // owns it; the tests only read through it.
    analytics = recorder.get();
    engine::Analytics::Install(std::move(recorder));
  }
  void TearDown() override {
    engine::DataDirectory::Clear();
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(temp);
  }

  // A table in the temporary assets folder, as raw bytes.
  void WriteTable(const std::string& language, const std::string& bytes) {
    // A failed ASSERT leaves only this helper, so the calling test goes on, but with the resource
    // root unchanged.
    ASSERT_TRUE(
        engine::FileStore::WriteAtomic(temp / "assets" / "Localization" / (language + ".txt"), bytes));
    engine::Resources::SetRoot(temp / "assets");
  }
  // Points the root at a folder of prepared tables, kept as files because their exact bytes
  // matter: some are deliberately saved in an encoding the loader does not expect.
  static void UseFixtures(const std::string& folder) {
    engine::Resources::SetRoot(fs::path(BOCCE_TEST_FIXTURES_DIR) / "localization" / folder);
  }
  // Reads in binary so that line ends are compared as written. A file that does not exist gives an
  // empty string, which no expected export equals.
  std::string ReadExport() const {
    std::ifstream in(temp / "data" / "localization.csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path previousRoot;
  fs::path temp;
  engine::MemoryAnalytics* analytics = nullptr;
};

// The round trip from value to name and back also proves the names distinct: if two keys shared a
// name, ParseKey could return only one of them and the other would fail.
TEST(LocalizationKeysTest, EveryKeyHasItsValueAndItsExactName) {
  for (std::int32_t value = 0; value < static_cast<std::int32_t>(Localization::kKeyCount); ++value) {
    const auto key = static_cast<Keys>(value);
    const std::string_view name = Localization::KeyName(key);
    ASSERT_FALSE(name.empty()) << value;
    EXPECT_EQ(Localization::ParseKey(name), key) << name;
  }
  // Values callers compute with, and the spellings the tables depend on.
  const std::pair<Keys, std::int32_t> values[] = {
      {Keys::String_Try, 0},
      {Keys::MainMenuScene_MP_Global_CommingSoon, 19},
      {Keys::MainMenuScene_Settings_Player1, 22},
      {Keys::StoreScene_BallLookAndFeel_SteadAimSpeed, 47},
      {Keys::MatchMaker_Starting, 61},
      {Keys::MatchMaker_NoAvailableMatchies, 63},
      {Keys::PanelMessage_Text_WatchAdsQuestion, 75},
      {Keys::PanelMessageTutorial_Caption_ShowAimOption, 80},
      {Keys::PanelMessageTutorial_Text_ShowAimOption, 98},
      {Keys::PanelEndOfGame_Caption_Won, 118},
      {Keys::PanelEndOfGame_Caption_Lost, 119},
      {Keys::PanelReward_Caption_WatchAd, 120},
      {Keys::PanelReward_Caption_Collected, 121},
      {Keys::BocceScene_Throw, 122},
      {Keys::BocceScene_Lob, 133},
      {Keys::MainMenuScene_Settings_UiScale, 134},
      {Keys::BocceScene_CloseCall, 135},
  };
  for (const auto& [key, value] : values)
    EXPECT_EQ(static_cast<std::int32_t>(key), value) << Localization::KeyName(key);
  EXPECT_EQ(Localization::KeyName(Keys::MatchMaker_NoAvailableMatchies), "MatchMaker_NoAvailableMatchies");
  // One past the last key and a negative value both give an empty name, so a number cast to a key
  // can be checked by its name.
  EXPECT_EQ(Localization::KeyName(static_cast<Keys>(Localization::kKeyCount)), "");
  EXPECT_EQ(Localization::KeyName(static_cast<Keys>(-1)), "");
  // ParseKey neither trims, folds case nor accepts numbers: "121" is the value of a key but not a
  // name. The last entry spells "Coming" with one m, while the key itself is spelt with two, so
  // correcting the spelling in a table would break its line.
  for (const char* bad : {"", "string_try", "STRING_TRY", " String_Try", "String_Try ", "String_Try\r", "0",
                          "121", "MainMenuScene_MP_Global_ComingSoon"}) {
    EXPECT_FALSE(Localization::ParseKey(bad)) << "'" << bad << "'";
  }
}

TEST(LocalizationKeysTest, TheEncodingTableListsTheSixLanguagesInItsOrder) {
  const std::vector<std::pair<SystemLanguage, std::string_view>> expected = {
      {SystemLanguage::English, "windows-1250"}, {SystemLanguage::Slovenian, "windows-1250"},
      {SystemLanguage::German, "UTF-8"},         {SystemLanguage::French, "iso-8859-1"},
      {SystemLanguage::Italian, "UTF-8"},        {SystemLanguage::Spanish, "UTF-8"},
  };
  const auto table = Localization::LanguageEncodings();
  // Compared as a sequence, so a change of order fails as well as a changed encoding.
  EXPECT_EQ(std::vector(table.begin(), table.end()), expected);
  EXPECT_EQ(Localization::EncodingOf(SystemLanguage::French), "iso-8859-1");
  // A language without a table gives no value instead of a default encoding; the loader falls back
  // to English for it.
  EXPECT_FALSE(Localization::EncodingOf(SystemLanguage::Portuguese));
  EXPECT_FALSE(Localization::EncodingOf(SystemLanguage::Unknown));
}

TEST(LocalizationParseTest, TableLinesFollowTheFileRules) {
  using Entries = std::vector<std::pair<Keys, std::string>>;
  // failedLine counts from 1, and 0 means the whole text was read. The entries are those expected
  // to survive, in file order.
  struct Case {
    const char* what;
    std::string text;
    Entries entries;
    std::size_t failedLine;
  };
  const Case cases[] = {
      {"fields after the second are ignored", "String_Yes;Yes;extra;more\n", {{Keys::String_Yes, "Yes"}}, 0},
      {"CRLF keeps the CR in the text",
       "String_Yes;Yes\r\nString_No;No\r\n",
       {{Keys::String_Yes, "Yes\r"}, {Keys::String_No, "No\r"}},
       0},
      {"blank lines anywhere are skipped",
       "\n\nString_Yes;Yes\n\n\nString_No;No\n\n\n",
       {{Keys::String_Yes, "Yes"}, {Keys::String_No, "No"}},
       0},
      {"the last line needs no LF",
       "String_Yes;Yes\nString_No;No",
       {{Keys::String_Yes, "Yes"}, {Keys::String_No, "No"}},
       0},
      {"a key and a semicolon give an empty text", "String_Yes;\n", {{Keys::String_Yes, ""}}, 0},
      {"texts are kept exactly, spaces and tabs too",
       "String_Yes;  two  spaces \t\n",
       {{Keys::String_Yes, "  two  spaces \t"}},
       0},
      {"entries keep the file's order",
       "String_No;No\nString_Yes;Yes\n",
       {{Keys::String_No, "No"}, {Keys::String_Yes, "Yes"}},
       0},
      {"an empty file has no entries", "", {}, 0},
      {"a file of blank lines has no entries", "\n\n\n", {}, 0},
      {"an empty key ends the load", "String_Yes;Yes\n;No\nString_No;No\n", {{Keys::String_Yes, "Yes"}}, 2},
      {"a header line ends the load at once", "Key;Text\nString_Yes;Yes\n", {}, 1},
      {"an unknown key ends the load, earlier entries stay",
       "String_Yes;Yes\nString_Maybe;Maybe\nString_No;No\n",
       {{Keys::String_Yes, "Yes"}},
       2},
      {"a line without a semicolon ends the load",
       "String_Yes;Yes\nString_No\nString_Ok;OK\n",
       {{Keys::String_Yes, "Yes"}},
       2},
      {"a repeated key ends the load and the first text stays",
       "String_Yes;Yes\nString_Yes;Again\nString_No;No\n",
       {{Keys::String_Yes, "Yes"}},
       2},
      {"keys are case-sensitive", "string_yes;yes\n", {}, 1},
      {"spaces around a key are part of it", "String_Yes ;Yes\n", {}, 1},
      {"a CR-only line in a CRLF file is not blank",
       "String_Yes;Yes\r\n\r\nString_No;No\r\n",
       {{Keys::String_Yes, "Yes\r"}},
       2},
      {"a byte order mark spoils the first key", "\xEF\xBB\xBFString_Yes;Yes\n", {}, 1},
      {"line numbers count the blank lines", "\n\nString_Maybe;x\n", {}, 3},
  };
  for (const auto& c : cases) {
    const auto result = Localization::ParseTable(c.text);
    // Iteration gives the file's order; the loop below checks that a lookup by key finds the same
    // texts.
    EXPECT_EQ(Entries(result.table.begin(), result.table.end()), c.entries) << c.what;
    EXPECT_EQ(result.failedLine, c.failedLine) << c.what;
    EXPECT_EQ(result.Complete(), c.failedLine == 0) << c.what;
    EXPECT_EQ(result.error.empty(), c.failedLine == 0) << c.what << ": " << result.error;
    for (const auto& [key, text] : c.entries) {
      ASSERT_NE(result.table.Find(key), nullptr) << c.what;
      EXPECT_EQ(*result.table.Find(key), text) << c.what;
    }
  }
  EXPECT_NE(Localization::ParseTable("String_Yes;a\nString_Yes;b\n").error.find("second time"),
            std::string::npos);
  EXPECT_NE(Localization::ParseTable("Key;Text\n").error.find("'Key' is not a text key"), std::string::npos);
  // The message shows the CR as a backslash and an r, so a stray line end can be seen in the log.
  EXPECT_NE(Localization::ParseTable("String_Yes\r\n").error.find("no ';' in 'String_Yes\\r'"),
            std::string::npos);
}

TEST_F(LocalizationTest, EachLanguageIsDecodedWithItsOwnEncoding) {
  // The device language is what the system reports; the loaded one is the table really used. They
  // differ for Portuguese and Unknown. A text of nullopt means the lookup finds nothing, which is
  // not the same as an empty text.
  struct Case {
    SystemLanguage device;
    SystemLanguage loaded;
    Keys key;
    std::optional<std::string> text;
    bool error;
  };
  // In the French row é is stored as the bytes C3 A9. Read as Latin-1 they are two characters,
  // U+00C3 and U+00A9, which become C3 83 and C2 A9 in UTF-8. The Spanish row ends in a CR because
  // the parser splits at LF only.
  const Case cases[] = {
      {SystemLanguage::Slovenian, SystemLanguage::Slovenian, Keys::MainMenuScene_Settings_PlaySound,
       "Zvočni učinki", false},
      {SystemLanguage::Slovenian, SystemLanguage::Slovenian, Keys::PanelDailyBonus_Caption, "Dnevni bonus šž",
       false},
      // English is read as windows-1250 too: 0x80 is the euro sign there.
      {SystemLanguage::English, SystemLanguage::English, Keys::String_Store, "Store €", false},
      {SystemLanguage::Portuguese, SystemLanguage::English, Keys::String_Store, "Store €", false},
      {SystemLanguage::Unknown, SystemLanguage::English, Keys::String_Back, "Back", false},
      // A French table saved as UTF-8 is still read as Latin-1: each accent becomes two letters.
      {SystemLanguage::French, SystemLanguage::French, Keys::MainMenuScene_MP_Local,
       "R\xC3\x83\xC2\xA9seau local", false},
      // A German table must be UTF-8: windows-1250 bytes cannot be decoded, so nothing loads.
      {SystemLanguage::German, SystemLanguage::German, Keys::String_Next, std::nullopt, true},
      // A byte order mark is part of the first key, which then matches nothing.
      {SystemLanguage::Italian, SystemLanguage::Italian, Keys::String_Next, std::nullopt, true},
      {SystemLanguage::Spanish, SystemLanguage::Spanish, Keys::String_Back, "Atrás\r", false},
  };
  for (const auto& c : cases) {
    const std::string what(engine::SystemLanguageName(c.device));
    // Without the reset the table of the previous case would stay loaded and the new language
    // would be ignored.
    Localization::ResetForTesting();
    UseFixtures("encodings");
    engine::SetSystemLanguageOverride(c.device);
    testing_support::LogCapture log;
    // This lookup triggers the load, so it has to come before the language and the error count are
    // checked. The log capture is new for each case, so its count covers this load alone.
    EXPECT_EQ(Localization::GetString(c.key), c.text) << what;
    EXPECT_EQ(Localization::Language(), c.loaded) << what;
    // A table that stops at its first line still counts as loaded in its own language: German and
    // Italian log one error and do not fall back to English.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1u : 0u) << what;
  }
}

TEST_F(LocalizationTest, TheFirstLookupLoadsOnceAndReportsTheLanguages) {
  WriteTable("English", "String_Yes;Yes\n");
  WriteTable("Slovenian", "String_Yes;Da\n");
  // Portuguese has no table of its own, so the device language and the loaded language differ in
  // the event checked at the end.
  engine::SetSystemLanguageOverride(SystemLanguage::Portuguese);
  EXPECT_FALSE(Localization::Loaded());
  EXPECT_TRUE(Localization::Strings().Empty()) << "Strings() alone does not load";
  EXPECT_FALSE(Localization::Loaded());

  EXPECT_EQ(Localization::GetString(Keys::String_Yes), "Yes");
  EXPECT_TRUE(Localization::Loaded());
  EXPECT_EQ(Localization::GetString(Keys::String_No), std::nullopt)
      << "a key the file leaves out has no text";

  // A later change of language waits for the next start of the game.
  engine::SetSystemLanguageOverride(SystemLanguage::Slovenian);
  // An explicit Load() after the first one does nothing, although a Slovenian table is there to be
  // read.
  Localization::Load();
  EXPECT_EQ(Localization::GetString(Keys::String_Yes), "Yes");
  EXPECT_EQ(Localization::Language(), SystemLanguage::English);

  // Three lookups and one Load() give a single event, so it belongs to the load and not to the
  // lookup.
  ASSERT_EQ(analytics->Events().size(), 1u);
  const auto& event = analytics->Events()[0];
  EXPECT_EQ(event.name, engine::Analytics::kGameStart);
  EXPECT_EQ(event.Parameter("SystemLanguage"), "Portuguese");
  EXPECT_EQ(event.Parameter("Language"), "English");
}

TEST_F(LocalizationTest, AMissingTableLeavesNoTextsAndIsNotTriedAgain) {
  // The folder exists but holds no tables yet, so the load fails on the French file.
  engine::Resources::SetRoot(temp / "assets");
  engine::SetSystemLanguageOverride(SystemLanguage::French);
  testing_support::LogCapture log;
  EXPECT_EQ(Localization::GetString(Keys::String_Yes), std::nullopt);
  // Loaded() tells that a load was attempted, not that it found texts. This is what keeps every
  // later lookup from trying the file again and logging another error.
  EXPECT_TRUE(Localization::Loaded());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("'Localization/French' is missing"));
  EXPECT_EQ(analytics->Events().size(), 1u) << "the game-start event is sent even when the table is missing";

  // The table now exists and would parse, yet the lookup still finds nothing and the error count
  // stays at one.
  WriteTable("French", "String_Yes;Oui\n");
  EXPECT_EQ(Localization::GetString(Keys::String_Yes), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(LocalizationTest, ABadLineKeepsTheTextsBeforeItAndLogsWhere) {
  WriteTable("English", "String_Yes;Yes\nString_No;No\n\nKey;Text\nString_Ok;OK\n");
  engine::SetSystemLanguageOverride(SystemLanguage::English);
  testing_support::LogCapture log;
  Localization::Load();
  EXPECT_EQ(Localization::GetString(Keys::String_Yes), "Yes");
  EXPECT_EQ(Localization::GetString(Keys::String_No), "No");
  EXPECT_EQ(Localization::GetString(Keys::String_Ok), std::nullopt);
  EXPECT_EQ(Localization::Strings().Size(), 2u);
  // Stops here if nothing was logged, since the failure message below reads the last log entry.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("'Localization/English', line 4: 'Key' is not a text key"))
      << log.Entries().back().text;
}

TEST_F(LocalizationTest, ExportAppendsHeaderEntriesInTableOrderAndWordCount) {
  // The keys are out of their numeric order, so the export shows that it follows the file. The
  // table also has an empty text, irregular spaces and a third field, which is dropped.
  WriteTable("English", "String_No;No thanks\nString_Yes;\nString_Ok;  a  b \nString_Back;Back;ignored\n");
  engine::SetSystemLanguageOverride(SystemLanguage::English);

  // Before any load there is nothing to write but the frame, and exporting does not load.
  ASSERT_TRUE(Localization::Export());
  EXPECT_FALSE(Localization::Loaded());
  EXPECT_EQ(ReadExport(), "Key;Text\nWords count: 0\n");
  // Export appends, so the frame written above would otherwise stay at the start of the next
  // comparison.
  fs::remove(temp / "data" / "localization.csv");

  Localization::Load();
  ASSERT_TRUE(Localization::Export());
  ASSERT_TRUE(Localization::Export());
  // The count covers the texts only, split at runs of spaces: "No thanks" gives 2, the empty text
  // 0, "  a  b " 2 and "Back" 1, together 5. The spaces themselves are exported unchanged.
  const std::string once =
      "Key;Text\nString_No;No thanks\nString_Yes;\nString_Ok;  a  b \nString_Back;Back\nWords count: 5\n";
  EXPECT_EQ(ReadExport(), once + once);
}

TEST_F(LocalizationTest, AnExportThatCannotBeWrittenIsReported) {
  // SetUp creates only the data folder, so this path and its parent do not exist and the file
  // cannot be opened there.
  engine::DataDirectory::Set(temp / "data" / "missing" / "folder");
  testing_support::LogCapture log;
  EXPECT_FALSE(Localization::Export());
  EXPECT_TRUE(log.Contains("localization.csv"));
}

// The tables the game ships, loaded the way a player gets them: through the --lang flag.
class LocalizationShippedTablesTest : public LocalizationTest {
 protected:
  // Resets first, because a loaded table is kept, and goes back to the original root, where the
  // shipped tables are. The result is a copy, so it outlives the next reset and two languages can
  // be compared. Being a map, it is sorted by key, so comparing two results ignores the order of
  // lines in the files.
  std::map<Keys, std::string> LoadShipped(SystemLanguage language) {
    Localization::ResetForTesting();
    engine::Resources::SetRoot(previousRoot);
    const auto parsed = CommandLine::Parse({"--lang", std::string(engine::SystemLanguageName(language))});
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    engine::SetSystemLanguageOverride(parsed.options.language);
    Localization::Load();
    return {Localization::Strings().begin(), Localization::Strings().end()};
  }
};

TEST_F(LocalizationShippedTablesTest, EveryTableHasAFittingTextForEveryKey) {
  const auto english = LoadShipped(SystemLanguage::English);
  for (const auto& [language, encoding] : Localization::LanguageEncodings()) {
    const std::string what(engine::SystemLanguageName(language));
    // Opened before the load so that it catches the load's own errors.
    testing_support::LogCapture log;
    const auto texts = LoadShipped(language);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << what;
    EXPECT_EQ(Localization::Language(), language) << what;
    // A table cannot hold unknown or repeated keys, so the right size means that every key is
    // there. English comes first in the list, so an incomplete English table ends the test here,
    // before the lookup with at() below could throw.
    ASSERT_EQ(texts.size(), Localization::kKeyCount) << what;
    std::size_t sameAsEnglish = 0;
    for (const auto& [key, text] : texts) {
      const std::string_view name = Localization::KeyName(key);
      // An ASSERT because front() and back() below need at least one character.
      ASSERT_FALSE(text.empty()) << what << " " << name;
      // A CR here would mean the file was saved with CRLF line ends, since the parser leaves the
      // CR in the text.
      EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos) << what << " " << name;
      EXPECT_FALSE(text.front() == ' ' || text.back() == ' ') << what << " " << name;
      // A file saved as UTF-8 but read as Latin-1 or windows-1250 shows these letters.
      for (const char* mojibake : {"Ã", "Â", "Ĺ"}) {
        EXPECT_EQ(text.find(mojibake), std::string::npos) << what << " " << name << ": " << text;
      }
      // The two format strings keep their placeholder; no other text has braces at all.
      const bool formatted =
          key == Keys::MatchMaker_Starting || key == Keys::PanelMessage_Text_WatchAdsQuestion;
      const std::size_t placeholder = text.find("{0}");
      EXPECT_EQ(placeholder != std::string::npos, formatted) << what << " " << name << ": " << text;
      // Only the first {0} is cut from the copy, so a second placeholder or a stray brace still
      // fails: "{0} of {1}" leaves " of {1}".
      std::string braces = text;
      if (formatted && placeholder != std::string::npos)
        braces.erase(placeholder, 3);
      EXPECT_EQ(braces.find_first_of("{}"), std::string::npos) << what << " " << name << ": " << text;
      if (text == english.at(key))
        ++sameAsEnglish;
    }
    // Words like "OK", "Tutorial" or "Online" are the same in several languages, but a table
    // that is mostly English is a table somebody forgot to translate.
    if (language != SystemLanguage::English) {
      // Up to eleven texts equal to the English ones pass; the twelfth fails the table.
      EXPECT_LT(sameAsEnglish, 12u) << what;
    }
  }
}

TEST_F(LocalizationShippedTablesTest, AccentedLettersComeOutRight) {
  struct Case {
    SystemLanguage language;
    Keys key;
    const char* text;
  };
  // The Slovenian and French rows go through a conversion from a single-byte encoding; the German,
  // Italian and Spanish ones are UTF-8 in the file already.
  const Case cases[] = {
      {SystemLanguage::Slovenian, Keys::MainMenuScene_Settings_PlaySound, "Zvočni učinki"},
      {SystemLanguage::Slovenian, Keys::MainMenuScene_SP_Hard, "Težko"},
      {SystemLanguage::French, Keys::MainMenuScene_MP_Local, "Réseau local"},
      {SystemLanguage::French, Keys::MainMenuScene_Settings, "Paramètres"},
      {SystemLanguage::German, Keys::String_Back, "Zurück"},
      {SystemLanguage::German, Keys::PanelDailyBonus_Caption, "Täglicher Bonus"},
      {SystemLanguage::Italian, Keys::String_Yes, "Sì"},
      {SystemLanguage::Spanish, Keys::PanelEndOfGame_Caption_Won, "¡Has ganado!"},
      {SystemLanguage::English, Keys::MainMenuScene_Settings_Player1, "Player 1"},
  };
  for (const auto& c : cases) {
    const auto texts = LoadShipped(c.language);
    // Checked first because at() throws on a key that is not there.
    ASSERT_TRUE(texts.count(c.key)) << engine::SystemLanguageName(c.language);
    EXPECT_EQ(texts.at(c.key), c.text) << engine::SystemLanguageName(c.language);
  }
}

TEST_F(LocalizationShippedTablesTest, EveryOtherLanguageGetsTheEnglishTable) {
  const auto english = LoadShipped(SystemLanguage::English);
  for (const SystemLanguage language : engine::AllSystemLanguages()) {
    // The six languages with an encoding have their own table, so only the rest are loaded here.
    if (Localization::EncodingOf(language))
      continue;
    const auto texts = LoadShipped(language);
    EXPECT_EQ(Localization::Language(), SystemLanguage::English) << engine::SystemLanguageName(language);
    // Compares all keys and texts, so a fallback that loaded only part of the English table would
    // fail too.
    EXPECT_EQ(texts, english) << engine::SystemLanguageName(language);
  }
}

}  // namespace
}  // namespace bocce
