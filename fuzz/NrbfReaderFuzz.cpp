// Feeds arbitrary bytes to the profile file reader. Besides the sanitizers' checks it asserts
// that the reader's verdict is consistent, and that whatever it accepts survives a write and a
// second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bocce::NrbfReader::Result read = bocce::NrbfReader::Read(std::span(data, size));
  if (read.Ok() != read.Error.empty()) {
    std::abort();
  }
  if (!read.Ok()) {
    return 0;
  }
  // The writer may decline a record the reader took (a stream that shares one string or entry
  // object many times can need more objects when written out fresh); that is not a fault.
  const bocce::NrbfWriter::Result written = bocce::NrbfWriter().Write(*read.Record);
  if (!written.Ok()) {
    return 0;
  }
  const bocce::NrbfReader::Result again = bocce::NrbfReader::Read(written.Bytes);
  if (!again.Ok() || *again.Record != *read.Record) {
    std::abort();
  }
  return 0;
}
