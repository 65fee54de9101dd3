/*
 * Converts between language values and text, and settles which language the game runs in. Names
 * are tied to enum values by position, with a compile-time check, while locale strings are cut to
 * a lowercase code and looked up in a separate table. The current language comes from a
 * process-wide override if one is set, else from the environment, which is read again on each such
 * call.
 */
#include "engine/core/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

// Unknown must stay the last enumerator: its value plus one sizes the tables and bounds the loops.
constexpr std::size_t kCount = static_cast<std::size_t>(SystemLanguage::Unknown) + 1;

// Indexed by the enum's value.
constexpr std::array<std::string_view, kCount> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bosnian",
    "Bulgarian",
    "Catalan",
    "ChineseSimplified",
    "ChineseTraditional",
    "Croatian",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Filipino",
    "Finnish",
    "French",
    "Galician",
    "German",
    "Greek",
    "Hebrew",
    "Hindi",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Irish",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Macedonian",
    "Malay",
    "Norwegian",
    "Persian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "Serbian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swahili",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "Welsh",
    "Unknown",
};

// With a name missing from the list, the later ones move up and the array's last element is left
// empty, which stops the build here.
constexpr bool AllNamed() {
  for (std::string_view name : kNames) {
    if (name.empty())
      return false;
  }
  return kNames[kCount - 1] == "Unknown";
}
static_assert(AllNamed(), "every language needs its name, in the order of the enum");

// Casting an index is valid because the enumerators have no explicit values and so run from 0
// without gaps.
constexpr std::array<SystemLanguage, kCount> MakeAll() {
  std::array<SystemLanguage, kCount> all{};
  for (std::size_t i = 0; i < kCount; ++i)
    all[i] = static_cast<SystemLanguage>(i);
  return all;
}
constexpr std::array<SystemLanguage, kCount> kAll = MakeAll();

// ISO 639 codes (two letters, three where a language has no two-letter code), plus the old
// codes some systems still use ("iw", "in", "sh").
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"be", SystemLanguage::Belarusian},
    {"bs", SystemLanguage::Bosnian},    {"bg", SystemLanguage::Bulgarian},
    {"ca", SystemLanguage::Catalan},    {"hr", SystemLanguage::Croatian},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fil", SystemLanguage::Filipino},  {"tl", SystemLanguage::Filipino},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"gl", SystemLanguage::Galician},   {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hi", SystemLanguage::Hindi},
    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
    {"ga", SystemLanguage::Irish},      {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"mk", SystemLanguage::Macedonian}, {"ms", SystemLanguage::Malay},
    {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"fa", SystemLanguage::Persian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::Serbian},    {"sh", SystemLanguage::Serbian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sw", SystemLanguage::Swahili},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"cy", SystemLanguage::Welsh},
};

// Changes A to Z only, whatever the C locale, so the bytes of multi-byte characters pass
// unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  }
  return true;
}

// Built on first use, so a call during static initialization finds it ready. The setter assigns
// through the returned reference.
std::optional<SystemLanguage>& Override() {
  static std::optional<SystemLanguage> language;
  return language;
}

}  // namespace

std::span<const SystemLanguage> AllSystemLanguages() {
  return kAll;
}

std::string_view SystemLanguageName(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  // A negative value becomes a huge unsigned index, so one comparison covers both ends: -1 gives
  // "Unknown".
  return index < kCount ? kNames[index] : kNames[kCount - 1];
}

// The text "unknown" gives the Unknown member, while empty or unmatched text gives no value, so
// callers can tell the two apart.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (EqualsIgnoringCase(name, kNames[i]))
      return kAll[i];
  }
  return std::nullopt;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // The modifier and the codeset say nothing about the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX")
    return SystemLanguage::English;
  // Without a separator the whole text is kept. "pt_BR.UTF-8" is already down to "pt_BR" and
  // becomes "pt" here.
  const std::string_view code = locale.substr(0, locale.find_first_of("_-"));
  std::string lower;
  for (char c : code)
    lower.push_back(Lower(c));
  // Chinese is settled before the table, which has no "zh" entry, because the code alone does not
  // tell the script. For "zh_TW" the rest is "_TW" and matches a marker; plain "zh" leaves nothing
  // to match and ends as Simplified.
  if (lower == "zh") {
    // Traditional script in Taiwan, Hong Kong and Macau, or when the locale says so.
    const std::string_view rest = locale.substr(code.size());
    for (std::string_view marker : {"TW", "HK", "MO", "Hant"}) {
      if (rest.find(marker) != std::string_view::npos)
        return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::ChineseSimplified;
  }
  for (const auto& [iso, language] : kCodes) {
    if (lower == iso)
      return language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DetectSystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, but the first non-empty one ends the search even when its
    // language is not in the table: LC_ALL=xx gives Unknown whatever LANG holds.
    if (value && *value)
      return SystemLanguageFromLocale(value);
  }
  return SystemLanguage::English;
}

SystemLanguage CurrentSystemLanguage() {
  return Override() ? *Override() : DetectSystemLanguage();
}

// Passing nullopt clears the override and brings detection back; Unknown counts as a set override.
void SetSystemLanguageOverride(std::optional<SystemLanguage> language) {
  Override() = language;
}

std::optional<SystemLanguage> SystemLanguageOverride() {
  return Override();
}

}  // namespace engine
