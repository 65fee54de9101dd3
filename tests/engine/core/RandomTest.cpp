/*
 * Checks the static random generator through its public draws: repeatable sequences, the half-open
 * integer range, the closed float range and the spread of points in the unit circle. The generator
 * is shared by the whole process, so each test seeds it first and its draws then depend on that
 * seed and the order of calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 50; ++i)
      v.push_back(Random::Range(-3.0f, 3.0f) + static_cast<float>(Random::Range(0, 9)));
    return v;
  };
  Random::Seed(1234);
  const auto a = draw();
  Random::Seed(1234);
  EXPECT_EQ(draw(), a);
  Random::Seed(1235);
  EXPECT_NE(draw(), a);
}

TEST(RandomTest, IntegerRangesExcludeTheMaximumAndCoverTheRest) {
  Random::Seed(99);
  std::map<int, int> seen;
  for (int i = 0; i < 6000; ++i)
    ++seen[Random::Range(1, 4)];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [value, count] : seen) {
    EXPECT_TRUE(value >= 1 && value < 4);
    // 6000 draws over 1, 2 and 3 average 2000 each with a standard deviation of about 37, so 200
    // is a wide margin.
    EXPECT_NEAR(count, 2000, 200);
  }
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
  EXPECT_EQ(Random::Range(7, 2), 7);
  // The width of this range, 2^32 - 1, does not fit in an int.
  const int big = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(big, std::numeric_limits<int>::max());
}

TEST(RandomTest, FloatRangesIncludeBothEndsAndStayInside) {
  Random::Seed(5);
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 100000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float r = Random::Range(0.5f, 0.7f);
    ASSERT_GE(r, 0.5f);
    ASSERT_LE(r, 0.7f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, InsideUnitCircleStaysInsideAndFillsIt) {
  Random::Seed(11);
  int farOut = 0;
  for (int i = 0; i < 10000; ++i) {
    const glm::vec2 p = Random::InsideUnitCircle();
    ASSERT_LT(p.x * p.x + p.y * p.y, 1.0f);
    // Adds 0 or 1; 0.25 is the square of radius 0.5.
    farOut += (p.x * p.x + p.y * p.y) > 0.25f;
  }
  // Uniform over the area: three quarters lie beyond radius 0.5.
  EXPECT_NEAR(farOut, 7500, 300);
}

}  // namespace
}  // namespace engine
