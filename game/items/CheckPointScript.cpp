// CheckPointScript: turning rings, the age counter and being reached.
#include "game/items/CheckPointScript.h"

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/TextMesh.h"
#include "game/core/GameScript.h"
#include "game/items/ChallengeScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// Turns a ring's two parts against each other, shows its age and ends it when the creature comes
// near. Start looks up the child parts once, and Update skips those that are missing. While its
// challenge records, a ring cannot be reached; otherwise it would go off at once, being dropped at
// the creature's own position.
void CheckPointScript::Start() {
    eng::Transform& me = transform();
    pInner = me.Find("Inner");
    pOuter = me.Find("Outer");
    if (eng::Transform* time = me.Find("Time")) pTimeText = time->gameObject().GetComponent<eng::TextMesh>();
    // The rings stand upright.
    me.Rotate(eng::Vector3(90, 0, 0), eng::Space::Self);
    pRotation = 0;
    pFoundDist = 35;
}

void CheckPointScript::Update() {
    // The age in seconds also drives the angles: after 10 seconds the inner ring stands at 20
    // degrees and the outer at -40.
    pRotation += eng::Time::deltaTime;
    if (pInner) pInner->SetLocalRotation(eng::Quaternion::Euler(0, 2 * pRotation, 0));
    if (pOuter) pOuter->SetLocalRotation(eng::Quaternion::Euler(0, -4 * pRotation, 0));
    if (pTimeText) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(pRotation));
        pTimeText->text = text;
    }
    ChallengeScript* challenge = pChallenge.Get();
    if (reached_ || (challenge && challenge->pRecord)) return;
    if (!GoodyScript::IsCloser(transform().position(), pFoundDist)) return;
    // Set before the delayed removal, because Update keeps running for that second and would chime
    // and burst again each frame.
    reached_ = true;
    if (auto* sound = gameObject().GetComponent<eng::AudioSource>()) sound->Play();
    if (GameScript::gFireworkPrefab)
        gameObject().world().Instantiate(*GameScript::gFireworkPrefab, transform().position(),
                                         eng::Quaternion::identity());
    // The chime plays on: the object goes once it is heard out.
    gameObject().world().Destroy(&gameObject(), 1.0f);
    // Only the children are hidden; the ring's own object stays active, since it carries the
    // sound.
    for (auto& child : gameObject().transform().children())
        child->gameObject().SetActive(false);
}

}  // namespace game
