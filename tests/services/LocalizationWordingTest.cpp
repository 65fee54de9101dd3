#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/SystemLanguage.h"
#include "engine/core/TextEncoding.h"
#include "services/Localization.h"

// The shipped tables, read as the game reads them (each in its own encoding), against the
// wording a native reader expects.
namespace bocce {
namespace {

using engine::SystemLanguage;
using Keys = Localization::Keys;

Localization::Table ShippedTable(SystemLanguage language) {
  const auto path = std::filesystem::path(BOCCE_SOURCE_ASSETS_DIR) / "Localization" /
                    (std::string(engine::SystemLanguageName(language)) + ".txt");
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto decoded = engine::TextEncoding::ToUtf8(bytes.str(), *Localization::EncodingOf(language));
  EXPECT_TRUE(decoded.Ok()) << path << ": " << decoded.error;
  auto parsed = Localization::ParseTable(decoded.text.value_or(""));
  EXPECT_TRUE(parsed.Complete()) << path << ": " << parsed.error;
  return std::move(parsed.table);
}

std::string Text(const Localization::Table& table, Keys key) {
  const std::string* text = table.Find(key);
  EXPECT_NE(text, nullptr) << Localization::KeyName(key);
  return text ? *text : std::string();
}

// French sets ! ? : and ; apart from the word before them with a no-break space, so that a line
// never breaks before them.
TEST(LocalizationWording, FrenchPunctuationKeepsToItsWordWithANoBreakSpace) {
  constexpr const char* kNoBreakSpace = "\xC2\xA0";
  int checked = 0;
  for (const auto& [key, text] : ShippedTable(SystemLanguage::French)) {
    for (std::size_t at = text.find_first_of("!?:;"); at != std::string::npos;
         at = text.find_first_of("!?:;", at + 1)) {
      if (at == 0 || text.compare(at - 1, 1, "/") == 0 || text.compare(at - 1, 1, "!") == 0 ||
          text.compare(at - 1, 1, "?") == 0)
        continue;
      ++checked;
      EXPECT_TRUE(at >= 2 && text.compare(at - 2, 2, kNoBreakSpace) == 0)
          << Localization::KeyName(key) << ": \"" << text << "\" at byte " << at;
    }
  }
  EXPECT_GT(checked, 0) << "the French table has no ! ? : or ; to check";
}

// The throw buttons of the match name the two throws as the store and the tutorial do.
TEST(LocalizationWording, TheMatchNamesTheThrowsAsTheStoreDoes) {
  for (const SystemLanguage language :
       {SystemLanguage::Spanish, SystemLanguage::Slovenian, SystemLanguage::English, SystemLanguage::French,
        SystemLanguage::Italian}) {
    const auto table = ShippedTable(language);
    const std::string name(engine::SystemLanguageName(language));
    EXPECT_EQ(Text(table, Keys::BocceScene_Lob), Text(table, Keys::StoreScene_BallLookAndFeel_Lob)) << name;
    EXPECT_EQ(Text(table, Keys::BocceScene_Toss), Text(table, Keys::StoreScene_BallLookAndFeel_Toss)) << name;
  }
}

// Words a native reader writes as one.
TEST(LocalizationWording, CompoundsAreWrittenAsOneWord) {
  const struct {
    SystemLanguage language;
    Keys key;
    const char* apart;
    const char* together;
  } cases[] = {
      {SystemLanguage::German, Keys::PanelMessageTutorial_Text_HowToAim, "hin soll", "hinsoll"},
      {SystemLanguage::English, Keys::MatchMaker_Starting, "match making", "matchmaking"},
  };
  for (const auto& c : cases) {
    const std::string text = Text(ShippedTable(c.language), c.key);
    EXPECT_EQ(text.find(c.apart), std::string::npos) << Localization::KeyName(c.key) << ": " << text;
    EXPECT_NE(text.find(c.together), std::string::npos) << Localization::KeyName(c.key) << ": " << text;
  }
}

}  // namespace
}  // namespace bocce
