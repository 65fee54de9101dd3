#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/net/NetArg.h"

namespace engine {

class NetworkBehaviour;
template <class T>
class NetworkClass;

// The untyped part of a synchronised variable: which component's dirty mask it marks, and with
// which bit. Both are filled in from the class table when the object is spawned on the host;
// before that (and on clients) setting the variable marks nothing.
class SyncVarBase {
 public:
  SyncVarBase() = default;
  SyncVarBase(const SyncVarBase&) = delete;
  SyncVarBase& operator=(const SyncVarBase&) = delete;

  std::uint32_t DirtyBit() const { return bit_; }

 protected:
  ~SyncVarBase() = default;
  void MarkDirty();

 private:
  template <class T>
  friend class NetworkClass;

  void Bind(NetworkBehaviour* behaviour, std::uint32_t bit) {
    behaviour_ = behaviour;
    bit_ = bit;
  }

  NetworkBehaviour* behaviour_ = nullptr;
  std::uint32_t bit_ = 0;
};

// A member of a networked component whose value the host owns and the clients copy. Declare it
// as a member and list it in the class table with its dirty bit:
//
//   engine::SyncVar<BallOwner> owner;
//   ...
//   net.RegisterSyncVar(1, "owner", &Ball::owner);
//
// Set() marks the bit when the value really changes; the layer sends the change at the
// component's next sync. Values that arrive are stored without marking anything.
template <class T>
class SyncVar final : public SyncVarBase {
  static_assert(NetArg<T>::kSupported && std::is_same_v<T, std::decay_t<T>> && !std::is_pointer_v<T> &&
                    !std::is_same_v<T, std::string_view>,
                "a sync var holds an int32, PackedUInt, bool, std::string, glm::vec3 or int32 enum");

 public:
  SyncVar() = default;
  explicit SyncVar(T initial) : value_(std::move(initial)) {}

  const T& Get() const { return value_; }
  operator const T&() const { return value_; }

  void Set(const T& value) {
    if (value_ == value)
      return;
    value_ = value;
    MarkDirty();
  }
  SyncVar& operator=(const T& value) {
    Set(value);
    return *this;
  }

 private:
  template <class U>
  friend class NetworkClass;

  void Store(T value) { value_ = std::move(value); }

  T value_{};
};

}  // namespace engine
