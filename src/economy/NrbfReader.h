#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "economy/ProfileRecord.h"

namespace bocce {

// Reads the profile file: an MS-NRBF stream whose root is a Settings+SaveData object, with its
// ball-info list, the list's storage array and the entries. Any stream of the standard that
// describes that graph is accepted, whatever record forms it uses; anything else is refused with
// a message, never with an exception, a crash or an unbounded allocation.
//
// Accepted: class records with member types (4, 5), without (2, 3; their primitives then come as
// typed primitive records, 8) and with an earlier class's metadata (1); any member order (values
// are matched by name); strings inline or by member reference; objects inline or referenced;
// libraries declared wherever the standard allows and under any name; a storage array longer
// than the list's size, its extra slots ignored, with nulls single (10) or in runs (13, 14).
//
// Refused: records the profile cannot hold (primitive, object and string arrays 15 to 17,
// multi-dimension, jagged or offset arrays, remote calls 21 and 22), unknown record or type
// codes, unknown class names, missing, extra or repeated members, a value of the wrong type,
// booleans other than 0 and 1, date-times with kind 3 or ticks past 9999-12-31, strings that are
// not UTF-8, null entries inside the list's size, duplicate or zero object ids, references to
// objects the stream lacks, reference cycles, objects not reachable from the root, truncation,
// bytes after the message end, and anything past the limits in NrbfFormat.h.
class NrbfReader {
 public:
  struct Result {
    // Set exactly when the stream was accepted.
    std::optional<ProfileRecord> Record;
    // Why the stream was refused; empty when it was accepted.
    std::string Error;

    bool Ok() const { return Record.has_value(); }
  };

  static Result Read(std::span<const std::uint8_t> bytes);
};

}  // namespace bocce
