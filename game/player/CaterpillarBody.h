// CaterpillarBody: the segment objects a caterpillar drags behind its head, made and taken away the
// same way for the local caterpillar and for another player's.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "game/player/SegmentTrail.h"

namespace eng {
class MeshRenderer;
class Prefab;
}  // namespace eng

namespace game {

class CaterpillarBody {
  public:
    // The head's renderer: on the head itself or on the model inside it.
    static eng::MeshRenderer* HeadRenderer(eng::GameObject& head);

    // Lays `count` segments behind the head along its surface, wearing the head's material, and
    // starts the trail with the head and their places. The segments are placed in the world each
    // frame, so they are not children of the head: a head turning on the spot would swing the whole
    // body round.
    // The segments come from `from` (by default the game's segment template); with `wearHead`
    // false they keep their own material.
    static void Make(eng::GameObject& head, int count, float dist, SegmentTrail& trail,
                     std::vector<eng::Ref<eng::GameObject>>& segments, std::vector<eng::Quaternion>& facings,
                     const eng::Prefab* from = nullptr, bool wearHead = true);

    // Each segment at the fraction t of the head's next step along the trail; a segment whose
    // facing cannot be told keeps its last one.
    static void Place(const std::vector<eng::Ref<eng::GameObject>>& segments, const SegmentTrail& trail,
                      const eng::Vector3& head, float t, std::vector<eng::Quaternion>& facings);

    static void Destroy(std::vector<eng::Ref<eng::GameObject>>& segments);
};

}  // namespace game
