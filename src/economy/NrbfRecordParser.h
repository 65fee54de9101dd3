#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "economy/NrbfInput.h"
#include "economy/NrbfObjectGraph.h"

namespace bocce {

// Turns the records of an NRBF stream, from the header to the message end, into an
// NrbfObjectGraph. It knows the standard's record layouts and the profile's three class names,
// and refuses anything else: an unknown record type or class, an array other than the ball-info
// storage, a duplicate id, a limit passed, a truncated stream or bytes after the message end.
// Faults are thrown as std::runtime_error (see NrbfInput); NrbfReader catches them.
class NrbfRecordParser {
 public:
  static NrbfObjectGraph Parse(std::span<const std::uint8_t> bytes);

 private:
  // What a class record says about its members' types. A class written without types (record
  // types 2 and 3) writes every value as a record, primitives as typed primitive records.
  struct MemberType {
    NrbfBinaryType Type = NrbfBinaryType::Object;
    NrbfPrimitiveType Primitive = NrbfPrimitiveType::Null;
  };
  struct Metadata {
    std::size_t ClassIndex = 0;
    bool HasTypes = false;
    std::vector<MemberType> Types;
  };
  // Which records may stand where a value is read.
  enum class Slot : std::uint8_t {
    StringMember,     // declared String: a string, a reference or null
    AnyMember,        // declared Object, or no types given: any value record
    ReferenceMember,  // declared a class or an array: an object, a reference or null
    ArrayElement,     // a slot of the ball-info array: an object, a reference or nulls
  };
  // A value, or for an array slot a run of nulls.
  struct SlotValue {
    NrbfObjectGraph::Value Value;
    std::int64_t NullRun = 0;
  };

  explicit NrbfRecordParser(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  void ParseStream();
  void ParseLibrary();
  std::int32_t ParseClass(NrbfRecordType type, int depth);
  std::int32_t ParseString();
  std::int32_t ParseArray(int depth);
  SlotValue ParseSlot(Slot slot, const std::string& what, int depth);
  NrbfObjectGraph::Value ParsePrimitive(NrbfPrimitiveType type, const std::string& what);
  NrbfPrimitiveType ReadPrimitiveType(const std::string& what);
  std::int32_t ReadLibraryId(const std::string& what);
  std::int32_t ReadNewObjectId(const std::string& what);
  void CheckClassName(const std::string& name, bool isSystemClass);
  NrbfRecordType ReadRecordType();

  NrbfInput in_;
  NrbfObjectGraph graph_;
  // By the object id of the class record that carried the metadata, for class-with-id records.
  std::map<std::int32_t, Metadata> metadata_;
};

}  // namespace bocce
