#pragma once

#include "engine/core/Ref.h"

namespace engine {

// The one T that a running scene has published: T publishes itself when it wakes (or starts)
// and withdraws when it is destroyed, so Get() is null outside the scene that built it. Unlike
// Singleton<T>, nothing is created on demand and nothing is kept across scene loads: the scene
// owns the component, the slot only points at it (weakly, so a destroyed one reads as null even
// if it never withdrew).
//
// Main thread only.
template <class T>
class InstanceSlot {
 public:
  static T* Get() { return slot_.Get(); }
  static void Publish(T& instance) { slot_ = Ref<T>(instance); }
  // Only the published one withdraws: a newer one of the next scene may already be in place.
  static void Withdraw(const T& instance) {
    if (slot_.Get() == &instance)
      slot_.Reset();
  }
  static void Reset() { slot_.Reset(); }

 private:
  static inline Ref<T> slot_;
};

}  // namespace engine
