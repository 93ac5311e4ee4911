// The plant kinds of the gardens, by template path ("Plants/<garden folder>/<Kind>", the paths the
// terrain data names): flowers of several colours and sizes, bushes, grass clumps, reeds, topiary
// and the great sycamore. A plant is a few meshes with vertex colours; flowers' heads carry a mesh
// collider tagged "flower", the sycamore's trunk, branches and leaves colliders tagged "Tree".
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {
class CollisionMesh;
class GameObject;
class Material;
class Mesh;
class World;
}  // namespace eng

namespace content {

struct PlantPart {
    std::string name;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    std::string colliderTag;                        // empty: no collider
    std::shared_ptr<eng::CollisionMesh> collision;  // shared by every plant of the kind
};

// The parts of a kind (empty for an unknown path). Built once per path and shared.
const std::vector<PlantPart>& PlantParts(const std::string& path);
// Every template path PlantParts knows.
std::vector<std::string> PlantPaths();
// One plant object: the root named after the kind, one child per part.
eng::GameObject* BuildPlant(eng::World& world, const std::string& path);

// Where a plant's parts are, in its own units (y up from its foot): what the game needs to add a
// flower's nectar trigger at the head and a capsule round the stem.
struct PlantShape {
    bool flower = false;   // has a head tagged "flower"
    float stemHeight = 0;  // top of the stem (flowers) or of the whole plant
    float stemRadius = 0;
    float headRadius = 0;  // flowers: half the head's widest extent
};
PlantShape PlantShapeOf(const std::string& path);

}  // namespace content
