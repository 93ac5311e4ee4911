// MeshLod: vertex clustering per submesh over a grid fitted to the mesh's bounds.
#include "engine/render/MeshLod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {
namespace {

// Running sums over the vertices merged into one output vertex; position and colour are divided by
// count at the end, the normal is renormalised, and uv is a single sample instead of a sum.
struct Cluster {
    Vector3 position, normal;
    float r = 0, g = 0, b = 0, a = 0;
    Vector2 uv;
    int count = 0;
};

// Sorting makes the key independent of corner order and winding: (5, 2, 9) and (9, 2, 5) both
// become 2, 5, 9. Keys are distinct while cluster indices stay below 2^21.
std::uint64_t TriangleKey(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::array<std::uint32_t, 3> t{a, b, c};
    std::sort(t.begin(), t.end());
    return (static_cast<std::uint64_t>(t[0]) << 42) ^ (static_cast<std::uint64_t>(t[1]) << 21) ^ t[2];
}

}  // namespace

// Merges vertices cell by cell, rebuilds the triangle lists on the merged indices, then averages.
// The copy is refused only if triangles and vertices both stay above kMaxKept: keeping 70 of 100
// triangles but 30 of 60 vertices still passes.
std::unique_ptr<Mesh> MeshLod::Reduce(const Mesh& mesh, int cells) {
    // IsDrawable vouches for the stream lengths and indices used unchecked below. The 255 limit
    // lets every cell coordinate fit the 8 bits cellOf gives it.
    if (mesh.isDynamic() || !mesh.IsDrawable() || cells < 1 || cells > 255) return nullptr;
    std::size_t triangles = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        triangles += mesh.GetTriangles(s).size() / 3;
    if (triangles < kMinTriangles) return nullptr;

    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    const auto& colours = mesh.colors32();
    const Bounds& box = mesh.bounds();
    const Vector3 lo = box.min();
    const Vector3 size = box.size();
    const float longest = std::max({size.x, size.y, size.z});
    // Written as a negation so that NaN is turned away along with zero, which would make the cell
    // size a zero divisor.
    if (!(longest > 0)) return nullptr;
    const float cell = longest / static_cast<float>(cells);
    // Coordinates run from 0 to cells inclusive: with 8 cells over a length of 16, offset 5 falls
    // in cell 2 and offset 16, on the far face, in cell 8. Points outside the box are clamped to
    // its edge cells.
    const auto cellOf = [&](const Vector3& p) {
        const auto at = [&](float v, float from) {
            return static_cast<std::uint64_t>(std::clamp(static_cast<int>((v - from) / cell), 0, cells));
        };
        return at(p.x, lo.x) | at(p.y, lo.y) << 8 | at(p.z, lo.z) << 16;
    };

    std::vector<Cluster> clusters;
    std::vector<std::vector<std::uint32_t>> lists(static_cast<std::size_t>(mesh.subMeshCount()));
    std::size_t kept = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Each submesh clusters on its own: its corners keep its own colours and material.
        std::unordered_map<std::uint64_t, std::uint32_t> clusterOfCell;
        // Remembers vertices already added, so one shared by several triangles is summed once and
        // does not pull the average towards itself.
        std::unordered_map<std::uint32_t, std::uint32_t> clusterOfVertex;
        const auto clusterFor = [&](std::uint32_t v) {
            if (const auto found = clusterOfVertex.find(v); found != clusterOfVertex.end())
                return found->second;
            // The index is read before the vector grows, so a new cell gets the position its
            // cluster is about to take. Clusters of all submeshes share this vector, making the
            // indices valid for the whole copy.
            const auto [slot, fresh] =
                clusterOfCell.try_emplace(cellOf(vertices[v]), static_cast<std::uint32_t>(clusters.size()));
            if (fresh) clusters.emplace_back();
            Cluster& c = clusters[slot->second];
            c.position += vertices[v];
            if (!normals.empty()) c.normal += normals[v];
            if (!colours.empty()) {
                c.r += colours[v].r;
                c.g += colours[v].g;
                c.b += colours[v].b;
                c.a += colours[v].a;
            }
            // The first vertex's UV is kept because averaging across a texture seam, say 0.95 and
            // 0.05, would give 0.5.
            if (c.count == 0 && !uvs.empty()) c.uv = uvs[v];
            ++c.count;
            clusterOfVertex.emplace(v, slot->second);
            return slot->second;
        };
        std::unordered_set<std::uint64_t> seen;
        const auto& source = mesh.GetTriangles(s);
        auto& list = lists[static_cast<std::size_t>(s)];
        for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
            const std::uint32_t a = clusterFor(source[i]), b = clusterFor(source[i + 1]),
                                c = clusterFor(source[i + 2]);
            if (a == b || b == c || a == c) continue;
            if (!seen.insert(TriangleKey(a, b, c)).second) continue;
            list.insert(list.end(), {a, b, c});
        }
        kept += list.size() / 3;
    }
    // Worth a second buffer when it saves triangles or vertices: meshes built from rings repeat their
    // corners along the seams and at the poles, and a copy that joins them also drops the triangles
    // left there without area.
    if (static_cast<float>(kept) > kMaxKept * static_cast<float>(triangles) &&
        static_cast<float>(clusters.size()) > kMaxKept * static_cast<float>(vertices.size()))
        return nullptr;

    std::vector<Vector3> positions, outNormals;
    std::vector<Vector2> outUvs;
    std::vector<Color32> outColours;
    positions.reserve(clusters.size());
    for (const Cluster& c : clusters) {
        const float n = static_cast<float>(std::max(1, c.count));
        positions.push_back(c.position / n);
        // Opposing normals in one cell can cancel to zero, which has no direction, so up stands
        // in.
        if (!normals.empty())
            outNormals.push_back(c.normal.sqrMagnitude() > 0 ? c.normal.normalized() : Vector3::up());
        if (!uvs.empty()) outUvs.push_back(c.uv);
        if (!colours.empty())
            outColours.emplace_back(static_cast<std::uint8_t>(std::lround(c.r / n)),
                                    static_cast<std::uint8_t>(std::lround(c.g / n)),
                                    static_cast<std::uint8_t>(std::lround(c.b / n)),
                                    static_cast<std::uint8_t>(std::lround(c.a / n)));
    }
    auto far = std::make_unique<Mesh>();
    far->name = mesh.name + " (far)";
    // Vertices go in before triangles, since SetTriangles refuses indices at or beyond the vertex
    // count.
    far->SetVertices(std::move(positions));
    far->SetNormals(std::move(outNormals));
    far->SetUVs(std::move(outUvs));
    far->SetColors(std::move(outColours));
    // Keeping the submesh count, even where a list ended up empty, leaves each submesh matched to
    // its material.
    far->SetSubMeshCount(mesh.subMeshCount());
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        far->SetTriangles(std::move(lists[static_cast<std::size_t>(s)]), s);
    return far;
}

}  // namespace eng
