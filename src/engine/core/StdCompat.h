#pragma once

// The few C++20 library pieces the browser build's older libc++ (13) lacks, given under their
// standard names so that the code using them reads the same on both platforms. With a complete
// standard library (the desktop's) this header only includes the standard ones.
//
// - <coroutine>: libc++ 13 has the same machinery as <experimental/coroutine> only.
// - std::bit_cast: missing (the rest of <bit> is there); a memcpy is what it does for the trivially copyable
// types we use.
// - std::from_chars for float and double: missing; fast_float parses exactly as it is specified
//   ('.' as the decimal point whatever the locale, the same rounding).

#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <fast_float/fast_float.h>

#include <experimental/coroutine>

namespace std {

using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// The two libraries number their format bits differently.
inline fast_float::chars_format FastFloatFormat(chars_format format) {
  int bits = 0;
  if ((static_cast<int>(format) & static_cast<int>(chars_format::scientific)) != 0)
    bits |= static_cast<int>(fast_float::chars_format::scientific);
  if ((static_cast<int>(format) & static_cast<int>(chars_format::fixed)) != 0)
    bits |= static_cast<int>(fast_float::chars_format::fixed);
  if ((static_cast<int>(format) & static_cast<int>(chars_format::hex)) != 0)
    bits |= static_cast<int>(fast_float::chars_format::hex);
  return static_cast<fast_float::chars_format>(bits);
}

template <class Float>
requires(is_same_v<Float, float> || is_same_v<Float, double>) from_chars_result
    from_chars(const char* first, const char* last, Float& value,
               chars_format format = chars_format::general) {
  const auto result = fast_float::from_chars(first, last, value, FastFloatFormat(format));
  return {result.ptr, result.ec};
}

}  // namespace std

#else

#include <coroutine>

#endif
