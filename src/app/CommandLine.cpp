/*
 * Turns the words of the command line into the program's options, or into one message that says
 * what is wrong with them. One table ties each flag to its help text and to a reader, which checks
 * the value and stores it in a Reading; an empty string from a reader means the value was good.
 * Only when the whole line has been read without an error are the flags judged against each other,
 * because a flag may depend on one that comes after it. The usage text and the list of names come
 * from the same table, so a flag added there reaches parsing, help and names together.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "app/ReplaySpeed.h"
#include "engine/core/FlagTable.h"
#include "engine/services/GameServices.h"
#include "match/Autoplay.h"

namespace bocce {
namespace {

// What the flags read: the options, and which of the flags with a default were given, for the
// checks of how flags combine.
struct Reading {
  AppOptions options;
  // These record that a flag was given, even with its default value. The options alone cannot
  // tell: after "--difficulty Medium" they look just as they do without the flag, yet without a
  // match or --autoplay that line must be refused.
  bool difficultyGiven = false;
  bool mapGiven = false;
  bool replaySpeedGiven = false;
  bool autoplaySpeedGiven = false;
};

using Flags = engine::FlagTable<Reading>;
using Argument = Flags::Argument;

// Reads decimal digits and nothing else: an empty text, a sign, a blank or a number too large for
// 64 bits gives false. On failure out keeps what it held, so callers must look at the result
// before using it.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
  if (text.empty() || text.front() == '-' || text.front() == '+')
    return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both halves are needed: from_chars stops without an error at the first character that is no
  // digit, so "12x" reads as 12 with ptr at the "x". Requiring the end of the text refuses it.
  return ec == std::errc() && ptr == end;
}

// A value as a message shows it: at most kShownBytes of it (cut at a character's start), with
// control characters as '?', so that a pasted file or a stray escape cannot flood or garble the
// terminal.
std::string Shown(const std::string& value) {
  constexpr std::size_t kShownBytes = 40;
  std::size_t cut = value.size();
  if (cut > kShownBytes) {
    cut = kShownBytes;
    // value[cut] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the
    // cut falls inside a character, so it moves back. With 39 ASCII letters and then a two-byte
    // "é", byte 40 is a continuation byte; cut becomes 39 and the "é" is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0u) == 0x80u)
      --cut;
  }
  std::string out;
  for (std::size_t i = 0; i < cut; ++i) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the test for <
    // 0x20, turning each accented letter into question marks. The cast keeps them as they are.
    const unsigned char c = static_cast<unsigned char>(value[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : value[i];
  }
  // The size is that of the whole value, not of the part shown: a value of 1000 plain letters
  // shows 40 of them and then "... (1000 bytes)".
  if (cut < value.size())
    out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

// The readers' usual refusal, which names the value, the flag and what would have been accepted.
// It is never empty, so returning it always counts as a failure.
std::string BadValue(const Argument& arg, const std::string& expected) {
  return "bad value '" + Shown(arg.Value()) + "' for " + arg.Flag() + ": " + expected;
}

// The platform and the two addresses have always been echoed whole.
std::string BadValueEchoedWhole(const Argument& arg, const std::string& expected) {
  return "bad value '" + arg.Value() + "' for " + arg.Flag() + ": " + expected;
}

// Makes the reader for a flag without a value. The pointer to member is captured by value, so one
// function serves any bool of AppOptions, and the reader can outlive this call inside the static
// table.
Flags::Reader Switch(bool AppOptions::*field) {
  return [field](Reading& r, const Argument&) {
    r.options.*field = true;
    return std::string();
  };
}

// A file or folder name: anything but empty.
Flags::Reader Path(std::optional<std::string> AppOptions::*field, std::string expected) {
  return [field, expected](Reading& r, const Argument& arg) {
    if (arg.Value().empty())
      return BadValue(arg, expected);
    r.options.*field = arg.Value();
    // Written out because a lambda's return type is deduced from its return statements, and a bare
    // {} gives it nothing to deduce from. The named readers declare their type and can return {}.
    return std::string();
  };
}

Flags::Reader WebAddress(std::optional<std::string> AppOptions::*field) {
  return [field](Reading& r, const Argument& arg) {
    const std::string& v = arg.Value();
    if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
      return BadValueEchoedWhole(arg, "expected an http:// or https:// address");
    r.options.*field = v;
    return std::string();
  };
}

std::string ReadReplaySpeed(Reading& r, const Argument& arg) {
  const auto speed = ReplaySpeed::Parse(arg.Value());
  if (!speed)
    return BadValue(arg, "expected 0.25, 0.5, 1, 2, 4 or 8");
  // Value and mark are set together, and only after the value has proved good. The mark lets the
  // later check refuse "--replay-speed 1" without --replay, although 1 is also the default.
  r.options.replaySpeed = *speed;
  r.replaySpeedGiven = true;
  return {};
}

// The most a shown frame may stand for: 256 game frames are some 8 ms of a match's work in wasm,
// and a browser on a loaded software renderer (3 frames a second at 2340x1080) plays a whole
// match in under a minute at 128.
constexpr std::uint64_t kMaxAutoplaySpeed = 256;

std::string ReadAutoplaySpeed(Reading& r, const Argument& arg) {
  std::uint64_t n = 0;
  // ParseUnsigned must come first in this test, since n means something only when it succeeds. The
  // upper bound also makes the cast to int below lossless.
  if (!ParseUnsigned(arg.Value(), n) || n == 0 || n > kMaxAutoplaySpeed)
    return BadValue(arg, "expected a whole number from 1 to 256");
  r.options.autoplaySpeed = static_cast<int>(n);
  r.autoplaySpeedGiven = true;
  return {};
}

// Zero is a valid number here, and the optional field keeps "0 given" apart from "not given". A
// limit that depends on other flags, such as no zero --frames with --screenshot, belongs in
// CheckCombinations.
Flags::Reader WholeNumber(std::optional<std::uint64_t> AppOptions::*field, std::string expected) {
  return [field, expected](Reading& r, const Argument& arg) {
    std::uint64_t n = 0;
    if (!ParseUnsigned(arg.Value(), n))
      return BadValue(arg, expected);
    r.options.*field = n;
    return std::string();
  };
}

std::string ReadPlatform(Reading& r, const Argument& arg) {
  // The parse serves only as a check; the options keep the text itself, so whoever uses it has to
  // parse it again.
  if (!engine::GameServices::ParsePlatform(arg.Value()))
    return BadValueEchoedWhole(arg, "expected desktop, android or ios");
  r.options.platform = arg.Value();
  return {};
}

std::string ReadLogLevel(Reading& r, const Argument& arg) {
  const auto level = engine::Log::ParseLevel(arg.Value());
  if (!level)
    return BadValue(arg, "expected debug, info, warning, error or none");
  r.options.logLevel = *level;
  return {};
}

std::string ReadLanguage(Reading& r, const Argument& arg) {
  const auto language = engine::ParseSystemLanguage(arg.Value());
  if (!language) {
    return BadValue(
        arg, "expected a language name such as English, French, German, Italian, Slovenian or Spanish");
  }
  r.options.language = *language;
  return {};
}

std::string ReadView(Reading& r, const Argument& arg) {
  if (arg.Value() != "court")
    return BadValue(arg, "expected court");
  r.options.view = arg.Value();
  return {};
}

std::string ReadMatch(Reading& r, const Argument& arg) {
  const std::string& v = arg.Value();
  if (v == "sp") {
    r.options.match = MatchMode::SinglePlayer;
  } else if (v == "lan-host") {
    r.options.match = MatchMode::LanHost;
  } else if (v == "lan-join") {
    r.options.match = MatchMode::LanJoin;
    // Without an address: the first host heard on the network.
    if (auto address = arg.TakeOperandUnlessFlag())
      r.options.joinAddress = *address;
  } else if (v == "online") {
    r.options.match = MatchMode::Online;
  } else {
    return BadValue(arg, "expected sp, lan-host, lan-join [ADDR] or online");
  }
  return {};
}

std::string ReadAutoplayRestarts(Reading& r, const Argument& arg) {
  // As with the platform, the list is parsed only to check it and is stored as text.
  if (!Autoplay::ParseRestarts(arg.Value()))
    return BadValue(arg, "expected ball:N or wait:N, separated by commas");
  r.options.autoplayRestarts = arg.Value();
  return {};
}

std::string ReadSceneLoadDelay(Reading& r, const Argument& arg) {
  std::uint64_t ms = 0;
  if (!ParseUnsigned(arg.Value(), ms) || ms > 60000)
    return BadValue(arg, "expected milliseconds from 0 to 60000");
  // The flag takes whole milliseconds and the option holds seconds: 1500 becomes 1.5, and the
  // limit of 60000 becomes 60. A delay of 0 is accepted and leaves the option at its default.
  r.options.sceneLoadDelay = static_cast<double>(ms) / 1000.0;
  return {};
}

std::string ReadDifficulty(Reading& r, const Argument& arg) {
  const std::string& v = arg.Value();
  // The names must match exactly, capitals included: "hard" is refused.
  if (v != "Easy" && v != "Medium" && v != "Hard" && v != "Flawless")
    return BadValue(arg, "expected Easy, Medium, Hard or Flawless");
  r.options.difficulty = v;
  r.difficultyGiven = true;
  return {};
}

std::string ReadMap(Reading& r, const Argument& arg) {
  std::uint64_t n = 0;
  // The bound is the index of the last map, 5. If maps are added, this test, its message, the help
  // text and the menu's limit in CheckCombinations have to change together.
  if (!ParseUnsigned(arg.Value(), n) || n > 5)
    return BadValue(arg, "expected a map number from 0 to 5");
  r.options.map = static_cast<int>(n);
  r.mapGiven = true;
  return {};
}

std::string ReadPort(Reading& r, const Argument& arg) {
  std::uint64_t n = 0;
  // Port 0 is refused as well as anything above 65535, so the narrowing to 16 bits below cannot
  // wrap: 65536 would otherwise become 0.
  if (!ParseUnsigned(arg.Value(), n) || n == 0 || n > 65535)
    return BadValue(arg, "expected a port from 1 to 65535");
  r.options.port = static_cast<std::uint16_t>(n);
  return {};
}

// In the order --help lists them; README.md's table of flags names the same ones
// (tests/app/ReadmeFlagsTest.cpp).
const Flags& Table() {
  // Built on the first call and then shared by parsing, help and names. An entry holds the flag,
  // the name of its value (empty for the switches), the help text, the reader and, for --help, a
  // short form. Defaults and ranges in the help are plain text: they do not follow AppOptions or
  // the readers, so a change there must be repeated here.
  static const Flags table({
      {"--headless", "", "run without a window (null renderer, null audio)", Switch(&AppOptions::headless)},
      {"--realtime", "", "pace a headless run at real speed", Switch(&AppOptions::realtime)},
      {"--fixed-step", "",
       "in a window, advance the game 1/60 s per frame however long a frame\n"
       "takes (recordings and screenshots come out the same on any machine)",
       Switch(&AppOptions::fixedStep)},
      {"--frames", "N", "stop after N frames",
       WholeNumber(&AppOptions::frames, "expected a whole number of frames")},
      {"--data-dir", "DIR", "keep the profile and logs in DIR",
       Path(&AppOptions::dataDir, "expected a folder")},
      {"--cloud-dir", "DIR", "keep the saved games and the leaderboard in DIR (default DATA/cloud)",
       Path(&AppOptions::cloudDir, "expected a folder")},
      {"--platform", "KIND", "desktop, android or ios: which sign-in and cloud merge to run", ReadPlatform},
      {"--online-check-url", "URL", "the page fetched to tell whether the device is online",
       WebAddress(&AppOptions::onlineCheckUrl)},
      {"--matchmaker", "URL", "the match-making service of online play (default http://127.0.0.1:8080)",
       WebAddress(&AppOptions::matchmakerUrl)},
      {"--seed", "N", "seed the random generator (repeatable headless runs)",
       WholeNumber(&AppOptions::seed, "expected a whole number")},
      {"--log-level", "LEVEL", "debug, info, warning, error or none (default info)", ReadLogLevel},
      {"--lang", "NAME",
       "play in NAME's texts instead of the device's language (English,\n"
       "French, German, Italian, Slovenian, Spanish; others get English)",
       ReadLanguage},
      {"--profile-show", "", "print the stored profile (with --data-dir) as JSON and exit",
       Switch(&AppOptions::profileShow)},
      {"--screenshot", "FILE", "save the window's last frame (see --frames; default 1) as PNG and exit",
       Path(&AppOptions::screenshot, "expected a PNG file name")},
      {"--view", "NAME", "show a still view instead of the game: court", ReadView},
      {"--map-pictures", "DIR",
       "draw each map's list picture, seen from its throwing end, into\n"
       "DIR/Textures/Maps and exit (the build does this for its assets)",
       Path(&AppOptions::mapPictures, "expected a folder")},
      {"--match", "MODE",
       "start a match at once: sp (against the computer), lan-host (host on\n"
       "--port, announce the match and wait for a player), lan-join [ADDR]\n"
       "(join the host at ADDR, or the first host heard on the network)",
       ReadMatch},
      {"--difficulty", "NAME", "Easy, Medium (default), Hard or Flawless (with --match sp)", ReadDifficulty},
      {"--map", "N",
       "the map: 0 garden, 1 sports hall, 2 forum, 3 bar, 4 garden by night,\n"
       "5 practice court (default 0; with --match sp or lan-host)",
       ReadMap},
      {"--port", "N", "the LAN match's port (default 55000)", ReadPort},
      {"--autoplay", "",
       "the computer plays this device's side too; the run ends with the match\n"
       "(without --match it first goes through the menu, choosing --difficulty\n"
       "and --map there, and ends back on the menu)",
       Switch(&AppOptions::autoplay)},
      {"--autoplay-restarts", "LIST",
       "(trials) the host's autoplayer presses Restart: ball:N half a\n"
       "second after the match's N-th ball is up, wait:N in the wait after\n"
       "round N; comma-separated, in order",
       ReadAutoplayRestarts},
      {"--scene-load-delay", "MS",
       "(trials) a LAN guest activates each ordered scene MS late\n"
       "(a --screenshot is then taken of the last frame)",
       ReadSceneLoadDelay},
      {"--replay", "FILE",
       "play a recorded match back (the data dir's replays/ keeps the last 20);\n"
       "headless it prints the rounds and whether every throw came to rest\n"
       "where it did; in a window Space pauses, Right steps a frame, Up and\n"
       "Down change the speed",
       Path(&AppOptions::replay, "expected a replay file")},
      {"--replay-speed", "X", "the window replay's speed: 0.25, 0.5, 1 (default), 2, 4 or 8",
       ReadReplaySpeed},
      {"--autoplay-speed", "N",
       "in a window, run N game frames of 1/60 s for each frame shown while the\n"
       "autoplayer plays (1 to 256; a browser test plays a whole match this way)",
       ReadAutoplaySpeed},
      {"--version", "", "print the version and exit", Switch(&AppOptions::version)},
      {"--help", "", "print this text", Switch(&AppOptions::help), "-h"},
  });
  return table;
}

// The flags were each good; these are the combinations that are not. Empty when there is none.
std::string CheckCombinations(const Reading& r) {
  const AppOptions& o = r.options;
  // A replay brings its own map, difficulty and sets, so flags that choose them are refused
  // instead of being silently overridden. The two marks are needed because "--map 0" leaves the
  // map at its default. The first rule that fails gives the message, so the order of these tests
  // decides what the user reads.
  if (o.replay && (o.match || o.autoplay || o.view || r.difficultyGiven || r.mapGiven)) {
    return "--replay plays the recorded match with its own map, difficulty and sets: it cannot be "
           "combined with --match, --autoplay, --view, --difficulty or --map";
  }
  // Alone, --autoplay goes through the menu: it picks the difficulty and the map there.
  const bool menuAutoplay = o.autoplay && !o.match;
  if (menuAutoplay && o.view)
    return "--autoplay plays a match; it cannot be combined with --view";
  // With --match sp, menuAutoplay is false and Flawless passes. Only the way through the menu,
  // which does not offer it, is closed.
  if (menuAutoplay && r.difficultyGiven && o.difficulty == "Flawless")
    return "bad value 'Flawless' for --difficulty: the menu offers Easy, Medium and Hard (Flawless needs "
           "--match sp)";
  if (menuAutoplay && r.mapGiven && o.map == 5)
    return "bad value '5' for --map: the practice court is the tutorial's; the menu offers maps 0 to 4";
  // An empty optional differs from every mode, so a line without --match is refused here too
  // unless the menu autoplay will use the difficulty. "--match lan-host --autoplay --difficulty
  // Hard" is also refused: with a match given, menuAutoplay is false.
  if (r.difficultyGiven && o.match != MatchMode::SinglePlayer && !menuAutoplay)
    return "--difficulty needs --match sp: only a match against the computer has a difficulty";
  if (r.mapGiven && o.match != MatchMode::SinglePlayer && o.match != MatchMode::LanHost && !menuAutoplay)
    return "--map needs --match sp or --match lan-host: the host chooses the map";
  if (!o.autoplayRestarts.empty() && (!o.autoplay || o.match == MatchMode::LanJoin))
    return "--autoplay-restarts needs --autoplay and a match this device hosts: the host restarts";
  // This tests the value, not whether the flag was given, so "--scene-load-delay 0" passes in any
  // mode: it asks for no delay.
  if (o.sceneLoadDelay > 0.0 && o.match != MatchMode::LanJoin)
    return "--scene-load-delay needs --match lan-join: the guest loads the scenes the host orders";
  if (o.match && o.view)
    return "--view shows a still view; it cannot be combined with --match";
  if (o.screenshot && o.headless)
    return "--screenshot needs the window: it cannot be used with --headless";
  // An optional without a value does not equal 0, so a missing --frames passes here and Parse
  // fills in the count afterwards.
  if (o.screenshot && o.frames == 0u)
    return "bad value '0' for --frames: a screenshot needs at least one frame";
  if (r.replaySpeedGiven && !o.replay)
    return "--replay-speed needs --replay";
  // Uses the mark for the same reason as the replay speed: "--autoplay-speed 1" outside a windowed
  // autoplay is refused although it changes nothing.
  if (r.autoplaySpeedGiven && (!o.autoplay || o.headless))
    return "--autoplay-speed needs --autoplay in a window (headless runs are as fast as they go)";
  return {};
}

}  // namespace

std::string CommandLine::Usage() {
  return "Usage: bocce [flags]\n" + Table().Help(22);
}

std::vector<std::string> CommandLine::FlagNames() {
  return Table().Names();
}

// On failure the result carries the message together with whatever options had been read by then,
// so a caller must test ok() before acting on them.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
  // The wording for mistakes the table finds itself, before any reader runs. The flag's text goes
  // through Shown because an unknown flag can be anything the user typed or pasted.
  static const Flags::Errors errors{
      [](const std::string& flag, bool) { return "unknown flag " + Shown(flag); },
      [](const std::string& flag) { return "flag " + Shown(flag) + " needs a value"; }};
  Reading reading;
  Result result;
  result.error = Table().Parse(args, reading, errors);
  // Skipped after a failed read: the options may then be only half filled, and a complaint about
  // their combination would replace the real error.
  if (result.error.empty())
    result.error = CheckCombinations(reading);
  // The options are moved out, so the combination check, which reads them, has to come before this
  // line.
  result.options = std::move(reading.options);
  if (!result.ok())
    return result;
  // A replay without a frame count is shot on its last frame, as an autoplayed match is.
  AppOptions& o = result.options;
  // A plain "--screenshot a.png" would otherwise have no frame limit to end it, so it gets one
  // frame. A count given by the user is kept, and with --autoplay or --replay it stays unset,
  // since one frame would cut the match short.
  if (o.screenshot && !o.frames && !o.autoplay && !o.replay)
    o.frames = 1;
  return result;
}

}  // namespace bocce
