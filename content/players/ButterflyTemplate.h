// The local butterfly's template "Prefabs/ButterflyPrefab": the art model with wing and body clips (the
// wing beats call Flap), the rigid body and collider the flight forces are tuned for, and its sounds.
#pragma once

#include <array>
#include <memory>

namespace eng {
class Animation;
class GameObject;
class Mesh;
class World;
}  // namespace eng

namespace content {

inline constexpr const char* kButterflyPrefab = "Prefabs/ButterflyPrefab";

// The body the flight is tuned for: mass 10 without gravity (the wings' forces do the lifting and
// sinking) and a sphere of radius 2.25 round the body's centre, whose size sets the turn rate (about
// 0.7 rad/s). The model hangs 1.25 below that centre so that it stands 1 unit above what it walks on;
// the sphere is centred so that a butterfly moved through a see-through leaf comes out below it.
struct ButterflyBody {
    static constexpr float kMass = 10;
    static constexpr float kColliderRadius = 2.25f;
    static constexpr float kModelDrop = 1.25f;
};

// Registers the template (replacing a plainer one registered earlier under the same path).
void RegisterButterflyTemplate();

// Times the butterfly model's beat clips "flap1" and "flaprise" as the butterfly scripts play them
// (ping-pong at speed 8): one "Flap" per cycle at the clip's end, or none when `flap` is false.
void TimeWingBeats(eng::Animation& wings, bool flap);

// Times the body gestures on "butterflybody" as ButterflyScript plays them ("beat": 0.4 s).
void TimeBodyGestures(eng::Animation& body);

// Hangs the butterfly model kModelDrop below its root, where the flight's body centre is.
void DropButterflyModel(eng::GameObject& root);

// Builds one local butterfly (what the template makes).
eng::GameObject* BuildButterfly(eng::World& world);

// The wing meshes of shape 1: left front, left rear, right front, right rear.
const std::array<std::shared_ptr<eng::Mesh>, 4>& ButterflyWingMeshes();

}  // namespace content
