// The world tile: wrapping positions into it and testing whether they lie inside.
#include "game/core/GameTile.h"

namespace game {

eng::Rect GameTile::gTileRect = GameTile::kDefaultTile;

eng::Vector3 GameTile::Tile(const eng::Vector3& nPos) {
    eng::Vector3 p = nPos;
    const eng::Rect& r = gTileRect;
    if (p.x > r.xMax())
        p.x -= r.width;
    else if (p.x < r.xMin())
        p.x += r.width;
    if (p.z > r.yMax())
        p.z -= r.height;
    else if (p.z < r.yMin())
        p.z += r.height;
    return p;
}

bool GameTile::IsSolidTree(const eng::Vector3& nPos) {
    const eng::Rect& r = gTileRect;
    return nPos.x >= r.xMin() && nPos.x <= r.xMax() && nPos.z >= r.yMin() && nPos.z <= r.yMax();
}

void GameTile::Awake() {
    gTileRect = pTileRect;
}

}  // namespace game
