// A terrain chunk's levels: each level's height error against the full grid, the level a view picks
// by that error on screen, and the skirts that keep neighbours at different levels from cracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/terrain/TerrainChunkMesh.h"
#include "engine/terrain/TerrainData.h"

using namespace eng;

namespace {

constexpr float kHeight = 20;             // world height of a sample of 1
constexpr float kStep = kHeight / 255.0f;  // one 8-bit height step, as the gardens store them

// `res` samples a side over 64 × 64 units (one unit a cell with 65 samples), heights from `f`.
TerrainData MakeData(int res, float (*f)(int x, int z)) {
    TerrainData data;
    data.SetHeightmapResolution(res);
    data.SetSize({static_cast<float>(res - 1), kHeight, static_cast<float>(res - 1)});
    HeightGrid g(res, res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            g.at(z, x) = f(x, z);
    data.SetHeights(0, 0, g);
    return data;
}

float Flat(int, int) {
    return 0.25f;
}
// One 8-bit step up from x = 31 on: the rest of the block is flat.
float OneStep(int x, int) {
    return x >= 31 ? 1 / 255.0f : 0.0f;
}
// Hills a few cells across, up to 8 units high.
float Steep(int x, int z) {
    return 0.2f + 0.2f * std::sin(static_cast<float>(x) * 0.7f) * std::cos(static_cast<float>(z) * 0.45f);
}

// The heights of a mesh's vertices on the line x = `x`, by z: the surface's own (on the ground) and
// the skirt's lowest below it.
struct EdgeProfile {
    std::map<int, float> top, bottom;
};
EdgeProfile ProfileAt(const Mesh& mesh, const TerrainData& data, int x) {
    EdgeProfile p;
    for (const Vector3& v : mesh.vertices()) {
        if (std::lround(v.x) != x) continue;
        const int z = static_cast<int>(std::lround(v.z));
        if (std::abs(v.y - data.GetHeight(x, z)) < 1e-4f) {
            p.top[z] = v.y;
        } else {
            EXPECT_LT(v.y, data.GetHeight(x, z)) << "a skirt hangs below its edge";
            p.bottom[z] = v.y;
        }
    }
    return p;
}
// Piecewise linear between the profile's points.
float Along(const std::map<int, float>& line, int z) {
    auto hi = line.lower_bound(z);
    if (hi->first == z) return hi->second;
    auto lo = std::prev(hi);
    const float t = static_cast<float>(z - lo->first) / static_cast<float>(hi->first - lo->first);
    return lo->second * (1 - t) + hi->second * t;
}

}  // namespace

TEST(TerrainChunkMeshTest, EachLevelKnowsItsHeightErrorAgainstTheFullGrid) {
    // A step between samples 30 and 31: taking every n-th sample (n = 2^L) leaves the step to one
    // coarse cell from 32 - n to 32, whose slope stands (n - 2) / n of the step above the grid at 30
    // and 1 / n below it at 31.
    const TerrainData step = MakeData(65, OneStep);
    TerrainChunkMesh chunk(0, 0, 64);
    chunk.Build(step);
    EXPECT_EQ(chunk.error(0), 0);
    for (int level = 1; level < TerrainChunkMesh::kLevels; ++level) {
        const float n = static_cast<float>(1 << level);
        EXPECT_NEAR(chunk.error(level), kStep * std::max((n - 2) / n, 1 / n), 1e-5f) << "level " << level;
    }

    // Flat ground is carried exactly by every level; steep ground by none, and worse the coarser.
    const TerrainData flat = MakeData(65, Flat), steep = MakeData(65, Steep);
    TerrainChunkMesh flatChunk(0, 0, 64), steepChunk(0, 0, 64);
    flatChunk.Build(flat);
    steepChunk.Build(steep);
    for (int level = 0; level < TerrainChunkMesh::kLevels; ++level)
        EXPECT_EQ(flatChunk.error(level), 0) << "level " << level;
    EXPECT_GT(steepChunk.error(1), 0.5f);
    EXPECT_GE(steepChunk.error(4), steepChunk.error(1));

    // Edited to flat, the errors follow the new heights.
    HeightGrid level(65, 65, 1, 0.25f);
    TerrainData edited = MakeData(65, Steep);
    edited.SetHeights(0, 0, level);
    steepChunk.Build(edited);
    EXPECT_EQ(steepChunk.error(4), 0);
}

TEST(TerrainChunkMeshTest, AViewTakesTheCoarsestLevelWhoseErrorIsUnderItsPixels) {
    const TerrainData flat = MakeData(65, Flat), step = MakeData(65, OneStep), steep = MakeData(65, Steep);
    TerrainChunkMesh flatChunk(0, 0, 64), stepChunk(0, 0, 64), steepChunk(0, 0, 64);
    flatChunk.Build(flat);
    stepChunk.Build(step);
    steepChunk.Build(steep);
    // 623 pixels per unit one unit away: 720 pixels high through 60 degrees.
    const float pixelsAtOne = 360 / std::tan(30 * 3.14159265f / 180);
    // The one-step chunk's errors are 0.039, 0.039, 0.059 and 0.069 units at levels 1-4: under a
    // pixel from 24.5, 24.5, 36.7 and 42.8 units.
    const struct {
        const char* name;
        const TerrainChunkMesh& chunk;
        float distance, maxPixels;
        int level;
    } cases[] = {
        {"flat, the camera above it", flatChunk, 0, 1, 4},
        {"flat, far", flatChunk, 500, 1, 4},
        {"flat, with no error allowed", flatChunk, 10, 0, 4},
        {"one step, near", stepChunk, 20, 1, 0},
        {"one step, at 30 units", stepChunk, 30, 1, 2},
        {"one step, at 40 units", stepChunk, 40, 1, 3},
        {"one step, at 44 units", stepChunk, 44, 1, 4},
        {"one step, at 44 units with a bias of 2", stepChunk, 44, 0.5f, 0},
        {"one step, at 50 units with a bias of 2", stepChunk, 50, 0.5f, 2},
        {"steep, near", steepChunk, 5, 1, 0},
        {"steep, the camera above it", steepChunk, 0, 1, 0},
        {"steep, far beyond the view", steepChunk, 1e5f, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chunk.LevelFor(c.distance, pixelsAtOne, c.maxPixels), c.level) << c.name;
}

TEST(TerrainChunkMeshTest, SkirtsCloseTheSeamBetweenNeighboursAtAnyTwoLevels) {
    // Two chunks side by side sharing the column x = 64 of steep hills: at every pair of levels,
    // wherever one side's edge stands above the other's, its skirt reaches down to the other, so
    // no view sees through the seam.
    const TerrainData data = MakeData(129, Steep);
    TerrainChunkMesh left(0, 0, 64), right(64, 0, 64);
    left.Build(data);
    right.Build(data);
    constexpr int kEdge = 64;
    int higherSeen = 0;
    for (int a = 0; a < TerrainChunkMesh::kLevels; ++a)
        for (int b = 0; b < TerrainChunkMesh::kLevels; ++b) {
            const EdgeProfile l = ProfileAt(left.MeshAt(a, data), data, kEdge);
            const EdgeProfile r = ProfileAt(right.MeshAt(b, data), data, kEdge);
            ASSERT_EQ(l.top.size(), static_cast<std::size_t>(64 / (1 << a) + 1)) << "level " << a;
            ASSERT_EQ(l.bottom.size(), l.top.size()) << "level " << a << " hangs a skirt";
            ASSERT_EQ(r.bottom.size(), r.top.size()) << "level " << b << " hangs a skirt";
            for (int z = 0; z <= 64; ++z) {
                const float hl = Along(l.top, z), hr = Along(r.top, z);
                const float reach = hl >= hr ? Along(l.bottom, z) : Along(r.bottom, z);
                EXPECT_LE(reach, std::min(hl, hr) + 1e-4f) << "levels " << a << "/" << b << " at z " << z;
                higherSeen += std::abs(hl - hr) > 0.1f ? 1 : 0;
            }
        }
    EXPECT_GT(higherSeen, 100) << "the levels' edges do differ on these hills";
}

TEST(TerrainChunkMeshTest, EverySkirtFacesOutOfItsChunk) {
    // Through a crack between two levels the eye sees a neighbour's skirt from outside that
    // neighbour; a face seen from behind is lit as if turned away, and the crack shows dark. So at
    // every level each skirt triangle's front (clockwise corners) looks away from the chunk.
    const TerrainData data = MakeData(129, Steep);
    TerrainChunkMesh chunk(0, 0, 64);
    chunk.Build(data);
    const Vector3 centre(32, 0, 32);
    for (int level = 0; level < TerrainChunkMesh::kLevels; ++level) {
        const Mesh& mesh = chunk.MeshAt(level, data);
        const auto& v = mesh.vertices();
        const std::vector<std::uint32_t> t = mesh.triangles();
        int skirts = 0;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            const auto hangs = [&](const Vector3& p) {
                return p.y < data.GetHeight(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))) - 1e-4f;
            };
            if (!hangs(a) && !hangs(b) && !hangs(c)) continue;  // the surface itself
            Vector3 facing = Vector3::Cross(b - a, c - a);
            facing.y = 0;
            const Vector3 mid = (a + b + c) / 3.0f;
            Vector3 out = mid - centre;
            out.y = 0;
            ++skirts;
            EXPECT_GT(Vector3::Dot(facing, out), 0) << "level " << level << " triangle " << i / 3;
        }
        EXPECT_GT(skirts, 0) << "level " << level;
    }
}
