// Procedural low-poly shapes for the test scenes: faceted spheres, ground planes, stems and quads,
// with per-vertex colour variation and smooth normals.
#pragma once

#include <memory>

#include "engine/math/Color.h"

namespace eng {
class Mesh;
}

namespace content {

// An icosahedron subdivided `subdivisions` times, radius 1; colours vary by up to `variation` around `base`.
std::shared_ptr<eng::Mesh> MakeLowPolySphere(int subdivisions, const eng::Color& base, float variation);
// A square of `size` units on the xz plane, `cells` quads a side, gently rolling, facing up.
std::shared_ptr<eng::Mesh> MakeGround(float size, int cells, const eng::Color& base, float variation);
// An upright tube from y = 0 to y = height.
std::shared_ptr<eng::Mesh> MakeStem(float radius, float height, int sides, const eng::Color& color);
// A unit quad on the xy plane centred at the origin with UVs 0..1.
std::shared_ptr<eng::Mesh> MakeQuad(const eng::Color& color);

}  // namespace content
