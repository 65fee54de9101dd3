#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A notification with any number of subscribers. Handlers may connect or disconnect (also
// themselves) while the signal is being raised: a handler connected during an emit is first
// called on the next emit, one disconnected during an emit is not called again.
//
// A connection made for a target (a scene object or component) calls nothing once the target is
// destroyed, also when that happens in the middle of an emit, and is dropped at the next emit:
// the lambdas connected to a signal need no guard of their own.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Connection = std::uint64_t;

  Connection Connect(Handler handler) { return Add(std::move(handler), nullptr); }

  // `call` is a member function of T or a callable taking T& and then the signal's arguments.
  template <class T, class F>
  requires std::invocable<F&, T&, Args...> Connection Connect(Ref<T> target, F call) {
    std::shared_ptr<LifeToken> life = target.LifeOf();
    return Add(
        [target = std::move(target), call = std::move(call)](Args... args) mutable {
          if (T* object = target.Get())
            std::invoke(call, *object, args...);
        },
        std::move(life));
  }
  template <class T, class F>
  requires std::derived_from<T, Object> && std::invocable<F&, T&, Args...> Connection Connect(T* target,
                                                                                              F call) {
    return Connect(Ref<T>(target), std::move(call));
  }

  void Disconnect(Connection id) {
    for (auto& slot : slots_) {
      if (slot.id == id) {
        slot.handler = nullptr;
        dirty_ = true;
      }
    }
    if (emitting_ == 0)
      Compact();
  }

  void DisconnectAll() {
    for (auto& slot : slots_)
      slot.handler = nullptr;
    dirty_ = true;
    if (emitting_ == 0)
      Compact();
  }

  void Emit(Args... args) {
    ++emitting_;
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!slots_[i].TargetAlive()) {
        slots_[i].handler = nullptr;
        dirty_ = true;
        continue;
      }
      // Copy so that a handler which disconnects itself does not destroy the running function.
      Handler handler = slots_[i].handler;
      if (handler)
        handler(args...);
    }
    --emitting_;
    if (emitting_ == 0 && dirty_)
      Compact();
  }

  void operator()(Args... args) { Emit(std::forward<Args>(args)...); }

  std::size_t ConnectionCount() const {
    std::size_t n = 0;
    for (const auto& slot : slots_)
      n += (slot.handler && slot.TargetAlive()) ? 1 : 0;
    return n;
  }

 private:
  struct Slot {
    Connection id;
    Handler handler;
    std::shared_ptr<LifeToken> target;  // null: not made for a target

    bool TargetAlive() const { return !target || target->alive; }
  };

  Connection Add(Handler handler, std::shared_ptr<LifeToken> target) {
    const Connection id = ++lastId_;
    slots_.push_back(Slot{id, std::move(handler), std::move(target)});
    return id;
  }

  void Compact() {
    std::erase_if(slots_, [](const Slot& s) { return !s.handler; });
    dirty_ = false;
  }

  std::vector<Slot> slots_;
  Connection lastId_ = 0;
  int emitting_ = 0;
  bool dirty_ = false;
};

// Disconnects when it goes out of scope; for members of components that subscribe while alive.
template <class... Args>
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Signal<Args...>& signal, typename Signal<Args...>::Handler handler)
      : signal_(&signal), id_(signal.Connect(std::move(handler))) {}
  // A connection for a target (see Signal::Connect).
  template <class Target, class F>
  ScopedConnection(Signal<Args...>& signal, Target&& target, F call)
      : signal_(&signal), id_(signal.Connect(std::forward<Target>(target), std::move(call))) {}
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept { *this = std::move(other); }
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      Reset();
      signal_ = std::exchange(other.signal_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~ScopedConnection() { Reset(); }

  void Reset() {
    if (signal_)
      signal_->Disconnect(id_);
    Release();
  }
  // Forgets the connection without touching the signal: for a signal whose owner is gone.
  void Release() {
    signal_ = nullptr;
    id_ = 0;
  }

 private:
  Signal<Args...>* signal_ = nullptr;
  typename Signal<Args...>::Connection id_ = 0;
};

}  // namespace engine
