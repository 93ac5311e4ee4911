// The life cycle's snapshot keys.
#include "game/player/LifeCycleSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/player/BlendedWing.h"
#include "game/player/CatepillarScript.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyCaterpillarScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

namespace {

// The hash of the picture as the room receives it: sent as JPEG, so compared after the same trip.
nlohmann::json SentHash(const eng::Texture2D& picture) {
    // JPEG loses detail, so this hash normally differs from that of the picture itself.
    const std::vector<std::uint8_t> jpeg = picture.EncodeToJPG();
    eng::Texture2D received(picture.width(), picture.height());
    // A failed encoding or decoding gives a JSON null instead of a hash.
    if (jpeg.empty() || !received.LoadImage(jpeg)) return nullptr;
    return PlayerSnapshot::WingHash(received);
}

}  // namespace

void LifeCycleSnapshot::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(&Fill);
}

void LifeCycleSnapshot::Fill(nlohmann::json& snapshot) {
    // Also written at the top level, so it is there when no creature exists.
    snapshot["wingShape"] = GameScript::gWing;
    if (snapshot.contains("remotes") && snapshot["remotes"].is_array()) {
        nlohmann::json& remotes = snapshot["remotes"];
        // Entries are matched by index, which holds because the players' provider lists gBaddies
        // in the same order. The double bound covers lists of different length.
        for (std::size_t i = 0; i < BaddyScript::gBaddies.size() && i < remotes.size(); ++i) {
            const BaddyScript* baddy = BaddyScript::gBaddies[i];
            remotes[i]["wingShape"] = baddy->pWing;
            // The cast gives null for other kinds, whose entries get no segments or munches.
            if (const auto* caterpillar = dynamic_cast<const BaddyCaterpillarScript*>(baddy)) {
                remotes[i]["segments"] = caterpillar->pSegments.size();
                remotes[i]["munches"] = caterpillar->pMunches;
            }
        }
    }
    // The players' provider writes null here while there is no local creature.
    if (!snapshot.contains("creature") || !snapshot["creature"].is_object()) return;
    nlohmann::json& creature = snapshot["creature"];
    creature["wingShape"] = GameScript::gWing;
    if (GameScript::gModus != "caterpillar" && GameScript::gModus != "pupa") return;
    // Both caterpillar and pupa report the hashes; without a picture the two keys are absent.
    if (const auto picture = BlendedWing::Picture()) {
        snapshot["wingHash"] = PlayerSnapshot::WingHash(*picture);
        snapshot["wingSentHash"] = SentHash(*picture);
    }
    const CatepillarScript* caterpillar = GoodyScript::gCaterpillar;
    // A pupa stops here, with no leaf bar or segments.
    if (GameScript::gModus != "caterpillar" || !caterpillar) return;
    creature["leaf"] = caterpillar->pLeaf;
    creature["maxLeaf"] = caterpillar->pMaxLeaf;
    creature["bites"] = caterpillar->pBites;
    creature["anim"] = caterpillar->pAnimName;
    nlohmann::json segments = nlohmann::json::array();
    // Destroyed segments are skipped, so this list can be shorter than pSegments, whereas a
    // remote's number is the plain size of its list.
    for (const auto& segment : caterpillar->pSegments)
        if (const eng::GameObject* s = segment.Get()) {
            const eng::Vector3 p = s->transform().position();
            segments.push_back({p.x, p.y, p.z});
        }
    creature["segments"] = std::move(segments);
}

}  // namespace game
