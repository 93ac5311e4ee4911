// The caterpillar (head and body segment) and the pupa.
//
// Caterpillar head: a renderer on the root whose material (named "Caterpillar") shows the wing
// picture, an audio source for chewing; with physics a rigid body and a sphere collider. The
// segment is one plump body ring; the game gives it the head's material. Pupa: a renderer on the
// root (material "Pupa"), a soft green cocoon until the game paints it.
#pragma once

#include <memory>

namespace eng {
class GameObject;
class Texture2D;
class World;
}  // namespace eng

namespace content {

eng::GameObject* BuildCaterpillarHead(eng::World& world, bool physics,
                                      std::shared_ptr<eng::Texture2D> picture = nullptr);
eng::GameObject* BuildCaterpillarSegment(eng::World& world);
eng::GameObject* BuildPupa(eng::World& world, bool physics);

}  // namespace content
