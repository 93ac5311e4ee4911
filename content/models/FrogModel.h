// The frog, about 25 units long. Bones from the root: "GreenFrog_Root/COG/Spine1/Spine2/Spine3/
// Spine4_UpDown/chest/Neck"; the neck bone holds the head, the throat ("Throat") and a two-point
// line renderer for the tongue. Clips on the root: "frogjump" (a hop), "frogchat" (a croak: the
// throat swells) and "frogeat" (the head lunges); the last two move only the neck and below it.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

inline constexpr const char* kFrogNeckPath =
    "GreenFrog_Root/COG/Spine1/Spine2/Spine3/Spine4_UpDown/chest/Neck";

eng::GameObject* BuildFrog(eng::World& world);

}  // namespace content
