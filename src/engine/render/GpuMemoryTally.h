#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

// What the GL renderer holds, by kind: how many objects and how many bytes they take on the GL
// side (as allocated: RGBA8 texels, 24-bit depth stored in 32 bits, mip chains, vertex and index
// buffers), and how many bytes their CPU-side sources keep (a Texture's pixels, a Mesh's arrays).
// Kinds are named after what the objects are: a texture's resource folder or its name up to the
// first space or digit ("Textures/Courts", "GlyphAtlas", "BallPreview"), "render target depth",
// "shadow map", "mesh".
struct GpuMemoryTally {
  struct Kind {
    std::size_t count = 0;
    std::size_t gpuBytes = 0;
    std::size_t cpuBytes = 0;
  };
  std::map<std::string, Kind> kinds;

  void Add(const std::string& kind, std::size_t gpuBytes, std::size_t cpuBytes) {
    Kind& k = kinds[kind];
    ++k.count;
    k.gpuBytes += gpuBytes;
    k.cpuBytes += cpuBytes;
  }
  std::size_t GpuBytes() const {
    std::size_t total = 0;
    for (const auto& [name, k] : kinds)
      total += k.gpuBytes;
    return total;
  }
  std::size_t CpuBytes() const {
    std::size_t total = 0;
    for (const auto& [name, k] : kinds)
      total += k.cpuBytes;
    return total;
  }
  // One line per kind, largest first: "kind: count, GL MiB, CPU MiB".
  std::string Describe() const;
  // The kind of a texture of this name (see above).
  static std::string KindOfTexture(const std::string& name);
};

}  // namespace engine
