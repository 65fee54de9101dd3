#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

// Identifies a started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// Runs the routines of one runtime. Each started routine is an entry with its owning component
// and an optional name; the scheduler resumes the innermost routine of each entry whose wait is
// over, in the order the entries were started.
//
// Stopping never destroys a coroutine frame while it runs (a routine may stop itself or its
// component): stopped entries are only marked, and their frames are freed after the pass.
class RoutineScheduler {
 public:
  enum class Pass { Frame, EndOfFrame };

  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first step at once. An empty routine gives an empty handle.
  RoutineHandle Start(Component& owner, std::string name, Routine routine);

  void Stop(RoutineHandle handle);
  void Stop(const Component& owner, const std::string& name);
  void StopAll(const Component& owner);
  void StopEverything();

  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const;

  void Resume(Pass pass);
  bool InEndOfFramePass() const { return inEndOfFrame_; }

 private:
  struct Entry {
    std::uint64_t id = 0;
    const Component* ownerKey = nullptr;
    Ref<Component> owner;
    std::string name;
    Routine::Handle root;
    bool stopped = false;
  };

  bool IsReady(const Routine::Handle& leaf, Pass pass) const;
  // Runs the entry until its innermost routine waits, or the entry ends.
  void Advance(std::size_t index);
  void Compact();
  static Routine::Handle Leaf(Routine::Handle root);
  static Routine::Handle ParentOf(Routine::Handle root, Routine::Handle leaf);

  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t lastId_ = 0;
  int depth_ = 0;  // > 0 while routines are being resumed
  bool needsCompact_ = false;
  bool inEndOfFrame_ = false;
};

}  // namespace engine
