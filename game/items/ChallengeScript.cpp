// ChallengeScript: starting, recording and laying out a route of checkpoints.
#include "game/items/ChallengeScript.h"

#include <charconv>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/items/CheckPointScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"

namespace game {
namespace {

// Converts a challenge's route between text and points and runs its two modes. The butterfly's
// startChallenge hook, set by Install, calls Init, and pRecord picks the branch. In play mode
// SetupChallenge reads the stored text and makes a ring per point. In recording mode Update, held
// back by started_ until Init has run, drops a ring and notes its point at intervals, and
// releasing Space writes the points so far as text.
bool ReadNumber(std::string_view text, float& value) {
    // std::from_chars does not skip leading blanks itself, so "1, 2, 3" would fail at the second
    // number without this loop.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "1.5x" parses as 1.5 but is refused because the x is
    // left over.
    return error == std::errc() && end == text.data() + text.size();
}

// std::to_chars without a precision gives the shortest text that reads back as the same float,
// whatever the locale; if it failed, nothing would be appended.
void AppendNumber(std::string& out, float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
}

}  // namespace

std::string ChallengeScript::WriteRoute(const std::vector<eng::Vector3>& points) {
    std::string route;
    for (const eng::Vector3& p : points) {
        AppendNumber(route, p.x);
        route += ',';
        AppendNumber(route, p.y);
        route += ',';
        AppendNumber(route, p.z);
        route += ';';
    }
    return route;
}

std::vector<eng::Vector3> ChallengeScript::ReadRoute(std::string_view route) {
    std::vector<eng::Vector3> points;
    while (!route.empty()) {
        const auto cut = route.find(';');
        const std::string_view part = route.substr(0, cut);
        // A last part without its semicolon is still read, because the whole remainder is then
        // taken off and the loop ends.
        route.remove_prefix(cut == std::string_view::npos ? route.size() : cut + 1);
        if (part.find_first_not_of(" \n\r\t") == std::string_view::npos) continue;
        float xyz[3] = {};
        std::string_view rest = part;
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            const auto comma = rest.find(',');
            // A comma must follow the first two numbers and must not follow the third. "1,2" fails
            // at i = 1, where the comma is missing, and "1,2,3,4" fails at i = 2, where there is
            // one too many.
            if ((i < 2) == (comma == std::string_view::npos)) ok = false;
            ok = ok && ReadNumber(rest.substr(0, comma), xyz[i]);
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        }
        if (!ok) {
            // A cut-off or garbled point ends the route: the points before it still stand.
            eng::Log::Warning("challenge route: \"" + std::string(part) +
                              "\" is not x,y,z; the route stops there");
            break;
        }
        points.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    return points;
}

// Entering the trigger again while recording forgets the points noted so far, though the rings
// already dropped stay in the world.
void ChallengeScript::Init() {
    started_ = true;
    if (!pRecord) {
        SetupChallenge();
        return;
    }
    pCheckPointsRoute.clear();
    // Zero is not yet below zero, so the next update only counts down and the one after it drops
    // the first ring.
    pTimer = 0;
}

eng::GameObject* ChallengeScript::MakeCheckPoint(const eng::Vector3& position,
                                                 const eng::Quaternion& rotation) {
    auto prefab = eng::Resources::Load<eng::Prefab>(kCheckPointPrefab);
    if (!prefab) {
        eng::Log::Error(std::string("challenge: no ") + kCheckPointPrefab);
        return nullptr;
    }
    eng::GameObject* made = gameObject().world().Instantiate(*prefab, position, rotation);
    if (!made) return nullptr;
    auto* checkpoint = made->GetComponent<CheckPointScript>();
    if (!checkpoint) checkpoint = made->AddComponent<CheckPointScript>();
    // The link back lets the ring see whether its challenge is recording, and lets CheckpointsLeft
    // tell its own rings from those of other challenges.
    checkpoint->pChallenge = this;
    return made;
}

void ChallengeScript::SetupChallenge() {
    const std::vector<eng::Vector3> points = ReadRoute(pChallengeRoute);
    std::vector<eng::GameObject*> made;
    for (const eng::Vector3& p : points)
        if (eng::GameObject* checkpoint = MakeCheckPoint(p, eng::Quaternion::identity()))
            made.push_back(checkpoint);
    // A single ring has no other to face and keeps its identity rotation. The target is the last
    // ring really made, so a point whose ring failed does not matter.
    if (made.size() > 1) {
        const eng::Vector3 last = made.back()->transform().position();
        for (eng::GameObject* checkpoint : made)
            checkpoint->transform().LookAt(last, eng::Vector3::up());
    }
}

// The recorded points are kept, so a later release of Space writes a longer route that begins with
// the same points.
void ChallengeScript::SaveChallenge() {
    pChallengeRoute = WriteRoute(pCheckPointsRoute);
    eng::Log::Info("challenge route: " + pChallengeRoute);
}

void ChallengeScript::Update() {
    if (!pRecord || !started_) return;
    // The timer has to fall below zero, and the overshoot is not carried over, so the gap is a
    // little over kDropEvery. At 0.5 s a frame it reaches 0 after four updates and -0.5 after
    // five, and the sixth drops the ring.
    if (pTimer < 0) {
        pTimer = kDropEvery;
        if (eng::Transform* me = GoodyScript::gTrans) {
            // The recorded ring keeps the creature's rotation: turning to face its own position
            // leaves nothing to turn to.
            MakeCheckPoint(me->position(), me->rotation());
            // The point is noted even when MakeCheckPoint returned null, so the route does not
            // depend on the template being there.
            pCheckPointsRoute.push_back(me->position());
        }
    } else {
        pTimer -= eng::Time::deltaTime;
    }
    if (eng::Input::GetKeyUp(eng::KeyCode::Space)) SaveChallenge();
}

int ChallengeScript::CheckpointsLeft() const {
    int left = 0;
    // A reached ring stays in the world for another second while its chime plays, so it has to be
    // left out by its flag.
    for (CheckPointScript* checkpoint : eng::World::Get().FindObjectsOfType<CheckPointScript>())
        if (checkpoint->pChallenge.Get() == this && !checkpoint->reached()) ++left;
    return left;
}

void ChallengeScript::Install() {
    ButterflyScript::gLinks.startChallenge = [](eng::GameObject& trigger) {
        if (auto* challenge = trigger.GetComponent<ChallengeScript>()) challenge->Init();
    };
}

}  // namespace game
