#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Waits compare accumulated double clocks; this keeps 50 frames of 0.02 s from falling short
// of one second by rounding.
constexpr double kTimeTolerance = 1e-7;

}  // namespace

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : entries_) {
    if (entry.root)
      entry.root.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root)
    return {};
  Entry entry;
  entry.id = ++lastId_;
  entry.ownerKey = &owner;
  entry.owner = Ref<Component>(owner);
  entry.name = std::move(name);
  entry.root = root;
  entries_.push_back(std::move(entry));
  const std::uint64_t id = lastId_;
  // The vector may grow while the first step runs (it can start more routines): advance by id.
  ++depth_;
  Advance(entries_.size() - 1);
  --depth_;
  if (depth_ == 0 && needsCompact_)
    Compact();
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& entry : entries_) {
    if (entry.id == handle.id && !entry.stopped) {
      entry.stopped = true;
      needsCompact_ = true;
    }
  }
  if (depth_ == 0 && needsCompact_)
    Compact();
}

void RoutineScheduler::Stop(const Component& owner, const std::string& name) {
  for (auto& entry : entries_) {
    if (entry.ownerKey == &owner && entry.name == name && !entry.stopped) {
      entry.stopped = true;
      needsCompact_ = true;
    }
  }
  if (depth_ == 0 && needsCompact_)
    Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& entry : entries_) {
    if (entry.ownerKey == &owner && !entry.stopped) {
      entry.stopped = true;
      needsCompact_ = true;
    }
  }
  if (depth_ == 0 && needsCompact_)
    Compact();
}

void RoutineScheduler::StopEverything() {
  for (auto& entry : entries_)
    entry.stopped = true;
  needsCompact_ = !entries_.empty();
  if (depth_ == 0 && needsCompact_)
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Resume(Pass pass) {
  inEndOfFrame_ = pass == Pass::EndOfFrame;
  ++depth_;
  // Routines started during this pass are appended and wait at least until the next frame
  // (or next end of frame), so only the entries present now are visited.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries_[i];
    if (entry.stopped)
      continue;
    if (!entry.owner) {
      // The owner was destroyed without stopping its routines first.
      entry.stopped = true;
      needsCompact_ = true;
      continue;
    }
    bool ready = false;
    try {
      ready = IsReady(Leaf(entry.root), pass);
    } catch (const std::exception& e) {
      Log::Error("Routine" + (entry.name.empty() ? std::string() : " '" + entry.name + "'") +
                 " ended: its wait condition failed: " + e.what());
      entry.stopped = true;
      needsCompact_ = true;
      continue;
    }
    if (ready)
      Advance(i);
  }
  --depth_;
  if (pass == Pass::EndOfFrame)
    inEndOfFrame_ = false;
  if (depth_ == 0 && needsCompact_)
    Compact();
}

bool RoutineScheduler::IsReady(const Routine::Handle& leaf, Pass pass) const {
  const RoutineWait& w = leaf.promise().wait;
  const bool laterFrame = time_.FrameCount() > w.frame;
  switch (w.kind) {
    case RoutineWait::Kind::None:
      return pass == Pass::Frame;
    case RoutineWait::Kind::NextFrame:
      return pass == Pass::Frame && laterFrame;
    case RoutineWait::Kind::GameTime:
      return pass == Pass::Frame && laterFrame && time_.GameTime() + kTimeTolerance >= w.until;
    case RoutineWait::Kind::RealTime:
      return pass == Pass::Frame && laterFrame && time_.RealTime() + kTimeTolerance >= w.until;
    case RoutineWait::Kind::EndOfFrame:
      return pass == Pass::EndOfFrame && (laterFrame || !w.beganAtEndOfFrame);
    case RoutineWait::Kind::Condition:
      return pass == Pass::Frame && laterFrame && (!w.condition || w.condition());
  }
  return false;
}

void RoutineScheduler::Advance(std::size_t index) {
  // Entries are only appended while routines run (never erased), so the index stays valid even
  // when a resumed routine starts another one and the vector reallocates.
  Routine::Handle root = entries_[index].root;
  for (;;) {
    Routine::Handle leaf = Leaf(root);
    leaf.resume();
    Entry* entry = &entries_[index];
    auto& promise = leaf.promise();
    if (promise.error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      promise.error = nullptr;
      std::string owner = "a destroyed object";
      if (entry && entry->owner)
        owner = "'" + entry->owner->Owner().Name() + "'";
      Log::Error("Routine" + (entry && !entry->name.empty() ? " '" + entry->name + "'" : std::string()) +
                 " on " + owner + " ended with an error: " + what);
      if (entry)
        entry->stopped = true;
      needsCompact_ = true;
      return;
    }
    if (!entry || entry->stopped)
      return;
    if (leaf.done()) {
      if (leaf == root) {
        entry->stopped = true;
        needsCompact_ = true;
        return;
      }
      // A nested routine ended: free it and resume its parent within the same frame.
      Routine::Handle parent = ParentOf(root, leaf);
      parent.promise().child = {};
      leaf.destroy();
      continue;
    }
    if (promise.child)
      continue;  // just nested a routine: run its first step now
    return;
  }
}

Routine::Handle RoutineScheduler::Leaf(Routine::Handle root) {
  Routine::Handle h = root;
  while (h.promise().child)
    h = h.promise().child;
  return h;
}

Routine::Handle RoutineScheduler::ParentOf(Routine::Handle root, Routine::Handle leaf) {
  Routine::Handle h = root;
  while (h.promise().child && h.promise().child != leaf)
    h = h.promise().child;
  return h;
}

void RoutineScheduler::Compact() {
  needsCompact_ = false;
  // Move the dead frames out first: destroying a frame runs destructors of its locals, which
  // may in turn stop or start routines.
  std::vector<Routine::Handle> dead;
  std::erase_if(entries_, [&](Entry& e) {
    if (!e.stopped)
      return false;
    if (e.root)
      dead.push_back(e.root);
    return true;
  });
  ++depth_;
  for (auto h : dead)
    h.destroy();
  --depth_;
  if (needsCompact_)
    Compact();
}

}  // namespace engine
