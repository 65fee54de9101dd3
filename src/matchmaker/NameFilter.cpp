/*
 * Searches for one text inside another with A to Z folded on both sides; other bytes, those of
 * UTF-8 letters included, must match exactly.
 */
#include "matchmaker/NameFilter.h"

#include <algorithm>

namespace matchmaker {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view filter) {
  if (filter.empty())
    return true;
  const auto it = std::search(name.begin(), name.end(), filter.begin(), filter.end(),
                              [](char a, char b) { return Lower(a) == Lower(b); });
  return it != name.end();
}

}  // namespace matchmaker
