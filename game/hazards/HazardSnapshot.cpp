// The hazards' snapshot keys.
#include "game/hazards/HazardSnapshot.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/math/Vector3.h"
#include "game/hazards/TheBrain.h"
#include "game/hud/GUIScript.h"
#include "game/net/MUSScript.h"

namespace game {
namespace {

// In the order the kinds first registered, so the list reads the same in every snapshot.
std::vector<std::pair<std::string, HazardSnapshot::Lister>>& Listers() {
    // Built on first use, so a kind can register at any time, and never deleted, so the list stays
    // valid while the process shuts down.
    static auto* listers = new std::vector<std::pair<std::string, HazardSnapshot::Lister>>;
    return *listers;
}

}  // namespace

void HazardSnapshot::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(&Fill);
}

void HazardSnapshot::AddHazards(const std::string& kind, Lister lister) {
    for (auto& [name, existing] : Listers())
        if (name == kind) {
            // Every frog's Start registers "frog" again. Replacing in place keeps one lister per
            // kind; with three frogs, appending instead would list each frog three times.
            existing = std::move(lister);
            return;
        }
    Listers().emplace_back(kind, std::move(lister));
}

nlohmann::json HazardSnapshot::Entry(const std::string& kind, int id, const eng::Vector3& position,
                                     const int* destination, const int* target, int action) {
    // Each inner pair starts with a string, which makes the JSON library build an object, while
    // the three plain numbers of the position become an array. The pointers are read during this
    // call, and a null one differs from a pointer to the number 0.
    return {{"kind", kind},
            {"id", id},
            {"position", {position.x, position.y, position.z}},
            {"destination", destination ? nlohmann::json(*destination) : nlohmann::json()},
            {"target", target ? nlohmann::json(*target) : nlohmann::json()},
            {"action", action}};
}

void HazardSnapshot::Fill(nlohmann::json& snapshot) {
    snapshot["brainKeeper"] = TheBrain::gBrains.empty() ? nlohmann::json() : nlohmann::json(TheBrain::gBrainKeeper);
    // Made an array up front, so a level without hazards gives an empty list rather than null.
    nlohmann::json hazards = nlohmann::json::array();
    for (const auto& [kind, lister] : Listers())
        if (lister) lister(hazards);
    snapshot["hazards"] = std::move(hazards);
    snapshot["deathReason"] = GUIScript::gDeathReason;
    // The room service's clock, so that runs of several players can be compared moment by moment.
    snapshot["serverTime"] = MUSScript::gMUSConnected ? nlohmann::json(MUSScript::GetServerTime()) : nlohmann::json();
}

}  // namespace game
