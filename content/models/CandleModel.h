// A candle about 30 units tall. Root "Candle": the wax with its renderer; child "Flame" at the wick
// with a warm point light; its child "Plane" is the flame picture (additive).
#pragma once

#include <memory>

namespace eng {
class GameObject;
class Texture2D;
class World;
}  // namespace eng

namespace content {

eng::GameObject* BuildCandle(eng::World& world);
// The flame picture: a soft teardrop, white-gold at the core.
std::shared_ptr<eng::Texture2D> MakeFlameTexture();

}  // namespace content
