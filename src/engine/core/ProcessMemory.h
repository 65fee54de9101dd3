#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The process's memory as the system and the allocator see it, for memory reports.
struct ProcessMemory {
  std::size_t residentBytes = 0;  // resident set now
  std::size_t peakResidentBytes = 0;
  std::size_t heapInUseBytes = 0;  // malloc'd and not freed (all arenas, mmapped blocks included)
  std::size_t heapFreeBytes = 0;   // held by the allocator's arenas but free
  int arenas = 0;                  // the allocator's arenas (one per thread that allocated, up to its limit)

  static ProcessMemory Now();

  // Lets at most `arenas` allocator arenas exist. Each thread that allocates otherwise gets an
  // arena of its own (a software renderer starts one per core), and every arena keeps what was
  // freed in it and fragments on its own. Call before threads start.
  static void LimitAllocatorArenas(int arenas);
  // Hands memory the allocator holds free back to the system (after a scene load, say).
  static void ReturnFreeMemory();
  // "resident 152.0 MiB (peak 160.2), heap in use 60.1 MiB, free in arenas 12.3 MiB (9 arenas)".
  std::string Describe() const;
};

}  // namespace engine
