// Dying to the pond in a whole game through a real lumiwing-rooms: a butterfly held under Golden
// Pond's water drowns with its own reason, the death screen counts down, and it comes back as a
// butterfly at a spawn point, out of the water.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/GoodyScript.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;

// After a second of play, keeps the butterfly a unit under the pond's middle until it has died;
// then lets go, as a player who gave up would.
void HoldUnderWater(double playTime) {
    static bool done = false;
    if (done || playTime < 1) return;
    if (game::GoodyScript::gDead > 0) {
        done = true;
        return;
    }
    eng::GameObject* sea = eng::World::Get().Find("Sea");
    eng::Transform* me = game::GoodyScript::gTrans;
    if (!sea || !me) return;
    me->SetPosition(eng::Vector3(-20, sea->transform().position().y - 1, 10));
    if (auto* body = me->gameObject().GetComponent<eng::Rigidbody>()) body->SetVelocity(eng::Vector3::zero());
}

// The whole seconds of the death screen's text ("reason\nN").
int SecondsShown(const json& line) {
    const std::string text = line["deathScreen"].get<std::string>();
    return std::stoi(text.substr(text.find('\n') + 1));
}

TEST(HazardsProcessTest, AButterflyHeldInThePondDrownsSeesItsDeathScreenCountDownAndRespawnsAsAButterfly) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    // Room 1 is a Golden Pond room.
    players::ForkedClient ann(players::Folder("pond-ann"), rooms.Address(), "Ann", 24, HoldUnderWater, {}, {},
                              {"--room", "1"});
    ASSERT_EQ(ann.Wait(), 0);
    const std::vector<json> lines = ann.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["level"], "Golden Pond");

    std::size_t firstDeath = lines.size(), lastDeath = 0;
    std::vector<int> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]["deathScreen"].is_string()) continue;
        firstDeath = std::min(firstDeath, i);
        lastDeath = i;
        shown.push_back(SecondsShown(lines[i]));
        EXPECT_EQ(lines[i]["deathScreen"].get<std::string>().rfind("...a watery end...\n", 0), 0u);
        EXPECT_EQ(lines[i]["deathReason"], "...a watery end...");
    }
    ASSERT_LT(firstDeath, lines.size()) << "never died: " << lines.back().dump();
    EXPECT_TRUE(lines[firstDeath - 1]["underWater"]) << "drowned, so under water just before";
    // The seconds count down from 8 toward 0, never up.
    ASSERT_GE(shown.size(), 20u);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i], shown[i - 1]);
    EXPECT_GE(shown.front(), 7);
    EXPECT_LE(shown.back(), 1);

    // Back as a butterfly with full life, above the water and free of it.
    ASSERT_LT(lastDeath + 2, lines.size()) << "the run ended before the respawn";
    const json& after = lines.back();
    EXPECT_EQ(after["creature"]["kind"], "butterfly");
    EXPECT_FALSE(after["creature"]["dead"]);
    EXPECT_GT(after["creature"]["lives"].get<double>(), 99);
    EXPECT_FALSE(after["underWater"]);
    EXPECT_TRUE(after["deathScreen"].is_null());
    const json& at = lines[lastDeath + 1]["creature"]["position"];
    EXPECT_GT(std::hypot(at[0].get<double>() + 20, at[2].get<double>() - 10), 30) << "respawned in the pond";
}

}  // namespace
