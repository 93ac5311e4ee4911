// The sea: the underwater look while the camera is below the surface, and drowning.
#include "game/hazards/SeaScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/hud/GUIScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// Two tests run each frame against the same surface height. The camera's drives the fog and the
// turned surface; the creature's drives the drowning timer, the damage and the darkening. Start
// saves the level's look before either test can change it, and both go back to it through
// RestoreLook. gThis names the sea that the shared flag and the underwater hook belong to.
bool SeaScript::gGoodyUnderWater = false;
SeaScript* SeaScript::gThis = nullptr;

namespace {
constexpr const char* kDrownedReason = "...a watery end...";
const eng::Color kDrownedSun{0.1f, 0.1f, 0.1f, 1};
}  // namespace

void SeaScript::ResetStatics() {
    gGoodyUnderWater = false;
    gThis = nullptr;
}

float SeaScript::SurfaceHeight() const {
    return transform().position().y;
}

void SeaScript::Start() {
    pCol = eng::RenderSettings::fogColor;
    pFogDensity = eng::RenderSettings::fogDensity;
    pColAmb = eng::RenderSettings::ambientLight;
    if (eng::GameObject* sun = gameObject().world().Find("Directional light")) {
        pLight = sun->GetComponent<eng::Light>();
        if (pLight) pColLight = pLight->color;
    }
    if (eng::Camera* camera = eng::Camera::main()) pCamTrans = &camera->gameObject();
    gThis = this;
    gGoodyUnderWater = false;
    // Steering and the painting window ask the creature's base whether it is under water.
    GoodyScript::gUnderWater = [] { return gThis && gGoodyUnderWater; };
}

void SeaScript::OnDestroy() {
    // If a later sea has already taken over gThis, the older one must leave the flag and the hook
    // alone.
    if (gThis != this) return;
    gThis = nullptr;
    gGoodyUnderWater = false;
    GoodyScript::gUnderWater = nullptr;
}

void SeaScript::Update() {
    CameraTest();
    CreatureTest();
}

void SeaScript::CameraTest() {
    if (!pCamTrans) {
        if (eng::Camera* camera = eng::Camera::main()) pCamTrans = &camera->gameObject();
        if (!pCamTrans) return;
    }
    const bool below = pCamTrans->transform().position().y < SurfaceHeight();
    // pUnderwater lets the look change only on the frame the camera crosses the surface, not on
    // every frame below it.
    if (below && !pUnderwater) {
        transform().SetRotation(eng::Quaternion::Euler(180, 0, 0));
        eng::RenderSettings::fogColor = eng::Color(pCol.r * 0.5f, pCol.g, pCol.b, 1);
        // Worked out from the saved density, so repeated dives do not thicken the fog: 0.01 gives
        // 0.05 each time.
        eng::RenderSettings::fogDensity = pFogDensity * 5;
        eng::RenderSettings::fog = true;
        pUnderwater = true;
    } else if (!below && pUnderwater) {
        RestoreLook();
        transform().SetRotation(eng::Quaternion::identity());
        pUnderwater = false;
    }
}

void SeaScript::CreatureTest() {
    if (!GoodyScript::gThis || !GoodyScript::gTrans) return;
    if (GoodyScript::gTrans->position().y < SurfaceHeight()) {
        gGoodyUnderWater = true;
        // Once the timer has run out, damage and darkening stop until the creature surfaces, which
        // refills it.
        if (pTimer > 0) Drown();
    } else if (gGoodyUnderWater) {
        pTimer = kDrowningTime;
        gGoodyUnderWater = false;
        RestoreLook();
    }
}

void SeaScript::Drown() {
    pTimer -= eng::Time::deltaTime;
    // Each frame starts from the last frame's colours, so the darkening speeds up.
    const float f = 1 - pTimer / kDrowningTime;
    // With 3 of the 6 seconds left, f is 0.5, so that frame alone takes the light halfway to
    // black.
    eng::RenderSettings::ambientLight =
        eng::Color::Lerp(eng::RenderSettings::ambientLight, eng::Color::black(), f);
    if (pLight) pLight->color = eng::Color::Lerp(pLight->color, kDrownedSun, f);
    if (GoodyScript::gDead == 0) {
        // Scaling by the frame time keeps the damage independent of frame rate: about 20 * 6 = 120
        // points over a full timer.
        GoodyScript::Hurt(eng::Time::deltaTime * kDrowningDamage);
        GUIScript::gDeathReason = kDrownedReason;
        // The creature itself is recorded as its killer, not the sea.
        GoodyScript::gKiller = &GoodyScript::gTrans->gameObject();
    }
}

void SeaScript::RestoreLook() {
    eng::RenderSettings::fogColor = pCol;
    eng::RenderSettings::fogDensity = pFogDensity;
    eng::RenderSettings::ambientLight = pColAmb;
    if (pLight) pLight->color = pColLight;
    eng::RenderSettings::fog = true;
}

}  // namespace game
