// The one UTF-8 decoder: what each of its three ways with bad input (refuse, one U+FFFD a byte,
// one U+FFFD a maximal ill-formed subpart) makes of well-formed and malformed bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

constexpr char32_t R = Utf8::kReplacement;
// U+FFFD as its three UTF-8 bytes, for the byte results, where R is the same character for the
// decoded ones. It is a std::string so that kR + kR joins.
const std::string kR = "\xEF\xBF\xBD";

struct Case {
  const char* name;
  std::string bytes;
  std::optional<std::u32string> strict;  // nothing when the strict decode refuses the text
  std::size_t errorOffset;               // the first bad byte, when refused
  std::u32string perByte;                // Decode
  std::string repaired;                  // Repair
};

// gtest finds this by argument-dependent lookup and prints the case name in failures instead of a
// dump of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Decoder : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Decoder, RefusesReplacesOrRepairsAsEachHelperPromises) {
  const Case& c = GetParam();
  // An arbitrary mark: if it is still there afterwards, IsValid left the offset alone, as it must
  // for well-formed text.
  std::size_t offset = 12345;
  EXPECT_EQ(Utf8::IsValid(c.bytes, &offset), c.strict.has_value());
  // Starting with text in the output shows two rules at once: DecodeStrict appends to what is
  // there, and on refusal it leaves the string untouched, with no half-decoded prefix.
  std::u32string strict = U"kept";
  EXPECT_EQ(Utf8::DecodeStrict(c.bytes, strict), c.strict.has_value());
  if (c.strict) {
    EXPECT_EQ(offset, 12345u);
    EXPECT_EQ(strict, U"kept" + *c.strict);
    // Well-formed text encodes back to the same bytes.
    EXPECT_EQ(Utf8::Encode(*c.strict), c.bytes);
  } else {
    EXPECT_EQ(offset, c.errorOffset);
    EXPECT_EQ(strict, U"kept");
  }
  EXPECT_EQ(Utf8::Decode(c.bytes), c.perByte);
  // Length agrees with Decode, one for each bad byte, and not with Repair: for E2 82 it is 2,
  // though Repair writes a single replacement.
  EXPECT_EQ(Utf8::Length(c.bytes), c.perByte.size());
  EXPECT_EQ(Utf8::Repair(c.bytes), c.repaired);
}

// The malformed rows show where Decode and Repair part. E2 82 is a good start cut short, so Repair
// makes it one replacement and Decode two. In E0 80 AF the 80 may not follow E0, so no two bytes
// belong together and both give three. Literals are split after some escapes because a hex escape
// would swallow a following letter such as A or B, and the rows with a NUL pass a length because
// the text would otherwise end there.
INSTANTIATE_TEST_SUITE_P(
    Utf8Cases, Utf8Decoder,
    ::testing::Values(
        Case{"empty", "", U"", 0, U"", ""}, Case{"ascii", "A~\x7F", U"A~\x7F", 0, U"A~\x7F", "A~\x7F"},
        Case{"nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3), 0, std::u32string(U"a\0b", 3),
             std::string("a\0b", 3)},
        Case{"two bytes", "\xC3\xA9", U"\u00E9", 0, U"\u00E9", "\xC3\xA9"},
        Case{"two bytes lowest", "\xC2\x80", U"\u0080", 0, U"\u0080", "\xC2\x80"},
        Case{"three bytes", "\xE2\x82\xAC", U"\u20AC", 0, U"\u20AC", "\xE2\x82\xAC"},
        Case{"three bytes lowest", "\xE0\xA0\x80", U"\u0800", 0, U"\u0800", "\xE0\xA0\x80"},
        Case{"three bytes highest", "\xEF\xBF\xBF", U"\uFFFF", 0, U"\uFFFF", "\xEF\xBF\xBF"},
        Case{"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", 0, U"\U0001F600", "\xF0\x9F\x98\x80"},
        Case{"four bytes highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", 0, U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        Case{"overlong two", "\xC0\xAF", std::nullopt, 0, {R, R}, kR + kR},
        Case{"overlong two C1", "x\xC1\xBF", std::nullopt, 1, {U'x', R, R}, "x" + kR + kR},
        Case{"overlong three", "\xE0\x80\xAF", std::nullopt, 0, {R, R, R}, kR + kR + kR},
        Case{"overlong four", "\xF0\x8F\xBF\xBF", std::nullopt, 0, {R, R, R, R}, kR + kR + kR + kR},
        Case{"high surrogate", "\xED\xA0\x80", std::nullopt, 0, {R, R, R}, kR + kR + kR},
        Case{"low surrogate", "ab\xED\xBF\xBF", std::nullopt, 2, {U'a', U'b', R, R, R}, "ab" + kR + kR + kR},
        Case{"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0, {R, R, R, R}, kR + kR + kR + kR},
        Case{"lead F5", "\xF5\x80\x80\x80", std::nullopt, 0, {R, R, R, R}, kR + kR + kR + kR},
        Case{"byte FF", "\xFF", std::nullopt, 0, {R}, kR},
        Case{"truncated three", "\xE2\x82", std::nullopt, 0, {R, R}, kR},
        Case{"truncated four then letter",
             "A\xF0\x9F\x98"
             "B",
             std::nullopt,
             1,
             {U'A', R, R, R, U'B'},
             "A" + kR + "B"},
        Case{"lead then letter",
             "\xC3"
             "A",
             std::nullopt,
             0,
             {R, U'A'},
             kR + "A"},
        Case{"stray continuation",
             "a\x80"
             "b",
             std::nullopt,
             1,
             {U'a', R, U'b'},
             "a" + kR + "b"},
        Case{"two stray continuations", "\x80\xBF", std::nullopt, 0, {R, R}, kR + kR},
        Case{"bad after good",
             "\xC3\xA9\xE2\x28\xA1",
             std::nullopt,
             2,
             {U'\u00E9', R, U'(', R},
             "\xC3\xA9" + kR + "(" + kR}));

TEST(Utf8, DecodeOneGivesTheLengthOfACharacterOrOfTheMaximalBadSubpart) {
  struct OneCase {
    std::string bytes;
    bool valid;
    char32_t codePoint;
    std::size_t length;
  };
  // A bad length counts the bytes that could still have begun a character. F0 9F 98 gives 3 and F0
  // 9F before a letter gives 2, but E0 9F gives 1, since after E0 the second byte must be at least
  // A0. A caller advances by this length, so it is never 0 here.
  const OneCase cases[] = {
      {"z", true, U'z', 1},
      {"\xC3\xA9rest", true, 0xE9, 2},
      {"\xE2\x82\xAC", true, 0x20AC, 3},
      {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
      {"\xF0\x9F\x98", false, R, 3},
      {"\xF0\x9F"
       "A",
       false, R, 2},
      {"\xE0\x9F\xBF", false, R, 1},
      {"\xED\xA0\x80", false, R, 1},
      {"\xF4\x90\x80\x80", false, R, 1},
      {"\x80", false, R, 1},
      {"\xC0\x80", false, R, 1},
  };
  for (const OneCase& c : cases) {
    const Utf8::Step step = Utf8::DecodeOne(c.bytes, 0);
    EXPECT_EQ(step.valid, c.valid) << c.bytes;
    EXPECT_EQ(step.codePoint, c.codePoint) << c.bytes;
    EXPECT_EQ(step.length, c.length) << c.bytes;
  }
}

TEST(Utf8, EveryScalarValueEncodesAndDecodesBackAndNothingElseIsWritten) {
  // ASSERT is used inside the loop so that a broken encoder stops at the first value instead of
  // reporting over a million failures.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    std::string bytes;
    Utf8::Append(bytes, cp);
    const Utf8::Step step = Utf8::DecodeOne(bytes, 0);
    ASSERT_TRUE(step.valid) << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(step.length, bytes.size()) << static_cast<std::uint32_t>(cp);
    // Surrogates are not scalar values, so Append writes U+FFFD for them; the bytes then decode as
    // valid, but to R and not to cp.
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    ASSERT_EQ(step.codePoint, surrogate ? R : cp) << static_cast<std::uint32_t>(cp);
  }
  std::string past;
  Utf8::Append(past, 0x110000);
  EXPECT_EQ(past, kR);
}

TEST(Utf8, CutsFallBetweenCharacters) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a, e-acute, euro sign
  // The characters start at bytes 0, 1 and 3, and the text ends at 6. A cut at 2 falls inside the
  // e-acute and moves back to 1; cuts at 4 and 5 move back to 3. Position 7 lies past the end and
  // comes back unchanged, not clamped to 6.
  const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 7};
  for (std::size_t at = 0; at < std::size(expected); ++at)
    EXPECT_EQ(Utf8::CutBefore(text, at), expected[at]) << at;
  EXPECT_EQ(Utf8::LastCharacterStart(text), 3u);
  EXPECT_EQ(Utf8::LastCharacterStart("ab"), 1u);
  // Stray continuation bytes are walked over as if they belonged to the a before them; in the next
  // line there is nothing before, and the walk stops at 0.
  EXPECT_EQ(Utf8::LastCharacterStart("a\x80\x80"), 0u);
  EXPECT_EQ(Utf8::LastCharacterStart("\x80"), 0u);
  EXPECT_EQ(Utf8::LastCharacterStart(""), 0u);
  // Prefix counts characters, not bytes: two characters are three bytes here.
  EXPECT_EQ(Utf8::Prefix(text, 2), "a\xC3\xA9");
  std::string popped = text;
  EXPECT_TRUE(Utf8::PopBack(popped));
  EXPECT_EQ(popped, "a\xC3\xA9");
}

}  // namespace
}  // namespace engine
