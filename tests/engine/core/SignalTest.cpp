/*
 * Connects handlers to a Signal, raises it, and reads back what they wrote to a string or a
 * counter, so that a single comparison proves both which handlers ran and in what order. The cases
 * change the list from inside a running emit, let connections end with a scope, or destroy the
 * object a handler is bound to. Targets are tracked through Ref, which reads null once the object
 * is destroyed, and so a bound connection needs no explicit Disconnect. Guard applies the same
 * idea to a plain std::function.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"

namespace engine {
namespace {

TEST(SignalTest, HandlersMayDisconnectThemselvesAndConnectOthersWhileRaised) {
  Signal<int> signal;
  std::string trace;
  Signal<int>::Connection self = 0;
  // The handler captures self by reference because the id exists only after Connect returns; a
  // capture by value would keep the 0.
  self = signal.Connect([&](int v) {
    trace += "a" + std::to_string(v);
    signal.Disconnect(self);
    signal.Connect([&](int w) { trace += "c" + std::to_string(w); });
  });
  signal.Connect([&](int v) { trace += "b" + std::to_string(v); });
  signal.Emit(1);
  EXPECT_EQ(trace, "a1b1") << "a handler connected during an emit waits for the next one";
  // The first handler removed itself during Emit(1), so b, connected earlier, runs before c.
  signal.Emit(2);
  EXPECT_EQ(trace, "a1b1b2c2");
  EXPECT_EQ(signal.ConnectionCount(), 2u);
}

TEST(SignalTest, ScopedConnectionsDisconnectWhenTheyGo) {
  Signal<> signal;
  int calls = 0;
  {
    ScopedConnection<> c(signal, [&] { ++calls; });
    signal();
    // The move hands the connection over: the handler is still called once per raise, and the end
    // of the block leaves nothing connected, so calls stops at 2.
    ScopedConnection<> moved = std::move(c);
    signal();
  }
  signal();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(signal.ConnectionCount(), 0u);
}

// Something a Ref can point at, destroyed when the test says so.
class Listener : public Object {
 public:
  void OnValue(int v) { heard += std::to_string(v); }
  std::string heard;
};

TEST(SignalTest, AConnectionForATargetCallsItUntilItIsDestroyedAndThenGoes) {
  Signal<int> signal;
  auto listener = std::make_unique<Listener>();
  Listener* raw = listener.get();
  signal.Connect(raw, &Listener::OnValue);
  signal.Connect(Ref<Listener>(raw), [](Listener& l, int v) { l.heard += "+" + std::to_string(v); });
  signal.Emit(1);
  EXPECT_EQ(raw->heard, "1+1");
  EXPECT_EQ(signal.ConnectionCount(), 2u);

  listener.reset();
  // No emit has run since the reset, so the count itself has to look at whether targets live.
  EXPECT_EQ(signal.ConnectionCount(), 0u) << "a connection whose target is gone counts for nothing";
  signal.Emit(2);  // would touch freed memory if either were called
  EXPECT_EQ(signal.ConnectionCount(), 0u);
}

TEST(SignalTest, ATargetDestroyedDuringAnEmitIsNotCalledLaterInThatEmit) {
  Signal<int> signal;
  auto second = std::make_unique<Listener>();
  std::string trace;
  signal.Connect([&](int v) {
    trace += "first" + std::to_string(v);
    // The second handler is already in the list being walked when its target dies, so a liveness
    // check made once at the start of the emit would not be enough.
    second.reset();
  });
  signal.Connect(second.get(), [&](Listener&, int v) { trace += "second" + std::to_string(v); });
  signal.Connect([&](int v) { trace += "third" + std::to_string(v); });
  signal.Emit(1);
  EXPECT_EQ(trace, "first1third1");
  EXPECT_EQ(signal.ConnectionCount(), 2u);
}

TEST(SignalTest, AComponentDestroyedByTheRuntimeStopsHearing) {
  Runtime runtime;
  Signal<int> signal;
  SceneObject& object = runtime.CreateObject("Listener");
  struct Counter : Component {
    int sum = 0;
    void Add(int v) { sum += v; }
  };
  Counter& counter = object.AddComponent<Counter>();
  signal.Connect(&counter, &Counter::Add);
  signal.Emit(3);
  EXPECT_EQ(counter.sum, 3);
  runtime.Destroy(object);  // the memory stays until the end of the frame; the Ref reads null now
  signal.Emit(4);
  // Reading counter is valid only because no frame has ended since Destroy.
  EXPECT_EQ(counter.sum, 3);
  EXPECT_EQ(signal.ConnectionCount(), 0u);
}

TEST(SignalTest, TargetedHandlersMayDisconnectThemselvesAndConnectOthersWhileRaised) {
  Signal<int> signal;
  Listener listener;
  Signal<int>::Connection self = 0;
  self = signal.Connect(&listener, [&](Listener& l, int v) {
    l.heard += "a" + std::to_string(v);
    // Same sequence as the untargeted case above, through the overloads that take a target.
    signal.Disconnect(self);
    signal.Connect(&listener, [](Listener& inner, int w) { inner.heard += "c" + std::to_string(w); });
  });
  signal.Connect(&listener, [](Listener& l, int v) { l.heard += "b" + std::to_string(v); });
  signal.Emit(1);
  EXPECT_EQ(listener.heard, "a1b1") << "a handler connected during an emit waits for the next one";
  signal.Emit(2);
  EXPECT_EQ(listener.heard, "a1b1b2c2");
  EXPECT_EQ(signal.ConnectionCount(), 2u);
}

TEST(SignalTest, AGuardedCallbackDoesNothingOnceItsTargetIsGone) {
  auto listener = std::make_unique<Listener>();
  std::function<void(int)> hear = Guard(listener.get(), &Listener::OnValue);
  std::function<int(int)> twice = Guard(listener.get(), [](Listener& l, int v) {
    l.heard += "x";
    return 2 * v;
  });
  hear(5);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(listener->heard, "5x");
  listener.reset();
  hear(6);
  // The first call returned 2 * 21 = 42; with the target gone the lambda is not entered, and the
  // int result is 0.
  EXPECT_EQ(twice(21), 0) << "an answer from a gone target is the default one";
}

}  // namespace
}  // namespace engine
