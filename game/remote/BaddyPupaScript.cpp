// The remote pupa: creation, following the position, and the green-tinted picture.
#include "game/remote/BaddyPupaScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/Value.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/CreatureSkin.h"
#include "game/player/GoodyScript.h"

namespace game {

// Keeps another player's pupa at its received position and tints it green, leaving the reading of
// payloads and the smoothing to the base class.
void BaddyPupaScript::InitBaddy(const eng::net::Hashtable& nData, bool nNew) {
    InitFromFirstState(nData, nNew, "has entered ");
}

void BaddyPupaScript::Move() {
    // False leaves the rotation alone; the call still counts down pMUSTime, so a silent pupa is
    // removed like other creatures.
    Interpolate(false);
    if (pUpvoteTimer > 0) pUpvoteTimer -= eng::Time::deltaTime;
}

void BaddyPupaScript::PaintMe() {
    if (pType != "pupa") return;
    auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    if (!renderer) return;
    const auto material = renderer->material();
    if (pTexture) material->SetMainTexture(CreatureSkin::Cocoon(pTexture));
    // Set with or without a picture, so the cocoon is green from its first painting.
    material->SetColor(eng::Color(0.3f, 1, 0.3f, 1));
}

}  // namespace game
