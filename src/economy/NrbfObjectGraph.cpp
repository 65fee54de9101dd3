/*
 * Stores the objects, classes and libraries of a stream by number and checks that the objects form
 * a sound graph. CheckReferences walks from the root along the references that ReferencesOf
 * collects, and reports the first missing object, cycle or unreachable object as a message. It
 * needs the root id and all objects in place, since a reference to an object not yet added counts
 * as missing.
 */
#include "economy/NrbfObjectGraph.h"

#include <map>

namespace bocce {
namespace {

// The references an object holds, in order.
std::vector<std::int32_t> ReferencesOf(const NrbfObjectGraph::Object& object) {
  std::vector<std::int32_t> ids;
  for (const NrbfObjectGraph::Value& value : object.Members) {
    if (value.Kind == NrbfObjectGraph::ValueKind::Reference) {
      ids.push_back(value.Id);
    }
  }
  for (const auto& [index, value] : object.Elements) {
    if (value.Kind == NrbfObjectGraph::ValueKind::Reference) {
      ids.push_back(value.Id);
    }
  }
  return ids;
}

}  // namespace

const NrbfObjectGraph::Object* NrbfObjectGraph::Find(std::int32_t id) const {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : &found->second;
}

// An id that is already present keeps its first object: the new one is dropped and the returned
// reference is to the old one.
NrbfObjectGraph::Object& NrbfObjectGraph::Add(std::int32_t id, Object object) {
  return objects_.emplace(id, std::move(object)).first->second;
}

// Returns the index of the new class, which stays right because classes are added at the end.
std::size_t NrbfObjectGraph::AddClass(ClassInfo info) {
  classes_.push_back(std::move(info));
  return classes_.size() - 1;
}

const std::string* NrbfObjectGraph::FindLibrary(std::int32_t id) const {
  const auto found = libraries_.find(id);
  return found == libraries_.end() ? nullptr : &found->second;
}

bool NrbfObjectGraph::HasLibraryNamed(const std::string& name) const {
  for (const auto& [id, libraryName] : libraries_) {
    if (libraryName == name) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> NrbfObjectGraph::CheckReferences() const {
  // Checked first because the walk below dereferences the root without another test.
  if (Find(rootId_) == nullptr) {
    return "the root object " + std::to_string(rootId_) + " is not in the stream";
  }
  // Depth-first walk with an explicit stack, so that a long chain cannot exhaust the call stack.
  // An object still on the stack when it is met again closes a cycle.
  enum class Mark : std::uint8_t { OnStack, Done };
  std::map<std::int32_t, Mark> marks;
  // One object being walked: At is the position in Next of the reference to follow next.
  struct Frame {
    std::int32_t Id;
    std::vector<std::int32_t> Next;
    std::size_t At = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({rootId_, ReferencesOf(*Find(rootId_))});
  marks[rootId_] = Mark::OnStack;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.At == top.Next.size()) {
      // Marked before the pop, which destroys the frame that top refers to.
      marks[top.Id] = Mark::Done;
      stack.pop_back();
      continue;
    }
    const std::int32_t id = top.Next[top.At++];
    const Object* object = Find(id);
    if (object == nullptr) {
      return "object " + std::to_string(top.Id) + " refers to object " + std::to_string(id) +
             ", which the stream does not contain";
    }
    const auto mark = marks.find(id);
    if (mark != marks.end()) {
      // With 1 referring to 2 and 2 back to 1, object 1 is still on the stack when 2 is walked, so
      // this reports a cycle. If 1 refers to 2 and 3, and 2 also to 3, then 3 is already done at
      // the second meeting and is passed over.
      if (mark->second == Mark::OnStack) {
        return "reference cycle: object " + std::to_string(top.Id) + " leads back to object " +
               std::to_string(id);
      }
      continue;  // shared, already checked
    }
    marks[id] = Mark::OnStack;
    // Must stay the last step of the loop: growing the vector can leave top dangling.
    stack.push_back({id, ReferencesOf(*object)});
  }
  // The walk has marked whatever the root leads to, so an object without a mark is an orphan.
  for (const auto& [id, object] : objects_) {
    if (marks.count(id) == 0) {
      return "object " + std::to_string(id) + " is not reachable from the root";
    }
  }
  return std::nullopt;
}

}  // namespace bocce
