// The tiling tools' redraw pass.
#include "content/tools/TerrainTilingTool.h"

#include "engine/core/GameObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace content {

// Turns the request flags into calls of the derived tool's four tiling steps, after looking up the
// terrain and copying its trees into pTreeInstances. The steps work from those members, so the
// lookup has to come before the loop.
void TerrainTilingTool::OnRedraw() {
    if (TileLand) {
        TileLand = false;
        TileHeightMap = TileSplatMaps = TileDetailMap = TileTrees = true;
    }
    pTerrain = gameObject().GetComponent<eng::Terrain>();
    pTerrainData = pTerrain ? pTerrain->terrainData() : nullptr;
    if (pTerrainData) pTreeInstances = pTerrainData->treeInstances();
    const bool ready = pTerrainData != nullptr;
    struct Step {
        bool* flag;
        void (TerrainTilingTool::*run)();
    };
    const Step steps[] = {{&TileHeightMap, &TerrainTilingTool::TileHeight},
                          {&TileSplatMaps, &TerrainTilingTool::TileSplat},
                          {&TileDetailMap, &TerrainTilingTool::TileDetails},
                          {&TileTrees, &TerrainTilingTool::TileTheTrees}};
    for (const Step& step : steps) {
        // A set flag is cleared even when there is no terrain data, so the request is dropped
        // rather than kept for a later redraw.
        if (!*step.flag) continue;
        *step.flag = false;
        if (ready) (this->*step.run)();
    }
}

}  // namespace content
