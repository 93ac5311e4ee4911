// The world tile: wrapping by one tile, edges left in place, and the inclusive inside test.
#include <gtest/gtest.h>

#include "game/core/GameTile.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameTile;
using V = eng::Vector3;

class GameTileTest : public GameTest {};

TEST_F(GameTileTest, WrapsByOneTileOnly) {
    struct Case {
        V in, out;
    };
    // Each of x and z moves by 640 at most once, and height is left alone: 1300 becomes 660, still
    // outside the tile. Exactly 0 or 640 does not wrap.
    for (const Case& c :
         {Case{{641, 5, 10}, {1, 5, 10}}, Case{{-1, 5, 10}, {639, 5, 10}}, Case{{640, 5, 640}, {640, 5, 640}},
          Case{{0, 5, 0}, {0, 5, 0}}, Case{{1300, 0, 0}, {660, 0, 0}}, Case{{10, -7, 650}, {10, -7, 10}},
          Case{{-10, 3, -10}, {630, 3, 630}}})
        EXPECT_EQ(GameTile::Tile(c.in), c.out) << c.in.x << "," << c.in.z;
}

TEST_F(GameTileTest, InsideTestIncludesEdgesAndIgnoresHeight) {
    struct Case {
        V p;
        bool inside;
    };
    for (const Case& c :
         {Case{{0, 1000, 640}, true}, Case{{640, -5, 0}, true}, Case{{320, 0, 320}, true},
          Case{{-0.01f, 0, 0}, false}, Case{{0, 0, 640.01f}, false}, Case{{700, 0, 10}, false}})
        EXPECT_EQ(GameTile::IsSolidTree(c.p), c.inside) << c.p.x << "," << c.p.z;
}

TEST_F(GameTileTest, LevelTileReplacesTheDefaultWhenItWakes) {
    eng::GameObject* level = world().CreateObject("Tile");
    // Kept inactive so that the component wakes only after its rectangle is set; waking is when it
    // takes over from the default tile.
    level->SetActive(false);
    auto* tile = level->AddComponent<GameTile>();
    // Covers x from -100 to 100 and z from 50 to 150. The corner (100, 150) is thus inside, while
    // (101, 151) wraps by 200 and 100 to (-99, 51).
    tile->pTileRect = eng::Rect(-100, 50, 200, 100);
    EXPECT_TRUE(GameTile::IsSolidTree({600, 0, 600}));  // not awake yet
    level->SetActive(true);
    EXPECT_FALSE(GameTile::IsSolidTree({600, 0, 600}));
    EXPECT_TRUE(GameTile::IsSolidTree({100, 0, 150}));
    EXPECT_EQ(GameTile::Tile({101, 0, 151}), V(-99, 0, 51));
}

}  // namespace
