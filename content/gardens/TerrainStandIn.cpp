// Terrain stand-in: a coarse height mesh (10-unit steps) and one merged mesh per plant part.
#include "content/gardens/TerrainStandIn.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/models/PlantModels.h"
#include "content/textures/TileNoise.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

// Turns terrain data into ordinary coloured meshes under the terrain object. GroundMesh samples
// heights, normals and texture weights on a regular grid and bakes the blended layer colours into
// the vertices. AddTerrainStandIn adds that ground, then copies each valid plant's parts, already
// scaled, turned and placed, into one builder per kind and part. The builders become scene objects
// only after all plants have been read, so the number of objects depends on the kinds and parts,
// not on the number of plants.
constexpr int kGroundSteps = 128;

// Reduces a ground texture to its mean colour, since the ground mesh shows a layer only as vertex
// colour. A missing texture gives a plain green instead.
Color AverageColour(const std::shared_ptr<eng::Texture2D>& texture) {
    if (!texture) return Color(0.4f, 0.5f, 0.3f, 1);
    double r = 0, g = 0, b = 0;
    for (const auto& p : texture->pixels32())
        r += p.r, g += p.g, b += p.b;
    const double n = 255.0 * static_cast<double>(texture->pixels32().size());
    return Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1);
}

std::shared_ptr<eng::Mesh> GroundMesh(const eng::TerrainData& data) {
    std::vector<Color> layers;
    for (const auto& splat : data.splatPrototypes())
        layers.push_back(AverageColour(splat.texture));
    const int res = data.alphamapResolution();
    const eng::SplatGrid weights = data.GetAlphamaps(0, 0, res, res);
    MeshBuilder b;
    const Vector3 size = data.size();
    for (int j = 0; j <= kGroundSteps; ++j)
        for (int i = 0; i <= kGroundSteps; ++i) {
            const float u = static_cast<float>(i) / kGroundSteps, v = static_cast<float>(j) / kGroundSteps;
            // Picks the nearest weight cell: with 512 cells a side, u = 0.5 gives 255.5 + 0.5, so
            // column 256. The min keeps the far edge inside the grid.
            const int column = std::min(res - 1, static_cast<int>(u * static_cast<float>(res - 1) + 0.5f));
            const int row = std::min(res - 1, static_cast<int>(v * static_cast<float>(res - 1) + 0.5f));
            Color c(0, 0, 0, 1);
            float total = 0;
            for (std::size_t l = 0; l < layers.size(); ++l) {
                const float w = weights.at(row, column, static_cast<int>(l));
                c = c + layers[l] * w;
                total += w;
            }
            // Dividing by the sum keeps the brightness right when the weights don't add up to 1.
            // Where no layer has weight, the fallback green avoids a division by zero.
            c = total > 0 ? c * (1.0f / total) : Color(0.4f, 0.5f, 0.3f, 1);
            // Dappling, so the ground does not read as flat paint from above.
            const float dapple = 0.88f + 0.24f * TileNoise(u * 64, v * 64, 64, 5);
            c = Color(c.r * dapple, c.g * dapple, c.b * dapple, 1);
            b.AddVertex(Vector3(u * size.x, data.GetInterpolatedHeight(u, v), v * size.z),
                        data.GetInterpolatedNormal(u, v), Vector2(u, v), c);
        }
    // There is one more vertex than steps along a side, so a row holds 129 and vertex (i, j) has
    // index j * 129 + i. The loops above must keep adding vertices in that order.
    const auto row = static_cast<std::uint32_t>(kGroundSteps + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kGroundSteps); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kGroundSteps); ++i) {
            const std::uint32_t a = j * row + i;
            // Both triangles go round so that their faces point up. For i = 2, j = 1 the first is
            // 131, 260, 132.
            b.AddTriangle(a, a + row, a + 1);
            b.AddTriangle(a + 1, a + row, a + row + 1);
        }
    return b.Build("Terrain stand-in/ground");
}

// "Kind/part" without the slash, which object paths would split on.
std::string KindName(std::string name) {
    std::replace(name.begin(), name.end(), '/', ' ');
    return name;
}

}  // namespace

void AddTerrainStandIn(eng::World& world, eng::GameObject& terrainObject, const eng::TerrainData& data) {
    AddPart(world, &terrainObject.transform(), "Ground", Vector3::zero(), eng::Quaternion::identity(),
            GroundMesh(data), MakeMaterial(eng::ShaderKind::Lit, "Ground"));

    // Plants merged per kind and part: thousands of plants in a handful of draws.
    std::map<std::pair<int, std::size_t>, MeshBuilder> merged;
    const auto& kinds = data.treePrototypes();
    for (const auto& plant : data.treeInstances()) {
        // Skips plants whose kind is not in the prototype list, which would otherwise index past
        // its end.
        if (plant.prototypeIndex < 0 || plant.prototypeIndex >= static_cast<int>(kinds.size())) continue;
        const auto& parts = PlantParts(kinds[static_cast<std::size_t>(plant.prototypeIndex)].prefabPath);
        // The zero origin gives a position measured from the terrain's corner, which suits a mesh
        // parented to the terrain object.
        const Vector3 at = data.TreeWorldPosition(plant, Vector3::zero());
        // The plant's rotation is in radians, and Euler takes degrees.
        const eng::Quaternion turn = eng::Quaternion::Euler(0, plant.rotation * 57.29578f, 0);
        const Vector3 scale(plant.widthScale, plant.heightScale, plant.widthScale);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            MeshBuilder& into = merged[{plant.prototypeIndex, p}];
            const eng::Mesh& mesh = *parts[p].mesh;
            // Read before this plant's vertices go in, because its triangle indices start from 0.
            // With 300 vertices already merged, index 5 becomes 305.
            const std::uint32_t first = into.vertexCount();
            const auto& positions = mesh.vertices();
            for (std::size_t v = 0; v < positions.size(); ++v)
                into.AddVertex(at + turn * Vector3::Scale(positions[v], scale), turn * mesh.normals()[v],
                               mesh.uv()[v],
                               Color(mesh.colors32()[v].r / 255.0f, mesh.colors32()[v].g / 255.0f,
                                     mesh.colors32()[v].b / 255.0f, mesh.colors32()[v].a / 255.0f));
            const auto& tris = mesh.GetTriangles();
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
                into.AddTriangle(first + tris[t], first + tris[t + 1], first + tris[t + 2]);
        }
    }
    // A kind without plants never got a builder, so it makes no empty object here.
    for (auto& [key, builder] : merged) {
        const auto& part = PlantParts(kinds[static_cast<std::size_t>(key.first)].prefabPath)[key.second];
        AddPart(world, &terrainObject.transform(), "Plants of " + KindName(part.name), Vector3::zero(),
                eng::Quaternion::identity(), builder.Build("Terrain stand-in/" + part.name), part.material);
    }
}

}  // namespace content
