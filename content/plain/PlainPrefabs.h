// Plain stand-ins for the game's templates and assets until the art lands: the butterfly, the
// flowers, the five wing shapes, the room button and its pictures, and the interface skin.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace eng {
class CollisionMesh;
class Mesh;
class Prefab;
class Texture2D;
}  // namespace eng

namespace content {

inline constexpr int kFlowerKinds = 3;

// Registers "BSkin", "Prefabs/ButterflyPrefab" and "Prefabs/Flower0".."Prefabs/Flower2".
void RegisterPlainPrefabs();

// Wing shape n (0..4): left front, left rear, right front, right rear.
const std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5>& PlainWingMeshes();
// A flower kind's template, and the collision shape of its plant.
std::shared_ptr<eng::Prefab> FlowerTemplate(int kind);
std::shared_ptr<eng::CollisionMesh> FlowerCollisionMesh(int kind);
// One room button: a button with a "Picture" image on the left and a "Text" label.
std::shared_ptr<eng::Prefab> RoomButtonTemplate();
// Pictures of the three gardens, in the order Old Sycamore, Golden Pond, Jardin de Nuit.
std::array<std::shared_ptr<eng::Texture2D>, 3> RoomPictures();

}  // namespace content
