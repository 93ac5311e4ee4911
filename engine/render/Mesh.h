// Mesh: vertex streams (positions, normals, UVs, colours) and one index list per submesh, with bounds.
// Render devices upload it lazily: any change through the setters bumps contentVersion().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace eng {

class GpuResource;

class Mesh {
  public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // Streams other than positions may be empty (normals then default to up, UVs to 0, colours to
    // white); a non-empty stream must match the vertex count or the mesh is not drawn (logged once).
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> colors);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangle list of one submesh (growing the submesh count as needed). Indices at or beyond the
    // vertex count are refused whole with a log line.
    bool SetTriangles(std::vector<std::uint32_t> triangles, int submesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    // All submeshes' triangles, in submesh order.
    std::vector<std::uint32_t> triangles() const;

    // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // A mesh changed every frame (a trail, a painted surface) gets a streaming buffer.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    void Clear();

    // True when the streams agree in length and every index is in range.
    bool IsDrawable() const;

    // The coarse copy drawn far away (MeshLod), made on first use and again after a change; nullptr
    // when the mesh gains nothing from one, or keeps changing after it was drawn far away. Level 0 is
    // the coarsest; higher levels are finer copies for nearer views (MeshLod::CellsAt).
    const Mesh* farMesh(int level = 0) const;

    std::uint64_t contentVersion() const { return contentVersion_; }
    GpuResource* gpuResource() const { return gpu_.get(); }
    void SetGpuResource(std::unique_ptr<GpuResource> resource) const;

  private:
    void Changed() { ++contentVersion_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t contentVersion_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
    struct FarCopy {
        std::unique_ptr<Mesh> mesh;
        std::uint64_t version = 0;  // the content version the copy was made from; 0: not made
        int builds = 0;
    };
    mutable std::unique_ptr<FarCopy[]> far_;  // one per MeshLod level, made when first asked for
};

}  // namespace eng
