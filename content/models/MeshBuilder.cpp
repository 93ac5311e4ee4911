// MeshBuilder shapes. Triangles wind clockwise seen from outside (the renderer's front face).
#include "content/models/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/textures/TileNoise.h"
#include "engine/render/Mesh.h"

namespace content {

using eng::Color;
using eng::Quaternion;
using eng::Vector2;
using eng::Vector3;

namespace {
// Collects shapes into parallel vertex arrays and one index list, which Build copies into a mesh.
// Each shape notes the current vertex count, appends its vertices through AddVertex with colours
// from Vary, and then joins them with AddTriangle, using indices offset by that count. Vertices go
// in before the triangles that use them, because AddTriangle compares their positions. Shapes
// therefore add up in call order and can share one mesh.
constexpr float kTau = 6.2831853f;

// Two unit vectors perpendicular to `axis` and to each other.
void Basis(const Vector3& axis, Vector3& a, Vector3& b) {
    // The second vector is built from the first, so the pair keeps a fixed handedness around the
    // axis, on which the winding of tubes and rings relies.
    a = Vector3::AnyPerpendicular(axis).normalized();
    b = Vector3::Cross(axis, a).normalized();
}
}  // namespace

// Colours depend on the seed and on the index of the vertex about to be added, so the same calls
// give the same colours, while an extra shape earlier on changes those after it. j shifts all
// channels alike; k warms or cools by moving red and blue apart. If both hashes are 0.75 and the
// variation is 0.06, j is 0.03 and k is 0.015: red gains 0.045, green 0.03 and blue 0.015.
Color MeshBuilder::Vary(const Tint& tint) const {
    const float j = (Hash01(vertexCount(), tint.seed) - 0.5f) * 2.0f * tint.variation;
    const float k = (Hash01(vertexCount(), tint.seed, 7) - 0.5f) * tint.variation;
    return Color(std::clamp(tint.color.r + j + k, 0.0f, 1.0f), std::clamp(tint.color.g + j, 0.0f, 1.0f),
                 std::clamp(tint.color.b + j - k, 0.0f, 1.0f), tint.color.a);
}

// Appends to all four arrays at once, which keeps one index valid across them, and returns that
// index.
std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv,
                                     const Color& color) {
    positions_.push_back(position);
    normals_.push_back(normal);
    uvs_.push_back(uv);
    colors_.push_back(eng::Color32(color));
    return vertexCount() - 1;
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // A triangle with two corners in one place (an ellipsoid's poles, a blade's base and tip) covers
    // nothing, yet would cost the rasteriser as much as any other: it is left out.
    const auto together = [this](std::uint32_t i, std::uint32_t j) {
        return (positions_[i] - positions_[j]).sqrMagnitude() < 1e-10f;
    };
    // The range test comes first because the comparison reads positions. A triangle that names a
    // vertex not yet added is stored without the comparison. The limit is a squared length, so
    // corners closer than 0.00001 count as one.
    const std::uint32_t n = vertexCount();
    if (a < n && b < n && c < n && (together(a, b) || together(b, c) || together(c, a))) return;
    triangles_.insert(triangles_.end(), {a, b, c});
}

void MeshBuilder::Ellipsoid(const Vector3& centre, const Vector3& radii, const Quaternion& rotation,
                            const Tint& tint, int rings, int segments) {
    // The grid has (rings + 1) * (segments + 1) vertices, 117 for 8 by 12. The last column repeats
    // the first in position so that u can run to 1 there instead of jumping back to 0.
    const std::uint32_t first = vertexCount();
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 unit(std::sin(phi) * std::cos(theta), std::cos(phi),
                               std::sin(phi) * std::sin(theta));
            const Vector3 local(unit.x * radii.x, unit.y * radii.y, unit.z * radii.z);
            // Dividing by the radii, not multiplying, gives the true surface normal of a stretched
            // sphere. The lower limit keeps a radius of zero from dividing by zero.
            const Vector3 normal(unit.x / std::max(radii.x, 1e-4f), unit.y / std::max(radii.y, 1e-4f),
                                 unit.z / std::max(radii.z, 1e-4f));
            AddVertex(centre + rotation * local, (rotation * normal).normalized(),
                      Vector2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings),
                      Vary(tint));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            // In the top row a and a + 1 both lie on the pole, so AddTriangle drops this triangle;
            // in the bottom row it drops the second one. An 8 by 12 ellipsoid keeps 168 of 192.
            AddTriangle(a, a + 1, a + row);
            AddTriangle(a + 1, a + row + 1, a + row);
        }
}

void MeshBuilder::Tube(const std::vector<Vector3>& path, const std::vector<float>& radii, const Tint& tint,
                       int segments) {
    // A single point has no direction, so a shorter path adds nothing. The radius list must hold
    // at least one entry.
    if (path.size() < 2) return;
    const std::uint32_t first = vertexCount();
    Vector3 a, b;
    Basis((path[1] - path[0]).normalized(), a, b);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each ring faces along the segment that follows it; the last point has none and takes the
        // segment before.
        const Vector3 along =
            (i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1]).normalized();
        // Carry the frame along the path so the tube does not twist.
        a = Vector3::ProjectOnPlane(a, along).normalized();
        // If the path turns to run along the old a, the projection leaves nothing, and a new frame
        // is chosen. The tube may twist at that point.
        if (a.sqrMagnitude() < 1e-6f) Basis(along, a, b);
        b = Vector3::Cross(along, a).normalized();
        // When there are fewer radii than points, the last radius holds for the rest of the path.
        const float radius = radii[std::min(i, radii.size() - 1)];
        for (int s = 0; s <= segments; ++s) {
            const float t = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n = a * std::cos(t) + b * std::sin(t);
            AddVertex(path[i] + n * radius, n,
                      Vector2(static_cast<float>(s) / segments, static_cast<float>(i) / (path.size() - 1)),
                      Vary(tint));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t v =
                first + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(s);
            AddTriangle(v, v + 1, v + row);
            AddTriangle(v + 1, v + row + 1, v + row);
        }
    // Caps: a fan at each end.
    for (int end = 0; end < 2; ++end) {
        const std::size_t i = end == 0 ? 0 : path.size() - 1;
        const Vector3 out =
            end == 0 ? (path[0] - path[1]).normalized() : (path[i] - path[i - 1]).normalized();
        const std::uint32_t centre = AddVertex(path[i], out, Vector2(0.5f, 0.5f), Vary(tint));
        // The caps reuse the rim vertices of the wall and add only a centre each, so recomputing
        // normals in Build also blends across the rim.
        const std::uint32_t ring = first + static_cast<std::uint32_t>(i) * row;
        for (int s = 0; s < segments; ++s) {
            const auto u = static_cast<std::uint32_t>(s);
            // The ends face opposite ways, so the fan order is reversed to keep both caps facing
            // outwards.
            if (end == 0)
                AddTriangle(centre, ring + u + 1, ring + u);
            else
                AddTriangle(centre, ring + u, ring + u + 1);
        }
    }
}

void MeshBuilder::Blade(const Vector3& base, const Vector3& direction, const Vector3& up, float length,
                        float width, float cup, const Tint& tint, int steps) {
    const Vector3 along = direction.normalized();
    // The up vector must not be parallel to the direction, or the cross product gives no side. It
    // need not be perpendicular, since lift is worked out anew from the other two.
    const Vector3 side = Vector3::Cross(up, along).normalized();
    const Vector3 lift = Vector3::Cross(along, side).normalized();
    const std::uint32_t first = vertexCount();
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Widest a little past the middle, pointed at the tip, and bending up along its length.
        const float half = 0.5f * width * std::sin(3.14159265f * std::pow(t, 0.8f));
        // The bend grows with the square of t: with length 10 and cup 0.2 the spine rises 0.5
        // halfway and 2 at the tip.
        const Vector3 spine = base + along * (length * t) + lift * (cup * length * t * t);
        for (int k = -1; k <= 1; ++k) {
            const Vector3 p =
                spine + side * (half * static_cast<float>(k)) + lift * (cup * half * std::fabs(k) * 0.5f);
            // Every row has three vertices: left edge, spine and right edge. All take the same
            // lift normal, so the cupping shows in the shading only if Build recomputes normals.
            AddVertex(p, lift, Vector2(0.5f + 0.5f * k, t), Vary(tint));
        }
    }
    for (int i = 0; i < steps; ++i) {
        const std::uint32_t r = first + static_cast<std::uint32_t>(i) * 3;
        // The rows at base and tip shrink to a point, so two of the four triangles drop out at
        // each end. Five steps leave 16 of 20.
        AddTriangle(r, r + 3, r + 1);
        AddTriangle(r + 1, r + 3, r + 4);
        AddTriangle(r + 1, r + 4, r + 2);
        AddTriangle(r + 2, r + 4, r + 5);
    }
}

// The radius runs to the middle of the ring's tube and the thickness is the tube's own radius, so
// the outer edge lies at radius + thickness. Both loops repeat their first position at the end for
// continuous UVs.
void MeshBuilder::Torus(const Vector3& centre, const Vector3& axis, float radius, float thickness,
                        const Tint& tint, int segments, int sides) {
    Vector3 a, b;
    const Vector3 n = axis.normalized();
    Basis(n, a, b);
    const std::uint32_t first = vertexCount();
    for (int s = 0; s <= segments; ++s) {
        const float t = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 out = a * std::cos(t) + b * std::sin(t);
        for (int k = 0; k <= sides; ++k) {
            const float u = kTau * static_cast<float>(k) / static_cast<float>(sides);
            const Vector3 normal = out * std::cos(u) + n * std::sin(u);
            AddVertex(centre + out * radius + normal * thickness, normal,
                      Vector2(static_cast<float>(s) / segments, static_cast<float>(k) / sides), Vary(tint));
        }
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const std::uint32_t v =
                first + static_cast<std::uint32_t>(s) * row + static_cast<std::uint32_t>(k);
            AddTriangle(v, v + row, v + 1);
            AddTriangle(v + 1, v + row, v + row + 1);
        }
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size, const Quaternion& rotation,
                      const Tint& tint) {
    // The size is the full edge length, so corners lie half of it from the centre. Each face has
    // its own four vertices, 24 in all, which keeps the edges sharp.
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            const Vector3 n = axes[axis] * static_cast<float>(sign);
            const Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const Vector3 c = Vector3::Scale(n, h);
            const Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
            const std::uint32_t first = vertexCount();
            const Vector3 corners[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i)
                AddVertex(centre + rotation * corners[i], rotation * n, uvs[i], Vary(tint));
            // Taking the axes in cyclic order makes u, v and the positive normal match in
            // handedness. On the negative side only the normal flips, so the triangle order must
            // flip too.
            if (sign > 0) {
                AddTriangle(first, first + 1, first + 2);
                AddTriangle(first, first + 2, first + 3);
            } else {
                AddTriangle(first, first + 2, first + 1);
                AddTriangle(first, first + 3, first + 2);
            }
        }
}

// The right and up vectors are half sizes, so the quad is twice as long each way. It faces
// Cross(up, right); swapping the two vectors turns it round.
void MeshBuilder::Quad(const Vector3& centre, const Vector3& right, const Vector3& up, const Tint& tint) {
    const Vector3 normal = Vector3::Cross(up, right).normalized();
    const std::uint32_t a = AddVertex(centre - right - up, normal, Vector2(0, 0), Vary(tint));
    const std::uint32_t b = AddVertex(centre + right - up, normal, Vector2(1, 0), Vary(tint));
    const std::uint32_t c = AddVertex(centre + right + up, normal, Vector2(1, 1), Vary(tint));
    const std::uint32_t d = AddVertex(centre - right + up, normal, Vector2(0, 1), Vary(tint));
    AddTriangle(a, d, c);
    AddTriangle(a, c, b);
}

void MeshBuilder::Polygon(const Vector3& centre, const Vector3& right, const Vector3& forward,
                          const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                          const Tint& tint) {
    // Checked before any vertex is added, so a rejected outline leaves nothing behind.
    if (points.size() < 3) return;
    const Vector3 normal = Vector3::Cross(right, forward).normalized();
    const std::uint32_t first = vertexCount();
    for (std::size_t i = 0; i < points.size(); ++i)
        AddVertex(centre + right * points[i].x + forward * points[i].y, normal,
                  i < uvs.size() ? uvs[i] : Vector2(points[i].x, points[i].y), Vary(tint));
    // The fan yields two triangles fewer than there are points. It fills the outline correctly
    // only if every part can be seen straight from the first point, as in any convex shape.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i)
        AddTriangle(first, first + i, first + i + 1);
}

// Remaps everything from the given vertex to the end, so call it right after the shape and before
// adding the next, with the vertex count noted beforehand. A second call works on the already
// mapped values. With u0 = 0.2 and u1 = 0.4, a u of 0.5 becomes 0.3.
void MeshBuilder::MapUVs(std::uint32_t firstVertex, float u0, float v0, float u1, float v1) {
    for (std::size_t i = firstVertex; i < uvs_.size(); ++i)
        uvs_[i] = Vector2(u0 + std::clamp(uvs_[i].x, 0.0f, 1.0f) * (u1 - u0),
                          v0 + std::clamp(uvs_[i].y, 0.0f, 1.0f) * (v1 - v0));
}

// The builder is left unchanged, so it can be extended and built again. Smoothing replaces the
// normals the shapes supplied, and it has to follow the triangles it is computed from.
std::shared_ptr<eng::Mesh> MeshBuilder::Build(const std::string& name, bool smooth) const {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = name;
    mesh->SetVertices(positions_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetColors(colors_);
    mesh->SetTriangles(triangles_);
    if (smooth) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace content
