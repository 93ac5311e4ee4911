// TerrainChunkMesh: one vertex per grid sample of the block (every 2nd, 4th, ... at the coarse
// levels), two clockwise triangles per cell split along the same diagonal as the collider's, normals
// taken from the data so chunk seams shade alike.
#include "engine/terrain/TerrainChunkMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/terrain/TerrainData.h"

namespace eng {
namespace {

// The sample indices from `first` to `last` taking every `step`-th, `last` always included.
std::vector<int> Samples(int first, int last, int step) {
    std::vector<int> out;
    for (int i = first; i < last; i += step)
        out.push_back(i);
    out.push_back(last);
    return out;
}

// The height of the surface drawn over the cell (x0, z0)..(x1, z1) of samples at the point (x, z)
// inside it: the cell's two triangles are split along the diagonal from (x0, z0) to (x1, z1).
float SurfaceHeight(const TerrainData& data, int x0, int z0, int x1, int z1, int x, int z) {
    const float tx = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
    const float tz = static_cast<float>(z - z0) / static_cast<float>(z1 - z0);
    const float a = data.GetHeight(x0, z0), b = data.GetHeight(x1, z0), c = data.GetHeight(x0, z1),
                d = data.GetHeight(x1, z1);
    return tx >= tz ? a + (b - a) * tx + (d - b) * tz : a + (c - a) * tz + (d - c) * tx;
}

// How far the surface through every `step`-th sample of the block strays in height from the full
// grid. Both are flat between their samples and the coarse samples lie on the grid, so the largest
// difference is at one of the grid's samples.
float LevelError(const TerrainData& data, int column, int row, int x1, int z1, int step) {
    const std::vector<int> xs = Samples(column, x1, step), zs = Samples(row, z1, step);
    float error = 0;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (int z = zs[j]; z <= zs[j + 1]; ++z)
                for (int x = xs[i]; x <= xs[i + 1]; ++x)
                    error = std::max(error, std::abs(data.GetHeight(x, z) -
                                                     SurfaceHeight(data, xs[i], zs[j], xs[i + 1],
                                                                   zs[j + 1], x, z)));
    return error;
}

}  // namespace

TerrainChunkMesh::TerrainChunkMesh(int column, int row, int quads)
    : column_(column), row_(row), quads_(std::max(1, quads)), skirtedFull_(std::make_shared<Mesh>()) {
    for (auto& mesh : meshes_) {
        mesh = std::make_shared<Mesh>();
        mesh->name = "Terrain chunk";
    }
    skirtedFull_->name = "Terrain chunk";
}

float TerrainChunkMesh::error(int level) const {
    return errors_[std::clamp(level, 0, kLevels - 1)];
}

int TerrainChunkMesh::LevelFor(float distance, float pixelsAtOne, float maxPixels) const {
    // error × pixelsAtOne / distance <= maxPixels, without dividing by a distance of 0.
    const float allowed = std::max(0.0f, maxPixels) * std::max(0.0f, distance);
    for (int level = kLevels - 1; level > 0; --level)
        if (errors_[level] * pixelsAtOne <= allowed) return level;
    return 0;
}

const Bounds& TerrainChunkMesh::bounds() const {
    return meshes_[0]->bounds();
}

void TerrainChunkMesh::Build(const TerrainData& data) {
    const int n = data.heightmapResolution();
    const int steps = n - 1;
    const int x1 = std::min(column_ + quads_, steps), z1 = std::min(row_ + quads_, steps);
    const int columns = x1 - column_ + 1, rows = z1 - row_ + 1;
    for (int level = 0; level < kLevels; ++level) {
        stale_[level] = true;
        errors_[level] = 0;
    }
    Mesh& mesh = *meshes_[0];
    if (columns < 2 || rows < 2) {
        mesh.Clear();
        return;
    }
    for (int level = 1; level < kLevels; ++level)
        errors_[level] = LevelError(data, column_, row_, x1, z1, 1 << level);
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
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUVs(std::move(uvs));
    mesh.SetTriangles(std::move(triangles));
}

const Mesh& TerrainChunkMesh::MeshAt(int level, const TerrainData& data) {
    level = std::clamp(level, 0, kLevels - 1);
    if (stale_[level]) BuildDrawn(level, data);
    return level == 0 ? *skirtedFull_ : *meshes_[level];
}

void TerrainChunkMesh::BuildDrawn(int level, const TerrainData& data) {
    stale_[level] = false;
    Mesh& mesh = level == 0 ? *skirtedFull_ : *meshes_[level];
    mesh.Clear();
    const int steps = data.heightmapResolution() - 1;
    const int x1 = std::min(column_ + quads_, steps), z1 = std::min(row_ + quads_, steps);
    if (x1 - column_ < 1 || z1 - row_ < 1) return;
    const std::vector<int> xs = Samples(column_, x1, 1 << level), zs = Samples(row_, z1, 1 << level);
    const Vector3 scale = data.heightmapScale();

    // How far any level's edges stray from the full-detail edges: a neighbour's edge, at whatever
    // level, lies within twice that of this chunk's edge, so a skirt that deep (and a little more)
    // closes every crack, whichever of the two is the higher there.
    float stray = 0;
    for (int other = 1; other < kLevels; ++other) {
        const std::vector<int> xc = Samples(column_, x1, 1 << other), zc = Samples(row_, z1, 1 << other);
        const auto strayAlong = [&](const std::vector<int>& coarse, auto heightAt) {
            for (std::size_t i = 0; i + 1 < coarse.size(); ++i)
                for (int s = coarse[i] + 1; s < coarse[i + 1]; ++s) {
                    const float t = static_cast<float>(s - coarse[i]) /
                                    static_cast<float>(coarse[i + 1] - coarse[i]);
                    const float line = heightAt(coarse[i]) * (1 - t) + heightAt(coarse[i + 1]) * t;
                    stray = std::max(stray, std::abs(heightAt(s) - line));
                }
        };
        for (int z : {row_, z1})
            strayAlong(xc, [&](int x) { return data.GetHeight(x, z); });
        for (int x : {column_, x1})
            strayAlong(zc, [&](int z) { return data.GetHeight(x, z); });
    }
    const float skirt = 2 * stray + 0.05f * scale.x;

    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    const auto add = [&](int x, int z, float drop) {
        const float u = static_cast<float>(x) / static_cast<float>(steps);
        const float v = static_cast<float>(z) / static_cast<float>(steps);
        vertices.emplace_back(static_cast<float>(x) * scale.x, data.GetHeight(x, z) - drop,
                              static_cast<float>(z) * scale.z);
        normals.push_back(data.GetInterpolatedNormal(u, v));
        uvs.emplace_back(u, v);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    };
    const auto columns = static_cast<std::uint32_t>(xs.size());
    for (int z : zs)
        for (int x : xs)
            add(x, z, 0);
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t z = 0; z + 1 < zs.size(); ++z)
        for (std::uint32_t x = 0; x + 1 < columns; ++x) {
            const std::uint32_t a = z * columns + x, b = a + 1, c = a + columns, d = c + 1;
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    // The skirt: a strip hanging from each edge, its top the edge's own vertices, facing out of the
    // chunk. Through a crack between two levels the eye sees a neighbour's skirt from outside that
    // neighbour; seen from behind, a two-sided face is lit as if turned away and the crack shows dark.
    const auto hang = [&](const std::vector<std::uint32_t>& edge,
                          const std::vector<std::pair<int, int>>& at, bool reversed) {
        std::vector<std::uint32_t> below;
        for (const auto& [x, z] : at)
            below.push_back(add(x, z, skirt));
        for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
            if (reversed)
                triangles.insert(triangles.end(),
                                 {edge[i], below[i + 1], below[i], edge[i], edge[i + 1], below[i + 1]});
            else
                triangles.insert(triangles.end(),
                                 {edge[i], below[i], below[i + 1], edge[i], below[i + 1], edge[i + 1]});
        }
    };
    const auto rowsCount = static_cast<std::uint32_t>(zs.size());
    for (const std::uint32_t r : {0u, rowsCount - 1}) {
        std::vector<std::uint32_t> edge;
        std::vector<std::pair<int, int>> at;
        for (std::uint32_t x = 0; x < columns; ++x) {
            edge.push_back(r * columns + x);
            at.emplace_back(xs[x], zs[r]);
        }
        hang(edge, at, r == 0);
    }
    for (const std::uint32_t c : {0u, columns - 1}) {
        std::vector<std::uint32_t> edge;
        std::vector<std::pair<int, int>> at;
        for (std::uint32_t z = 0; z < rowsCount; ++z) {
            edge.push_back(z * columns + c);
            at.emplace_back(xs[c], zs[z]);
        }
        hang(edge, at, c != 0);
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUVs(std::move(uvs));
    mesh.SetTriangles(std::move(triangles));
}

}  // namespace eng
