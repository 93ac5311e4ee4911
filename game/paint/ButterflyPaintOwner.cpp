// The local butterfly behind the painting component.
#include "game/paint/ButterflyPaintOwner.h"

#include "game/net/MUSScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// The methods that use butterfly_ test it first: without a butterfly it counts as not flying, and
// nectar and rigid body updates are dropped.
ButterflyPaintOwner::ButterflyPaintOwner(ButterflyScript& butterfly) : butterfly_(&butterfly) {}

bool ButterflyPaintOwner::IsFlying() const {
    return butterfly_ && butterfly_->pFlying;
}

// gUnderWater is a callable that may be unset; testing it before the call makes unset mean not
// under water.
bool ButterflyPaintOwner::IsUnderWater() const {
    return GoodyScript::gUnderWater && GoodyScript::gUnderWater();
}

// Static state, so the answer doesn't depend on butterfly_; a timer at exactly 0 counts as alive.
bool ButterflyPaintOwner::IsDead() const {
    return GoodyScript::gDead > 0;
}

void ButterflyPaintOwner::SetNectar(float nectar) {
    if (butterfly_) butterfly_->pNectar = nectar;
}

void ButterflyPaintOwner::TakeRigidbody(eng::Rigidbody* body) {
    if (butterfly_) butterfly_->TakeRigidbody(body);
}

void ButterflyPaintOwner::Feedback(const std::string& text, const eng::Color& color) {
    GoodyScript::Feedback(text, color);
}

// Needs no butterfly_, so talk is still submitted without one.
void ButterflyPaintOwner::SendTalk(const std::string& text, const eng::Color& color) {
    MUSScript::SubmitTalk(text, color);
}

void ButterflyPaintOwner::SubmitWing(const std::string& base64Jpeg) {
    MUSScript::SubmitState(base64Jpeg);
}

}  // namespace game
