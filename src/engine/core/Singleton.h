#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"

namespace engine {

// Base of the game's process-wide services (GameManager, Referee, ...): T derives from
// Singleton<T>. Instance() finds the one placed in a loaded scene, or creates one on its own
// object that is kept across scene loads. Once any T has been destroyed (the application is
// quitting) Instance() refuses with a warning and returns null for the rest of the process.
//
// Each closed type has its own cached instance, lock and quitting flag.
template <class T>
class Singleton : public Component {
 public:
  Singleton() = default;

  static T* Instance() {
    if (applicationIsQuitting_.load()) {
      Log::Warning("[Singleton] Instance '" + TypeName<T>() +
                   "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard lock(lock_);
    if (!instance_) {
      Runtime* world = Runtime::Current();
      if (!world)
        return nullptr;
      instance_ = Ref<T>(world->FindObjectOfType<T>());
      if (world->FindObjectsOfType<T>().size() > 1) {
        Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopening the "
            "scene might fix it.");
        return instance_.Get();
      }
      if (!instance_) {
        SceneObject& holder = world->CreateObject("(singleton) " + TypeName<T>());
        instance_ = Ref<T>(holder.AddComponent<T>());
        holder.KeepAcrossSceneLoads();
        Log::Info("[Singleton] An instance of " + TypeName<T>() + " is needed in the scene, so '" +
                  holder.ToString() + "' was created and kept across scene loads.");
      } else {
        Log::Info("[Singleton] Using instance already created: " + instance_->Owner().Name());
      }
    }
    return instance_.Get();
  }

  // Any T going away means the application is quitting. A service that needs its own
  // OnDestroy calls this one too.
  void OnDestroy() override { applicationIsQuitting_.store(true); }

  // Back to the unbound state. Only for tests, which start a fresh runtime per case.
  static void ResetForTesting() {
    std::lock_guard lock(lock_);
    instance_.Reset();
    applicationIsQuitting_.store(false);
  }
  static bool IsQuitting() { return applicationIsQuitting_.load(); }

 private:
  static inline Ref<T> instance_;
  // Re-entrant, so that a service whose Awake reads its own Instance() does not deadlock.
  static inline std::recursive_mutex lock_;
  static inline std::atomic<bool> applicationIsQuitting_{false};
};

}  // namespace engine
