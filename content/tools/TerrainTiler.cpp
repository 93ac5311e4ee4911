// TerrainTiler. Each ring block takes the master block two block widths away, which is what the
// table below spells out; plants are copied by half the terrain toward the ring.
#include "content/tools/TerrainTiler.h"

#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

// Block copy inside one grid, every layer of each cell.
template <class T>
void CopyBlock(eng::TerrainGrid<T>& grid, int fromColumn, int fromRow, int toColumn, int toRow, int size) {
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            for (int l = 0; l < grid.layers; ++l)
                grid.at(toRow + r, toColumn + c, l) = grid.at(fromRow + r, fromColumn + c, l);
}

bool Between(float v, float lo, float hi) {
    return v > lo && v < hi;
}

}  // namespace

template <class T>
void TerrainTiler::TileGrid(eng::TerrainGrid<T>& grid, int q) {
    if (q <= 0 || grid.rows < 4 * q || grid.columns < 4 * q) return;
    // Master blocks by (column, row) start, in units of q: A (1,1), B (2,1), C (1,2), D (2,2).
    struct Ring {
        int column, row;  // ring block start, in units of q
        int fromColumn, fromRow;
    };
    static const Ring kRing[] = {
        {0, 0, 2, 2}, {1, 0, 1, 2}, {2, 0, 2, 2}, {3, 0, 1, 2},  // row 0: D C D C
        {0, 1, 2, 1}, {3, 1, 1, 1},                              // row q: B . . A
        {0, 2, 2, 2}, {3, 2, 1, 2},                              // row 2q: D . . C
        {0, 3, 2, 1}, {1, 3, 1, 1}, {2, 3, 2, 1}, {3, 3, 1, 1},  // row 3q: B A B A
    };
    for (const Ring& ring : kRing)
        CopyBlock(grid, ring.fromColumn * q, ring.fromRow * q, ring.column * q, ring.row * q, q);
}

template void TerrainTiler::TileGrid(eng::TerrainGrid<float>&, int);
template void TerrainTiler::TileGrid(eng::TerrainGrid<int>&, int);

void TerrainTiler::TileHeight() {
    const int n = pTerrainData->heightmapResolution();
    eng::HeightGrid grid = pTerrainData->GetHeights(0, 0, n, n);
    TileGrid(grid, n / 4);
    pTerrainData->SetHeights(0, 0, grid);
}

void TerrainTiler::TileSplat() {
    const int n = pTerrainData->alphamapResolution();
    eng::SplatGrid grid = pTerrainData->GetAlphamaps(0, 0, n, n);
    TileGrid(grid, grid.rows / 4);
    pTerrainData->SetAlphamaps(0, 0, grid);
}

void TerrainTiler::TileDetails() {
    const int n = pTerrainData->detailResolution();
    for (int layer = 0; layer < static_cast<int>(pTerrainData->detailPrototypes().size()); ++layer) {
        eng::DetailGrid grid = pTerrainData->GetDetailLayer(0, 0, n, n, layer);
        TileGrid(grid, grid.columns / 4);
        pTerrainData->SetDetailLayer(0, 0, layer, grid);
    }
}

void TerrainTiler::TileTheTrees() {
    struct Quarter {
        bool lowX, lowZ;
        float copies[3][2];
    };
    static const Quarter kQuarters[] = {
        {true, true, {{0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
        {false, true, {{-0.5f, 0}, {0, 0.5f}, {-0.5f, 0.5f}}},
        {true, false, {{0.5f, 0}, {0, -0.5f}, {0.5f, -0.5f}}},
        {false, false, {{-0.5f, 0}, {0, -0.5f}, {-0.5f, -0.5f}}},
    };
    std::vector<eng::TreeInstance> tiled;
    for (const Quarter& quarter : kQuarters)
        for (const eng::TreeInstance& plant : pTreeInstances) {
            const float x = plant.position.x, z = plant.position.z;
            const bool inX = quarter.lowX ? Between(x, 0.25f, 0.5f) : Between(x, 0.5f, 0.75f);
            const bool inZ = quarter.lowZ ? Between(z, 0.25f, 0.5f) : Between(z, 0.5f, 0.75f);
            if (!inX || !inZ) continue;
            tiled.push_back(plant);
            for (const auto& move : quarter.copies) {
                eng::TreeInstance copy = plant;
                copy.position.x += move[0];
                copy.position.z += move[1];
                tiled.push_back(copy);
            }
        }
    pTerrainData->SetTreeInstances(std::move(tiled));
}

}  // namespace content
