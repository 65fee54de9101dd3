#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/net/NetArgKind.h"
#include "engine/net/NetValue.h"
#include "engine/net/PackedUInt.h"

namespace engine {

// Maps a C++ type to the kind it travels as. A call handler's parameters and a sync var's type
// must be one of: std::int32_t (int), PackedUInt, bool, std::string, glm::vec3, or an enum whose
// underlying type is std::int32_t (written as its int32 value). When sending, a string may also
// be given as a std::string_view or a C string (a null pointer travels as the empty string).
template <class T, class = void>
struct NetArg {
  static constexpr bool kSupported = false;
};

template <>
struct NetArg<std::int32_t> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::Int32;
  static NetValue ToValue(std::int32_t v) { return v; }
  static std::int32_t FromValue(const NetValue& v) { return std::get<std::int32_t>(v); }
};

template <>
struct NetArg<PackedUInt> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::PackedUInt;
  static NetValue ToValue(PackedUInt v) { return v; }
  static PackedUInt FromValue(const NetValue& v) { return std::get<PackedUInt>(v); }
};

template <>
struct NetArg<bool> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::Bool;
  static NetValue ToValue(bool v) { return v; }
  static bool FromValue(const NetValue& v) { return std::get<bool>(v); }
};

template <>
struct NetArg<std::string> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::String;
  static NetValue ToValue(const std::string& v) { return v; }
  static std::string FromValue(const NetValue& v) { return std::get<std::string>(v); }
};

template <>
struct NetArg<std::string_view> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::String;
  static NetValue ToValue(std::string_view v) { return std::string(v); }
};

template <>
struct NetArg<const char*> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::String;
  static NetValue ToValue(const char* v) { return std::string(v ? v : ""); }
};

template <>
struct NetArg<char*> : NetArg<const char*> {};

template <>
struct NetArg<glm::vec3> {
  static constexpr bool kSupported = true;
  static constexpr NetArgKind kKind = NetArgKind::Vector3;
  static NetValue ToValue(const glm::vec3& v) { return v; }
  static glm::vec3 FromValue(const NetValue& v) { return std::get<glm::vec3>(v); }
};

template <class E>
struct NetArg<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool kSupported = std::is_same_v<std::underlying_type_t<E>, std::int32_t>;
  static_assert(kSupported, "a networked enum needs std::int32_t as its underlying type");
  static constexpr NetArgKind kKind = NetArgKind::Int32;
  static NetValue ToValue(E v) { return static_cast<std::int32_t>(v); }
  static E FromValue(const NetValue& v) { return static_cast<E>(std::get<std::int32_t>(v)); }
};

// The type a handler parameter or a send argument stands for: `const std::string&` is a string,
// a string literal is a `const char*`.
template <class T>
using NetArgType = std::decay_t<T>;

}  // namespace engine
