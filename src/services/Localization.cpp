/*
 * Turns the table file for the device's language into texts looked up by key. Load picks the
 * language, reads and decodes the file, has ParseTable build a Table, and keeps it in one
 * process-wide State that the static methods share. GetString, and through it Start, triggers that
 * load on first use. Strings, Export, Language and Loaded report only what is there, so before a
 * load they see an empty table and English.
 */
#include "services/Localization.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextEncoding.h"
#include "engine/core/Utf8.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Text.h"

namespace bocce {
namespace {

using engine::SystemLanguage;
using Keys = Localization::Keys;

struct KeyInfo {
  std::int32_t value;
  std::string_view name;
};

constexpr KeyInfo kKeys[] = {
#define BOCCE_LOCALIZATION_KEY_INFO(name, value) {value, #name},
    BOCCE_LOCALIZATION_KEYS(BOCCE_LOCALIZATION_KEY_INFO)
#undef BOCCE_LOCALIZATION_KEY_INFO
};

// KeyName indexes kKeys by a key's value, so each value must equal its position. Values 0, 2, 1
// would fail at the second entry and stop the build.
constexpr bool KeysAreDense() {
  std::int32_t expected = 0;
  for (const KeyInfo& key : kKeys) {
    if (key.value != expected++)
      return false;
  }
  return true;
}
static_assert(std::size(kKeys) == Localization::kKeyCount, "the key list and kKeyCount disagree");
static_assert(KeysAreDense(), "keys are listed in value order, 0 to 121 without gaps");

// In the order the class has always filled it; callers that enumerate it see this order.
constexpr std::pair<SystemLanguage, std::string_view> kLanguageEncodings[] = {
    {SystemLanguage::English, "windows-1250"}, {SystemLanguage::Slovenian, "windows-1250"},
    {SystemLanguage::German, "UTF-8"},         {SystemLanguage::French, "iso-8859-1"},
    {SystemLanguage::Italian, "UTF-8"},        {SystemLanguage::Spanish, "UTF-8"},
};

struct State {
  Localization::Table strings;
  SystemLanguage language = SystemLanguage::English;
  bool loaded = false;
};

State& GetState() {
  static State state;
  return state;
}

// A piece of a table line fit for the log: short, with control characters spelled out.
std::string Quote(std::string_view text) {
  constexpr std::size_t kMax = 60;
  // Cut before a letter, not inside its UTF-8 bytes.
  const std::size_t limit = engine::Utf8::CutBefore(text, std::min(text.size(), kMax));
  std::string out = "'";
  for (std::size_t i = 0; i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "\\r";
    } else if (text.substr(i, 3) == "\xEF\xBB\xBF") {
      out += "\\uFEFF";  // a byte order mark, invisible otherwise
      i += 2;
    } else if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High half of the byte, then the low half: a tab, 0x09, comes out as \x09.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (limit < text.size())
    out += "...";
  return out + "'";
}

// Only a space separates words, so a tab or CR counts as part of one. Two spaces in a row leave an
// empty piece with end == start, which is not counted.
std::size_t CountWords(std::string_view text) {
  std::size_t words = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start)
      ++words;
    start = end + 1;
  }
  return words;
}

}  // namespace

bool Localization::Table::Add(Keys key, std::string text) {
  const auto k = static_cast<std::size_t>(key);
  if (k >= kKeyCount || index_[k] != 0)
    return false;
  entries_.emplace_back(key, std::move(text));
  // Taken after the append, so the first entry stores 1 and 0 stays free to mean no entry.
  index_[k] = static_cast<std::uint16_t>(entries_.size());
  return true;
}

// The pointer leads into the entries vector, so a later Add or Clear can leave it dangling.
const std::string* Localization::Table::Find(Keys key) const {
  const auto k = static_cast<std::size_t>(key);
  if (k >= kKeyCount || index_[k] == 0)
    return nullptr;
  return &entries_[index_[k] - 1].second;
}

void Localization::Table::Clear() {
  entries_.clear();
  index_.fill(0);
}

std::string_view Localization::KeyName(Keys key) {
  const auto k = static_cast<std::size_t>(key);
  return k < kKeyCount ? kKeys[k].name : std::string_view();
}

std::optional<Keys> Localization::ParseKey(std::string_view name) {
  // Built on the first call. The names are string literals, so the views used as map keys stay
  // valid for the whole run.
  static const std::unordered_map<std::string_view, Keys> byName = [] {
    std::unordered_map<std::string_view, Keys> map;
    for (const KeyInfo& key : kKeys)
      map.emplace(key.name, static_cast<Keys>(key.value));
    return map;
  }();
  const auto it = byName.find(name);
  if (it == byName.end())
    return std::nullopt;
  return it->second;
}

std::span<const std::pair<SystemLanguage, std::string_view>> Localization::LanguageEncodings() {
  return kLanguageEncodings;
}

std::optional<std::string_view> Localization::EncodingOf(SystemLanguage language) {
  for (const auto& [lang, encoding] : kLanguageEncodings) {
    if (lang == language)
      return encoding;
  }
  return std::nullopt;
}

Localization::ParseResult Localization::ParseTable(std::string_view utf8) {
  ParseResult result;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < utf8.size()) {
    // Without a final LF, find gives npos and min turns it into the end of the text, so the last
    // line is still read.
    const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
    const std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    // Counted before the empty-line test, so failedLine matches the line's place in the file.
    ++lineNumber;
    if (line.empty())
      continue;

    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
      result.failedLine = lineNumber;
      result.error = "no ';' in " + Quote(line);
      return result;
    }
    const std::string_view name = line.substr(0, semicolon);
    const auto key = ParseKey(name);
    if (!key) {
      result.failedLine = lineNumber;
      result.error = Quote(name) + " is not a text key";
      return result;
    }
    const std::string_view rest = line.substr(semicolon + 1);
    // Ends at the second ';' or, when find gives npos, at the end of the line:
    // "String_Yes;Da;note" gives "Da", and "String_No;" gives an empty text that is still stored.
    const std::string_view text = rest.substr(0, rest.find(';'));
    if (!result.table.Add(*key, std::string(text))) {
      result.failedLine = lineNumber;
      result.error = "key " + Quote(name) + " appears a second time";
      return result;
    }
  }
  return result;
}

void Localization::Load() {
  State& state = GetState();
  if (state.loaded)
    return;
  // Set before anything else: whatever happens below, the load is not tried again.
  state.loaded = true;

  const SystemLanguage system = engine::CurrentSystemLanguage();
  // A language without an encoding entry has no table and falls back to English. The result is
  // therefore a listed language, which the dereference of EncodingOf below relies on.
  state.language = EncodingOf(system) ? system : SystemLanguage::English;
  // Sent before the file is read, so the event goes out even when the table turns out to be
  // missing.
  engine::Analytics::Service().Send(
      {std::string(engine::Analytics::kGameStart),
       {{"SystemLanguage", std::string(engine::SystemLanguageName(system))},
        {"Language", std::string(engine::SystemLanguageName(state.language))}}});

  const std::string resource = "Localization/" + std::string(engine::SystemLanguageName(state.language));
  const auto bytes = engine::Resources::LoadBytes(resource, {".txt"});
  if (!bytes) {
    engine::Log::Error("Localization table '" + resource + "' is missing; no texts are loaded.");
    return;
  }
  const std::string_view encoding = *EncodingOf(state.language);
  const auto decoded = engine::TextEncoding::ToUtf8(*bytes, encoding);
  if (!decoded.Ok()) {
    engine::Log::Error("Localization table '" + resource + "' cannot be read as " + std::string(encoding) +
                       " (" + decoded.error + "); no texts are loaded.");
    return;
  }

  state.strings.Clear();
  ParseResult parsed = ParseTable(*decoded.text);
  // Kept even when parsing stopped early. Only the table is moved out, so failedLine and error can
  // still be read for the log.
  state.strings = std::move(parsed.table);
  if (!parsed.Complete()) {
    engine::Log::Error("Localization table '" + resource + "', line " + std::to_string(parsed.failedLine) +
                       ": " + parsed.error + "; the load stops there with " +
                       std::to_string(state.strings.Size()) + " texts.");
  }
}

std::optional<std::string> Localization::GetString(Keys key) {
  Load();
  const std::string* text = GetState().strings.Find(key);
  if (!text)
    return std::nullopt;
  return *text;
}

const Localization::Table& Localization::Strings() {
  return GetState().strings;
}

// Each call appends another header, entry list and word count to the same file; with no table
// loaded, that is the header and a count of 0.
bool Localization::Export() {
  const std::filesystem::path file = engine::DataDirectory::Path() / "localization.csv";
  std::ostringstream out;
  std::size_t words = 0;
  out << "Key;Text\n";
  for (const auto& [key, text] : GetState().strings) {
    out << KeyName(key) << ';' << text << '\n';
    words += CountWords(text);
  }
  out << "Words count: " << words << '\n';
  std::string why;
  if (!engine::FileStore::Append(file, out.str(), &why)) {
    engine::Log::Error("Localization export to '" + file.string() + "' failed.");
    engine::Log::Error("Localization export: " + why + ".");
    return false;
  }
  return true;
}

SystemLanguage Localization::Language() {
  return GetState().language;
}

bool Localization::Loaded() {
  return GetState().loaded;
}

// The next lookup reads the table again and sends the game-start event again.
void Localization::ResetForTesting() {
  State& state = GetState();
  state.strings.Clear();
  state.language = SystemLanguage::English;
  state.loaded = false;
}

// An unknown key name returns before GetString, so it does not trigger the load. The key is read
// here once; a later SetKey does not change the widget.
void Localization::Start() {
  const std::optional<Keys> key = ParseKey(key_);
  if (!key)
    return;
  const std::optional<std::string> text = GetString(*key);
  if (!text)
    return;
  if (auto* widget = Owner().GetComponent<engine::Text>())
    widget->SetText(*text);
}

}  // namespace bocce
