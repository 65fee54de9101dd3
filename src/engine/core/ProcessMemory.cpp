/*
 * Takes a snapshot of the process's memory from Linux's /proc and getrusage and from glibc's
 * allocator, and formats it for a report. A source that cannot be read leaves its fields at 0 and
 * the others are still filled.
 */
#include "engine/core/ProcessMemory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

ProcessMemory ProcessMemory::Now() {
  ProcessMemory m;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    unsigned long pages = 0, resident = 0;
    // The first two numbers are total and resident size in pages: 1000 resident pages of 4096
    // bytes are 4,096,000 bytes.
    if (std::fscanf(statm, "%lu %lu", &pages, &resident) == 2)
      m.residentBytes = static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::fclose(statm);
  }
  rusage usage{};
  // Linux gives ru_maxrss in KiB.
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    m.peakResidentBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  const struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own are counted in hblkhd, not in uordblks.
  m.heapInUseBytes = info.uordblks + info.hblkhd;
  m.heapFreeBytes = info.fordblks;
  // mallinfo2 sums the arenas; their number is in malloc_info's report, one <heap> each.
  char* text = nullptr;
  std::size_t size = 0;
  if (FILE* f = open_memstream(&text, &size)) {
    malloc_info(0, f);
    // Closing flushes the stream; text is complete only after this, and the buffer is then ours to
    // free.
    std::fclose(f);
    for (const char* p = text; p && (p = std::strstr(p, "<heap nr=")); ++p)
      ++m.arenas;
    std::free(text);
  }
  return m;
}

void ProcessMemory::LimitAllocatorArenas(int arenas) {
  mallopt(M_ARENA_MAX, arenas);
}

void ProcessMemory::ReturnFreeMemory() {
  malloc_trim(0);
}

std::string ProcessMemory::Describe() const {
  constexpr double kMiB = 1024.0 * 1024.0;
  char line[200];
  std::snprintf(line, sizeof line,
                "resident %.1f MiB (peak %.1f), heap in use %.1f MiB, free in arenas %.1f MiB (%d arenas)",
                static_cast<double>(residentBytes) / kMiB, static_cast<double>(peakResidentBytes) / kMiB,
                static_cast<double>(heapInUseBytes) / kMiB, static_cast<double>(heapFreeBytes) / kMiB,
                arenas);
  return line;
}

}  // namespace engine
