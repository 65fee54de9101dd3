/*
 * Keeps the README's flag table, the help text and the command-line parser in step. A small reader
 * pulls the flags out of the Markdown table and is first tried on a literal text. The real README
 * is then compared with CommandLine::FlagNames() in both directions, and each of those names is
 * looked up in the help and given to the parser.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace bocce {
namespace {

// The flag of each row of README.md's "| Flag | Meaning |" table: the first cell's first word,
// without its backticks ("| `--match MODE` | ..." gives "--match").
std::vector<std::string> ReadmeFlags(std::istream& readme) {
  std::vector<std::string> flags;
  std::string line;
  // Without the heading this runs to the end of the stream, the reads below fail too, and the
  // result is empty.
  while (std::getline(readme, line) && line != "| Flag | Meaning |") {
  }
  std::getline(readme, line);  // the |---|---| line
  while (std::getline(readme, line) && line.rfind("| `", 0) == 0) {
    const std::size_t start = 3;
    // In "| `--match MODE` |" the name starts at 3 and the space is at 10, so substr(3, 7) gives
    // "--match". A flag without a value ends at its backtick.
    const std::size_t end = line.find_first_of(" `", start);
    flags.push_back(line.substr(start, end - start));
  }
  return flags;
}

std::vector<std::string> ReadmeFlags(const std::string& text) {
  std::istringstream in(text);
  return ReadmeFlags(in);
}

// A multiset keeps duplicates, so a flag listed twice counts as 2 and fails.
std::multiset<std::string> AsSet(const std::vector<std::string>& names) {
  return {names.begin(), names.end()};
}

TEST(ReadmeFlagsTest, ReadsTheFlagOfEveryRowOfTheFlagTableOnly) {
  const std::string text =
      "| Target | What it does |\n|---|---|\n| `make build` | build |\n\n"
      "| Flag | Meaning |\n|---|---|\n| `--headless` | no window |\n| `--match MODE` | start |\n"
      "| `--view court` | a view |\n\nAfter the table.\n| `--later` | not a flag row |\n";
  EXPECT_EQ(ReadmeFlags(text), (std::vector<std::string>{"--headless", "--match", "--view"}));
  EXPECT_TRUE(ReadmeFlags("no table here\n").empty());
}

TEST(ReadmeFlagsTest, TheReadmeListsExactlyTheFlagsOfTheCommandLine) {
  std::ifstream readme(BOCCE_README_FILE);
  ASSERT_TRUE(readme) << "cannot open " << BOCCE_README_FILE;
  const std::multiset<std::string> documented = AsSet(ReadmeFlags(readme));
  const std::multiset<std::string> parsed = AsSet(CommandLine::FlagNames());
  for (const std::string& flag : parsed)
    EXPECT_EQ(documented.count(flag), 1u) << flag << " is a flag; README.md's table should list it once";
  for (const std::string& flag : documented)
    EXPECT_EQ(parsed.count(flag), 1u)
        << "README.md lists " << flag << ", which the command line does not read";
}

TEST(ReadmeFlagsTest, EveryFlagOfTheHelpIsOneTheCommandLineReads) {
  const std::string usage = CommandLine::Usage();
  for (const std::string& flag : CommandLine::FlagNames()) {
    // The surrounding spaces demand the whole name: "--replay" is not found inside
    // "--replay-speed".
    EXPECT_NE(usage.find("\n  " + flag + " "), std::string::npos) << flag << " is missing from --help";
    // Other errors are accepted, such as a missing value.
    EXPECT_TRUE(CommandLine::Parse({flag}).error.find("unknown flag") == std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace bocce
