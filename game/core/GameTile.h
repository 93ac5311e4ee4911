// GameTile: the rectangle of ground a level is played on. The world repeats it, so positions that
// leave it on one side come back on the other; solid plants are built only inside it.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace game {

class GameTile : public eng::Component {
  public:
    // (x minimum, z minimum, width along x, depth along z); world y plays no part.
    static constexpr eng::Rect kDefaultTile{0, 0, 640, 640};
    static eng::Rect gTileRect;

    // Set in the level; copied into gTileRect when the component wakes.
    eng::Rect pTileRect = kDefaultTile;

    // x and z each moved by one tile width or depth when past an edge (one tile only; a point on
    // an edge stays). y is kept.
    static eng::Vector3 Tile(const eng::Vector3& nPos);
    // Inside the tile, edges included; y is ignored.
    static bool IsSolidTree(const eng::Vector3& nPos);

    static void ResetStatics() { gTileRect = kDefaultTile; }

    void Awake() override;
};

}  // namespace game
