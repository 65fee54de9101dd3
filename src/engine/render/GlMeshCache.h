#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/GpuMemoryTally.h"
#include "engine/render/Mesh.h"

namespace engine {

// The GL buffers of each mesh drawn so far: uploaded on first use, again when the mesh's
// Version() changes, and freed once the mesh itself is gone (Sweep). Needs a current context.
class GlMeshCache {
 public:
  struct Entry {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    std::size_t vertexCount = 0;
    std::uint64_t version = 0;
    // Different for every upload the cache ever made (GL reuses freed buffer names): what was
    // drawn from this entry's buffers is known by it.
    std::uint64_t upload = 0;
    std::weak_ptr<Mesh> owner;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // Null for a mesh that is not Valid() or has no triangles (logged once per version).
  const Entry* Get(const MeshHandle& mesh);
  // Frees the buffers of meshes that no longer exist.
  void Sweep();
  std::size_t Size() const { return entries_.size(); }
  // Adds every mesh uploaded and still alive: its GL buffers and its CPU-side arrays.
  void Tally(GpuMemoryTally& tally) const;

 private:
  static void Upload(const Mesh& mesh, Entry& entry);
  static void Free(Entry& entry);

  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine
