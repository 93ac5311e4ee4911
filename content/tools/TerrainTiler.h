// TerrainTiler: makes the middle half of a terrain the master and copies it into the ring around it,
// so the ground beyond the world tile repeats the tile (period: half the terrain).
#pragma once

#include "content/tools/TerrainTilingTool.h"
#include "engine/terrain/TerrainGrid.h"

namespace content {

class TerrainTiler : public TerrainTilingTool {
  public:
    void TileHeight() override;
    void TileSplat() override;
    void TileDetails() override;
    void TileTheTrees() override;

    // The grid step on one grid: with q = blockSize, copies the four master blocks (at q and 2q)
    // into the twelve ring blocks; the masters and anything past 4q are left alone.
    template <class T>
    static void TileGrid(eng::TerrainGrid<T>& grid, int q);
};

}  // namespace content
