#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace engine {

// The process-wide slot of one platform interface (ads, purchases, game services, ...). The app
// installs the implementation it chose; until then, and again after Install(nullptr), the first
// reader gets a fresh `Default`, made in the slot. The slot owns what it holds.
//
// `Pointer` is std::unique_ptr<Interface>, or std::shared_ptr<Interface> for a service that
// worker threads keep alive while the main thread replaces it (HTTP). Every access holds the
// slot's lock; a reference from Get() stays good only until the next Install.
//
// Instantiate it in the interface's .cpp, so that the header of `Default` stays out of the
// interface's header.
template <class Interface, class Default, class Pointer = std::unique_ptr<Interface>>
class ServiceLocator {
 public:
  static Interface& Get() {
    std::lock_guard lock(Slot().mutex);
    return *Ensure();
  }

  // A share of the service that outlives a later Install (shared pointers only).
  static Pointer Share() requires std::is_copy_constructible_v<Pointer> {
    std::lock_guard lock(Slot().mutex);
    Ensure();
    return Slot().service;
  }

  // Installs `service` (nullptr: back to the default) and hands back the one installed before.
  // A default the slot made itself is not handed back: it is dropped.
  static Pointer Install(Pointer service) {
    Pointer previous;
    // Destroyed after the lock is released: a service's destructor may read another service.
    Pointer dropped;
    {
      std::lock_guard lock(Slot().mutex);
      previous = std::exchange(Slot().service, std::move(service));
      if (std::exchange(Slot().holdsDefault, false))
        dropped = std::move(previous);
    }
    return previous;
  }

  // True when something other than the default is installed.
  static bool Installed() {
    std::lock_guard lock(Slot().mutex);
    return Slot().service && !Slot().holdsDefault;
  }

 private:
  struct State {
    std::mutex mutex;
    Pointer service;
    bool holdsDefault = false;
  };

  static State& Slot() {
    static State state;
    return state;
  }

  // Called with the lock held.
  static Pointer& Ensure() {
    State& state = Slot();
    if (!state.service) {
      if constexpr (std::is_copy_constructible_v<Pointer>)
        state.service = std::make_shared<Default>();
      else
        state.service = std::make_unique<Default>();
      state.holdsDefault = true;
    }
    return state.service;
  }
};

}  // namespace engine
