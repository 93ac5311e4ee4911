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
#include "game/player/GoodyScript.h"

namespace game {

void BaddyPupaScript::InitBaddy(const eng::net::Hashtable& nData, bool nNew) {
    using namespace payload;
    if (const std::string* name = OptionalText(nData, key::name)) pName = *name;
    if (const std::string* uid = OptionalText(nData, key::uid)) pUID = *uid;
    if (const std::string* img = OptionalText(nData, key::image)) StateChange(*img);
    if (Has(nData, key::posx)) pPos = Vector(nData, key::pos);
    if (Has(nData, key::rotx)) pRot = Rotation(nData, key::rot);
    pTarPos = pPos;
    pTarRot = pRot;
    pFullTime = 1.0f / MUSScript::gMUSSteps;
    pID = Int32(nData, key::id);
    if (const std::string* anim = OptionalText(nData, key::animation); anim && *anim != pAnimName)
        pAnimName = *anim;
    if (const std::string* type = OptionalText(nData, key::type)) pType = *type;
    pTrans->SetPosition(pPos);
    if (GoodyScript::gThis && nNew) GoodyScript::Feedback(pName + " has entered ", eng::Color::white());
    MUSScript::GetInfo(pID);
}

void BaddyPupaScript::Move() {
    Interpolate(false);
    if (pUpvoteTimer > 0) pUpvoteTimer -= eng::Time::deltaTime;
}

void BaddyPupaScript::PaintMe() {
    if (pType != "pupa") return;
    auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    if (!renderer) return;
    const auto material = renderer->material();
    material->SetMainTexture(pTexture);
    material->SetColor(eng::Color(0.3f, 1, 0.3f, 1));
}

}  // namespace game
