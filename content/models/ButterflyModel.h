// The butterfly model shared by the local and the remote butterfly templates.
//
// Parts (names the game relies on): the root carries the wing clips "flap1", "flaprise",
// "glidedown", "idle", "walk" and "paint" (the flapping clips send "Flap" at each down-stroke);
// "butterflybody" carries the body clips "bfly", "bwalk", "bidle", "beat", "begg" and "bwriggle"
// and holds the renderer "butterflybody/butterflybody" whose material shows the wing picture;
// "leftwing", "leftwingrear", "rightwing", "rightwingrear" are direct children whose materials are
// named "Butterfly wing" and share that picture; "flamebody" holds the flame particles (stopped)
// and the flame sound; "bodymesh" holds the mesh the painter turns into the body collider.
#pragma once

#include <memory>

namespace eng {
class GameObject;
class Mesh;
class Texture2D;
class World;
}  // namespace eng

namespace content {

struct ButterflyOptions {
    int wingShape = 1;
    // With physics: a rigid body of mass 10 and drag 0.8, no gravity (the flight code presses the
    // butterfly down itself), and a sphere collider.
    bool physics = true;
    // The picture on body and wings; a fresh default pattern when null.
    std::shared_ptr<eng::Texture2D> wingTexture;
};

eng::GameObject* BuildButterfly(eng::World& world, const ButterflyOptions& options = {});
// The mesh of the body (also the painter's collider mesh).
std::shared_ptr<eng::Mesh> MakeButterflyBodyMesh();

}  // namespace content
