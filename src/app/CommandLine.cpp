/*
 * Turns the argument list into an options struct or one error text. Parse walks the arguments
 * once, and each branch checks its own value and stores it; the rules between flags run after the
 * walk, so the order of flags on the line does not matter to them. The first problem found ends
 * the work, and its text is returned beside whatever options were filled in by then, so ok() has
 * to be tested before the options are used. User text is shortened by Shown before it goes into
 * most messages.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "engine/services/GameServices.h"
#include "app/ReplaySpeed.h"
#include "match/Autoplay.h"

namespace bocce {
namespace {

// Accepts plain decimal digits and nothing else. from_chars stops at the first character it cannot
// use, so "12a" yields 12 with ptr short of end, and the last test refuses it. A number too big
// for 64 bits, such as 18446744073709551616, comes back with an error code and is refused too, not
// wrapped. On false, out must not be used.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// A value as a message shows it: at most kShownBytes of it (cut at a character's start), with
// control characters as '?', so that a pasted file or a stray escape cannot flood or garble the
// terminal.
std::string Shown(const std::string& value) {
  constexpr std::size_t kShownBytes = 40;
  std::size_t cut = value.size();
  // In UTF-8 the bytes after a character's first one look like 10xxxxxx. While the first byte left
  // out is such a byte, the cut would split a character, so it moves back. With a three-byte
  // character at bytes 39 to 41, byte 40 is a continuation and byte 39 is not, so 39 bytes are
  // kept.
  if (cut > kShownBytes) {
    cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0u) == 0x80u) --cut;
  }
  std::string out;
  for (std::size_t i = 0; i < cut; ++i) {
    // The cast matters where plain char is signed: bytes of accented letters would be negative
    // there, count as below 0x20 and turn into '?'.
    const unsigned char c = static_cast<unsigned char>(value[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : value[i];
  }
  // Gives the full length, not the length cut off: 41 plain letters show as 40 letters and "...
  // (41 bytes)". The limit therefore covers the quoted part, not this suffix.
  if (cut < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace

// Only returns the text; printing is the caller's job. Nothing ties it to Parse, so defaults and
// value lists written here are copies that have to be changed together with the code.
std::string CommandLine::Usage() {
  return "Usage: bocce [flags]\n"
         "  --headless          run without a window (null renderer, null audio)\n"
         "  --realtime          pace a headless run at real speed\n"
         "  --fixed-step        in a window, advance the game 1/60 s per frame however long a frame\n"
         "                      takes (recordings and screenshots come out the same on any machine)\n"
         "  --frames N          stop after N frames\n"
         "  --data-dir DIR      keep the profile and logs in DIR\n"
         "  --cloud-dir DIR     keep the saved games and the leaderboard in DIR (default DATA/cloud)\n"
         "  --platform KIND     desktop, android or ios: which sign-in and cloud merge to run\n"
         "  --online-check-url URL  the page fetched to tell whether the device is online\n"
         "  --matchmaker URL    the match-making service of online play (default http://127.0.0.1:8080)\n"
         "  --seed N            seed the random generator (repeatable headless runs)\n"
         "  --log-level LEVEL   debug, info, warning, error or none (default info)\n"
         "  --lang NAME         play in NAME's texts instead of the device's language (English,\n"
         "                      French, German, Italian, Slovenian, Spanish; others get English)\n"
         "  --profile-show      print the stored profile (with --data-dir) as JSON and exit\n"
         "  --screenshot FILE   save the window's last frame (see --frames; default 1) as PNG and exit\n"
         "  --view NAME         show a still view instead of the game: court\n"
         "  --map-pictures DIR  draw each map's list picture, seen from its throwing end, into\n"
         "                      DIR/Textures/Maps and exit (the build does this for its assets)\n"
         "  --match MODE        start a match at once: sp (against the computer), lan-host (host on\n"
         "                      --port, announce the match and wait for a player), lan-join [ADDR]\n"
         "                      (join the host at ADDR, or the first host heard on the network)\n"
         "  --difficulty NAME   Easy, Medium (default), Hard or Flawless (with --match sp)\n"
         "  --map N             the map: 0 garden, 1 sports hall, 2 forum, 3 bar, 4 garden by night,\n"
         "                      5 practice court (default 0; with --match sp or lan-host)\n"
         "  --port N            the LAN match's port (default 55000)\n"
         "  --autoplay          the computer plays this device's side too; the run ends with the match\n"
         "                      (without --match it first goes through the menu, choosing --difficulty\n"
         "                      and --map there, and ends back on the menu)\n"
         "  --autoplay-restarts LIST  (trials) the host's autoplayer presses Restart: ball:N half a\n"
         "                      second after the match's N-th ball is up, wait:N in the wait after\n"
         "                      round N; comma-separated, in order\n"
         "  --scene-load-delay MS  (trials) a LAN guest activates each ordered scene MS late\n"
         "                      (a --screenshot is then taken of the last frame)\n"
         "  --replay FILE       play a recorded match back (the data dir's replays/ keeps the last 20);\n"
         "                      headless it prints the rounds and whether every throw came to rest\n"
         "                      where it did; in a window Space pauses, Right steps a frame, Up and\n"
         "                      Down change the speed\n"
         "  --replay-speed X    the window replay's speed: 0.25, 0.5, 1 (default), 2, 4 or 8\n"
         "  --version           print the version and exit\n"
         "  --help              print this text\n";
}

// Flags are matched whole and case-sensitively. A repeated flag simply overwrites its earlier
// value. --help and --version only set a flag and the walk goes on, so a bad argument after them
// still gives an error.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
  Result result;
  AppOptions& o = result.options;
  // These record that a flag was typed, which its value cannot tell: the usage text gives map 0 as
  // the default, so "--map 0" could look the same as no --map at all. The rules after the loop
  // need the difference.
  bool difficultyGiven = false;
  bool mapGiven = false;
  bool replaySpeedGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the argument after the flag, whatever it looks like, and moves i onto it so that the
    // loop does not read it again as a flag. On false the error is already set and the branch only
    // has to return.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        result.error = "flag " + Shown(flag) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--realtime") {
      o.realtime = true;
    } else if (flag == "--fixed-step") {
      o.fixedStep = true;
    } else if (flag == "--profile-show") {
      o.profileShow = true;
    } else if (flag == "--version") {
      o.version = true;
    } else if (flag == "--replay") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "bad value '' for --replay: expected a replay file";
        return result;
      }
      o.replay = v;
    } else if (flag == "--replay-speed") {
      if (!value(v)) return result;
      // ReplaySpeed::Parse decides which speeds exist; the list in the message below is a copy of
      // them.
      const auto speed = ReplaySpeed::Parse(v);
      if (!speed) {
        result.error = "bad value '" + Shown(v) + "' for --replay-speed: expected 0.25, 0.5, 1, 2, 4 or 8";
        return result;
      }
      o.replaySpeed = *speed;
      replaySpeedGiven = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--frames") {
      if (!value(v)) return result;
      std::uint64_t n = 0;
      if (!ParseUnsigned(v, n)) {
        result.error = "bad value '" + Shown(v) + "' for --frames: expected a whole number of frames";
        return result;
      }
      o.frames = n;
    } else if (flag == "--seed") {
      if (!value(v)) return result;
      std::uint64_t n = 0;
      if (!ParseUnsigned(v, n)) {
        result.error = "bad value '" + Shown(v) + "' for --seed: expected a whole number";
        return result;
      }
      o.seed = n;
    } else if (flag == "--data-dir") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "bad value '' for --data-dir: expected a folder";
        return result;
      }
      o.dataDir = v;
    } else if (flag == "--cloud-dir") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "bad value '' for --cloud-dir: expected a folder";
        return result;
      }
      o.cloudDir = v;
    } else if (flag == "--platform") {
      if (!value(v)) return result;
      // The parse serves as a check only: the option keeps the text, not the parsed platform.
      if (!engine::GameServices::ParsePlatform(v)) {
        result.error = "bad value '" + v + "' for --platform: expected desktop, android or ios";
        return result;
      }
      o.platform = v;
    } else if (flag == "--online-check-url") {
      if (!value(v)) return result;
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        result.error = "bad value '" + v + "' for --online-check-url: expected an http:// or https:// address";
        return result;
      }
      o.onlineCheckUrl = v;
    } else if (flag == "--matchmaker") {
      if (!value(v)) return result;
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        result.error = "bad value '" + v + "' for --matchmaker: expected an http:// or https:// address";
        return result;
      }
      o.matchmakerUrl = v;
    } else if (flag == "--log-level") {
      if (!value(v)) return result;
      auto level = engine::Log::ParseLevel(v);
      if (!level) {
        result.error = "bad value '" + Shown(v) + "' for --log-level: expected debug, info, warning, error or none";
        return result;
      }
      o.logLevel = *level;
    } else if (flag == "--lang") {
      if (!value(v)) return result;
      auto language = engine::ParseSystemLanguage(v);
      if (!language) {
        result.error = "bad value '" + Shown(v) + "' for --lang: expected a language name such as English, French, "
                       "German, Italian, Slovenian or Spanish";
        return result;
      }
      o.language = *language;
    } else if (flag == "--screenshot") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "bad value '' for --screenshot: expected a PNG file name";
        return result;
      }
      o.screenshot = v;
    } else if (flag == "--view") {
      if (!value(v)) return result;
      if (v != "court") {
        result.error = "bad value '" + Shown(v) + "' for --view: expected court";
        return result;
      }
      o.view = v;
    } else if (flag == "--map-pictures") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "bad value '' for --map-pictures: expected a folder";
        return result;
      }
      o.mapPictures = v;
    } else if (flag == "--autoplay") {
      o.autoplay = true;
    } else if (flag == "--match") {
      if (!value(v)) return result;
      if (v == "sp") {
        o.match = MatchMode::SinglePlayer;
      } else if (v == "lan-host") {
        o.match = MatchMode::LanHost;
      } else if (v == "lan-join") {
        // The address is optional, so value() cannot fetch it: that would report an error when
        // nothing follows. An argument starting with "--" is left for the next round of the loop,
        // so in "--match lan-join --port 55001" the port flag still works and joinAddress is not
        // touched.
        o.match = MatchMode::LanJoin;
        // Without an address: the first host heard on the network.
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.joinAddress = args[++i];
      } else if (v == "online") {
        o.match = MatchMode::Online;
      } else {
        result.error = "bad value '" + Shown(v) + "' for --match: expected sp, lan-host, lan-join [ADDR] or online";
        return result;
      }
    } else if (flag == "--autoplay-restarts") {
      if (!value(v)) return result;
      // Checks the list now, so that a typing mistake stops the start and not a running match; the
      // text itself is what is stored.
      if (!Autoplay::ParseRestarts(v)) {
        result.error = "bad value '" + Shown(v) + "' for --autoplay-restarts: expected ball:N or wait:N, separated by commas";
        return result;
      }
      o.autoplayRestarts = v;
    } else if (flag == "--scene-load-delay") {
      if (!value(v)) return result;
      std::uint64_t ms = 0;
      if (!ParseUnsigned(v, ms) || ms > 60000) {
        result.error = "bad value '" + Shown(v) + "' for --scene-load-delay: expected milliseconds from 0 to 60000";
        return result;
      }
      // Stored in seconds: 250 on the command line becomes 0.25.
      o.sceneLoadDelay = static_cast<double>(ms) / 1000.0;
    } else if (flag == "--difficulty") {
      if (!value(v)) return result;
      // Exact spelling, capitals included: "easy" is refused.
      if (v != "Easy" && v != "Medium" && v != "Hard" && v != "Flawless") {
        result.error = "bad value '" + Shown(v) + "' for --difficulty: expected Easy, Medium, Hard or Flawless";
        return result;
      }
      o.difficulty = v;
      difficultyGiven = true;
    } else if (flag == "--map") {
      if (!value(v)) return result;
      std::uint64_t n = 0;
      // The range is tested on the 64-bit number, before the cast. Narrowed first, 4294967296
      // would typically turn into map 0 and pass.
      if (!ParseUnsigned(v, n) || n > 5) {
        result.error = "bad value '" + Shown(v) + "' for --map: expected a map number from 0 to 5";
        return result;
      }
      o.map = static_cast<int>(n);
      mapGiven = true;
    } else if (flag == "--port") {
      if (!value(v)) return result;
      std::uint64_t n = 0;
      // Same order as for --map: 65536 cast to 16 bits would be 0. Port 0 itself is refused as
      // well.
      if (!ParseUnsigned(v, n) || n == 0 || n > 65535) {
        result.error = "bad value '" + Shown(v) + "' for --port: expected a port from 1 to 65535";
        return result;
      }
      o.port = static_cast<std::uint16_t>(n);
    } else {
      // Stray words without dashes end up here, and so does the "--frames=5" form, since a value
      // has to be an argument of its own.
      result.error = "unknown flag " + Shown(flag);
      return result;
    }
  }
  // The Given flags make even a typed default a conflict: "--replay FILE --map 0" is refused.
  if (o.replay && (o.match || o.autoplay || o.view || difficultyGiven || mapGiven)) {
    result.error = "--replay plays the recorded match with its own map, difficulty and sets: it cannot be "
                   "combined with --match, --autoplay, --view, --difficulty or --map";
    return result;
  }
  // Alone, --autoplay goes through the menu: it picks the difficulty and the map there.
  const bool menuAutoplay = o.autoplay && !o.match;
  // Covers --autoplay without --match only; with --match, the check of --match against --view
  // further down reports the clash.
  if (menuAutoplay && o.view) {
    result.error = "--autoplay plays a match; it cannot be combined with --view";
    return result;
  }
  // Must follow the menu's choices. "--match sp --autoplay --difficulty Flawless" passes, because
  // there the menu is not used.
  if (menuAutoplay && difficultyGiven && o.difficulty == "Flawless") {
    result.error = "bad value 'Flawless' for --difficulty: the menu offers Easy, Medium and Hard (Flawless needs --match sp)";
    return result;
  }
  if (menuAutoplay && mapGiven && o.map == 5) {
    result.error = "bad value '5' for --map: the practice court is the tutorial's; the menu offers maps 0 to 4";
    return result;
  }
  // An unset match compares unequal to every mode, so "--difficulty Hard" alone is caught here,
  // while "--autoplay --difficulty Hard" gets through by menuAutoplay.
  if (difficultyGiven && o.match != MatchMode::SinglePlayer && !menuAutoplay) {
    result.error = "--difficulty needs --match sp: only a match against the computer has a difficulty";
    return result;
  }
  // Wider than the difficulty rule by one mode: a LAN host also picks a map, a joining guest does
  // not.
  if (mapGiven && o.match != MatchMode::SinglePlayer && o.match != MatchMode::LanHost && !menuAutoplay) {
    result.error = "--map needs --match sp or --match lan-host: the host chooses the map";
    return result;
  }
  // Autoplay through the menu is allowed too, as match is then unset and so not LanJoin.
  if (!o.autoplayRestarts.empty() && (!o.autoplay || o.match == MatchMode::LanJoin)) {
    result.error = "--autoplay-restarts needs --autoplay and a match this device hosts: the host restarts";
    return result;
  }
  // A delay of 0 changes nothing, so "--scene-load-delay 0" passes with any mode.
  if (o.sceneLoadDelay > 0.0 && o.match != MatchMode::LanJoin) {
    result.error = "--scene-load-delay needs --match lan-join: the guest loads the scenes the host orders";
    return result;
  }
  if (o.match && o.view) {
    result.error = "--view shows a still view; it cannot be combined with --match";
    return result;
  }
  if (o.screenshot && o.headless) {
    result.error = "--screenshot needs the window: it cannot be used with --headless";
    return result;
  }
  // A frame count that was not given does not equal 0, so only a typed "--frames 0" is caught. It
  // has to be refused here, because the default of one frame below fills in a missing count, not a
  // zero.
  if (o.screenshot && o.frames == 0u) {
    result.error = "bad value '0' for --frames: a screenshot needs at least one frame";
    return result;
  }
  if (replaySpeedGiven && !o.replay) {
    result.error = "--replay-speed needs --replay";
    return result;
  }
  // A replay without a frame count is shot on its last frame, as an autoplayed match is.
  if (o.screenshot && !o.frames && !o.autoplay && !o.replay) o.frames = 1;
  return result;
}

}  // namespace bocce

