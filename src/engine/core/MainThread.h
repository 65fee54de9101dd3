#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Work handed to the main thread. Any thread may Post; the work runs on the main thread at the
// start of a later frame (Runtime::Step runs what is due right after the clocks advance, before
// input). `afterFrames` holds it back for that many more frames: 0 runs it in the next frame's
// pass, 2 in the third. Work posted while a pass runs waits for the next pass. Platform services
// answer through this queue, so their callbacks always run on the main thread, never inside the
// caller's own call.
class MainThread {
 public:
  static void Post(std::function<void()> work, int afterFrames = 0);
  // One pass: runs the work that is due, in the order it was posted. Returns how many ran.
  static std::size_t RunPending();
  static std::size_t PendingCount();
  // Drops everything queued; for tests that start over.
  static void ClearForTesting();
};

}  // namespace engine
