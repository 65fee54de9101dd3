/*
 * Keeps one set of GL buffers per mesh, keyed by the mesh's address and guarded by a weak
 * reference to its owner. Get() finds or creates the entry and calls Upload() when the mesh's
 * version differs from the recorded one. Sweep() and the destructor give the buffers back through
 * Free(), so they too need the GL context current.
 */
#include "engine/render/GlMeshCache.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Interleaved: position, normal, uv, tangent.
struct Vertex {
  // Twelve tightly packed floats, 48 bytes a vertex; Upload() takes its stride and offsets from
  // this struct.
  float position[3];
  float normal[3];
  float uv[2];
  float tangent[4];
};

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [mesh, entry] : entries_)
    Free(entry);
}

const GlMeshCache::Entry* GlMeshCache::Get(const MeshHandle& mesh) {
  if (!mesh)
    return nullptr;
  auto it = entries_.find(mesh.get());
  if (it != entries_.end() && it->second.owner.lock() != mesh) {
    // A new mesh at the address of one that is gone.
    Free(it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry fresh;
    fresh.owner = mesh;
    it = entries_.emplace(mesh.get(), fresh).first;
  }
  Entry& entry = it->second;
  // The version is recorded before the mesh is checked, so a bad mesh is warned about once and not
  // on every call.
  if (entry.version != mesh->Version()) {
    entry.version = mesh->Version();
    if (!mesh->Valid() || mesh->TriangleCount() == 0) {
      Log::Warning("Mesh '" + mesh->Name() +
                   "' is not drawable (no triangles, or attributes and indices disagree).");
      // Zero makes Get() return null while any buffers from an earlier version stay for reuse.
      entry.indexCount = 0;
    } else {
      Upload(*mesh, entry);
    }
  }
  // Map elements do not move on rehashing, so the pointer holds until this entry is erased, by
  // Sweep() or by a Get() that finds its mesh replaced.
  return entry.indexCount > 0 ? &entry : nullptr;
}

void GlMeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& entry) {
  static std::uint64_t uploads = 0;
  // Shared by all caches and counted from 1, so 0 marks an entry that was never uploaded.
  entry.upload = ++uploads;
  const std::size_t n = mesh.VertexCount();
  std::vector<Vertex> vertices(n);
  // Missing attributes get constants, an up normal, zero uv and a +x tangent, so every mesh has
  // the same vertex layout.
  const bool hasNormals = !mesh.Normals().empty(), hasUvs = !mesh.Uvs().empty(),
             hasTangents = !mesh.Tangents().empty();
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = vertices[i];
    const glm::vec3 p = mesh.Positions()[i];
    const glm::vec3 nr = hasNormals ? mesh.Normals()[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = hasUvs ? mesh.Uvs()[i] : glm::vec2(0.0f);
    const glm::vec4 t = hasTangents ? mesh.Tangents()[i] : glm::vec4(1, 0, 0, 1);
    v = Vertex{{p.x, p.y, p.z}, {nr.x, nr.y, nr.z}, {uv.x, uv.y}, {t.x, t.y, t.z, t.w}};
  }
  if (!entry.vao) {
    glGenVertexArrays(1, &entry.vao);
    glGenBuffers(1, &entry.vbo);
    glGenBuffers(1, &entry.ibo);
  }
  glBindVertexArray(entry.vao);
  glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while that array is bound, and the
  // array is unbound before anything else can change it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)), mesh.Indices().data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // The pointer argument is a byte offset into the bound vertex buffer.
  auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(Vertex, position));
  attribute(1, 3, offsetof(Vertex, normal));
  attribute(2, 2, offsetof(Vertex, uv));
  attribute(3, 4, offsetof(Vertex, tangent));
  glBindVertexArray(0);
  entry.indexCount = static_cast<GLsizei>(mesh.Indices().size());
  entry.vertexCount = n;
}

void GlMeshCache::Tally(GpuMemoryTally& tally) const {
  for (const auto& [mesh, entry] : entries_) {
    const std::shared_ptr<Mesh> owner = entry.owner.lock();
    if (!owner || entry.indexCount == 0)
      continue;
    const std::size_t indexBytes = static_cast<std::size_t>(entry.indexCount) * sizeof(std::uint32_t);
    const std::size_t cpu =
        owner->Positions().size() * sizeof(glm::vec3) + owner->Normals().size() * sizeof(glm::vec3) +
        owner->Uvs().size() * sizeof(glm::vec2) + owner->Tangents().size() * sizeof(glm::vec4) +
        owner->Indices().size() * sizeof(std::uint32_t);
    tally.Add("mesh", entry.vertexCount * sizeof(Vertex) + indexBytes, cpu);
  }
}

void GlMeshCache::Free(Entry& entry) {
  if (entry.vao)
    glDeleteVertexArrays(1, &entry.vao);
  if (entry.vbo)
    glDeleteBuffers(1, &entry.vbo);
  if (entry.ibo)
    glDeleteBuffers(1, &entry.ibo);
  // Back to zero names and counts, so freeing the entry again does nothing.
  entry = Entry{};
}

}  // namespace engine
