// The players' snapshot keys and the wing picture hash.
#include "game/player/PlayerSnapshot.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

namespace {

// Writes the message lines, the other players and the local creature's life into the state
// snapshot, and turns pictures into short text hashes. Fill runs as a snapshot provider and
// replaces the messages and remotes, but adds to a creature entry that is already there. Absent
// pictures and service hashes become JSON null, so the keys stay present.
nlohmann::json ToJson(const eng::Vector3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

nlohmann::json Remote(const BaddyScript& baddy) {
    nlohmann::json entry;
    entry["id"] = baddy.pID;
    entry["name"] = baddy.pName;
    entry["kind"] = baddy.pType;
    entry["position"] = ToJson(baddy.pPos);
    entry["wing"] = baddy.pWing;
    entry["wingHash"] =
        baddy.pTexture ? nlohmann::json(PlayerSnapshot::WingHash(*baddy.pTexture)) : nlohmann::json();
    entry["age"] = baddy.pTime;
    entry["upvotes"] = baddy.pUpvotes;
    entry["fireworks"] = baddy.pFireworks;
    entry["serviceWingHash"] =
        baddy.pServiceWingHash.empty() ? nlohmann::json() : nlohmann::json(baddy.pServiceWingHash);
    // Seconds since its last update (the creature goes after about 5.3).
    entry["silence"] = baddy.pFullTime - baddy.pMUSTime;
    return entry;
}

}  // namespace

void PlayerSnapshot::Install() {
    // Guards against a second registration, which would run Fill twice for each snapshot.
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(&Fill);
}

void PlayerSnapshot::Fill(nlohmann::json& snapshot) {
    nlohmann::json messages = nlohmann::json::array();
    for (const std::string& line : GoodyScript::gFeedback)
        messages.push_back(line);
    snapshot["messages"] = std::move(messages);

    nlohmann::json remotes = nlohmann::json::array();
    // The order of gBaddies must stay, since the life cycle's provider adds to these entries by
    // index.
    for (const BaddyScript* baddy : BaddyScript::gBaddies)
        remotes.push_back(Remote(*baddy));
    snapshot["remotes"] = std::move(remotes);

    if (!GoodyScript::gThis || !GoodyScript::gTrans) {
        // An entry that is already present is kept as it is.
        if (!snapshot.contains("creature")) snapshot["creature"] = nullptr;
        return;
    }
    nlohmann::json& creature = snapshot["creature"];
    // Indexing a missing key creates a null, so this also covers a first entry. Kind and position
    // already given are not overwritten.
    if (!creature.is_object()) {
        creature = nlohmann::json::object();
        creature["kind"] = GameScript::gModus;
        creature["position"] = ToJson(GoodyScript::gTrans->position());
    }
    creature["lives"] = GoodyScript::gLives;
    creature["dead"] = GoodyScript::gDead > 0;
}

// Hashes only the pixel bytes, not width or height, so pictures of different shape with the same
// bytes hash alike.
std::string PlayerSnapshot::WingHash(const eng::Texture2D& texture) {
    const auto& pixels = texture.pixels32();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; a failure gives an empty string.
    if (EVP_Digest(pixels.data(), pixels.size() * sizeof(pixels[0]), digest, &length, EVP_md5(), nullptr) !=
        1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: a byte of 171 is 10 and 11, written "ab". MD5's 16 bytes make
        // 32 characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace game
