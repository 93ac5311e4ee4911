// The request flags and the redraw pass shared by the two terrain tiling tools (TerrainTiler,
// TerrainTileAll): each redraw runs the steps whose flags are set, clearing each flag as it goes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class Terrain;
class TerrainData;
}  // namespace eng

namespace content {

class TerrainTilingTool : public eng::Component {
  public:
    bool TileLand = false;
    bool TileSplatMaps = false;
    bool TileHeightMap = false;
    bool TileDetailMap = false;
    bool TileTrees = false;
    std::vector<eng::TreeInstance> pTreeInstances;
    eng::Terrain* pTerrain = nullptr;
    std::shared_ptr<eng::TerrainData> pTerrainData;

    // The authoring tool's redraw of the level view.
    void OnRedraw();

    virtual void TileHeight() = 0;
    virtual void TileSplat() = 0;
    virtual void TileDetails() = 0;
    virtual void TileTheTrees() = 0;
};

}  // namespace content
