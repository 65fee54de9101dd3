// Every test of this executable starts and ends with the process as it starts: one listener
// calls ResetProcessState() around each test, so that no fixture keeps its own list of what to
// reset. The start-of-test reset runs before the fixture is made and the end-of-test one after
// it is gone (its runtime's objects included), so a test may prepare any service before it
// starts a game session, and what the session's destruction leaves behind is cleared too.
#include <gtest/gtest.h>

#include "app/ProcessState.h"

namespace testing_support {
namespace {

class ProcessStateListener final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { bocce::ResetProcessState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { bocce::ResetProcessState(); }
};

// Appended before main runs; the listener list owns it.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);
  return true;
}();

}  // namespace
}  // namespace testing_support
