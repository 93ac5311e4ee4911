// TerrainFromTex. Pictures are read as squares of their width; a texel one past the last column or
// row comes from the picture's wrap mode (Texture2D::GetPixel clamps or repeats).
#include "content/tools/TerrainFromTex.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace content {

// The flag is cleared before the build, so one request gives one attempt even when the build stops
// early; the level maker must set it again to retry.
void TerrainFromTex::EditorUpdate() {
    if (!BuildTerrain) return;
    BuildTerrain = false;
    BuildTheTerrain();
}

// Finds the terrain on this component's own object and gives it empty data if it has none. The
// build steps write through pTerrainData, so this must succeed before they run.
bool TerrainFromTex::TakeTerrain() {
    pTerrain = gameObject().GetComponent<eng::Terrain>();
    if (!pTerrain) return false;
    if (!pTerrain->terrainData()) pTerrain->SetTerrainData(std::make_shared<eng::TerrainData>());
    pTerrainData = pTerrain->terrainData();
    return true;
}

// The order matters: the ground textures must be in place before BuildSplat counts the layers, and
// the grass kinds before BuildDetailAlphas fills a layer for each.
void TerrainFromTex::BuildTheTerrain() {
    if (!TakeTerrain()) {
        eng::Log::Warning("TerrainFromTex: no terrain on '" + gameObject().name() + "'");
        return;
    }
    BuildHeights();
    AddSplatPrototypes();
    // Stopping here leaves the new heights and ground textures in the data, but the plant and
    // grass kinds as they were.
    if (!BuildSplat()) return;
    AddTreePrototypes();
    AddDetailPrototypes();
    BuildDetailAlphas();
}

void TerrainFromTex::BuildHeights() {
    if (!pHeightMap || !pTerrainData) return;
    // One more sample than texels, so that the samples include both edges: a 512 picture gives
    // 513, and the last row and column read texel 512, one past the end.
    const int n = pHeightMap->width() + 1;
    pTerrainData->SetHeightmapResolution(n);
    pTerrainData->SetSize(eng::Vector3(pUnit, pHeight, pUnit));
    // The picture's x runs along the terrain's rows (z): it lies mirrored about the diagonal.
    eng::HeightGrid grid(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            grid.at(r, c) = pHeightMap->GetPixel(r, c).r;
    pTerrainData->SetHeights(0, 0, grid);
}

void TerrainFromTex::AddSplatPrototypes() {
    if (!pTerrainData) return;
    std::vector<eng::SplatPrototype> layers;
    // An empty picture still takes a slot, because the position in the list ties a texture to its
    // weight channel. The name is kept as the path by which a loaded terrain finds its texture
    // again.
    for (const Picture& picture : pSplatTextures) {
        eng::SplatPrototype layer;
        layer.texture = picture;
        if (picture) layer.texturePath = picture->name;
        layer.tileSize = eng::Vector2(15, 15);
        layer.tileOffset = eng::Vector2(0, 0);
        layers.push_back(std::move(layer));
    }
    pTerrainData->SetSplatPrototypes(std::move(layers));
}

bool TerrainFromTex::BuildSplat() {
    if (!pSplatMap || !pTerrainData) return false;
    const int layers = pTerrainData->alphamapLayers();
    // The loop below writes layers 0 to 3, so a grid with fewer would be indexed out of range.
    if (layers < 4) {
        eng::Log::Warning("TerrainFromTex: " + std::to_string(layers) +
                          " ground textures, four are needed; the build stops before the weights");
        return false;
    }
    const int w = pSplatMap->width();
    pTerrainData->SetAlphamapResolution(w + 1);
    // Laid on the terrain turned by 180 degrees: texel (x, y) goes to row w - y, column w - x.
    eng::SplatGrid grid(w + 1, w + 1, layers);
    for (int y = 0; y <= w; ++y)
        for (int x = 0; x <= w; ++x) {
            const eng::Color texel = pSplatMap->GetPixel(x, y);
            // With a width of 256, texel (0, 0) lands at row 256, column 256, and texel (256,
            // 256), read through the wrap mode, at row 0, column 0.
            const int row = w - y, column = w - x;
            grid.at(row, column, 0) = texel.r;
            grid.at(row, column, 1) = texel.g;
            grid.at(row, column, 2) = texel.b;
            // The fourth texture has no channel of its own: 0.5, 0.3 and 0.1 leave it 0.1. Where
            // the three exceed 1 it gets 0, and they are stored unscaled.
            const float rest = 1.0f - texel.r - texel.g - texel.b;
            grid.at(row, column, 3) = rest < 0.0f ? 0.0f : rest;
        }
    return pTerrainData->SetAlphamaps(0, 0, grid);
}

void TerrainFromTex::AddTreePrototypes() {
    if (!pTerrainData) return;
    std::vector<eng::TreePrototype> kinds;
    // Plants refer to their kind by number, so an empty template keeps its place in the list, only
    // without a path.
    for (const auto& prefab : pTreeFabs) {
        eng::TreePrototype kind;
        kind.prefab = prefab;
        if (prefab) kind.prefabPath = prefab->path();
        kind.bendFactor = 0;
        kinds.push_back(std::move(kind));
    }
    pTerrainData->SetTreePrototypes(std::move(kinds));
}

void TerrainFromTex::AddDetailPrototypes() {
    if (!pTerrainData) return;
    std::vector<eng::DetailPrototype> kinds;
    for (std::size_t i = 0; i < pDetailTextures.size(); ++i) {
        eng::DetailPrototype kind;
        kind.texture = pDetailTextures[i];
        if (kind.texture) kind.texturePath = kind.texture->name;
        // The mesh list may be shorter than the texture list or have gaps; such kinds become
        // billboards. Only billboards get sizes and colours here, while mesh kinds keep the
        // defaults of DetailPrototype.
        const bool hasMesh = i < pDetailObjects.size() && pDetailObjects[i];
        if (hasMesh) {
            kind.usePrototypeMesh = true;
            kind.mesh = pDetailObjects[i];
            kind.meshPath = kind.mesh->name;
            kind.renderMode = eng::DetailRenderMode::VertexLit;
        } else {
            kind.usePrototypeMesh = false;
            kind.renderMode = eng::DetailRenderMode::GrassBillboard;
            kind.minWidth = 3;
            kind.maxWidth = 5;
            kind.minHeight = 3;
            kind.maxHeight = 5;
            kind.healthyColor = eng::Color(0.5f, 0.5f, 0.5f, 0.5f);
            kind.dryColor = eng::Color(0.5f, 0.5f, 0.5f, 0.5f);
            kind.bendFactor = 0.1f;
        }
        kinds.push_back(std::move(kind));
    }
    pTerrainData->SetDetailPrototypes(std::move(kinds));
}

void TerrainFromTex::BuildDetailAlphas() {
    if (pDetailAlphas.empty() || !pDetailAlphas.front() || !pTerrainData) return;
    // The first picture sets the resolution for all kinds. A wider one is read only in its first r
    // by r texels, and a narrower one is filled out by its wrap mode.
    const int r = pDetailAlphas.front()->width();
    pTerrainData->SetDetailResolution(r, 8);
    for (std::size_t k = 0; k < pDetailAlphas.size(); ++k) {
        const Picture& picture = pDetailAlphas[k];
        // A gap skips the layer but still counts in k, so the later pictures stay matched to their
        // grass kinds.
        if (!picture) continue;
        // Mirrored about the diagonal, like the heights.
        eng::DetailGrid grid(r, r);
        for (int a = 0; a < r; ++a)
            for (int b = 0; b < r; ++b)
                grid.at(a, b) = GrowsGrass(picture->GetPixel(a, b).a) ? 1 : 0;
        // A picture without a matching kind is reported, and the others are still written.
        if (!pTerrainData->SetDetailLayer(0, 0, static_cast<int>(k), grid))
            eng::Log::Warning("TerrainFromTex: coverage picture " + std::to_string(k) + " has no grass kind");
    }
}

}  // namespace content
