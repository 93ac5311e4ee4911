// TerrainTileAll: makes the lower-left quarter of a terrain the master and copies it into the other
// three quarters.
#pragma once

#include "content/tools/TerrainTilingTool.h"
#include "engine/terrain/TerrainGrid.h"

namespace content {

class TerrainTileAll : public TerrainTilingTool {
  public:
    void TileHeight() override;
    void TileSplat() override;
    void TileDetails() override;
    void TileTheTrees() override;

    // Copies the (columns / 2) x (rows / 2) block at the origin to the three other quarters.
    template <class T>
    static void TileGrid(eng::TerrainGrid<T>& grid);
};

}  // namespace content
