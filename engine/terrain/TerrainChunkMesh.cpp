// TerrainChunkMesh: one vertex per grid sample of the block, two clockwise triangles per cell split
// along the same diagonal as the collider's, normals taken from the data so chunk seams shade alike.
#include "engine/terrain/TerrainChunkMesh.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/terrain/TerrainData.h"

namespace eng {

TerrainChunkMesh::TerrainChunkMesh(int column, int row, int quads)
    : column_(column), row_(row), quads_(std::max(1, quads)), mesh_(std::make_shared<Mesh>()) {
    mesh_->name = "Terrain chunk";
}

const Bounds& TerrainChunkMesh::bounds() const {
    return mesh_->bounds();
}

void TerrainChunkMesh::Build(const TerrainData& data) {
    const int n = data.heightmapResolution();
    const int steps = n - 1;
    const int x1 = std::min(column_ + quads_, steps), z1 = std::min(row_ + quads_, steps);
    const int columns = x1 - column_ + 1, rows = z1 - row_ + 1;
    if (columns < 2 || rows < 2) {
        mesh_->Clear();
        return;
    }
    const Vector3 scale = data.heightmapScale();
    const auto count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    vertices.reserve(count);
    normals.reserve(count);
    uvs.reserve(count);
    for (int z = row_; z <= z1; ++z)
        for (int x = column_; x <= x1; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(steps);
            const float v = static_cast<float>(z) / static_cast<float>(steps);
            vertices.emplace_back(static_cast<float>(x) * scale.x, data.GetHeight(x, z),
                                  static_cast<float>(z) * scale.z);
            normals.push_back(data.GetInterpolatedNormal(u, v));
            uvs.emplace_back(u, v);
        }
    std::vector<std::uint32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1) * 6);
    const auto stride = static_cast<std::uint32_t>(columns);
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(rows); ++z)
        for (std::uint32_t x = 0; x + 1 < stride; ++x) {
            const std::uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
            // Seen from above, clockwise: a -> c -> d and a -> d -> b (diagonal a..d).
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetUVs(std::move(uvs));
    mesh_->SetTriangles(std::move(triangles));
}

}  // namespace eng
