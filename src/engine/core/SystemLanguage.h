#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// The languages a device can be set to, named in English. The game picks its text table by
// this value; anything it cannot place is Unknown.
enum class SystemLanguage : std::int32_t {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bosnian,
  Bulgarian,
  Catalan,
  ChineseSimplified,
  ChineseTraditional,
  Croatian,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Filipino,
  Finnish,
  French,
  Galician,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Irish,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Macedonian,
  Malay,
  Norwegian,
  Persian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  Serbian,
  Slovak,
  Slovenian,
  Spanish,
  Swahili,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  Welsh,
  Unknown,
};

// Every member, in declaration order.
std::span<const SystemLanguage> AllSystemLanguages();

// The member's name as written above ("Slovenian", "ChineseSimplified", "Unknown").
std::string_view SystemLanguageName(SystemLanguage language);

// By member name, ignoring case ("slovenian" works); nothing for any other text.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

// The language of a POSIX locale name, "ll[_CC][.codeset][@modifier]": "sl_SI.UTF-8" is
// Slovenian, "pt_BR" Portuguese, "zh_TW" ChineseTraditional. "C", "POSIX" and "" (no locale)
// are English; a language code outside the list is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The device's language from the environment: the first non-empty one of LC_ALL, LC_MESSAGES
// and LANG, read through SystemLanguageFromLocale.
SystemLanguage DetectSystemLanguage();

// The language the game should treat as the device's: the override when one is set (the
// --lang flag), else DetectSystemLanguage(). Main thread only.
SystemLanguage CurrentSystemLanguage();
void SetSystemLanguageOverride(std::optional<SystemLanguage> language);
std::optional<SystemLanguage> SystemLanguageOverride();

}  // namespace engine
