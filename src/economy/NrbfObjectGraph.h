#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/NrbfFormat.h"

namespace bocce {

// The objects of one NRBF stream, as NrbfRecordParser found them, before any meaning is given to
// them. Every object is kept by its object id, also those written inline in another record, so
// that a member or array slot is always null, a primitive value, or a reference by id.
class NrbfObjectGraph {
 public:
  enum class ValueKind : std::uint8_t { Null, Primitive, Reference };

  struct Value {
    ValueKind Kind = ValueKind::Null;
    // Primitive: the type and the raw little-endian bits, zero-extended.
    NrbfPrimitiveType Primitive = NrbfPrimitiveType::Null;
    std::uint64_t Bits = 0;
    // Reference: the object id referred to.
    std::int32_t Id = 0;
  };

  // What a class record says about its class; shared by every object of that metadata.
  struct ClassInfo {
    std::string Name;
    bool IsSystemClass = false;
    // The library the class lives in; 0 for a system class.
    std::int32_t LibraryId = 0;
    std::vector<std::string> MemberNames;
  };

  enum class ObjectKind : std::uint8_t { String, Class, Array };

  struct Object {
    ObjectKind Kind = ObjectKind::String;
    // String.
    std::string Text;
    // Class: index into Classes(), and one value per member in the class's member order.
    std::size_t ClassIndex = 0;
    std::vector<Value> Members;
    // Array: its element class and length, and only the slots that are not null, by ascending
    // index (a length of millions costs nothing when the slots are written as null runs).
    std::string ElementClass;
    std::int32_t Length = 0;
    std::vector<std::pair<std::int32_t, Value>> Elements;
  };

  std::int32_t RootId() const { return rootId_; }
  void SetRootId(std::int32_t id) { rootId_ = id; }

  std::size_t ObjectCount() const { return objects_.size(); }
  // nullptr when no object has that id.
  const Object* Find(std::int32_t id) const;
  bool Contains(std::int32_t id) const { return objects_.count(id) != 0; }
  // Adds an object; the caller has checked that the id is new.
  Object& Add(std::int32_t id, Object object);

  const std::vector<ClassInfo>& Classes() const { return classes_; }
  std::size_t AddClass(ClassInfo info);

  // A library's display name, or nullptr when no library has that id.
  const std::string* FindLibrary(std::int32_t id) const;
  std::size_t LibraryCount() const { return libraries_.size(); }
  bool HasLibraryNamed(const std::string& name) const;
  void AddLibrary(std::int32_t id, std::string name) { libraries_.emplace(id, std::move(name)); }

  // Checks the references between objects: each one names an object of the stream, none leads
  // back to an object it started from, and every object is reachable from the root. Returns the
  // fault, or nothing when the graph is sound.
  std::optional<std::string> CheckReferences() const;

 private:
  std::int32_t rootId_ = 0;
  std::map<std::int32_t, Object> objects_;
  std::vector<ClassInfo> classes_;
  std::map<std::int32_t, std::string> libraries_;
};

}  // namespace bocce
