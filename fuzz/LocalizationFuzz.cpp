// Feeds arbitrary bytes to the text table loader: the first byte picks the encoding the rest is
// decoded from (as a table file of each language would be), and whatever decodes goes through
// the table rules. Besides the sanitizers' checks it asserts that decoding gives UTF-8, that the
// parser's verdict is consistent, and that a table written back out as lines parses to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/TextEncoding.h"
#include "services/Localization.h"

namespace {

constexpr std::string_view kEncodings[] = {"windows-1250", "iso-8859-1", "UTF-8"};

void Check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view encoding = kEncodings[data[0] % std::size(kEncodings)];
  const auto decoded = engine::TextEncoding::ToUtf8(std::span(data + 1, size - 1), encoding);
  Check(decoded.Ok() == decoded.error.empty());
  if (!decoded.Ok())
    return 0;
  Check(engine::TextEncoding::IsValidUtf8(*decoded.text));

  using bocce::Localization;
  const Localization::ParseResult parsed = Localization::ParseTable(*decoded.text);
  Check(parsed.Complete() == parsed.error.empty());
  Check(parsed.table.Size() <= Localization::kKeyCount);

  std::string written;
  for (const auto& [key, text] : parsed.table) {
    Check(static_cast<std::size_t>(key) < Localization::kKeyCount);
    Check(parsed.table.Find(key) == &text);
    Check(text.find_first_of(";\n") == std::string::npos);
    written.append(Localization::KeyName(key)).append(";").append(text).append("\n");
  }
  const Localization::ParseResult again = Localization::ParseTable(written);
  Check(again.Complete());
  Check(again.table.Size() == parsed.table.Size());
  auto it = again.table.begin();
  for (const auto& entry : parsed.table)
    Check(*it++ == entry);
  return 0;
}
