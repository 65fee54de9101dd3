// The browser's memory figures: the wasm heap is the whole process (its size only grows), and
// the allocator is emscripten's dlmalloc with one arena and nothing to trim.

#include <emscripten/heap.h>
#include <malloc.h>

#include <cstdio>

#include "engine/core/ProcessMemory.h"

namespace engine {

ProcessMemory ProcessMemory::Now() {
  ProcessMemory m;
  m.residentBytes = emscripten_get_heap_size();
  m.peakResidentBytes = m.residentBytes;
  const struct mallinfo info = mallinfo();
  m.heapInUseBytes = static_cast<std::size_t>(info.uordblks);
  m.heapFreeBytes = static_cast<std::size_t>(info.fordblks);
  m.arenas = 1;
  return m;
}

void ProcessMemory::LimitAllocatorArenas(int) {}

void ProcessMemory::ReturnFreeMemory() {}

std::string ProcessMemory::Describe() const {
  constexpr double kMiB = 1024.0 * 1024.0;
  char line[200];
  std::snprintf(line, sizeof line, "wasm heap %.1f MiB, heap in use %.1f MiB, free in it %.1f MiB",
                static_cast<double>(residentBytes) / kMiB, static_cast<double>(heapInUseBytes) / kMiB,
                static_cast<double>(heapFreeBytes) / kMiB);
  return line;
}

}  // namespace engine
