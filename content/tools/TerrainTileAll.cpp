// TerrainTileAll: quarter copies of every grid and of the plants.
#include "content/tools/TerrainTileAll.h"

#include "engine/terrain/TerrainData.h"

namespace content {

// Copies the quarter at row 0, column 0 over the other three, in place; the targets start at half
// the size, so the source is never overwritten. Halves round down: of 513 rows, 0 to 255 go to 256
// to 511, and row 512 keeps its values.
template <class T>
void TerrainTileAll::TileGrid(eng::TerrainGrid<T>& grid) {
    const int w = grid.columns / 2, h = grid.rows / 2;
    const int targets[3][2] = {{0, h}, {w, 0}, {w, h}};  // (column, row)
    for (const auto& target : targets)
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                for (int l = 0; l < grid.layers; ++l)
                    grid.at(target[1] + r, target[0] + c, l) = grid.at(r, c, l);
}

// The template's body is visible only in this source file, so any further element type needs its
// own line here to link.
template void TerrainTileAll::TileGrid(eng::TerrainGrid<float>&);
template void TerrainTileAll::TileGrid(eng::TerrainGrid<int>&);

// pTerrainData must be set before any of these steps, as none of them checks it.
void TerrainTileAll::TileHeight() {
    const int n = pTerrainData->heightmapResolution();
    eng::HeightGrid grid = pTerrainData->GetHeights(0, 0, n, n);
    TileGrid(grid);
    pTerrainData->SetHeights(0, 0, grid);
}

void TerrainTileAll::TileSplat() {
    const int n = pTerrainData->alphamapResolution();
    eng::SplatGrid grid = pTerrainData->GetAlphamaps(0, 0, n, n);
    TileGrid(grid);
    pTerrainData->SetAlphamaps(0, 0, grid);
}

void TerrainTileAll::TileDetails() {
    const int n = pTerrainData->detailResolution();
    for (int layer = 0; layer < static_cast<int>(pTerrainData->detailPrototypes().size()); ++layer) {
        eng::DetailGrid grid = pTerrainData->GetDetailLayer(0, 0, n, n, layer);
        TileGrid(grid);
        pTerrainData->SetDetailLayer(0, 0, layer, grid);
    }
}

void TerrainTileAll::TileTheTrees() {
    std::vector<eng::TreeInstance> tiled;
    for (const eng::TreeInstance& plant : pTreeInstances) {
        // Positions are fractions of the terrain, and only the first quarter is kept, so older
        // copies do not pile up. A plant at (0.1, 0.2) also appears at (0.6, 0.2), (0.6, 0.7) and
        // (0.1, 0.7).
        if (!(plant.position.x < 0.5f && plant.position.z < 0.5f)) continue;
        tiled.push_back(plant);
        for (const auto& move : {std::pair{0.5f, 0.0f}, std::pair{0.5f, 0.5f}, std::pair{0.0f, 0.5f}}) {
            eng::TreeInstance copy = plant;
            copy.position.x += move.first;
            copy.position.z += move.second;
            tiled.push_back(copy);
        }
    }
    pTerrainData->SetTreeInstances(std::move(tiled));
}

}  // namespace content
