/*
 * Checks that handlers may change a signal's connections while it is being raised, and that a
 * ScopedConnection ends with its scope, even after a move.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(SignalTest, HandlersMayDisconnectThemselvesAndConnectOthersWhileRaised) {
  Signal<int> signal;
  std::string trace;
  Signal<int>::Connection self = 0;
  // Captured by reference: the id is known only once Connect has returned, which is before the
  // first Emit.
  self = signal.Connect([&](int v) {
    trace += "a" + std::to_string(v);
    signal.Disconnect(self);
    signal.Connect([&](int w) { trace += "c" + std::to_string(w); });
  });
  signal.Connect([&](int v) { trace += "b" + std::to_string(v); });
  signal.Emit(1);
  EXPECT_EQ(trace, "a1b1") << "a handler connected during an emit waits for the next one";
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
    // Ownership moves along, so the handler must neither be dropped nor be called twice.
    ScopedConnection<> moved = std::move(c);
    signal();
  }
  signal();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(signal.ConnectionCount(), 0u);
}

}  // namespace
}  // namespace engine
