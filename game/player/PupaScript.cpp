// The pupa: dropped to the surface below, the circling camera and the wing panel.
#include "game/player/PupaScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/GUI.h"
#include "game/core/GameScript.h"
#include "game/player/BlendedWing.h"
#include "game/player/CreatureSkin.h"

namespace game {

namespace {
// Runs the resting stage between caterpillar and butterfly. Start sets the body down on the
// surface below and dresses it, FixedUpdate circles the camera round it, and OnGUI draws a row of
// wing buttons whose press goes through Choose to ChangeModus. Panel and choice share one test,
// Unlocked, against the game's leaf and upvote counts. Camera, panel and choice all stop once
// gThis is no longer this pupa.
constexpr float kDropProbeLength = 100000;
const eng::Color kCocoonTint(0.3f, 1, 0.3f, 1);
}  // namespace

// The range check must come first, because wing counts from 1 and is used as wing - 1 to index
// kUnlock. Both thresholds have to be met, and reaching one exactly is enough.
bool PupaScript::Unlocked(std::int32_t wing, std::int32_t leaves, std::int32_t upvotes) {
    if (wing < 1 || wing > kWingShapes) return false;
    const Threshold& need = kUnlock[static_cast<std::size_t>(wing - 1)];
    return leaves >= need.leaves && upvotes >= need.upvotes;
}

std::string PupaScript::ButtonName(std::int32_t wing) {
    return "Wing" + std::to_string(wing);
}

void PupaScript::Start() {
    GameScript::gModus = "pupa";
    pUpa = &transform();
    // A pupa does not move: the body only keeps other things out of it.
    if (auto* body = gameObject().GetComponent<eng::Rigidbody>()) body->SetIsKinematic(true);
    eng::RaycastHit hit;
    // With no surface within the probe the pupa stays where it was created.
    if (SurfaceBelow(pUpa->position(), kDropProbeLength, hit)) pUpa->SetPosition(hit.point);
    if (auto* renderer = gameObject().GetComponent<eng::MeshRenderer>()) {
        const auto material = renderer->material();
        // Without a blended picture the material keeps its own texture and only takes the tint.
        if (auto picture = BlendedWing::Picture()) material->SetMainTexture(CreatureSkin::Cocoon(picture));
        material->SetColor(kCocoonTint);
    }
    BlendedWing::Offer();
}

void PupaScript::OnDestroy() {
    // Pairs with the Offer at the end of Start.
    BlendedWing::Withdraw();
    GoodyScript::OnDestroy();
}

void PupaScript::FixedUpdate() {
    if (!gCamObj || gThis != this || !pUpa) return;
    eng::Transform& cam = gCamObj->transform();
    const eng::Vector3 me = pUpa->position();
    eng::Vector3 away = cam.position() - me;
    // A camera exactly on the pupa has no direction to normalize, so it is sent out along negative
    // z.
    away = away == eng::Vector3::zero() ? eng::Vector3(0, 0, -1) : away.normalized();
    // The distance is restored before each turn, so the orbit keeps its radius even if something
    // else moved the camera; turning about the world's up keeps its height.
    cam.SetPosition(me + away * kCameraDistance);
    cam.RotateAround(me, eng::Vector3::up(), kOrbitDegrees);
    cam.LookAt(me, eng::Vector3::up());
}

void PupaScript::Choose(std::int32_t wing) {
    // Tested again here so that a call from outside the panel obeys the same rule.
    if (!Unlocked(wing, GameScript::gLeaves, GameScript::gUpvotes) || gThis != this) return;
    GameScript::gWing = wing;
    ChangeModus("butterfly");
}

void PupaScript::OnGUI() {
    using eng::GUI;
    using eng::Rect;
    if (gThis != this || gDead > 0 || GameScript::gState != "Play") return;
    GUI::skin = GameScript::gGUISkin;
    const int W = eng::Screen::width, H = eng::Screen::height;
    // Sizes follow the screen width in whole pixels: at 1200 by 800, d is 120, gap 20 and s 24, so
    // the first button starts at x 260, the second at 400, both at y 340.
    const float d = static_cast<float>(W / 10);
    const float cx = static_cast<float>(W / 2), cy = static_cast<float>(H) / 2;
    GUI::color = eng::Color(1.3f, 1.3f, 1.3f, 0.7f);
    GUI::Box(Rect(cx - 4 * d, cy - d, 8 * d, 2 * d), "CHOOSE WING");
    GUI::color = eng::Color::white();
    const float s = 0.2f * d;
    const float gap = static_cast<float>(W / 60);
    for (std::int32_t i = 1; i <= kWingShapes; ++i) {
        const Rect r(cx - 3 * d + static_cast<float>(i - 1) * (d + gap) + gap,
                     static_cast<float>(H) * 0.5f - static_cast<float>(W / 20), d, d);
        const auto& picture = pWingButs[static_cast<std::size_t>(i - 1)];
        if (!Unlocked(i, GameScript::gLeaves, GameScript::gUpvotes)) {
            // A locked wing is a faint red picture and not a control, so it cannot be pressed; its
            // thresholds are still drawn below.
            GUI::color = eng::Color(1, 0, 0, 0.3f);
            if (picture) GUI::DrawTexture(r, picture);
        } else {
            GUI::color = eng::Color::white();
            // The name applies to the next control made, so nothing may come between this and the
            // button.
            GUI::SetNextControlName(ButtonName(i));
            const bool pressed = picture ? GUI::Button(r, picture) : GUI::Button(r, std::to_string(i));
            if (pressed) {
                Choose(i);
                GUI::color = eng::Color::white();
                // Choose has asked for this creature to be replaced, so the rest of the row is
                // left undrawn.
                return;
            }
        }
        GUI::color = eng::Color::white();
        const Threshold& need = kUnlock[static_cast<std::size_t>(i - 1)];
        if (pLeaf) GUI::DrawTexture(Rect(r.x + s, r.yMax() + s, s, s), pLeaf);
        GUI::Label(Rect(r.x + 2 * s, r.yMax() + s, 100, 100), std::to_string(need.leaves));
        if (pUpvotes) GUI::DrawTexture(Rect(r.x + s, r.yMax() - 0.1f * s, s, s), pUpvotes);
        GUI::Label(Rect(r.x + 2 * s, r.yMax() - 0.1f * s, 100, 100), std::to_string(need.upvotes));
    }
}

}  // namespace game
