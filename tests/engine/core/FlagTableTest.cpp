/*
 * Parses word lists with a small flag table and compares the filled options, the error texts and
 * the help output. Handlers write into the Options passed to Parse and return an error text, empty
 * for success. The table is shared by the tests, while each parse gets fresh Options, so no result
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlagTable.h"

namespace engine {
namespace {

struct Options {
  bool quiet = false;
  std::string name;
  std::string operand;
  std::vector<std::string> order;  // the flags in the order they were read
};

using Flags = FlagTable<Options>;

// Built on first use and constant from then on; the handlers capture nothing.
const Flags& Table() {
  static const Flags table({
      {"--quiet", "", "say nothing",
       [](Options& o, const Flags::Argument& arg) {
         o.quiet = true;
         // Records the flag as it was typed, so the alias shows up as -q and not as --quiet.
         o.order.push_back(arg.Flag());
         return std::string();
       },
       "-q"},
      {"--name", "NAME", "the name\nover two lines",
       [](Options& o, const Flags::Argument& arg) {
         // A non-empty return stops the parse and becomes its result, which lets a handler reject
         // a value.
         if (arg.Value() == "bad")
           return "bad " + arg.Flag() + " " + arg.Value();
         o.name = arg.Value();
         o.order.push_back(arg.Flag());
         return std::string();
       }},
      {"--a-very-long-flag-name", "VALUE", "pushed right",
       [](Options& o, const Flags::Argument& arg) {
         // Only the value "with" asks for an extra operand. If the next word is a flag or there is
         // none, the handler gets no value and stores "(none)".
         if (arg.Value() == "with")
           o.operand = arg.TakeOperandUnlessFlag().value_or("(none)");
         o.order.push_back(arg.Flag());
         return std::string();
       }},
      {"--bare", "", "", [](Options&, const Flags::Argument&) { return std::string(); }},
  });
  return table;
}

// The second argument tells whether the unknown flag was the last word, so a caller can word that
// case differently.
const Flags::Errors kErrors{
    [](const std::string& flag, bool last) { return (last ? "last unknown " : "unknown ") + flag; },
    [](const std::string& flag) { return "no value for " + flag; }};

TEST(FlagTableTest, ReadsFlagsInOrderWithTheirValuesAndAliases) {
  Options o;
  EXPECT_EQ(Table().Parse({"--name", "ada", "-q", "--a-very-long-flag-name", "x"}, o, kErrors), "");
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.name, "ada");
  EXPECT_EQ(o.order, (std::vector<std::string>{"--name", "-q", "--a-very-long-flag-name"}));
}

TEST(FlagTableTest, AValueIsTakenAsWrittenEvenWhenItLooksLikeAFlag) {
  Options o;
  // The word after --name is its value whatever it looks like, so --quiet is consumed here and
  // never acts as a flag.
  EXPECT_EQ(Table().Parse({"--name", "--quiet"}, o, kErrors), "");
  EXPECT_EQ(o.name, "--quiet");
  EXPECT_FALSE(o.quiet);
}

TEST(FlagTableTest, StopsAtTheFirstMistakeWithItsText) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // The fourth row holds two mistakes, a rejected value and an unknown flag; only the earlier one
  // is reported.
  const std::vector<Case> cases = {
      {{"--nope", "x"}, "unknown --nope"},
      {{"--quiet", "--nope"}, "last unknown --nope"},
      {{"--quiet", "--name"}, "no value for --name"},
      {{"--name", "bad", "--nope"}, "bad --name bad"},
      {{"-h"}, "last unknown -h"},
  };
  for (const Case& c : cases) {
    Options o;
    EXPECT_EQ(Table().Parse(c.words, o, kErrors), c.error) << c.words.front();
  }
}

TEST(FlagTableTest, AnOperandIsTakenOnlyWhenTheNextWordIsNoFlag) {
  Options taken;
  EXPECT_EQ(Table().Parse({"--a-very-long-flag-name", "with", "more", "--quiet"}, taken, kErrors), "");
  EXPECT_EQ(taken.operand, "more");
  EXPECT_TRUE(taken.quiet);

  Options beforeAFlag;
  EXPECT_EQ(Table().Parse({"--a-very-long-flag-name", "with", "--quiet"}, beforeAFlag, kErrors), "");
  EXPECT_EQ(beforeAFlag.operand, "(none)");
  // The refused word was not consumed: it is still read as a flag of its own.
  EXPECT_TRUE(beforeAFlag.quiet);

  Options atTheEnd;
  EXPECT_EQ(Table().Parse({"--a-very-long-flag-name", "with"}, atTheEnd, kErrors), "");
  EXPECT_EQ(atTheEnd.operand, "(none)");
}

TEST(FlagTableTest, HelpAlignsEachFlagsTextAndIndentsItsFurtherLines) {
  // Texts start at column 16: "  --name NAME" is 13 wide and gets 3 spaces. The long flag takes
  // 31, so its text follows after two spaces on the same line. A flag without text gets no
  // trailing padding, and aliases are not shown.
  EXPECT_EQ(Table().Help(16),
            "  --quiet       say nothing\n"
            "  --name NAME   the name\n"
            "                over two lines\n"
            "  --a-very-long-flag-name VALUE  pushed right\n"
            "  --bare\n");
}

TEST(FlagTableTest, FindsByNameOrAliasAndListsNamesOnly) {
  // Stops the test on null, since the next line dereferences the result.
  ASSERT_NE(Table().Find("-q"), nullptr);
  EXPECT_EQ(Table().Find("-q")->name, "--quiet");
  // A prefix of a name does not match; abbreviations are not accepted.
  EXPECT_EQ(Table().Find("--nam"), nullptr);
  EXPECT_EQ(Table().Names(),
            (std::vector<std::string>{"--quiet", "--name", "--a-very-long-flag-name", "--bare"}));
}

}  // namespace
}  // namespace engine
