#include <gtest/gtest.h>

#include "scenes/store/ItemProduct.h"

namespace bocce {
namespace {

struct TitleCase {
  const char* title;
  const char* shown;
};

// Stores add the application's name in brackets; a title that opens with a bracket is shown whole.
TEST(ItemProductTest, TheStoreTitleLosesItsBracketedSuffix) {
  const TitleCase cases[] = {
      {"1000 Coins (Bocce)", "1000 Coins"},
      {"50000 Coins   (Bocce: the game) (x)", "50000 Coins"},
      {"(Bocce) 1000 Coins", "(Bocce) 1000 Coins"},
      {"2000 Coins", "2000 Coins"},
      {"", ""},
  };
  for (const TitleCase& c : cases)
    EXPECT_EQ(ItemProduct::ShortTitle(c.title), c.shown) << c.title;
}

}  // namespace
}  // namespace bocce
