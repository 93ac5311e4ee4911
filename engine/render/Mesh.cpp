// Mesh: stream setters, index checks, smooth normals and bounds.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/GpuResource.h"
#include "engine/render/MeshLod.h"

namespace eng {

// Holds vertex streams and one index list per submesh, and derives bounds, normals and reduced far
// copies from them. Setters replace a whole stream and end in Changed(), while farMesh compares
// contentVersion_ to tell whether a copy is out of date. Vertices go in before triangles, because
// SetTriangles checks indices against the current vertex count. There is at least one submesh,
// even after Clear.
Mesh::Mesh() : submeshes_(1) {}
Mesh::~Mesh() = default;

// Built on first request and kept per level. A rebuild frees the earlier copy, so a returned
// pointer must not be held across changes to the mesh.
const Mesh* Mesh::farMesh(int level) const {
    // A few rebuilds cover a mesh finished in steps; one that changes on and on goes without.
    constexpr int kMaxBuilds = 3;
    if (level < 0 || level >= MeshLod::kLevels) return nullptr;
    if (!far_) far_ = std::make_unique<FarCopy[]>(MeshLod::kLevels);
    FarCopy& copy = far_[level];
    // Also returns a remembered nullptr, so a failed reduction is not repeated for the same
    // content.
    if (copy.version == contentVersion_) return copy.mesh.get();
    copy.mesh.reset();
    if (copy.builds >= kMaxBuilds) return nullptr;
    ++copy.builds;
    copy.mesh = MeshLod::Reduce(*this, MeshLod::CellsAt(level));
    copy.version = contentVersion_;
    return copy.mesh.get();
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Changed();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}
void Mesh::SetColors(std::vector<Color32> colors) {
    colors_ = std::move(colors);
    Changed();
}

// Shrinking discards the triangles of the submeshes cut off; a count of 0 or less gives 1.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    Changed();
}

// A refused list leaves the mesh as it was. An empty list is accepted and empties the submesh.
bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int submesh) {
    const auto bad = std::find_if(triangles.begin(), triangles.end(),
                                  [n = vertices_.size()](std::uint32_t i) { return i >= n; });
    if (submesh < 0 || triangles.size() % 3 != 0 || bad != triangles.end()) {
        std::ostringstream text;
        text << "Mesh '" << name << "': triangles for submesh " << submesh << " refused (" << triangles.size()
             << " indices, " << vertices_.size() << " vertices)";
        Log::Error(text.str());
        return false;
    }
    // Setting submesh 4 on a mesh with one submesh makes five, those between left empty.
    if (submesh >= subMeshCount()) submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(triangles);
    Changed();
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<std::uint32_t> kNone;
    return submesh >= 0 && submesh < subMeshCount() ? submeshes_[static_cast<std::size_t>(submesh)] : kNone;
}

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : submeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Indices must fit the vertices here, as they are not checked again. Vertices shared by triangles
// get a blended normal; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3::zero());
    for (const auto& tris : submeshes_)
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vector3& a = vertices_[tris[t]];
            const Vector3& b = vertices_[tris[t + 1]];
            const Vector3& c = vertices_[tris[t + 2]];
            // Clockwise triangles face the viewer in our left-handed space, so (b-a) x (c-a) points out.
            const Vector3 n = Vector3::Cross(b - a, c - a);  // length = twice the area: area weighting
            for (int k = 0; k < 3; ++k)
                normals[tris[t + k]] = normals[tris[t + k]] + n;
        }
    // Unused vertices and those of zero-area triangles sum to zero and cannot be normalized, so
    // they point up.
    for (auto& n : normals)
        n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    normals_ = std::move(normals);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a vertex rather than the origin keeps the box tight for a mesh that lies away
    // from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    Changed();
}

bool Mesh::IsDrawable() const {
    const std::size_t n = vertices_.size();
    // A stream is either absent or has one value per vertex: with 4 vertices, 0 or 4 normals pass
    // and 3 fail.
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    if (n == 0 || !fits(normals_.size()) || !fits(uv_.size()) || !fits(colors_.size())) return false;
    for (const auto& tris : submeshes_)
        for (std::uint32_t i : tris)
            if (i >= n) return false;  // vertices shrank after the triangles were set
    return true;
}

// Const because it leaves the mesh's content alone; the resource held before is destroyed.
void Mesh::SetGpuResource(std::unique_ptr<GpuResource> resource) const {
    gpu_ = std::move(resource);
}

}  // namespace eng
