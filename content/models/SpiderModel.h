// The spider, one unit across (the game scales it to its size, 15 to 30). The root carries the
// rigid body and the collider tagged "Spider"; "SpiderModel" holds the body, the legs and the
// "Walk" clip; the probes "CheckFront" (looking ahead), "CheckFrontBelow", "CheckBelow" and
// "CheckBackBelow" (looking down under the front, middle and back) are direct children of the root.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

eng::GameObject* BuildSpider(eng::World& world);

}  // namespace content
