// The "flight test" scene: a small meadow in the world tile to fly the local butterfly over, with a
// flower to drink from, a leaf to hang under (its picture has a hole to fall through), and the sun.
#pragma once

#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

inline constexpr const char* kFlightTestScene = "flight test";

// Landmarks the tests and the tuning notes refer to.
struct FlightTestPlaces {
    static constexpr eng::Vector3 kStart{100, 40, 100};
    static constexpr eng::Vector3 kFlower{200, 0, 200};
    static constexpr float kFlowerHeight = 30;
    static constexpr float kFlowerNectar = 100;
    static constexpr eng::Vector3 kLeaf{400, 25, 300};  // centre of the leaf, 40 x 40 units
    static constexpr float kLeafSize = 40;
    // The leaf picture is see-through in the quarter of smallest x and z.
};

void RegisterFlightTestScene();

// Builds the meadow with its camera and light, and, with `withButterfly`, the local butterfly at the
// start (the game state is set to play without a room). Returns the butterfly or nullptr.
eng::GameObject* BuildFlightTestScene(eng::World& world, bool withButterfly = true);

}  // namespace content
