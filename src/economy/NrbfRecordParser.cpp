/*
 * Reads the records of an NRBF stream one after another and stores every object in the graph under
 * its id. ParseStream handles the top level, while ParseClass and ParseArray call ParseSlot for
 * their contents, which calls them back for objects written inline. All of them share the input
 * position, the graph and the table of class metadata, so each must consume exactly its own bytes
 * before the next one reads. Libraries and class metadata have to appear before the records that
 * use them; object references may point forward and are not resolved here.
 */
#include "economy/NrbfRecordParser.h"

#include <stdexcept>
#include <string_view>

namespace bocce {
namespace {

using Value = NrbfObjectGraph::Value;
using ValueKind = NrbfObjectGraph::ValueKind;

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

// Relies on the five class record codes being contiguous, from 1 to 5.
bool IsClassRecord(NrbfRecordType type) {
  return type >= NrbfRecordType::ClassWithId && type <= NrbfRecordType::ClassWithMembersAndTypes;
}

// Size in bytes of a primitive value written without a record; 0 for the types no profile
// field has and that are not fixed-size (Char, Decimal), or that are no value at all.
std::size_t PrimitiveSize(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Byte:
    case NrbfPrimitiveType::SByte:
      return 1;
    case NrbfPrimitiveType::Int16:
    case NrbfPrimitiveType::UInt16:
      return 2;
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::UInt32:
    case NrbfPrimitiveType::Single:
      return 4;
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::Double:
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime:
      return 8;
    case NrbfPrimitiveType::Char:
    case NrbfPrimitiveType::Decimal:
    case NrbfPrimitiveType::Null:
    case NrbfPrimitiveType::String:
      break;
  }
  // A result of 0 tells ParsePrimitive to refuse the type; it never stands for a value of no
  // bytes.
  return 0;
}

}  // namespace

NrbfObjectGraph NrbfRecordParser::Parse(std::span<const std::uint8_t> bytes) {
  // Checked before any record is read, so the cost of parsing is bounded by the limit.
  if (bytes.size() > nrbf::kMaxStreamBytes) {
    throw std::runtime_error("stream of " + Number(static_cast<std::int64_t>(bytes.size())) +
                             " bytes is longer than the limit of " +
                             Number(static_cast<std::int64_t>(nrbf::kMaxStreamBytes)));
  }
  NrbfRecordParser parser(bytes);
  parser.ParseStream();
  // The graph is a member of a local parser, so it would be copied without the explicit move.
  return std::move(parser.graph_);
}

NrbfRecordType NrbfRecordParser::ReadRecordType() {
  const std::uint8_t code = in_.ReadByte("record type");
  // Codes 0 to 17 and the two remote call codes, 21 and 22, pass; 18 to 20 and anything above 22
  // are refused. The cast below therefore always gives a named record type, which the switches
  // over it depend on.
  if (code > static_cast<std::uint8_t>(NrbfRecordType::ArraySingleString) &&
      code != static_cast<std::uint8_t>(NrbfRecordType::MethodCall) &&
      code != static_cast<std::uint8_t>(NrbfRecordType::MethodReturn)) {
    in_.Fail("unknown record type " + Number(code));
  }
  return static_cast<NrbfRecordType>(code);
}

// The header must come first and only once. After it, records are read until the message end,
// which is the only way out of the loop without a failure.
void NrbfRecordParser::ParseStream() {
  if (ReadRecordType() != NrbfRecordType::SerializedStreamHeader) {
    in_.Fail("the stream does not start with a serialization header");
  }
  // Only stored here, since the root object has not been read yet; whether it exists is found out
  // after parsing.
  graph_.SetRootId(in_.ReadInt32("root id"));
  in_.ReadInt32("header id");  // used only by remoting
  const std::int32_t major = in_.ReadInt32("major version");
  const std::int32_t minor = in_.ReadInt32("minor version");
  if (major != 1 || minor != 0) {
    in_.Fail("unsupported format version " + Number(major) + "." + Number(minor));
  }
  for (;;) {
    const NrbfRecordType type = ReadRecordType();
    switch (type) {
      case NrbfRecordType::BinaryLibrary:
        ParseLibrary();
        break;
      case NrbfRecordType::ClassWithId:
      case NrbfRecordType::SystemClassWithMembers:
      case NrbfRecordType::ClassWithMembers:
      case NrbfRecordType::SystemClassWithMembersAndTypes:
      case NrbfRecordType::ClassWithMembersAndTypes:
        // Depth 0 marks a top-level record. The returned id can be dropped, as the object is
        // already in the graph and others reach it by reference.
        ParseClass(type, 0);
        break;
      case NrbfRecordType::BinaryObjectString:
        ParseString();
        break;
      case NrbfRecordType::BinaryArray:
        ParseArray(0);
        break;
      case NrbfRecordType::MessageEnd:
        // The message end must be the last byte of the input, so data appended to a complete
        // stream is refused.
        if (in_.Remaining() != 0) {
          in_.Fail(Number(static_cast<std::int64_t>(in_.Remaining())) + " bytes follow the message end");
        }
        return;
      case NrbfRecordType::SerializedStreamHeader:
        // No break follows here or in the groups below: the code relies on Fail not returning.
        in_.Fail("a second serialization header");
      case NrbfRecordType::MemberPrimitiveTyped:
      case NrbfRecordType::MemberReference:
      case NrbfRecordType::ObjectNull:
      case NrbfRecordType::ObjectNullMultiple256:
      case NrbfRecordType::ObjectNullMultiple:
        in_.Fail("record type " + Number(static_cast<int>(type)) + " can stand only inside an object");
      case NrbfRecordType::ArraySinglePrimitive:
      case NrbfRecordType::ArraySingleObject:
      case NrbfRecordType::ArraySingleString:
        in_.Fail("arrays of record type " + Number(static_cast<int>(type)) + " are not part of a profile");
      case NrbfRecordType::MethodCall:
      case NrbfRecordType::MethodReturn:
        in_.Fail("remote call records are not part of a profile");
    }
  }
}

void NrbfRecordParser::ParseLibrary() {
  const std::int32_t id = in_.ReadInt32("library id");
  if (id <= 0) {
    in_.Fail("library id " + Number(id) + " is not positive");
  }
  // AddLibrary uses emplace, which would silently keep the first name for a repeated id, so the
  // repeat has to be caught here.
  if (graph_.FindLibrary(id) != nullptr) {
    in_.Fail("library id " + Number(id) + " is declared twice");
  }
  if (graph_.LibraryCount() >= nrbf::kMaxLibraries) {
    in_.Fail("more than " + Number(nrbf::kMaxLibraries) + " libraries");
  }
  std::string name = in_.ReadString(nrbf::kMaxNameBytes, "library name");
  if (name.empty()) {
    in_.Fail("library " + Number(id) + " has an empty name");
  }
  graph_.AddLibrary(id, std::move(name));
}

// Refuses zero, repeated and surplus ids before the object is built, which gives Graph::Add the
// new id it requires. Negative ids pass, though ParseSlot accepts only positive ones in a
// reference record. Callers add the object before parsing anything nested, so an inline object
// cannot take the same id in between.
std::int32_t NrbfRecordParser::ReadNewObjectId(const std::string& what) {
  const std::int32_t id = in_.ReadInt32(what);
  if (id == 0) {
    in_.Fail(what + " is 0");
  }
  if (graph_.Contains(id)) {
    in_.Fail("object id " + Number(id) + " is used twice");
  }
  if (graph_.ObjectCount() >= nrbf::kMaxObjects) {
    in_.Fail("more than " + Number(nrbf::kMaxObjects) + " objects");
  }
  return id;
}

// Ids of 0 or below fail as well, because ParseLibrary stores only positive ones.
std::int32_t NrbfRecordParser::ReadLibraryId(const std::string& what) {
  const std::int32_t id = in_.ReadInt32(what);
  if (graph_.FindLibrary(id) == nullptr) {
    in_.Fail(what + " is " + Number(id) + ", which no earlier library record declares");
  }
  return id;
}

NrbfPrimitiveType NrbfRecordParser::ReadPrimitiveType(const std::string& what) {
  const std::uint8_t code = in_.ReadByte(what);
  // Codes 0 and 4 are not assigned to any primitive type. Types such as Char and Decimal pass here
  // and are refused by ParsePrimitive, once a value of that type has to be read.
  if (code == 0 || code == 4 || code > static_cast<std::uint8_t>(NrbfPrimitiveType::String)) {
    in_.Fail("unknown primitive type " + Number(code) + " for " + what);
  }
  return static_cast<NrbfPrimitiveType>(code);
}

// Reads the bare value; its type comes from the class metadata or from the typed record around it.
// The type is stored beside the bits so that the mapper can check it later.
NrbfObjectGraph::Value NrbfRecordParser::ParsePrimitive(NrbfPrimitiveType type, const std::string& what) {
  const std::size_t size = PrimitiveSize(type);
  if (size == 0) {
    in_.Fail(what + " has primitive type " + Number(static_cast<int>(type)) + ", which no profile value has");
  }
  Value value;
  value.Kind = ValueKind::Primitive;
  value.Primitive = type;
  value.Bits = in_.ReadLittleEndian(size, what);
  return value;
}

void NrbfRecordParser::CheckClassName(const std::string& name, bool isSystemClass) {
  const std::string_view text = name;
  // The strict comparison leaves at least one character between prefix and suffix for the library
  // name, and keeps the two from matching overlapping parts of a short name.
  const bool isList = text.size() > nrbf::kListClassPrefix.size() + nrbf::kListClassSuffix.size() &&
                      text.starts_with(nrbf::kListClassPrefix) && text.ends_with(nrbf::kListClassSuffix);
  const bool isLibraryClass = text == nrbf::kSaveDataClass || text == nrbf::kBallInfoClass;
  if (isSystemClass && isList) {
    // What remains between prefix and suffix is the library of the element type. It must match a
    // library already declared, so the library record has to precede the list's class record.
    const std::string library(
        text.substr(nrbf::kListClassPrefix.size(),
                    text.size() - nrbf::kListClassPrefix.size() - nrbf::kListClassSuffix.size()));
    if (!graph_.HasLibraryNamed(library)) {
      in_.Fail("the list's element type names library " + NrbfInput::Quoted(library) +
               ", which the stream has not declared");
    }
    return;
  }
  if (!isSystemClass && isLibraryClass) {
    return;
  }
  // The name itself is known but came with the wrong kind of class record, which deserves a
  // clearer message than an unknown class.
  if (isList || isLibraryClass) {
    in_.Fail("class " + NrbfInput::Quoted(name) +
             (isSystemClass ? " is written as a system class" : " is written as a library class"));
  }
  in_.Fail("unknown class " + NrbfInput::Quoted(name));
}

// Reads one class record and then its member values, and returns the object's id for the slot that
// holds it. The class description comes either from this record or, for ClassWithId, from an
// earlier one.
std::int32_t NrbfRecordParser::ParseClass(NrbfRecordType type, int depth) {
  // Bounds the recursion through ParseSlot. With everything inline, the root is at depth 0, the
  // list at 1, its array at 2 and the entries at 3.
  if (depth > nrbf::kMaxNesting) {
    in_.Fail("records nested more than " + Number(nrbf::kMaxNesting) + " deep");
  }
  const std::int32_t id = ReadNewObjectId("object id");
  Metadata metadata;
  if (type == NrbfRecordType::ClassWithId) {
    const std::int32_t metadataId = in_.ReadInt32("metadata id");
    const auto found = metadata_.find(metadataId);
    if (found == metadata_.end()) {
      in_.Fail("metadata id " + Number(metadataId) + " names no class record before it");
    }
    // This record carries no names or types of its own. The copy includes ClassIndex, so both
    // objects share one ClassInfo.
    metadata = found->second;
  } else {
    const bool isSystemClass = type == NrbfRecordType::SystemClassWithMembers ||
                               type == NrbfRecordType::SystemClassWithMembersAndTypes;
    NrbfObjectGraph::ClassInfo info;
    info.Name = in_.ReadString(nrbf::kMaxNameBytes, "class name");
    info.IsSystemClass = isSystemClass;
    CheckClassName(info.Name, isSystemClass);
    const std::int32_t count = in_.ReadInt32("member count");
    // The cap comes before the loops below, so a false count can neither drive a long read nor
    // make the pairwise name comparison expensive.
    if (count < 0 || count > nrbf::kMaxMembers) {
      in_.Fail("class " + NrbfInput::Quoted(info.Name) + " has " + Number(count) + " members");
    }
    for (std::int32_t i = 0; i < count; ++i) {
      std::string memberName = in_.ReadString(nrbf::kMaxNameBytes, "member name");
      // The mapper looks members up by name and counts them to find a missing one; a repeated name
      // would break both.
      for (const std::string& earlier : info.MemberNames) {
        if (earlier == memberName) {
          in_.Fail("class " + NrbfInput::Quoted(info.Name) + " names member " +
                   NrbfInput::Quoted(memberName) + " twice");
        }
      }
      info.MemberNames.push_back(std::move(memberName));
    }
    metadata.HasTypes = type == NrbfRecordType::SystemClassWithMembersAndTypes ||
                        type == NrbfRecordType::ClassWithMembersAndTypes;
    if (metadata.HasTypes) {
      metadata.Types.resize(info.MemberNames.size());
      // The stream holds the type codes of all members first and then their extra details, so two
      // passes are needed; one merged loop would read the wrong bytes.
      for (MemberType& member : metadata.Types) {
        const std::uint8_t code = in_.ReadByte("binary type");
        if (code > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray)) {
          in_.Fail("unknown binary type " + Number(code));
        }
        member.Type = static_cast<NrbfBinaryType>(code);
      }
      for (std::size_t i = 0; i < metadata.Types.size(); ++i) {
        const std::string what = "type of member " + NrbfInput::Quoted(info.MemberNames[i]);
        switch (metadata.Types[i].Type) {
          case NrbfBinaryType::Primitive:
          case NrbfBinaryType::PrimitiveArray:
            metadata.Types[i].Primitive = ReadPrimitiveType(what);
            break;
          case NrbfBinaryType::SystemClass:
            // The declared class name is read to move past it and is not compared with anything.
            // The mapper judges the object that is really there.
            in_.ReadString(nrbf::kMaxNameBytes, what);
            break;
          case NrbfBinaryType::Class:
            in_.ReadString(nrbf::kMaxNameBytes, what);
            ReadLibraryId("library id of " + what);
            break;
          case NrbfBinaryType::String:
          case NrbfBinaryType::Object:
          case NrbfBinaryType::ObjectArray:
          case NrbfBinaryType::StringArray:
            break;
        }
      }
    }
    // The library id follows the member types and exists only for library classes; reading it for
    // a system class would eat into the member values.
    if (!isSystemClass) {
      info.LibraryId = ReadLibraryId("library id of class " + NrbfInput::Quoted(info.Name));
    }
    metadata.ClassIndex = graph_.AddClass(std::move(info));
  }
  // Stored before the members are read, so an object inline in this one can already name it as its
  // metadata. ClassWithId objects are entered too, so a later record may refer to any earlier
  // object of the class.
  metadata_[id] = metadata;

  NrbfObjectGraph::Object placeholder;
  placeholder.Kind = NrbfObjectGraph::ObjectKind::Class;
  placeholder.ClassIndex = metadata.ClassIndex;
  // Map nodes stay put while inline objects are added below.
  NrbfObjectGraph::Object& object = graph_.Add(id, std::move(placeholder));
  // Inline objects may add classes, so the class is looked up afresh rather than held.
  const std::size_t count = graph_.Classes()[metadata.ClassIndex].MemberNames.size();
  object.Members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string what = "member " +
                             NrbfInput::Quoted(graph_.Classes()[metadata.ClassIndex].MemberNames[i]) +
                             " of object " + Number(id);
    // Without declared types, each value arrives as a record of its own, and a primitive must
    // carry its type with it.
    if (!metadata.HasTypes) {
      object.Members.push_back(ParseSlot(Slot::AnyMember, what, depth).Value);
      continue;
    }
    switch (metadata.Types[i].Type) {
      case NrbfBinaryType::Primitive:
        // A primitive of declared type has no record byte before it, so going through ParseSlot
        // would take its first byte for a record type.
        object.Members.push_back(ParsePrimitive(metadata.Types[i].Primitive, what));
        break;
      case NrbfBinaryType::String:
        object.Members.push_back(ParseSlot(Slot::StringMember, what, depth).Value);
        break;
      case NrbfBinaryType::Object:
        object.Members.push_back(ParseSlot(Slot::AnyMember, what, depth).Value);
        break;
      case NrbfBinaryType::SystemClass:
      case NrbfBinaryType::Class:
      case NrbfBinaryType::ObjectArray:
      case NrbfBinaryType::StringArray:
      case NrbfBinaryType::PrimitiveArray:
        // ReferenceMember lets in any class or array, whatever the declared type was, but no
        // strings or typed primitives written inline.
        object.Members.push_back(ParseSlot(Slot::ReferenceMember, what, depth).Value);
        break;
    }
  }
  return id;
}

// Strings contain no other records, so they take no depth and cannot recurse.
std::int32_t NrbfRecordParser::ParseString() {
  const std::int32_t id = ReadNewObjectId("string object id");
  NrbfObjectGraph::Object object;
  object.Kind = NrbfObjectGraph::ObjectKind::String;
  object.Text = in_.ReadString(nrbf::kMaxStringBytes, "string");
  graph_.Add(id, std::move(object));
  return id;
}

// Reads an array record and its elements. The checks leave one shape: a single dimension with rank
// 1, a length of 0 or more, and elements of the ball-info class.
std::int32_t NrbfRecordParser::ParseArray(int depth) {
  if (depth > nrbf::kMaxNesting) {
    in_.Fail("records nested more than " + Number(nrbf::kMaxNesting) + " deep");
  }
  const std::int32_t id = ReadNewObjectId("array object id");
  const std::uint8_t arrayType = in_.ReadByte("array type");
  if (arrayType != static_cast<std::uint8_t>(NrbfBinaryArrayType::Single)) {
    in_.Fail("array " + Number(id) + " has array type " + Number(arrayType) +
             "; a profile holds only single-dimension arrays");
  }
  const std::int32_t rank = in_.ReadInt32("array rank");
  if (rank != 1) {
    in_.Fail("array " + Number(id) + " has rank " + Number(rank));
  }
  const std::int32_t length = in_.ReadInt32("array length");
  if (length < 0) {
    in_.Fail("array " + Number(id) + " has length " + Number(length));
  }
  // Nothing is allocated for the length, so even a huge one costs no memory until elements are
  // read.
  const std::uint8_t elementType = in_.ReadByte("array element type");
  if (elementType != static_cast<std::uint8_t>(NrbfBinaryType::Class)) {
    in_.Fail("array " + Number(id) + " has elements of binary type " + Number(elementType) +
             "; a profile holds only an array of " + std::string(nrbf::kBallInfoClass));
  }
  std::string elementClass = in_.ReadString(nrbf::kMaxNameBytes, "array element class");
  if (elementClass != nrbf::kBallInfoClass) {
    in_.Fail("array " + Number(id) + " of unknown class " + NrbfInput::Quoted(elementClass));
  }
  // The id is read to get past it and to insist on a declared library; the graph does not keep it.
  ReadLibraryId("library id of the array element class");

  NrbfObjectGraph::Object placeholder;
  placeholder.Kind = NrbfObjectGraph::ObjectKind::Array;
  placeholder.ElementClass = std::move(elementClass);
  placeholder.Length = length;
  NrbfObjectGraph::Object& array = graph_.Add(id, std::move(placeholder));
  const std::string what = "an element of array " + Number(id);
  std::int64_t index = 0;
  // One record may fill several slots. For length 5, an object, a run of 3 nulls and another
  // object move index from 0 to 1, 4 and 5, and store elements 0 and 4. A length of 0 reads no
  // records at all.
  while (index < length) {
    const SlotValue slot = ParseSlot(Slot::ArrayElement, what, depth);
    // Compared with the slots still free before index moves: at index 1 of 5, a run of 4 fits and
    // a run of 5 is refused.
    if (slot.NullRun > length - index) {
      in_.Fail("a run of " + Number(slot.NullRun) + " nulls passes the end of array " + Number(id));
    }
    if (slot.NullRun > 0) {
      index += slot.NullRun;
      continue;
    }
    // A single null is not stored but still uses up its slot, so index advances either way.
    if (slot.Value.Kind != ValueKind::Null) {
      array.Elements.emplace_back(static_cast<std::int32_t>(index), slot.Value);
    }
    ++index;
  }
  return id;
}

// Reads the record that fills one member or array slot, with the slot kind deciding which records
// may stand there. Inline objects are parsed in full and come back as a reference to their id,
// just like a reference record.
NrbfRecordParser::SlotValue NrbfRecordParser::ParseSlot(Slot slot, const std::string& what, int depth) {
  NrbfRecordType type = ReadRecordType();
  // A library is declared just before the first record that needs it, which may be here.
  while (type == NrbfRecordType::BinaryLibrary) {
    ParseLibrary();
    type = ReadRecordType();
  }
  const auto refuse = [&]() {
    in_.Fail("record type " + Number(static_cast<int>(type)) + " cannot stand as " + what);
  };
  SlotValue result;
  switch (type) {
    case NrbfRecordType::ObjectNull:
      // The untouched result already means one null: its Value is of kind Null and no run is set.
      // Every slot kind accepts it.
      return result;
    case NrbfRecordType::MemberReference: {
      const std::int32_t id = in_.ReadInt32("referenced id");
      // Only the sign is checked. The target may come later in the stream, so its existence is
      // left to CheckReferences and its kind to the mapper.
      if (id <= 0) {
        in_.Fail("reference to object id " + Number(id) + " in " + what);
      }
      result.Value.Kind = ValueKind::Reference;
      result.Value.Id = id;
      return result;
    }
    case NrbfRecordType::BinaryObjectString:
      if (slot != Slot::StringMember && slot != Slot::AnyMember) {
        refuse();
      }
      result.Value.Kind = ValueKind::Reference;
      result.Value.Id = ParseString();
      return result;
    case NrbfRecordType::MemberPrimitiveTyped:
      if (slot != Slot::AnyMember) {
        refuse();
      }
      result.Value = ParsePrimitive(ReadPrimitiveType("typed primitive"), what);
      return result;
    case NrbfRecordType::BinaryArray:
      if (slot != Slot::AnyMember && slot != Slot::ReferenceMember) {
        refuse();
      }
      result.Value.Kind = ValueKind::Reference;
      // Arrays and class records go one level deeper, which is what the nesting limit counts.
      result.Value.Id = ParseArray(depth + 1);
      return result;
    case NrbfRecordType::ObjectNullMultiple256:
    case NrbfRecordType::ObjectNullMultiple:
      // A run spans several slots, while a class member is exactly one; callers that take only the
      // Value would lose the count.
      if (slot != Slot::ArrayElement) {
        refuse();
      }
      result.NullRun = type == NrbfRecordType::ObjectNullMultiple256 ? in_.ReadByte("null count")
                                                                     : in_.ReadInt32("null count");
      // A run of 0 has to be refused, because ParseArray would read a NullRun of 0 as one ordinary
      // slot and skip an element.
      if (result.NullRun <= 0) {
        in_.Fail("a run of " + Number(result.NullRun) + " nulls in " + what);
      }
      return result;
    default:
      break;
  }
  if (IsClassRecord(type) && slot != Slot::StringMember) {
    result.Value.Kind = ValueKind::Reference;
    result.Value.Id = ParseClass(type, depth + 1);
    return result;
  }
  // Reached by records that fit no slot, such as the message end or a second header, and by a
  // class record in a string slot.
  refuse();
  return result;
}

}  // namespace bocce
