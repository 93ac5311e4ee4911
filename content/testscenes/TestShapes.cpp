// Procedural shapes: vertex layout and the small deterministic colour jitter that keeps flat colours
// from looking plastic.
#include "content/testscenes/TestShapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

using eng::Color;
using eng::Color32;
using eng::Vector2;
using eng::Vector3;

// A repeatable pseudo-random value in [-1, 1] per vertex, so every run builds the same mesh.
float Jitter(std::uint32_t i) {
    // Xor, shift and multiply steps spread each input bit over the whole word, so neighbouring
    // vertex indices get unrelated values. The multiplications rely on unsigned arithmetic
    // wrapping around.
    i = (i ^ 61u) ^ (i >> 16);
    i *= 9u;
    i ^= i >> 4;
    i *= 0x27d4eb2du;
    i ^= i >> 15;
    // The remainder gives 2001 steps of 0.001: 0 becomes -1, 1000 becomes 0 and 2000 becomes 1.
    return static_cast<float>(i % 2001u) / 1000.0f - 1.0f;
}

Color32 Varied(const Color& base, float variation, std::uint32_t seed) {
    // One factor scales all three channels, so it changes brightness and keeps the hue. With a
    // variation of 0.1 it lies between 0.9 and 1.1.
    const float k = 1.0f + variation * Jitter(seed);
    // A second, differently seeded value moves red and blue in opposite directions, towards warm
    // or cool. Reusing the first seed would tie the tint to the brightness.
    const float hueShift = variation * 0.5f * Jitter(seed * 7u + 3u);
    return Color32(Color(base.r * k + hueShift, base.g * k, base.b * k - hueShift, base.a));
}

}  // namespace

// Starts with 12 vertices and 20 faces. Each level splits every face into four while edges share
// their midpoints, so two levels give 320 faces on 162 vertices. Zero or negative subdivisions
// leave the plain icosahedron.
std::shared_ptr<eng::Mesh> MakeLowPolySphere(int subdivisions, const Color& base, float variation) {
    // The golden ratio, about 1.618, makes all edges of the starting solid equally long.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    // The raw corners lie about 1.9 from the origin; this brings them to radius 1, where the later
    // midpoints also end up.
    for (auto& p : v)
        p = p.normalized();
    // Clockwise seen from outside (our front-face rule).
    std::vector<std::uint32_t> tris = {0,  5,  11, 0,  1,  5, 0, 7, 1, 0,  10, 7, 0,  11, 10, 1, 9, 5, 5, 4,
                                       11, 11, 2,  10, 10, 6, 7, 7, 8, 1,  3,  4, 9,  3,  2,  4, 3, 6, 2, 3,
                                       8,  6,  3,  9,  8,  4, 5, 9, 2, 11, 4,  6, 10, 2,  8,  7, 6, 9, 1, 8};
    // The table lists its faces the other way round; exchanging two corners reverses each one, so
    // 0, 5, 11 becomes 0, 11, 5.
    for (std::size_t i = 0; i < tris.size(); i += 3)
        std::swap(tris[i + 1], tris[i + 2]);
    for (int level = 0; level < subdivisions; ++level) {
        // Remembers the vertex made for each edge of this level. Every level has new edges, so it
        // starts empty each time.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Two neighbouring faces walk their common edge in opposite directions. Sorting the
            // ends makes 3-7 and 7-3 one key, so both faces get the same vertex and no seam opens
            // in the smooth normals.
            const std::pair<std::uint32_t, std::uint32_t> key = std::minmax(a, b);
            if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
            // The middle of a straight edge lies inside the sphere; normalizing pushes it out to
            // the surface.
            v.push_back(((v[a] + v[b]) * 0.5f).normalized());
            return midpoints[key] = static_cast<std::uint32_t>(v.size() - 1);
        };
        std::vector<std::uint32_t> finer;
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            const std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            const std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, each listed in the parent's turning
            // direction so the front faces stay outside.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        tris = std::move(finer);
    }
    // Colours are made only after the subdivision, when the vertex count is final, because there
    // must be one per vertex.
    std::vector<Color32> colors;
    for (std::size_t i = 0; i < v.size(); ++i)
        colors.push_back(Varied(base, variation, static_cast<std::uint32_t>(i)));
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Low-poly sphere";
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    return mesh;
}

// Needs at least one cell, as the step divides by the count. A size of 100 with 50 cells gives a
// step of 2, 51 vertices a row and 2601 in all.
std::shared_ptr<eng::Mesh> MakeGround(float size, int cells, const Color& base, float variation) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> colors;
    const float step = size / cells;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float px = -size / 2 + x * step, pz = -size / 2 + z * step;
            // The height depends on position and not on the cell, so a finer grid samples the same
            // hills. It stays within 1.5 units of zero.
            const float height = 1.5f * std::sin(px * 0.05f) * std::cos(pz * 0.04f);
            v.emplace_back(px, height, pz);
            uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
            // The seed is the vertex's own index, counted row by row as the vertices are pushed.
            colors.push_back(Varied(base, variation, static_cast<std::uint32_t>(z * (cells + 1) + x)));
        }
    std::vector<std::uint32_t> tris;
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            // The corners of one cell: a and b on the near row, c and d on the next. With 2 cells
            // a side, z = 1 and x = 0 give 3, 4, 6 and 7.
            const std::uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // Seen from above, clockwise: a -> c -> d and a -> d -> b.
            tris.insert(tris.end(), {a, c, d, a, d, b});
        }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Ground";
    mesh->SetVertices(std::move(v));
    mesh->SetUVs(std::move(uv));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    return mesh;
}

// Two rings of vertices joined by side faces, with both ends left open. It takes at least three
// sides to enclose a space.
std::shared_ptr<eng::Mesh> MakeStem(float radius, float height, int sides, const Color& color) {
    std::vector<Vector3> v;
    std::vector<Color32> colors;
    for (int ring = 0; ring <= 1; ++ring)
        for (int s = 0; s < sides; ++s) {
            const float a = 2 * eng::Mathf::PI * s / sides;
            const float r = ring ? radius * 0.7f : radius;  // slightly tapered
            v.emplace_back(std::cos(a) * r, ring * height, std::sin(a) * r);
            colors.push_back(Varied(color, 0.08f, static_cast<std::uint32_t>(ring * sides + s)));
        }
    std::vector<std::uint32_t> tris;
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
        // The modulo joins the last side to the first vertex: with 6 sides, s = 5 gives n = 0. The
        // upper ring starts at index sides, directly after the lower one.
        const std::uint32_t n = (s + 1) % sides, top = static_cast<std::uint32_t>(sides);
        tris.insert(tris.end(), {s, n, top + n, s, top + n, top + s});
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Stem";
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<eng::Mesh> MakeQuad(const Color& color) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Quad";
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // All four corners get the exact colour, without the jitter the other shapes use.
    mesh->SetColors(std::vector<Color32>(4, Color32(color)));
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});  // clockwise seen from -z
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace content
