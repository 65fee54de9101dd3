#include "engine/core/TextEncoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

// The converter's handle, closed on every path out.
class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (Valid())
      iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

TextEncoding::Result Failure(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

}  // namespace

bool TextEncoding::IsUtf8Name(std::string_view encoding) {
  std::string folded;
  for (char c : encoding) {
    if (c == '-' || c == '_')
      continue;
    folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return folded == "utf8";
}

bool TextEncoding::IsValidUtf8(std::string_view text, std::size_t* errorOffset) {
  return Utf8::IsValid(text, errorOffset);
}

TextEncoding::Result TextEncoding::ToUtf8(std::string_view bytes, std::string_view encoding) {
  return ToUtf8(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), encoding);
}

TextEncoding::Result TextEncoding::ToUtf8(std::span<const std::uint8_t> bytes, std::string_view encoding) {
  if (bytes.size() > kMaxInputBytes) {
    return Failure("input of " + std::to_string(bytes.size()) + " bytes is larger than the limit of " +
                   std::to_string(kMaxInputBytes));
  }
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (IsUtf8Name(encoding)) {
    std::size_t at = 0;
    if (!IsValidUtf8(view, &at))
      return Failure("invalid UTF-8 at byte " + std::to_string(at));
    return {std::string(view), {}};
  }
  // Suffixes such as "//IGNORE" or "//TRANSLIT" would make the converter drop or replace bad
  // bytes; a decode here is all or nothing, so they are refused with the name.
  if (encoding.empty() || encoding.find('/') != std::string_view::npos ||
      encoding.find('\0') != std::string_view::npos) {
    return Failure("unknown text encoding '" + std::string(encoding) + "'");
  }
  Converter converter{std::string(encoding)};
  if (!converter.Valid())
    return Failure("unknown text encoding '" + std::string(encoding) + "'");

  std::string out;
  std::array<char, 4096> chunk;
  char* in = const_cast<char*>(view.data());
  std::size_t inLeft = view.size();
  // A single-byte table never grows past 3 bytes a byte in UTF-8, and no encoding past 4.
  const std::size_t outLimit = 4 * view.size() + chunk.size();
  bool flushing = false;
  for (;;) {
    char* o = chunk.data();
    std::size_t oLeft = chunk.size();
    const std::size_t rc = flushing ? iconv(converter.Get(), nullptr, nullptr, &o, &oLeft)
                                    : iconv(converter.Get(), &in, &inLeft, &o, &oLeft);
    const int err = errno;
    out.append(chunk.data(), chunk.size() - oLeft);
    if (out.size() > outLimit)
      return Failure("decoded text grew past its bound");
    if (rc != static_cast<std::size_t>(-1)) {
      if (flushing)
        break;
      flushing = true;  // the input is used up: let a stateful encoding close its state
      continue;
    }
    const std::size_t at = view.size() - inLeft;
    if (err == E2BIG)
      continue;
    if (err == EILSEQ) {
      return Failure("byte " + std::to_string(at) + " is not valid " + std::string(encoding));
    }
    if (err == EINVAL)
      return Failure("truncated " + std::string(encoding) + " sequence at byte " + std::to_string(at));
    return Failure("decoding " + std::string(encoding) + " failed: " + std::strerror(err));
  }
  // The converter's UTF-8 output is checked too: the rest of the game may rely on it.
  if (!IsValidUtf8(out))
    return Failure("decoding " + std::string(encoding) + " gave invalid UTF-8");
  return {std::move(out), {}};
}

}  // namespace engine
