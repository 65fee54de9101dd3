/*
 * Turns segment texts into Movement::Segment values. Create hands each text to Parse, which cuts
 * it at brackets and commas and lets Number and Boolean convert the pieces. The pieces are views
 * into the caller's string, so they must not outlive it; only the clip name is copied. A piece
 * that does not convert ends in Malformed, which quotes both the whole text and the piece.
 */
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/core/StdCompat.h"
#include "engine/tween/Movement.h"

namespace engine {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  // With npos the substr below would throw out_of_range; an empty view lets the caller report the
  // piece itself.
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Being noreturn lets Boolean end in this call without returning a value.
[[noreturn]] void Malformed(std::string_view text, std::string_view piece, std::string_view expected) {
  throw std::invalid_argument("Segment text \"" + std::string(text) + "\": \"" + std::string(piece) +
                              "\" is not " + std::string(expected) + ".");
}

// std::from_chars always reads '.' as the decimal point, whatever locale the process runs in:
// the segment texts in the game's data are written that way, and a device set to a language
// that writes decimal commas must read them the same. Surrounding white space and a leading
// '+' are accepted, as in ordinary decimal input; anything else left over is an error.
float Number(std::string_view text, std::string_view piece) {
  std::string_view digits = Trim(piece);
  // from_chars accepts '-' but not '+', so the plus is cut off first. "+-5" has to be refused
  // here, or it would read as -5.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-')
      Malformed(text, piece, "a number");
  }
  float value = 0.0f;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::general);
  // The whole piece must be consumed: "2s" stops at the s and "1e99" does not fit a float, so both
  // throw.
  if (digits.empty() || error != std::errc() || stop != end)
    Malformed(text, piece, "a number in range");
  return value;
}

bool Boolean(std::string_view text, std::string_view piece) {
  const std::string_view word = Trim(piece);
  auto equalsIgnoringCase = [&](std::string_view expected) {
    if (word.size() != expected.size())
      return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      // Folds ASCII letters only, independent of the locale; the expected word must therefore be
      // given in lower case.
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (lower != expected[i])
        return false;
    }
    return true;
  };
  if (equalsIgnoringCase("true"))
    return true;
  if (equalsIgnoringCase("false"))
    return false;
  Malformed(text, piece, "true or false");
}

Movement::Segment Parse(const std::string& value) {
  const std::string_view text(value);
  const std::size_t open = text.find('[');
  // Without a bracket, open is npos and the head is the whole text. Looking for the comma in the
  // head alone keeps "3 [tick, true]" from being read as having a percent.
  const std::string_view head = text.substr(0, open);

  // Stays NaN when there is no comma, so "3" becomes a pause of 3 seconds.
  float percent = std::numeric_limits<float>::quiet_NaN();
  float seconds = 0.0f;
  if (const std::size_t comma = head.find(','); comma != std::string_view::npos) {
    percent = Number(text, head.substr(0, comma));
    seconds = Number(text, head.substr(comma + 1));
  } else {
    seconds = Number(text, head);
  }

  std::optional<std::string> name;
  bool loop = false;
  float volume = 1.0f;
  float startTime = 0.0f;
  const std::size_t close = text.find(']');
  if (open != std::string_view::npos && close != std::string_view::npos) {
    if (close < open)
      Malformed(text, text, "a clip in brackets");
    std::vector<std::string_view> pieces;
    std::string_view inside = text.substr(open + 1, close - open - 1);
    // A piece is pushed before the end is tested, so pieces[0] exists even for "[]", where it is
    // empty.
    for (;;) {
      const std::size_t comma = inside.find(',');
      pieces.push_back(Trim(inside.substr(0, comma)));
      if (comma == std::string_view::npos)
        break;
      inside.remove_prefix(comma + 1);
    }
    name = std::string(pieces[0]);
    // Pieces left off keep their defaults, but one that is present must convert: "[tick]" does not
    // loop, while "[tick,]" has an empty second piece and throws.
    if (pieces.size() > 1)
      loop = Boolean(text, pieces[1]);
    if (pieces.size() > 2)
      volume = Number(text, pieces[2]);
    if (pieces.size() > 3)
      startTime = Number(text, pieces[3]);
  }
  return Movement::Segment(percent, seconds, Movement::ClipInfo(std::move(name), loop, volume, startTime));
}

}  // namespace

std::vector<Movement::Segment> Movement::Segment::Create(const std::vector<std::string>& values) {
  std::vector<Segment> segments;
  segments.reserve(values.size());
  // An exception from Parse drops the segments built so far, so the caller gets a full list or
  // none.
  for (const std::string& value : values)
    segments.push_back(Parse(value));
  return segments;
}

}  // namespace engine
