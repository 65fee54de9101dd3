/*
 * Pins down what CommandLine::Parse makes of an argument list: the options it fills, the defaults
 * that depend on other flags, and the error it gives when it refuses. The lists hold the arguments
 * alone, without a program name. Most accepted lists are checked with ok() first, streaming the
 * error, so a failure shows why the parser refused. Refusals are covered by tables, one looking
 * for a mention in the error and a later one comparing whole texts, so a new wording has to be
 * entered there as well.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace bocce {
namespace {

// Flags without a value stand directly before flags with one, so a parser that took a value for
// --realtime would swallow --lang and fail here.
TEST(CommandLineTest, ParsesEveryFlagWithItsValue) {
  auto r = CommandLine::Parse({"--headless", "--frames", "300", "--data-dir", "/tmp/x", "--seed", "42",
                               "--log-level", "warning", "--realtime", "--lang", "Slovenian"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.realtime);
  EXPECT_EQ(r.options.frames, 300u);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.logLevel, engine::LogLevel::Warning);
  EXPECT_EQ(r.options.language, engine::SystemLanguage::Slovenian);
}

// The folder and the address are expected back exactly as given, the address with its closing
// slash.
TEST(CommandLineTest, PlatformFlagsNameTheCloudFolderThePlatformAndTheOnlineCheck) {
  auto r = CommandLine::Parse(
      {"--cloud-dir", "/tmp/cloud", "--platform", "ios", "--online-check-url", "http://127.0.0.1:8000/"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.cloudDir, "/tmp/cloud");
  EXPECT_EQ(r.options.platform, "ios");
  EXPECT_EQ(r.options.onlineCheckUrl, "http://127.0.0.1:8000/");
}

// The mode and the server's address come from separate flags and are stored in separate options.
TEST(CommandLineTest, OnlineMatchesNameTheirMatchMaker) {
  auto r = CommandLine::Parse({"--headless", "--match", "online", "--matchmaker", "http://127.0.0.1:8080"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.match, MatchMode::Online);
  EXPECT_EQ(r.options.matchmakerUrl, "http://127.0.0.1:8080");
}

TEST(CommandLineTest, LanguageIsTheDevicesUnlessNamedInAnyCase) {
  // The option stays empty when no language is named, so the caller can tell that apart from a
  // chosen one.
  EXPECT_FALSE(CommandLine::Parse({"--headless"}).options.language);
  EXPECT_EQ(CommandLine::Parse({"--lang", "german"}).options.language, engine::SystemLanguage::German);
  // A language without a table of its own is still a language: the game then shows English.
  EXPECT_EQ(CommandLine::Parse({"--lang", "PORTUGUESE"}).options.language,
            engine::SystemLanguage::Portuguese);
}

TEST(CommandLineTest, ScreenshotAndViewNeedTheWindowAndTakeOneFrameByDefault) {
  auto r = CommandLine::Parse({"--view", "court", "--screenshot", "out.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.view, "court");
  EXPECT_EQ(r.options.screenshot, "out.png");
  // No --frames was given, so this 1 is the default that comes with these flags.
  EXPECT_EQ(r.options.frames, 1u);
  // The order of the flags does not matter, and an explicit count wins.
  auto later = CommandLine::Parse({"--screenshot", "out.png", "--frames", "30"});
  ASSERT_TRUE(later.ok()) << later.error;
  EXPECT_EQ(later.options.frames, 30u);
  // A frame count alone does not ask for a picture.
  EXPECT_FALSE(CommandLine::Parse({"--frames", "5"}).options.screenshot);
}

// Goes through the modes in turn, since the same flag can be allowed, defaulted or left unset
// depending on what stands beside it.
TEST(CommandLineTest, MatchFlagsChooseTheModeTheSideAndTheMap) {
  auto sp =
      CommandLine::Parse({"--headless", "--autoplay", "--match", "sp", "--difficulty", "Hard", "--map", "3"});
  ASSERT_TRUE(sp.ok()) << sp.error;
  EXPECT_EQ(sp.options.match, MatchMode::SinglePlayer);
  EXPECT_TRUE(sp.options.autoplay);
  EXPECT_EQ(sp.options.difficulty, "Hard");
  EXPECT_EQ(sp.options.map, 3);
  // The address is a bare word after lan-join, not a flag of its own, and parsing has to go on
  // with --port behind it.
  auto join = CommandLine::Parse({"--match", "lan-join", "127.0.0.1", "--port", "56001"});
  ASSERT_TRUE(join.ok()) << join.error;
  EXPECT_EQ(join.options.match, MatchMode::LanJoin);
  EXPECT_EQ(join.options.joinAddress, "127.0.0.1");
  EXPECT_EQ(join.options.port, 56001);
  // Without an address the guest joins the first host it hears.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--match", "lan-join"},
        std::vector<std::string>{"--match", "lan-join", "--autoplay"}}) {
    // The address is optional, so the parser must cope with the end of the list and must not take
    // the following --autoplay for an address.
    auto heard = CommandLine::Parse(args);
    ASSERT_TRUE(heard.ok()) << heard.error;
    EXPECT_EQ(heard.options.match, MatchMode::LanJoin);
    EXPECT_EQ(heard.options.joinAddress, "");
  }
  auto host = CommandLine::Parse({"--match", "lan-host"});
  ASSERT_TRUE(host.ok()) << host.error;
  // Only the mode was given, so the port, the difficulty and the map checked here are the
  // defaults.
  EXPECT_EQ(host.options.port, 55000);
  EXPECT_EQ(host.options.difficulty, "Medium");
  EXPECT_EQ(host.options.map, 0);
  // Alone, autoplay goes through the menu with the difficulty and map it was given.
  auto menu = CommandLine::Parse({"--headless", "--autoplay", "--difficulty", "Easy", "--map", "2"});
  ASSERT_TRUE(menu.ok()) << menu.error;
  // No match is chosen, yet the difficulty and the map are kept. It is --autoplay that permits
  // this: --difficulty on its own is refused in the table of bad flags.
  EXPECT_FALSE(menu.options.match);
  EXPECT_EQ(menu.options.difficulty, "Easy");
  EXPECT_EQ(menu.options.map, 2);
  // An autoplayed match runs to its end, so a screenshot waits for the last frame.
  auto shot = CommandLine::Parse({"--autoplay", "--match", "sp", "--screenshot", "end.png"});
  ASSERT_TRUE(shot.ok()) << shot.error;
  // The count stays unset here, unlike the plain screenshot, which gets 1 frame.
  EXPECT_FALSE(shot.options.frames);
}

// Each row pairs a list that must be refused with a piece of text its error must contain, in
// nearly every case the flag to blame. Where flags clash, the row fixes one that has to be named:
// a screenshot in a headless run must mention --headless.
TEST(CommandLineTest, RefusesBadFlagsAndValuesNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // The --frames rows cover a missing value, a word, a negative number, digits followed by a
  // letter, and a number too large for 64 bits. Difficulty and view names are case-sensitive,
  // unlike languages: "hard" and "Court" are refused. Autoplay without --match is stricter than a
  // match: it refuses Flawless and map 5, although the error texts list both as legal values.
  const Case cases[] = {
      {{"--no-such-flag"}, "--no-such-flag"},
      {{"--frames"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--frames", "99999999999999999999999"}, "--frames"},
      {{"--seed", ""}, "--seed"},
      {{"--log-level", "loud"}, "--log-level"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--lang"}, "--lang"},
      {{"--lang", "Klingon"}, "--lang"},
      {{"--lang", "sl_SI"}, "--lang"},
      {{"--lang", ""}, "--lang"},
      {{"--headless", "extra"}, "extra"},
      {{"--screenshot"}, "--screenshot"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--headless", "--screenshot", "a.png"}, "--headless"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--frames"},
      {{"--view"}, "--view"},
      {{"--map-pictures"}, "--map-pictures"},
      {{"--map-pictures", ""}, "--map-pictures"},
      {{"--view", "Court"}, "--view"},
      {{"--view", "store"}, "--view"},
      {{"--match"}, "--match"},
      {{"--match", "ranked"}, "--match"},
      {{"--matchmaker", "ftp://127.0.0.1/"}, "--matchmaker"},
      {{"--match", "sp", "--difficulty", "hard"}, "--difficulty"},
      {{"--match", "lan-host", "--difficulty", "Hard"}, "--difficulty"},
      {{"--difficulty", "Hard"}, "--difficulty"},
      {{"--match", "sp", "--map", "6"}, "--map"},
      {{"--match", "sp", "--map", "-1"}, "--map"},
      {{"--match", "lan-join", "10.0.0.2", "--map", "1"}, "--map"},
      {{"--match", "sp", "--port", "0"}, "--port"},
      {{"--match", "sp", "--port", "70000"}, "--port"},
      {{"--autoplay", "--view", "court"}, "--autoplay"},
      {{"--autoplay", "--difficulty", "Flawless"}, "Flawless"},
      {{"--autoplay", "--map", "5"}, "--map"},
      {{"--match", "sp", "--view", "court"}, "--view"},
      {{"--cloud-dir", ""}, "--cloud-dir"},
      {{"--platform", "windows"}, "--platform"},
      {{"--online-check-url", "file:///etc/passwd"}, "--online-check-url"},
  };
  for (const auto& c : cases) {
    auto r = CommandLine::Parse(c.args);
    EXPECT_FALSE(r.ok()) << c.args.front();
    // A search anywhere in the text, so the wording around the mention stays free. The whole error
    // is printed when it is missing.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// A value pasted by mistake (a whole file, a terminal escape) is shown cut short and with its
// control characters masked; the message still names the flag and the value's start.
TEST(CommandLineTest, AHugeOrGarbledValueIsShownShortAndPlain) {
  const std::string huge(100 * 1024, 'x');
  // The start is the exact beginning of the expected error. In the last row the two-byte letter
  // takes bytes 40 and 41 of the value, so dropping it whole leaves the 39 letters before it,
  // followed by the dots.
  const struct {
    std::vector<std::string> args;
    std::string start;
  } cases[] = {
      {{"--lang", huge}, "bad value 'xxxxxxxx"},
      {{"--frames", huge}, "bad value 'xxxxxxxx"},
      {{huge}, "unknown flag xxxxxxxx"},
      {{"--lang", "\x1b]0;pwned\x07Klingon"}, "bad value '?]0;pwned?Klingon' for --lang"},
      // Cut at a character's start: no half of a two-byte letter.
      {{"--lang", std::string(39, 'a') + "\xC5\xA1" + std::string(100, 'b')},
       "bad value '" + std::string(39, 'a') + "..."},
  };
  for (const auto& c : cases) {
    const auto r = CommandLine::Parse(c.args);
    EXPECT_FALSE(r.ok());
    // Far below the size of the huge value, so this fails if the value is copied in whole. The
    // printed part is cut too, to keep a failure readable.
    EXPECT_LT(r.error.size(), 300u) << r.error.substr(0, 300);
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(r.error.rfind(c.start, 0), 0u) << r.error.substr(0, 300);
    EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
  }
  // The full size, 100 x 1024 = 102400 bytes, and the flag come after the shortened value, so they
  // must survive the cut.
  EXPECT_NE(CommandLine::Parse({"--lang", huge}).error.find("(102400 bytes)' for --lang"), std::string::npos);
}

}  // namespace
}  // namespace bocce

namespace bocce {
namespace {

// The exact texts a person sees for a bad value or a missing one.
TEST(CommandLineTest, BadValuesGetTheirOwnTexts) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Numeric rows sit just outside their range: map 6, port 0, delay 60001, speeds 0 and 257. The
  // rows with those two speeds include --autoplay, so the number is the only fault. The rows with
  // speed 4 have a good number, and there the fault is the missing --autoplay or the added
  // --headless.
  const std::vector<Case> cases = {
      {{"--frames"}, "flag --frames needs a value"},
      {{"--frames", "-1"}, "bad value '-1' for --frames: expected a whole number of frames"},
      {{"--seed", "x"}, "bad value 'x' for --seed: expected a whole number"},
      {{"--data-dir", ""}, "bad value '' for --data-dir: expected a folder"},
      {{"--cloud-dir", ""}, "bad value '' for --cloud-dir: expected a folder"},
      {{"--screenshot", ""}, "bad value '' for --screenshot: expected a PNG file name"},
      {{"--replay", ""}, "bad value '' for --replay: expected a replay file"},
      {{"--platform", "tv"}, "bad value 'tv' for --platform: expected desktop, android or ios"},
      {{"--matchmaker", "ftp://x"},
       "bad value 'ftp://x' for --matchmaker: expected an http:// or https:// address"},
      {{"--online-check-url", "x"},
       "bad value 'x' for --online-check-url: expected an http:// or https:// address"},
      {{"--view", "sky"}, "bad value 'sky' for --view: expected court"},
      {{"--match", "mp"}, "bad value 'mp' for --match: expected sp, lan-host, lan-join [ADDR] or online"},
      {{"--difficulty", "hard"},
       "bad value 'hard' for --difficulty: expected Easy, Medium, Hard or Flawless"},
      {{"--map", "6"}, "bad value '6' for --map: expected a map number from 0 to 5"},
      {{"--port", "0"}, "bad value '0' for --port: expected a port from 1 to 65535"},
      {{"--scene-load-delay", "60001"},
       "bad value '60001' for --scene-load-delay: expected milliseconds from 0 to 60000"},
      {{"--replay-speed", "3"}, "bad value '3' for --replay-speed: expected 0.25, 0.5, 1, 2, 4 or 8"},
      {{"--autoplay", "--autoplay-speed", "0"},
       "bad value '0' for --autoplay-speed: expected a whole number from 1 to 256"},
      {{"--autoplay", "--autoplay-speed", "257"},
       "bad value '257' for --autoplay-speed: expected a whole number from 1 to 256"},
      {{"--autoplay-speed", "4"},
       "--autoplay-speed needs --autoplay in a window (headless runs are as fast as they go)"},
      {{"--autoplay", "--headless", "--autoplay-speed", "4"},
       "--autoplay-speed needs --autoplay in a window (headless runs are as fast as they go)"},
      {{"--log-level", "loud"},
       "bad value 'loud' for --log-level: expected debug, info, warning, error or none"},
      {{"--headless", "-x"}, "unknown flag -x"},
  };
  // Compares the whole text, so a changed word or comma in a message fails its row. An accepted
  // list fails too if it leaves the error empty.
  for (const Case& c : cases)
    EXPECT_EQ(CommandLine::Parse(c.args).error, c.error) << c.args.front();
}

TEST(CommandLineTest, AutoplaySpeedKeepsItsNumber) {
  const auto parsed = CommandLine::Parse({"--autoplay", "--autoplay-speed", "16"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.autoplaySpeed, 16);
  // Without the flag the speed is 1.
  EXPECT_EQ(CommandLine::Parse({"--autoplay"}).options.autoplaySpeed, 1);
}

// Both spellings set the same option.
TEST(CommandLineTest, HelpAnswersToItsShortNameToo) {
  EXPECT_TRUE(CommandLine::Parse({"-h"}).options.help);
  EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
}

}  // namespace
}  // namespace bocce
