// Plain stand-ins for the game's templates and assets until the art lands: the butterfly, the
// flowers, the five wing shapes, the room button and its pictures, and the interface skin.
#pragma once

#include <array>
#include <memory>
#include <string>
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
// The five wing shapes the game wears (GameScript::pW): the art's "Meshes/Wing<n>/<part>", or the
// plain shape where the art lacks one of its four parts.
std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5> GameWingMeshes();
// Where a flower's game parts go and what it holds, in the flower's own units (y up from its foot).
struct FlowerShape {
    float stemHeight = 30;
    float stemRadius = 1.2f;
    float headRadius = 7;
    float nectar = 100;
    float foliage = 10;
};
// A flower template from any plant look: the look's object tree with the game's parts added:
// FlowerScript, the tag "flower" and a stem capsule on the root, and a child "Nectar" at the head
// holding a trigger tagged "nectar". The gardens' art uses it for the templates of TerrainAddGOS.
std::shared_ptr<eng::Prefab> MakeFlowerTemplate(std::string path, std::shared_ptr<eng::Prefab> look,
                                                FlowerShape shape);

// A plain flower kind's template, and the collision shape of its plant.
std::shared_ptr<eng::Prefab> FlowerTemplate(int kind);
std::shared_ptr<eng::CollisionMesh> FlowerCollisionMesh(int kind);
// One room button: a button with a "Picture" image on the left and a "Text" label.
std::shared_ptr<eng::Prefab> RoomButtonTemplate();
// Pictures of the three gardens (the art's "Textures/Rooms/<folder>"), in the order Old Sycamore, Golden Pond, Jardin de Nuit.
std::array<std::shared_ptr<eng::Texture2D>, 3> RoomPictures();

}  // namespace content
