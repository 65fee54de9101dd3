/*
 * Checks the conversion of bytes in a named encoding to UTF-8, and the validation of text that
 * claims to be UTF-8 already. A result holds either the text or an error, so the tests assert Ok()
 * before they read the text. Input that cannot be decoded is refused with the offset of the
 * offending byte instead of being repaired. Names that ask for lenient conversion are refused as
 * well.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextEncoding.h"

namespace engine {
namespace {

// The UTF-8 form of one code point, written out by hand for the checks below.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Two bytes carry 5 and 6 bits. For 0xE8 the upper part is 3, giving 0xC3, and the lower part
    // is 0x28, giving 0xA8.
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes reach up to U+FFFF. Larger code points would need a fourth byte, which this
    // helper does not write; its caller stays below 256.
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(TextEncodingTest, CentralEuropeanBytesBecomeTheirLetters) {
  // č š ž Č Š Ž and the euro sign, as a Slovenian table stores them.
  const auto r =
      TextEncoding::ToUtf8(std::string_view("Zvo\xE8ni u\xE8inki \x9A\x9E\xC8\x8A\x8E \x80"), "windows-1250");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(*r.text, "Zvočni učinki šžČŠŽ €");
}

TEST(TextEncodingTest, LatinOneMapsEveryByteToTheCodePointOfTheSameValue) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    expected += Utf8(static_cast<char32_t>(b));
  }
  const auto r = TextEncoding::ToUtf8(all, "iso-8859-1");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(*r.text, expected);
}

TEST(TextEncodingTest, BytesTheCodePageLeavesUndefinedFailWithTheirOffset) {
  // windows-1250 assigns no character to these five values. The two letters before the bad byte
  // put it at offset 2, counted from zero.
  for (const char undefined : {'\x81', '\x83', '\x88', '\x90', '\x98'}) {
    const std::string input = std::string("ab") + undefined + "cd";
    const auto r = TextEncoding::ToUtf8(input, "windows-1250");
    EXPECT_FALSE(r.Ok()) << static_cast<int>(static_cast<unsigned char>(undefined));
    EXPECT_NE(r.error.find("byte 2"), std::string::npos) << r.error;
  }
}

TEST(TextEncodingTest, Utf8IsPassedThroughOnlyWhenWellFormed) {
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the 'c' of "ck" is one. The text covers sequences of one to four bytes, and ends with
  // U+FFFF, a noncharacter that is still well-formed.
  const std::string good =
      "Zur\xC3\xBC"
      "ck \xE2\x82\xAC \xF0\x9F\x8E\xB3 \xEF\xBF\xBF";
  const auto ok = TextEncoding::ToUtf8(good, "UTF-8");
  ASSERT_TRUE(ok.Ok()) << ok.error;
  EXPECT_EQ(*ok.text, good);

  struct Case {
    const char* what;
    std::string bytes;
    // The offset is where the broken sequence starts, not where it breaks: "abc\xE2\x82" runs out
    // at its end but is reported at 3, the place of its lead byte.
    std::size_t offset;
  };
  const Case bad[] = {
      {"lone continuation byte", "a\x80", 1},
      {"overlong slash", "a\xC0\xAF", 1},
      {"overlong three-byte NUL", "\xE0\x80\x80", 0},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", 0},
      {"surrogate half", "ok\xED\xA0\x80", 2},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"lead byte that never starts a sequence", "\xF5\x80\x80\x80", 0},
      {"truncated at the end", "abc\xE2\x82", 3},
      {"sequence cut by an ASCII byte",
       "\xE2\x82"
       "A",
       0},
      {"Latin-1 e acute", "caf\xE9", 3},
  };
  for (const auto& c : bad) {
    const auto r = TextEncoding::ToUtf8(c.bytes, "utf-8");
    EXPECT_FALSE(r.Ok()) << c.what;
    // No case expects 99, so a call that leaves the offset unwritten fails the comparison below.
    std::size_t at = 99;
    EXPECT_FALSE(TextEncoding::IsValidUtf8(c.bytes, &at)) << c.what;
    EXPECT_EQ(at, c.offset) << c.what;
  }
}

TEST(TextEncodingTest, AByteOrderMarkStaysAtTheStartOfTheText) {
  // The mark is the three bytes EF BB BF. It comes out as part of the text, so a caller that wants
  // the bare text has to skip it.
  const auto r = TextEncoding::ToUtf8(std::string_view("\xEF\xBB\xBFString_Try;Try\n"), "UTF-8");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(*r.text, "\xEF\xBB\xBFString_Try;Try\n");
}

TEST(TextEncodingTest, UnknownOrLenientEncodingNamesAreRefused) {
  // The //IGNORE and //TRANSLIT suffixes make iconv drop or approximate characters, which would
  // hide bad input, so a name carrying one is treated like an unknown name.
  for (const char* name : {"", "klingon", "windows-1250//IGNORE", "iso-8859-1//TRANSLIT", "UTF-8/"}) {
    const auto r = TextEncoding::ToUtf8(std::string_view("abc"), name);
    EXPECT_FALSE(r.Ok()) << name;
    EXPECT_NE(r.error.find("encoding"), std::string::npos) << r.error;
  }
}

TEST(TextEncodingTest, EmptyInputNulBytesAndLongInputsDecode) {
  for (const char* encoding : {"windows-1250", "iso-8859-1", "UTF-8"}) {
    const auto empty = TextEncoding::ToUtf8(std::string_view(), encoding);
    ASSERT_TRUE(empty.Ok()) << encoding;
    EXPECT_EQ(*empty.text, "");
    // The explicit length is needed because a view made from the literal alone would end at the
    // NUL.
    const auto nul = TextEncoding::ToUtf8(std::string_view("a\0b", 3), encoding);
    ASSERT_TRUE(nul.Ok()) << encoding;
    EXPECT_EQ(*nul.text, std::string("a\0b", 3));
  }
  // Each euro sign triples in size: the output crosses many of the converter's chunks.
  const std::string euros(300000, '\x80');
  // 300000 input bytes at three output bytes each give 900000. Checking the last three shows that
  // the final character arrived whole.
  const auto r = TextEncoding::ToUtf8(euros, "windows-1250");
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.text->size(), 900000u);
  EXPECT_EQ(r.text->substr(r.text->size() - 3), "€");
  // A bad byte deep in a long input is still found, at its place.
  std::string late(100000, 'x');
  late[77777] = '\x98';
  const auto bad = TextEncoding::ToUtf8(late, "windows-1250");
  EXPECT_FALSE(bad.Ok());
  // The offset counts from the start of the whole input, not from the start of an inner chunk.
  EXPECT_NE(bad.error.find("byte 77777"), std::string::npos) << bad.error;
}

TEST(TextEncodingTest, Utf8NamesAreRecognisedInTheirUsualSpellings) {
  for (const char* name : {"UTF-8", "utf-8", "utf8", "UTF_8", "Utf8"})
    EXPECT_TRUE(TextEncoding::IsUtf8Name(name)) << name;
  for (const char* name : {"UTF-16", "utf", "iso-8859-1", ""})
    EXPECT_FALSE(TextEncoding::IsUtf8Name(name)) << name;
}

}  // namespace
}  // namespace engine
