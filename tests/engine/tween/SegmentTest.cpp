/*
 * Checks how Segment::Create turns a list of texts into segments, one per text and in the same
 * order. A text holds an optional percent, the seconds and an optional bracketed clip description.
 * The tests cover the values read, the exception for a list with a malformed text, and
 * independence from the global C++ locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/Movement.h"

namespace bocce {
namespace {

using Segment = engine::Movement::Segment;

constexpr float kPause = std::numeric_limits<float>::quiet_NaN();

// A lone number is the seconds and makes a pause, so "3" has no percent to compare. Clip fields
// left out fall back to no loop, volume 1 and start time 0; a fifth field is ignored.
TEST(SegmentTest, CreateReadsPercentSecondsAndClipOfEachTextInOrder) {
  struct Case {
    std::string text;
    float percent;  // NaN: a pause
    float seconds;
    std::optional<std::string> name;
    bool loop;
    float volume;
    float startTime;
  };
  const std::vector<Case> cases = {
      {"0.5,2", 0.5f, 2.0f, std::nullopt, false, 1.0f, 0.0f},
      {"3", kPause, 3.0f, std::nullopt, false, 1.0f, 0.0f},
      {" 0.25 , 1.5 [ click , TRUE , 0.5 , 0.25 ]", 0.25f, 1.5f, "click", true, 0.5f, 0.25f},
      {"2[ding]", kPause, 2.0f, "ding", false, 1.0f, 0.0f},
      {"1,0.5[whoosh, False]", 1.0f, 0.5f, "whoosh", false, 1.0f, 0.0f},
      {"1,0.5[a,tRuE,2,3,ignored]", 1.0f, 0.5f, "a", true, 2.0f, 3.0f},
      {"1,0.5[]", 1.0f, 0.5f, "", false, 1.0f, 0.0f},
      // Without a closing bracket there is no clip description; the head still ends at '['.
      {"1,0.5 [tail", 1.0f, 0.5f, std::nullopt, false, 1.0f, 0.0f},
      {"-0.5,+.25", -0.5f, 0.25f, std::nullopt, false, 1.0f, 0.0f},
      {"1.2,1e-1", 1.2f, 0.1f, std::nullopt, false, 1.0f, 0.0f},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases)
    texts.push_back(c.text);

  const std::vector<Segment> segments = Segment::Create(texts);

  // The loop indexes segments by case number, so a wrong count has to stop the test here.
  ASSERT_EQ(segments.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Segment& s = segments[i];
    SCOPED_TRACE(c.text);
    if (std::isnan(c.percent)) {
      EXPECT_TRUE(s.IsPause());
    } else {
      EXPECT_FALSE(s.IsPause());
      EXPECT_FLOAT_EQ(s.Percent(), c.percent);
    }
    EXPECT_FLOAT_EQ(s.Seconds(), c.seconds);
    // Even a text without brackets yields a clip; its name is then nullopt, whereas "[]" gives an
    // empty name.
    ASSERT_TRUE(s.Clip().has_value());
    EXPECT_EQ(s.Clip()->Name(), c.name);
    EXPECT_EQ(s.Clip()->Loop(), c.loop);
    EXPECT_FLOAT_EQ(s.Clip()->Volume(), c.volume);
    EXPECT_FLOAT_EQ(s.Clip()->StartTime(), c.startTime);
  }
}

TEST(SegmentTest, CreateRefusesTheWholeListForOneMalformedText) {
  const char* const malformed[] = {
      "",
      "abc",
      "0.5,",
      ",2",
      "1,2,3",
      "1;2",
      "0,5 2",
      "1 2",
      "0x10",
      "1e99",
      "+-1",
      "1,2[a,yes]",
      "1,2[a,true,loud]",
      "1,2[a,true,1,]",
      "1]",
      "[a]",
  };
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    // The bad text sits between two valid ones, so skipping it and keeping the rest would fail the
    // test.
    EXPECT_THROW(Segment::Create({"0.5,1", text, "1,1"}), std::invalid_argument);
  }
}

TEST(SegmentTest, CreateReadsAPointAsTheDecimalSeparatorWhateverTheGlobalLocale) {
  struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet, so nothing deletes it here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  std::vector<Segment> segments;
  // Expect rather than assert: after a throw the test must still reach the line that restores the
  // global locale.
  EXPECT_NO_THROW(segments = Segment::Create({"0.5,2", "1.25"}));
  std::locale::global(previous);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].Percent(), 0.5f);
  EXPECT_EQ(segments[0].Seconds(), 2.0f);
  EXPECT_EQ(segments[1].Seconds(), 1.25f);
}

}  // namespace
}  // namespace bocce
