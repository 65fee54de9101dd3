#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

namespace engine {

// Triangle geometry kept on the CPU: positions (metres), normals, texture coordinates and
// optional tangents (xyz along +u, w the handedness of the bitangent), and triangles as indices,
// each wound so that cross(b - a, c - a) points out of the surface (RecalculateNormals and the
// renderer's back-face culling rely on it). The GL renderer uploads it on first use and again
// whenever Version() changes; every setter bumps the version.
class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  std::uint64_t Version() const { return version_; }

  const std::vector<glm::vec3>& Positions() const { return positions_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  const std::vector<glm::vec2>& Uvs() const { return uvs_; }
  const std::vector<glm::vec4>& Tangents() const { return tangents_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

  // Normals, uvs and tangents are either empty or one per position; Valid() says whether they are.
  void SetPositions(std::vector<glm::vec3> positions);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetUvs(std::vector<glm::vec2> uvs);
  void SetTangents(std::vector<glm::vec4> tangents);
  void SetIndices(std::vector<std::uint32_t> indices);

  // Area-weighted vertex normals from the triangles (vertices on a uv seam stay split).
  void RecalculateNormals();
  // Tangents from the uvs and normals; needs both. Used by normal maps.
  void RecalculateTangents();

  std::size_t VertexCount() const { return positions_.size(); }
  std::size_t TriangleCount() const { return indices_.size() / 3; }
  const Bounds& LocalBounds() const { return bounds_; }
  // Attribute sizes agree, the index count is a multiple of three and every index is in range.
  bool Valid() const;

 private:
  void Changed() { ++version_; }

  std::string name_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> tangents_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

using MeshHandle = std::shared_ptr<Mesh>;

}  // namespace engine
