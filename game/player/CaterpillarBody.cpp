// CaterpillarBody: making and taking away a caterpillar's segment objects.
#include "game/player/CaterpillarBody.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"

namespace game {

// Lays out a caterpillar's segments as separate world objects and takes them down again. The
// material they wear comes from the head's own renderer, or from the first one found below it when
// the head has none. Segments, trail points and facings are owned by the caller and filled in
// step.
eng::MeshRenderer* CaterpillarBody::HeadRenderer(eng::GameObject& head) {
    if (auto* renderer = head.GetComponent<eng::MeshRenderer>()) return renderer;
    const auto all = head.GetComponentsInChildren<eng::MeshRenderer>();
    return all.empty() ? nullptr : all.front();
}

// The first segment lies on the head itself, the next ones dist apart: 10 at 0.25 reach from 0 to
// 2.25 above it, with 11 trail points. The trail is restarted but segments and facings are
// appended to, so both must come in empty.
void CaterpillarBody::Make(eng::GameObject& head, int count, float dist, SegmentTrail& trail,
                           std::vector<eng::Ref<eng::GameObject>>& segments,
                           std::vector<eng::Quaternion>& facings) {
    const eng::Transform& at0 = head.transform();
    trail.dist = dist;
    trail.points = {at0.position()};
    auto* headRenderer = HeadRenderer(head);
    eng::World& world = head.world();
    for (int j = 0; j < count; ++j) {
        const eng::Vector3 at = at0.position() + at0.up() * (dist * static_cast<float>(j));
        eng::GameObject* segment =
            GameScript::gCaterpillarSegment
                ? world.Instantiate(*GameScript::gCaterpillarSegment, at, eng::Quaternion::identity())
                : world.CreateObject("CaterpillarSegment");
        // A plain object made without the template was given no place yet.
        segment->transform().SetPosition(at);
        if (headRenderer)
            for (auto* renderer : segment->GetComponentsInChildren<eng::MeshRenderer>())
                renderer->SetSharedMaterial(headRenderer->material());
        segments.emplace_back(segment);
        trail.points.push_back(at);
        facings.push_back(eng::Quaternion::identity());
    }
}

void CaterpillarBody::Destroy(std::vector<eng::Ref<eng::GameObject>>& segments) {
    for (auto& segment : segments)
        if (eng::GameObject* s = segment.Get()) s->world().Destroy(s);
    segments.clear();
}

}  // namespace game
