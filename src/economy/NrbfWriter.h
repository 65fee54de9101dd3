#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ProfileRecord.h"

namespace bocce {

// Writes the profile file: a ProfileRecord as the MS-NRBF stream of its Settings+SaveData
// object graph, in the standard's record forms and the usual order. Object ids are given in the
// order objects are first met: the root 1, the library 2, then the root's strings, the list, its
// array, the entries (all met in the array) and last each entry's Id string inside its entry.
//
// A string whose text was written before is written as a reference to that string object. The
// list's storage array is exactly as long as the list and its change counter is written as the
// entry count. Strings are repaired to UTF-8 (engine::Utf8::Repair). A record that a
// reader would refuse (date-time out of range, string or stream past the limits in NrbfFormat.h)
// is not written: Write returns an error instead, so a saved file always reads back.
class NrbfWriter {
 public:
  // The name part of the display name is ours; the version, culture and key parts are fixed.
  static constexpr std::string_view DefaultLibraryName =
      "BocceGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  struct Result {
    // The whole stream; empty when Error is set.
    std::vector<std::uint8_t> Bytes;
    std::string Error;

    bool Ok() const { return Error.empty(); }
  };

  // The display name of the code library the file names as the home of its classes.
  explicit NrbfWriter(std::string libraryName = std::string(DefaultLibraryName));

  const std::string& LibraryName() const { return libraryName_; }

  Result Write(const ProfileRecord& record) const;

 private:
  std::string libraryName_;
};

}  // namespace bocce
