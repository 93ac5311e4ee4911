// MeshBuilder: gathers vertices and triangles of low-poly shapes (ellipsoids, tubes, petals, rings,
// boxes, quads) with per-vertex colour variation, and turns them into one Mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Mesh;
}

namespace content {

// How much a shape's vertex colours wander around its base colour (0 = flat), and the seed.
struct Tint {
    eng::Color color = eng::Color::white();
    float variation = 0.06f;
    std::uint32_t seed = 1;
};

class MeshBuilder {
  public:
    std::uint32_t AddVertex(const eng::Vector3& position, const eng::Vector3& normal, const eng::Vector2& uv,
                            const eng::Color& color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // The same triangle facing both ways is not needed: the renderer lights thin surfaces from the
    // side that faces the viewer.
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions_.size()); }
    bool empty() const { return positions_.empty(); }

    // An ellipsoid around `centre` with the given radii along its own axes.
    void Ellipsoid(const eng::Vector3& centre, const eng::Vector3& radii, const eng::Quaternion& rotation,
                   const Tint& tint, int rings = 8, int segments = 12);
    // A tube along `path` with one radius per point, closed at both ends.
    void Tube(const std::vector<eng::Vector3>& path, const std::vector<float>& radii, const Tint& tint,
              int segments = 8);
    // A petal or leaf blade from `base` along `direction`, cupped toward `up` by `cup` (0 = flat).
    void Blade(const eng::Vector3& base, const eng::Vector3& direction, const eng::Vector3& up, float length,
               float width, float cup, const Tint& tint, int steps = 5);
    // A ring in the plane through `centre` perpendicular to `axis`.
    void Torus(const eng::Vector3& centre, const eng::Vector3& axis, float radius, float thickness,
               const Tint& tint, int segments = 24, int sides = 6);
    void Box(const eng::Vector3& centre, const eng::Vector3& size, const eng::Quaternion& rotation,
             const Tint& tint);
    // A flat quad facing `normal`, with UVs 0..1.
    void Quad(const eng::Vector3& centre, const eng::Vector3& right, const eng::Vector3& up,
              const Tint& tint);
    // A flat polygon in the plane spanned by `right` and `forward` around `centre`, given as 2D points
    // (x along right, y along forward) counter-clockwise, fanned from its first point; its normal is
    // Cross(right, forward). UVs from `uvs` when given.
    void Polygon(const eng::Vector3& centre, const eng::Vector3& right, const eng::Vector3& forward,
                 const std::vector<eng::Vector2>& points, const std::vector<eng::Vector2>& uvs,
                 const Tint& tint);

    // Maps the UVs of the vertices from `firstVertex` on (0..1) into the rectangle (u0, v0)-(u1, v1):
    // how a body takes its strip of the wing picture.
    void MapUVs(std::uint32_t firstVertex, float u0, float v0, float u1, float v1);

    // With `smooth`, normals are recomputed from the triangles (shared vertices blend).
    std::shared_ptr<eng::Mesh> Build(const std::string& name, bool smooth = false) const;

  private:
    eng::Color Vary(const Tint& tint) const;

    std::vector<eng::Vector3> positions_;
    std::vector<eng::Vector3> normals_;
    std::vector<eng::Vector2> uvs_;
    std::vector<eng::Color32> colors_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace content
