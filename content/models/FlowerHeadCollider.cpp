// The landing dish over a flower head.
#include "content/models/FlowerHeadCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/CollisionMesh.h"
#include "engine/render/Mesh.h"

namespace content {

// Makes a flower head's collision mesh by appending an upward-facing dish to a copy of the head's
// own triangles. The vertices are sorted into rings by their distance from the middle in the x-z
// plane, and the highest one sets each ring's height. The dish then adds 81 vertices and 144
// triangles after the head's, so the head's indices stay valid.
std::shared_ptr<eng::CollisionMesh> FlowerHeadCollider::Build(const eng::Mesh& head) {
    const std::vector<std::uint32_t> triangles = head.triangles();
    const std::vector<eng::Vector3>& vertices = head.vertices();
    if (triangles.empty() || vertices.empty()) return nullptr;
    eng::Bounds box = head.bounds();
    {
        eng::Vector3 lo = vertices.front(), hi = vertices.front();
        for (const eng::Vector3& v : vertices) {
            lo = eng::Vector3::Min(lo, v);
            hi = eng::Vector3::Max(hi, v);
        }
        // The box is taken from the vertices themselves, so the result does not depend on the
        // bounds stored in the mesh.
        box.SetMinMax(lo, hi);
    }
    const float cx = box.center.x, cz = box.center.z;
    float radius = 0;
    for (const eng::Vector3& v : vertices)
        radius = std::max(radius, std::hypot(v.x - cx, v.z - cz));

    // The highest point of the head on each ring (ring 0 is the middle); rings the head does not
    // reach take the next ring inwards, so the dish has no hole.
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    std::array<float, kRings + 1> height;
    height.fill(kNone);
    const float band = radius / kRings;
    for (const eng::Vector3& v : vertices) {
        const float r = std::hypot(v.x - cx, v.z - cz);
        // Rounding sends a vertex to the nearest ring: with a band of 2, a distance of 2.9 goes to
        // ring 1 and 3.1 to ring 2. The lower limit on the band avoids a division by zero when all
        // vertices lie on one vertical line.
        const int ring = std::clamp(static_cast<int>(std::lround(r / std::max(band, 1e-6f))), 0, kRings);
        height[static_cast<std::size_t>(ring)] = std::max(height[static_cast<std::size_t>(ring)], v.y);
    }
    // The middle must have a height before the next loop runs, because empty rings copy inwards
    // neighbours and ring 0 has none.
    if (height[0] == kNone) height[0] = box.max().y;
    for (std::size_t k = 1; k < height.size(); ++k)
        if (height[k] == kNone) height[k] = height[k - 1];

    std::vector<eng::Vector3> positions = vertices;
    std::vector<std::uint32_t> indices = triangles;
    std::vector<eng::Vector2> uvs = head.uv();
    const auto first = static_cast<std::uint32_t>(positions.size());
    positions.emplace_back(cx, height[0], cz);
    for (int k = 1; k <= kRings; ++k) {
        const float r = band * static_cast<float>(k);
        for (int s = 0; s < kSectors; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSectors;
            positions.emplace_back(cx + std::cos(a) * r, height[static_cast<std::size_t>(k)],
                                   cz + std::sin(a) * r);
        }
    }
    // The sector wraps, so 16 means 0 and the last sector joins the first without duplicate
    // vertices. For example, at(2, 3) is first + 20.
    const auto at = [&](int ring, int sector) {
        if (ring == 0) return first;
        return first + 1 + static_cast<std::uint32_t>((ring - 1) * kSectors + (sector % kSectors));
    };
    for (int s = 0; s < kSectors; ++s)
        indices.insert(indices.end(), {at(0, 0), at(1, s + 1), at(1, s)});
    for (int k = 1; k < kRings; ++k)
        for (int s = 0; s < kSectors; ++s)
            indices.insert(indices.end(), {at(k, s), at(k, s + 1), at(k + 1, s + 1), at(k, s),
                                           at(k + 1, s + 1), at(k + 1, s)});
    // The dish vertices need UVs only if the head has them; they all get the middle of the
    // picture.
    if (!uvs.empty()) uvs.resize(positions.size(), eng::Vector2(0.5f, 0.5f));
    return eng::CollisionMesh::Create(std::move(positions), std::move(indices), std::move(uvs));
}

}  // namespace content
