// FlowerHeadCollider: the collision shape of a flower's head. A head's look is petals with gaps
// between them, or a globe of little balls: a butterfly coming down on it meets the petals with its
// body while its probe for the ground looks through a gap, and it never lands. So the shape is the
// head's own triangles plus a closed dish over the whole head as seen from above, ring by ring at the
// height of the head's highest point on that ring: what a player aiming at the head lands on.
#pragma once

#include <memory>

namespace eng {
class CollisionMesh;
class Mesh;
}  // namespace eng

namespace content {

class FlowerHeadCollider {
  public:
    static constexpr int kRings = 5;
    static constexpr int kSectors = 16;

    // The head's triangles (UVs kept) and the dish; nullptr when the mesh has no triangles.
    static std::shared_ptr<eng::CollisionMesh> Build(const eng::Mesh& head);
};

}  // namespace content
