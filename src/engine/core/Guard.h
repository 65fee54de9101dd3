#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A callback that runs `call` with the target (a member function of T, or a callable taking T&
// and then the callback's arguments) while the target lives, and does nothing once its Ref reads
// null; a callback that answers gives a default-made answer then. For one-shot callbacks handed
// to services (an ad's result, an HTTP answer) that may come after the asker is gone.
template <class T, class F>
auto Guard(Ref<T> target, F call) {
  return [target = std::move(target), call = std::move(call)](auto&&... args) mutable {
    using Result = std::invoke_result_t<F&, T&, decltype(args)...>;
    if (T* object = target.Get())
      return std::invoke(call, *object, std::forward<decltype(args)>(args)...);
    if constexpr (!std::is_void_v<Result>)
      return Result{};
  };
}

template <class T, class F>
requires std::derived_from<T, Object>
auto Guard(T* target, F call) {
  return Guard(Ref<T>(target), std::move(call));
}

}  // namespace engine
