#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace engine {

// A weak handle to a scene object or component. It reads as null once the object is destroyed
// (the engine's null test); reaching through a null Ref throws MissingReference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : object_(object), life_(object ? object->Life() : nullptr) {}
  Ref(T& object) : object_(&object), life_(object.Life()) {}

  template <class U>
  requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
      : object_(other.Raw()), life_(other.LifeOf()) {}

  T* Get() const { return (life_ && life_->alive) ? object_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset() {
    object_ = nullptr;
    life_.reset();
  }

  // The pointer regardless of liveness, and the token; for conversions only.
  T* Raw() const { return object_; }
  const std::shared_ptr<LifeToken>& LifeOf() const { return life_; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) {
      throw MissingReference("The object of type " + TypeName<T>() +
                             " has been destroyed but is still being accessed.");
    }
    return *p;
  }

  T* object_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
