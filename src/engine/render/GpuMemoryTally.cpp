/*
 * Formats the tallied totals as one line of text, followed by each kind with the largest combined
 * GL and CPU size first, and derives a texture's kind from its name.
 */
#include "engine/render/GpuMemoryTally.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

std::string GpuMemoryTally::Describe() const {
  std::vector<std::pair<std::string, Kind>> sorted(kinds.begin(), kinds.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.second.gpuBytes + a.second.cpuBytes > b.second.gpuBytes + b.second.cpuBytes;
  });
  constexpr double kMiB = 1024.0 * 1024.0;
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "GL %.1f MiB, CPU copies %.1f MiB", static_cast<double>(GpuBytes()) / kMiB,
                static_cast<double>(CpuBytes()) / kMiB);
  out += line;
  for (const auto& [name, k] : sorted) {
    // snprintf cuts an entry at 255 characters, so a very long kind name shortens the text rather
    // than overrunning the buffer.
    std::snprintf(line, sizeof line, "; %s: %zu, GL %.2f MiB, CPU %.2f MiB", name.c_str(), k.count,
                  static_cast<double>(k.gpuBytes) / kMiB, static_cast<double>(k.cpuBytes) / kMiB);
    out += line;
  }
  return out;
}

std::string GpuMemoryTally::KindOfTexture(const std::string& name) {
  if (const auto slash = name.rfind('/'); slash != std::string::npos)
    return name.substr(0, slash);
  // Without a slash, the kind is the text before the first space or digit: "Grass12" and "Grass 3"
  // both count as "Grass", while "12" has none and becomes "unnamed texture".
  std::size_t end = 0;
  while (end < name.size() && name[end] != ' ' && !std::isdigit(static_cast<unsigned char>(name[end])))
    ++end;
  return end == 0 ? std::string("unnamed texture") : name.substr(0, end);
}

}  // namespace engine
