// The names the game gives to made-up online opponents: the resource "PlayerNames/PlayerNames",
// one first name a line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/TextEncoding.h"

namespace {

// Walks the text line by line and collects the names in a set, which both finds repeats and gives
// the final count.
TEST(PlayerNamesResourceTest, HoldsHundredsOfDistinctCleanNames) {
  const auto text = engine::Resources::LoadText("PlayerNames/PlayerNames");
  ASSERT_TRUE(text);
  ASSERT_TRUE(engine::TextEncoding::IsValidUtf8(*text));
  ASSERT_FALSE(text->empty());
  EXPECT_EQ(text->back(), '\n');
  std::set<std::string> names;
  std::size_t start = 0;
  // With the closing newline checked above, start equals the size after the last name, and the
  // loop ends there.
  while (start < text->size()) {
    const std::size_t end = text->find('\n', start);
    const std::string name = text->substr(start, end - start);
    start = end + 1;
    ASSERT_FALSE(name.empty()) << "blank line after '" << (names.empty() ? "" : *names.rbegin()) << "'";
    EXPECT_EQ(name.find_first_of("\r\t;,"), std::string::npos) << name;
    EXPECT_NE(name.front(), ' ') << name;
    EXPECT_NE(name.back(), ' ') << name;
    // Counts bytes, not letters: a letter such as "š" takes two of the 16.
    EXPECT_LE(name.size(), 16u) << name << " would not fit the name panel";
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  }
  EXPECT_GE(names.size(), 200u);
}

}  // namespace
