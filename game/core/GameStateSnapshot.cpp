// The game's part of the state snapshot. Key names are read by tests and tools: add, never rename.
#include "game/core/GameStateSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/GameScript.h"
#include "game/hazards/PerilSnapshot.h"
#include "game/items/ChallengeScript.h"
#include "game/items/FlowerScript.h"
#include "game/net/MUSScript.h"
#include "game/options/GV_Quality.h"
#include "game/title/FrontCanvas.h"
#include "game/title/LegacyMenuSnapshot.h"

namespace game {
namespace {

// Turns the state of the running game into JSON. Install registers Fill once, and each Fill reads
// the statics of GameScript and MUSScript afresh and looks up the live objects in the world. Where
// the creature, title canvas or challenge does not exist, its key is still written, with null as
// the value. PerilSnapshot adds its keys to the same object at the end.
nlohmann::json Creature() {
    eng::GameObject* goody = GameScript::gGoody.Get();
    if (!goody) return nullptr;
    const eng::Vector3 p = goody->transform().position();
    // An empty gModus is reported as "butterfly", the form MakeGoody creates.
    return {{"kind", GameScript::gModus.empty() ? "butterfly" : GameScript::gModus},
            {"object", goody->name()},
            {"position", {p.x, p.y, p.z}}};
}

nlohmann::json Rooms() {
    nlohmann::json rooms = nlohmann::json::array();
    // The two lists are read in step by one index, so pRoomCounts must hold at least as many
    // entries as pRoomIDs.
    for (std::size_t i = 0; i < MUSScript::pRoomIDs.size(); ++i)
        rooms.push_back({{"id", MUSScript::pRoomIDs[i]}, {"count", MUSScript::pRoomCounts[i]}});
    return rooms;
}

nlohmann::json Title() {
    auto* canvas = eng::World::Get().FindObjectOfType<FrontCanvas>();
    if (!canvas) return nullptr;
    nlohmann::json title = {{"menu", canvas->menuState},
                            {"roomChoices", canvas->roomChoices},
                            {"notice", GameScript::gRoomNotice}};
    // Both name keys are left out when the canvas has no live input field. With a field but no
    // placeholder, the hint is an empty string.
    if (eng::InputField* field = canvas->NameInputField.Get()) {
        title["nameText"] = field->text();
        eng::Text* hint = field->placeholder.Get();
        title["nameHint"] = hint ? hint->text : "";
    }
    return title;
}

// The challenge the butterfly started last, else the first of the level; null when there is none.
nlohmann::json Challenge() {
    const auto challenges = eng::World::Get().FindObjectsOfType<ChallengeScript>();
    if (challenges.empty()) return nullptr;
    const ChallengeScript* shown = challenges.front();
    for (const ChallengeScript* c : challenges)
        if (c->started()) shown = c;
    const eng::Vector3 at = shown->transform().position();
    // "active" tells the two cases apart: false means that nothing is started and the first
    // challenge merely stands in.
    return {{"active", shown->started()},
            {"position", {at.x, at.y, at.z}},
            {"mode", shown->pRecord ? "record" : "play"},
            {"checkpointsLeft", shown->CheckpointsLeft()},
            {"recorded", shown->pCheckPointsRoute.size()}};
}

nlohmann::json Quality() {
    nlohmann::json quality = nlohmann::json::object();
    // The option's name is the JSON key, so names must differ or one entry would overwrite
    // another.
    for (int i = 0; i < GV_Quality::kOptions; ++i)
        quality[GV_Quality::optionNames()[static_cast<std::size_t>(i)]] = {
            {"index", GV_Quality::levels()[static_cast<std::size_t>(i)]}, {"name", GV_Quality::NameOf(i)}};
    // What the GPU holds of the textures drawn so far: the texture quality's real effect (0 headless).
    auto* renderer = eng::World::Get().GetSystem<eng::Renderer>();
    // A world without a renderer gives 0 for both sizes, so the keys are there either way.
    quality["textureMemory"] = renderer ? renderer->device().TextureMemory() : 0;
    quality["mipmappedTextureMemory"] = renderer ? renderer->device().TextureMemory(true) : 0;
    return quality;
}

}  // namespace

void GameStateSnapshot::Fill(nlohmann::json& snapshot) {
    snapshot["gameState"] = GameScript::gState;
    snapshot["connection"] = MUSScript::STATE_CURRENT;
    snapshot["connected"] = MUSScript::gMUSConnected;
    snapshot["playerNumber"] = GameScript::gID;
    snapshot["name"] = GameScript::gName;
    // The assignment replaces the whole entry, so anything a provider run earlier had put under
    // "creature" would be lost.
    snapshot["creature"] = Creature();
    snapshot["leaves"] = GameScript::gLeaves;
    snapshot["upvotes"] = GameScript::gUpvotes;
    snapshot["wing"] = GameScript::gWing;
    snapshot["age"] = GameScript::gTime;
    snapshot["level"] = GameScript::gLevel;
    snapshot["roomName"] = MUSScript::gRoomName;
    snapshot["server"] = MUSScript::pServer;
    snapshot["rooms"] = Rooms();
    snapshot["title"] = Title();
    snapshot["quality"] = Quality();
    snapshot["challenge"] = Challenge();
    snapshot["legacyMenu"] = LegacyMenuSnapshot::Json();
    // Only the number of flowers is written, not their data.
    snapshot["flowers"] = eng::World::Get().FindObjectsOfType<FlowerScript>().size();
    PerilSnapshot::Fill(snapshot);
}

// The flag lets start-up code call this repeatedly in one process; without it Fill would be
// registered again and do the same work several times per snapshot.
void GameStateSnapshot::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(Fill);
}

}  // namespace game
