/*
 * Checks text from bytes to pixels: decoding UTF-8, finding glyphs in the font, breaking and
 * aligning lines, packing bitmaps into atlas pages and emitting quads. The fixture owns one label,
 * and tests look at it in two ways: CurrentLayout gives glyphs relative to the label's box, while
 * GlyphQuads rebuilds the draw list and gives screen positions. Both have y growing upward.
 * Decoder, font and atlas are also tested alone, without a label.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "support/UiFixture.h"

namespace {

using engine::Font;
using engine::Rect;
using engine::Text;
using engine::TextAnchor;
using engine::TextLayout;
using engine::UiBuilder;

class TextTest : public testing_support::UiFixture {
 protected:
  // 400x200 centred: x 440..840, y 260..460.
  Text& text = UiBuilder::CreateText(Root(), "Label", Box::At({0.5f, 0.5f}, {0, 0}, {400, 200}), "", 24,
                                     TextAnchor::UpperLeft, engine::Color::Black());
  Rect TextRect() const { return text.GetRectTransform()->ScreenRect(); }
  // The draw list's glyph quads (those with the font's atlas as texture).
  std::vector<engine::UiDrawCommand> GlyphQuads() {
    // Glyph quads are told from plain ones by the texture's name, which must start with
    // "GlyphAtlas"; rfind with position 0 matches only at the start. Plain quads may have no
    // texture, hence the null check first.
    std::vector<engine::UiDrawCommand> out;
    for (const auto& c : ui.Rebuild().commands) {
      if (c.texture && c.texture->Name().rfind("GlyphAtlas", 0) == 0)
        out.push_back(c);
    }
    return out;
  }
  static Rect Bounds(const std::vector<engine::UiDrawCommand>& quads) {
    // The extremes start inverted so the first quad replaces them all. With no quads the result
    // has a negative size, so callers need visible text.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : quads) {
      x0 = std::min(x0, q.rect.x);
      y0 = std::min(y0, q.rect.y);
      x1 = std::max(x1, q.rect.x + q.rect.width);
      y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
  }
};

TEST(TextFont, TheDefaultFontIsDejaVuSans) {
  const auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
  // Asking twice must give the same font object, not a second load.
  EXPECT_EQ(Font::Default(), font);
}

TEST(TextFont, HasEveryLetterOfTheSixLanguages) {
  const auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  const std::string letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
      "ČčŠšŽž"                          // Slovenian
      "ÄäÖöÜüß"                         // German
      "ÀàÂâÆæÇçÉéÈèÊêËëÎîÏïÔôŒœÙùÛûŸÿ"  // French
      "ÌìÒòÓó"                          // Italian (with à è é ù above)
      "ÁáÍíÑñÚú¿¡"                      // Spanish
      "«»€–—’";
  // Decoding first makes the loop run over characters; a loop over the string's bytes would test
  // halves of the accented letters.
  for (char32_t c : engine::Utf8::Decode(letters)) {
    std::string utf8;
    engine::Utf8::Append(utf8, c);
    EXPECT_TRUE(font->HasGlyph(c)) << utf8;
  }
  // The check can fail: an unassigned code point has no glyph.
  EXPECT_FALSE(font->HasGlyph(0x0378));
}

TEST(TextFont, MissingFilesAndNonFontsAreRefused) {
  testing_support::LogCapture log;
  EXPECT_EQ(Font::LoadFile("/no/such/font.ttf"), nullptr);
  // The bytes spell "not a font", and the name "junk" stands in for a file path, so the refusal is
  // tested without touching the disk.
  EXPECT_EQ(Font::FromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk"), nullptr);
  EXPECT_TRUE(log.Contains("not a font"));
}

TEST_F(TextTest, GlyphQuadsLieInsideTheTextRectangle) {
  text.SetText("Play");
  const auto quads = GlyphQuads();
  // One quad for each of the four letters.
  ASSERT_EQ(quads.size(), 4u);
  const Rect box = TextRect();
  for (const auto& q : quads) {
    EXPECT_GE(q.rect.x, box.x);
    EXPECT_GE(q.rect.y, box.y);
    EXPECT_LE(q.rect.x + q.rect.width, box.x + box.width);
    EXPECT_LE(q.rect.y + q.rect.height, box.y + box.height);
    EXPECT_GT(q.rect.width, 0.0f);
    EXPECT_EQ(q.color, engine::Color::Black());
    // Whole pixels: glyph bitmaps map one to one.
    EXPECT_EQ(q.rect.x, std::round(q.rect.x));
    EXPECT_EQ(q.rect.y, std::round(q.rect.y));
  }
  // Left to right in reading order.
  for (std::size_t i = 1; i < quads.size(); ++i)
    EXPECT_GT(quads[i].rect.x, quads[i - 1].rect.x);
  // The atlas really holds the glyph's coverage where the quad's uv points.
  const auto& atlas = *quads[0].texture;
  // The middle of the quad's uv times the atlas size is the pixel in the middle of the first
  // letter's bitmap.
  const int cx =
      static_cast<int>((quads[0].uv.x + quads[0].uv.width * 0.5f) * static_cast<float>(atlas.Width()));
  const int cy =
      static_cast<int>((quads[0].uv.y + quads[0].uv.height * 0.5f) * static_cast<float>(atlas.Height()));
  float coverage = 0.0f;
  // Takes the strongest coverage in a 7 by 7 window, because the exact middle of a letter can fall
  // in an open part such as the bowl of the P.
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx)
      coverage = std::max(coverage, atlas.GetPixel(cx + dx, cy + dy).a);
  }
  EXPECT_GT(coverage, 0.5f);
}

TEST_F(TextTest, AccentedLettersGetTheirOwnGlyphsNotTheMissingBox) {
  text.SetText("Slovenščina č, Zurück ü, Réglages é");
  const TextLayout::Result& layout = text.CurrentLayout();
  // Returns the first glyph placed for the character, or a default one, which the codepoint check
  // in the loop then catches.
  const auto glyphOf = [&](char32_t c) {
    auto it = std::find_if(layout.glyphs.begin(), layout.glyphs.end(),
                           [c](const TextLayout::PlacedGlyph& g) { return g.codepoint == c; });
    return it == layout.glyphs.end() ? TextLayout::PlacedGlyph{} : *it;
  };
  std::vector<std::uint32_t> indices;
  for (char32_t c : {U'č', U'ü', U'é', U'š'}) {
    const auto g = glyphOf(c);
    EXPECT_EQ(g.codepoint, c);
    EXPECT_FALSE(g.missing);
    EXPECT_NE(g.glyphIndex, 0u);
    EXPECT_GE(g.page, 0);
    indices.push_back(g.glyphIndex);
  }
  // Each its own glyph, and not the plain letter's.
  std::sort(indices.begin(), indices.end());
  // unique only drops equal neighbours, which is why the indices are sorted first; if it returns
  // the end, no two letters share a glyph.
  EXPECT_EQ(std::unique(indices.begin(), indices.end()), indices.end());
  EXPECT_NE(glyphOf(U'č').glyphIndex, glyphOf(U'c').glyphIndex);
  // What a missing glyph looks like, so the checks above can tell.
  text.SetText("\u0378");
  ASSERT_EQ(text.CurrentLayout().glyphs.size(), 1u);
  EXPECT_TRUE(text.CurrentLayout().glyphs[0].missing);
  // Index 0 is the font's own glyph for characters it lacks.
  EXPECT_EQ(text.CurrentLayout().glyphs[0].glyphIndex, 0u);
}

TEST_F(TextTest, WrappingBreaksBetweenWordsWithinTheWidth) {
  const std::string words = "the quick brown fox jumps over the lazy dog";
  text.SetText(words);
  EXPECT_EQ(text.CurrentLayout().lineCount, 2);  // 400 px at 24 px
  text.GetRectTransform()->SetSizeDelta({150, 200});
  const TextLayout::Result& narrow = text.CurrentLayout();
  EXPECT_GT(narrow.lineCount, 2);
  // Glyph positions are relative to the box, so the right edge compares with the width of 150
  // directly, with a pixel to spare for rounding.
  for (const auto& g : narrow.glyphs)
    EXPECT_LE(g.rect.x + g.rect.width, 150.0f + 1.0f);
  // Words stay whole: every line starts where a word starts.
  std::vector<std::size_t> wordStarts;
  // Counts letters without the spaces, since the check expects no glyphs for spaces in the layout.
  // "the quick brown" gives word starts at 0, 3 and 8. The text is ASCII, so bytes and characters
  // are the same here.
  std::size_t letters = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ' ')
      continue;
    if (i == 0 || words[i - 1] == ' ')
      wordStarts.push_back(letters);
    ++letters;
  }
  // Rebuilds each line's text from the line number its glyphs carry.
  std::vector<std::string> lines(static_cast<std::size_t>(narrow.lineCount));
  for (const auto& g : narrow.glyphs)
    engine::Utf8::Append(lines[static_cast<std::size_t>(g.line)], g.codepoint);
  std::size_t offset = 0;
  for (const auto& line : lines) {
    EXPECT_NE(std::find(wordStarts.begin(), wordStarts.end(), offset), wordStarts.end()) << line;
    // After a first line "thequick" the offset is 8, the start of "brown". A break inside a word
    // would give an offset that is no word start.
    offset += line.size();
  }
  // The lines together hold every letter, so nothing was lost at a break.
  EXPECT_EQ(offset, letters);
  // Without wrapping it stays one line and runs past the rectangle.
  text.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
  EXPECT_EQ(text.CurrentLayout().lineCount, 1);
  EXPECT_GT(text.CurrentLayout().width, 150.0f);
}

TEST_F(TextTest, AWordWiderThanTheBoxIsBrokenInside) {
  text.GetRectTransform()->SetSizeDelta({60, 200});
  text.SetText("Slovenščina");
  const auto& layout = text.CurrentLayout();
  EXPECT_GT(layout.lineCount, 1);
  for (const auto& g : layout.glyphs)
    EXPECT_LE(g.rect.x + g.rect.width, 61.0f);
  // All 11 letters are still there and no hyphen was added at the break.
  EXPECT_EQ(layout.glyphs.size(), 11u);
}

TEST_F(TextTest, LineFeedsAndTruncation) {
  text.SetText("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine");
  EXPECT_EQ(text.CurrentLayout().lineCount, 9);
  text.SetVerticalOverflow(Text::VerticalOverflow::Truncate);
  const auto& layout = text.CurrentLayout();
  // totalLines still counts the whole text, while lineCount counts the lines kept. Nine lines of
  // 24 px type need more than 200 px of height, so some have to go.
  EXPECT_EQ(layout.totalLines, 9);
  EXPECT_LT(layout.lineCount, 9);
  EXPECT_GT(layout.lineCount, 3);
  for (const auto& g : layout.glyphs)
    EXPECT_GE(g.rect.y, -1.0f);  // nothing below the box
}

// One anchor with the column and row it should land in. The test picks its checks by those two
// numbers and not by the anchor, so a wrong mapping in the engine shows up.
struct AlignmentCase {
  TextAnchor anchor;
  int column;  // 0 left, 1 centre, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};

// Found by GoogleTest through the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const AlignmentCase& c, std::ostream* os) {
  *os << "column " << c.column << ", row " << c.row;
}

// Joins the label fixture with a test parameter; WithParamInterface is needed because TextTest
// already brings the test base class.
class TextAlignment : public TextTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignment, PlacesTheTextBlockAtItsAnchor) {
  const AlignmentCase& c = GetParam();
  text.SetText("Bocce\nBocce");
  text.SetAlignment(c.anchor);
  // Measures the drawn letters and not the layout's own sizes, so the four margins are what a
  // viewer would see.
  const Rect b = Bounds(GlyphQuads());
  const Rect box = TextRect();
  const float left = b.x - box.x;
  const float right = box.x + box.width - (b.x + b.width);
  // With y growing upward, the box's top edge is y plus height.
  const float top = box.y + box.height - (b.y + b.height);
  const float bottom = b.y - box.y;
  constexpr float kEdge = 6.0f;  // bearings and the font's ascender gap
  switch (c.column) {
    case 0:
      EXPECT_LT(left, kEdge);
      break;
    case 1:
      // Centred means equal margins, whatever the text's width; 2 px allow for rounding and the
      // letters' side bearings.
      EXPECT_NEAR(left, right, 2.0f);
      break;
    default:
      EXPECT_LT(right, kEdge);
  }
  switch (c.row) {
    case 0:
      EXPECT_LT(top, kEdge + 4.0f);
      break;
    case 1:
      // Looser than across: "Bocce" has nothing below the baseline, so the room the line keeps for
      // descenders pushes the ink off the middle.
      EXPECT_NEAR(top, bottom, 8.0f);
      break;
    default:
      EXPECT_LT(bottom, kEdge + 4.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(TextAnchors, TextAlignment,
                         ::testing::Values(AlignmentCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignmentCase{TextAnchor::UpperCenter, 1, 0},
                                           AlignmentCase{TextAnchor::UpperRight, 2, 0},
                                           AlignmentCase{TextAnchor::MiddleLeft, 0, 1},
                                           AlignmentCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignmentCase{TextAnchor::MiddleRight, 2, 1},
                                           AlignmentCase{TextAnchor::LowerLeft, 0, 2},
                                           AlignmentCase{TextAnchor::LowerCenter, 1, 2},
                                           AlignmentCase{TextAnchor::LowerRight, 2, 2}));

TEST_F(TextTest, GlyphsAreRenderedAtTheScreenSizeOfTheFont) {
  text.SetText("H");
  const float height1 = GlyphQuads().at(0).rect.height;
  ui.SetScreenSize({2560, 1440});  // canvas scale 2
  const float height2 = GlyphQuads().at(0).rect.height;
  // Bitmap heights are whole pixels at either size, so the larger is only about twice the smaller.
  EXPECT_NEAR(height2, 2.0f * height1, 2.0f);
  // The layout's glyph is as high as the quad on screen, so the layout is made in screen pixels
  // and not canvas units.
  EXPECT_EQ(text.CurrentLayout().glyphs[0].rect.height, height2);  // drawn 1:1, not stretched
}

TEST_F(TextTest, ColourAndGroupAlphaTintTheGlyphs) {
  text.SetText("A");
  text.SetColor(engine::Color{1, 0, 0, 0.5f});
  text.Owner().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  const auto quads = GlyphQuads();
  ASSERT_EQ(quads.size(), 1u);
  // The two alphas multiply, 0.5 times 0.5 giving 0.25, while red, green and blue stay as set.
  EXPECT_EQ(quads[0].color, (engine::Color{1, 0, 0, 0.25f}));
}

TEST_F(TextTest, CaretSitsAfterTheLastCharacter) {
  text.SetText("Ana");
  text.SetCaretVisible(true);
  const auto& layout = text.CurrentLayout();
  const float lastRight = layout.glyphs.back().rect.x + layout.glyphs.back().rect.width;
  // The caret may overlap the last letter's edge by one pixel and stand at most four away from it.
  EXPECT_GE(layout.caret.x, lastRight - 1.0f);
  EXPECT_LE(layout.caret.x, lastRight + 4.0f);
  const auto& commands = ui.Rebuild().commands;
  // The next check calls back(), which needs a list that is not empty. The caret is expected last,
  // so it is drawn over the letters.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().texture, nullptr);  // the caret is a plain bar
}

TEST_F(TextTest, MalformedBytesShowAReplacementCharacter) {
  // The literal is split because a hex escape takes as many hex digits as follow; joined, the "b"
  // would become part of the escape.
  text.SetText(
      "a\xFF"
      "b");
  const auto& glyphs = text.CurrentLayout().glyphs;
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].codepoint, engine::Utf8::kReplacement);
}

// The bytes to decode and the characters expected, where each byte of a broken sequence counts as
// one U+FFFD.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string decoded;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
  *os << c.name;
}

class TextUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TextUtf8, DecodesAndCountsByCharacter) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(engine::Utf8::Decode(c.bytes), c.decoded) << c.name;
  // Length must agree with Decode on broken input too, or code that limits text by Length would
  // cut in the wrong place.
  EXPECT_EQ(engine::Utf8::Length(c.bytes), c.decoded.size()) << c.name;
  // Removing the last character leaves the decode of all but the last.
  std::string shorter = c.bytes;
  // For "a\xE2\x82" this must take off just the last byte, leaving "a" and one U+FFFD; for "čšž"
  // it must take both bytes of the ž. Each case needs at least one character.
  engine::Utf8::PopBack(shorter);
  EXPECT_EQ(engine::Utf8::Decode(shorter), c.decoded.substr(0, c.decoded.size() - 1)) << c.name;
}

// Covers one to four byte sequences and the ways a sequence can be invalid. The overlong form is
// two bytes and gives two U+FFFD, the value above U+10FFFF is four bytes and gives four. CaseName
// turns the names into test names, which may not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    TextUtf8Cases, TextUtf8,
    ::testing::Values(Utf8Case{"ascii", "abc", U"abc"}, Utf8Case{"two-byte letters", "čšž", U"čšž"},
                      Utf8Case{"three and four bytes", "€\xF0\x9F\x8E\xB3", U"€\U0001F3B3"},
                      Utf8Case{"overlong form",
                               "\xC0\x80"
                               "a",
                               U"\uFFFD\uFFFDa"},
                      Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"cut sequence", "a\xE2\x82", U"a\uFFFD\uFFFD"},
                      Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf8Case>& p) { return testing_support::CaseName(p.param.name); });

TEST(TextUtf8Prefix, CutsAtCharacters) {
  // The count is in characters: "Žab" is 3 characters but 4 bytes. A count past the end gives the
  // whole string.
  EXPECT_EQ(engine::Utf8::Prefix("Žabček", 3), "Žab");
  EXPECT_EQ(engine::Utf8::Prefix("Žabček", 99), "Žabček");
  EXPECT_EQ(engine::Utf8::Prefix("Žabček", 0), "");
  EXPECT_EQ(engine::Utf8::Encode(U"Año"), "Año");
}

TEST(TextGlyphAtlas, StartsANewPageWhenFullAndNeverMovesPlacedGlyphs) {
  // A small page fills after a few glyphs, so the move to a second page can be tested.
  engine::GlyphAtlas atlas(64);
  std::vector<std::uint8_t> bitmap(20 * 20, 200);
  std::vector<engine::GlyphAtlas::Slot> slots;
  for (int i = 0; i < 10; ++i) {
    auto slot = atlas.Insert(20, 20, bitmap.data(), 20);
    ASSERT_TRUE(slot.has_value());
    slots.push_back(*slot);
  }
  // 64 / 21 = 3 per row and 3 rows a page: the tenth glyph is on page 1.
  EXPECT_EQ(slots[8].page, 0);
  EXPECT_EQ(slots[9].page, 1);
  EXPECT_EQ(atlas.PageCount(), 2);
  EXPECT_EQ(atlas.Page(0)->Width(), 64);
  // No two glyphs of a page overlap, and each holds its coverage.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      if (slots[i].page != slots[j].page)
        continue;
      // Two squares are apart if one ends before the other starts on either axis; touching edges
      // count as apart.
      const bool apart = slots[i].x + 20 <= slots[j].x || slots[j].x + 20 <= slots[i].x ||
                         slots[i].y + 20 <= slots[j].y || slots[j].y + 20 <= slots[i].y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
    // Read after all ten inserts, so a later glyph that wrote over an earlier slot would show.
    // Coverage 200 of 255 reads back as about 0.784.
    EXPECT_NEAR(atlas.Page(slots[i].page)->GetPixel(slots[i].x + 5, slots[i].y + 5).a, 200.0f / 255.0f,
                1e-3f);
  }
  // The refusal must come before any copying: 64 by 10 is 640 bytes and the bitmap holds 400.
  EXPECT_FALSE(atlas.Insert(64, 10, bitmap.data(), 64).has_value());  // wider than a page with padding
  EXPECT_FALSE(atlas.Insert(0, 10, bitmap.data(), 0).has_value());
}

}  // namespace
