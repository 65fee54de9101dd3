/*
 * Stores vertex and index arrays for a mesh and derives normals and tangents from them. The
 * setters only store and bump the version, so arrays may disagree in length while a mesh is being
 * filled; Valid() is the check, and both Recalculate methods return without changing anything when
 * it fails. Tangents are built from the stored normals, so after positions change, normals must be
 * recalculated first.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
  positions_ = std::move(positions);
  // Starts from fresh bounds, or the box would still cover the points just replaced.
  bounds_ = Bounds{};
  for (const auto& p : positions_)
    bounds_.Encapsulate(p);
  Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  Changed();
}

void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
  uvs_ = std::move(uvs);
  Changed();
}

void Mesh::SetTangents(std::vector<glm::vec4> tangents) {
  tangents_ = std::move(tangents);
  Changed();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
  indices_ = std::move(indices);
  Changed();
}

// An empty mesh passes: no attribute disagrees and zero indices is a multiple of three.
bool Mesh::Valid() const {
  const std::size_t n = positions_.size();
  if ((!normals_.empty() && normals_.size() != n) || (!uvs_.empty() && uvs_.size() != n) ||
      (!tangents_.empty() && tangents_.size() != n) || indices_.size() % 3 != 0) {
    return false;
  }
  for (std::uint32_t i : indices_) {
    if (i >= n)
      return false;
  }
  return true;
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> normals(positions_.size(), glm::vec3(0.0f));
  if (!Valid())
    return;
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // The cross product's length is twice the area: larger triangles weigh more.
    const glm::vec3 n = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex that no triangle uses, or whose triangles have no area, sums to zero and gets +y
  // instead of a division by zero.
  for (auto& n : normals) {
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  SetNormals(std::move(normals));
}

void Mesh::RecalculateTangents() {
  const std::size_t n = positions_.size();
  if (!Valid() || uvs_.size() != n || normals_.size() != n)
    return;
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f));
  std::vector<glm::vec3> bitan(n, glm::vec3(0.0f));
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const std::uint32_t i0 = indices_[t], i1 = indices_[t + 1], i2 = indices_[t + 2];
    const glm::vec3 e1 = positions_[i1] - positions_[i0];
    const glm::vec3 e2 = positions_[i2] - positions_[i0];
    const glm::vec2 d1 = uvs_[i1] - uvs_[i0];
    const glm::vec2 d2 = uvs_[i2] - uvs_[i0];
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::fabs(det) < 1e-12f)
      continue;  // degenerate in uv space (a pole of a sphere)
    const float r = 1.0f / det;
    // Solves e1 = sdir * d1.x + tdir * d1.y, and likewise e2. With e1 = (2,0,0), d1 = (1,0), e2 =
    // (0,0,2), d2 = (0,1), det is 1, sdir (2,0,0) and tdir (0,0,2).
    const glm::vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
    const glm::vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
    for (std::uint32_t i : {i0, i1, i2}) {
      tan[i] += sdir;
      bitan[i] += tdir;
    }
  }
  std::vector<glm::vec4> tangents(n);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& nrm = normals_[i];
    glm::vec3 t = tan[i] - nrm * glm::dot(nrm, tan[i]);  // Gram-Schmidt against the normal
    float len = glm::length(t);
    if (len < 1e-8f) {
      // No uv gradient here: any direction perpendicular to the normal will do.
      t = std::fabs(nrm.x) < 0.9f ? glm::cross(nrm, glm::vec3(1, 0, 0)) : glm::cross(nrm, glm::vec3(0, 1, 0));
      len = glm::length(t);
    }
    t /= len;
    // In that example with normal +y, cross(nrm, t) is -z while the bitangent is +z, so w is -1.
    const float w = glm::dot(glm::cross(nrm, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
    tangents[i] = glm::vec4(t, w);
  }
  SetTangents(std::move(tangents));
}

}  // namespace engine
