/*
 * Checks how locale names turn into languages, how language names are written and parsed back, and
 * how the environment and an override decide the current language. The first two tests work on
 * plain values. The fixture tests change process-wide state, namely three environment variables
 * and the override, so the fixture saves and clears that state before a test and restores the
 * variables afterwards. Detection reads the environment alone, while the current language takes
 * the override first and falls back to detection.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SystemLanguage.h"

namespace engine {
namespace {

TEST(SystemLanguageTest, LocaleNamesGiveTheirLanguage) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // Region, codeset and modifier do not affect the result, except for Chinese, where the region
  // picks the script: TW and HK give Traditional, CN or no region gives Simplified. Case does not
  // matter, and '-' separates as well as '_'. C, POSIX and the empty name count as English, while
  // an unlisted code, a full language name or a missing code gives Unknown.
  const Case cases[] = {
      {"sl_SI.UTF-8", SystemLanguage::Slovenian},
      {"pt_BR", SystemLanguage::Portuguese},
      {"de_AT.ISO-8859-15@euro", SystemLanguage::German},
      {"fr", SystemLanguage::French},
      {"it_IT.utf8", SystemLanguage::Italian},
      {"es_MX", SystemLanguage::Spanish},
      {"en_GB.UTF-8", SystemLanguage::English},
      {"EN_us", SystemLanguage::English},
      {"en-US", SystemLanguage::English},
      {"nl_BE", SystemLanguage::Dutch},
      {"pl_PL", SystemLanguage::Polish},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"hr_HR", SystemLanguage::Croatian},
      {"nb_NO", SystemLanguage::Norwegian},
      {"nn_NO", SystemLanguage::Norwegian},
      {"iw_IL", SystemLanguage::Hebrew},
      {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"xx_YY", SystemLanguage::Unknown},
      {"slovenian", SystemLanguage::Unknown},
      {"_SI", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language)
        << c.locale << " gave " << SystemLanguageName(SystemLanguageFromLocale(c.locale));
  }
}

TEST(SystemLanguageTest, NamesAreUniqueAndParseBackIgnoringCase) {
  std::set<std::string> names;
  for (const SystemLanguage language : AllSystemLanguages()) {
    const std::string name(SystemLanguageName(language));
    ASSERT_FALSE(name.empty());
    // The set refuses a name it already holds, so second is false when two languages share a name.
    // Parsing could then give back only one of them.
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_EQ(ParseSystemLanguage(name), language) << name;
    std::string upper = name;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ParseSystemLanguage(upper), language) << upper;
  }
  // Unknown is a member of the list too, so the loop above also requires its name to be unique and
  // to parse back.
  EXPECT_EQ(AllSystemLanguages().back(), SystemLanguage::Unknown);
  for (const char* name : {"English", "French", "German", "Italian", "Slovenian", "Spanish", "Portuguese",
                           "Dutch", "Polish", "Russian", "Croatian"}) {
    EXPECT_TRUE(ParseSystemLanguage(name)) << name;
  }
  // Only a whole name matches: padding, a locale code, or one letter too few or too many is
  // refused.
  for (const char* bad : {"", "Klingon", "English ", " English", "sl", "Englis", "EnglishX"}) {
    EXPECT_FALSE(ParseSystemLanguage(bad)) << "'" << bad << "'";
  }
}

// Sets the locale variables for one test and puts back what was there.
class SystemLanguageEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before the variable is unset, since the pointer from
    // getenv may not survive that. Entries are pushed in the order of kVariables, which lets
    // TearDown pair them by index.
    for (const char* v : kVariables) {
      const char* value = std::getenv(v);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(v);
    }
    SetSystemLanguageOverride(std::nullopt);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      // An empty optional means the variable did not exist, which differs from one set to an empty
      // string, so it is unset rather than set to "".
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
    SetSystemLanguageOverride(std::nullopt);
  }
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// The variables are set from the weakest to the strongest, so every new one has to outrank those
// already there.
TEST_F(SystemLanguageEnvironmentTest, TheFirstSetVariableWinsInPosixOrder) {
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::English) << "nothing set";
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::French);
  ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::German);
  ::setenv("LC_ALL", "sl_SI.UTF-8", 1);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::Slovenian);
  // An empty variable counts as unset.
  ::setenv("LC_ALL", "", 1);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::German);
  ::setenv("LC_MESSAGES", "C", 1);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::English) << "a C locale is English even with LANG set";
}

TEST_F(SystemLanguageEnvironmentTest, TheOverrideStandsInForTheEnvironmentUntilCleared) {
  ::setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Italian);
  EXPECT_FALSE(SystemLanguageOverride());
  // The override differs from LANG on purpose: with equal values the test could not tell which
  // source answered.
  SetSystemLanguageOverride(SystemLanguage::Portuguese);
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Portuguese);
  EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::Italian) << "detection still reads the device";
  SetSystemLanguageOverride(std::nullopt);
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Italian);
}

}  // namespace
}  // namespace engine
