// Dying to each of the garden's hazards in a whole game through a real lumiwing-rooms: a butterfly
// held under Golden Pond's water, one let go beside a candle flame in Jardin de Nuit, one sitting
// against a spider in Old Sycamore and one waiting by a frog in Golden Pond. Each dies with its own
// reason, sees the death screen count down, and comes back as a butterfly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/hazards/CandleScript.h"
#include "game/hazards/FrogScript.h"
#include "game/hazards/SpiderMove.h"
#include "game/player/GoodyScript.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;

constexpr float kButterflyRadius = 2.25f;

// Puts the local creature at `at`, at rest.
void HoldAt(const eng::Vector3& at) {
    eng::Transform* me = game::GoodyScript::gTrans;
    me->SetPosition(at);
    if (auto* body = me->gameObject().GetComponent<eng::Rigidbody>()) body->SetVelocity(eng::Vector3::zero());
}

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
    if (!sea) return;
    HoldAt(eng::Vector3(-20, sea->transform().position().y - 1, 10));
}

// After a second of play, sets the butterfly down once in the air 15 units beside a flame and
// leaves it to the flame's pull.
void LetGoBesideAFlame(double playTime) {
    static bool placed = false;
    if (placed || playTime < 1) return;
    const auto candles = eng::World::Get().FindObjectsOfType<game::CandleScript>();
    if (candles.empty()) return;
    HoldAt(candles.front()->transform().position() + eng::Vector3(15, 0, 0));
    placed = true;
}

// Once the spiders have come down (after 8 s of play), keeps the butterfly sitting against the
// nearest spider's body, in front of it, until it has died.
void SitAgainstASpider(double playTime) {
    static bool done = false;
    if (done || playTime < 8) return;
    if (game::GoodyScript::gDead > 0) {
        done = true;
        return;
    }
    const eng::Vector3 me = game::GoodyScript::gTrans->position();
    game::SpiderMove* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (game::SpiderMove* spider : eng::World::Get().FindObjectsOfType<game::SpiderMove>()) {
        const float d = eng::Vector3::Distance(spider->transform().position(), me);
        if (d < best) best = d, nearest = spider;
    }
    if (!nearest) return;
    const auto* sphere = nearest->gameObject().GetComponent<eng::SphereCollider>();
    if (!sphere) return;
    eng::Transform& t = nearest->transform();
    const eng::Vector3 centre = t.TransformPoint(sphere->center());
    const float reach = sphere->radius() * nearest->pSize + kButterflyRadius + 0.1f;
    HoldAt(centre + t.forward() * reach);
}

// After a second of play, keeps the butterfly 15 units beside the frog nearest the pond's middle,
// a little above it, until the frog has eaten it.
void WaitByAFrog(double playTime) {
    static bool done = false;
    static eng::Vector3 spot;
    static bool chosen = false;
    if (done || playTime < 1) return;
    if (game::GoodyScript::gDead > 0) {
        done = true;
        return;
    }
    if (!chosen) {
        float best = std::numeric_limits<float>::max();
        for (game::FrogScript* frog : game::FrogScript::All()) {
            const eng::Vector3 p = frog->transform().position();
            const float d = std::hypot(p.x + 20, p.z - 10);
            if (d < best) best = d, spot = p + eng::Vector3(15, 4, 0);
        }
        if (best == std::numeric_limits<float>::max()) return;
        chosen = true;
    }
    HoldAt(spot);
}

struct Death {
    const char* folder;
    const char* room;  // rooms go Old Sycamore, Golden Pond, Jardin de Nuit, and again
    const char* level;
    const char* reason;
    double seconds;
    players::Script script;
};

// The whole seconds of the death screen's text ("reason\nN").
int SecondsShown(const json& line) {
    const std::string text = line["deathScreen"].get<std::string>();
    return std::stoi(text.substr(text.find('\n') + 1));
}

// The first death in the run: its own reason, the count-down from 8, and the butterfly back with full
// life. Returns the index of the last line showing the death screen, or lines.size() when it never died.
std::size_t CheckDeathAndRespawn(const std::vector<json>& lines, const Death& death) {
    SCOPED_TRACE(death.reason);
    EXPECT_EQ(lines.back()["level"], death.level);
    std::size_t firstDeath = lines.size(), lastDeath = 0;
    std::vector<int> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]["deathScreen"].is_string()) {
            if (firstDeath < lines.size()) break;  // only the first death
            continue;
        }
        firstDeath = std::min(firstDeath, i);
        lastDeath = i;
        shown.push_back(SecondsShown(lines[i]));
        EXPECT_EQ(lines[i]["deathScreen"].get<std::string>().rfind(std::string(death.reason) + "\n", 0), 0u);
        EXPECT_EQ(lines[i]["deathReason"], death.reason);
    }
    if (firstDeath == lines.size()) {
        ADD_FAILURE() << "never died: " << lines.back().dump();
        return lines.size();
    }
    // The seconds count down from 8 toward 0, never up.
    EXPECT_GE(shown.size(), 20u);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i], shown[i - 1]);
    EXPECT_GE(shown.front(), 7);
    EXPECT_LE(shown.back(), 1);

    // Back as a butterfly with full life.
    if (lastDeath + 2 >= lines.size()) {
        ADD_FAILURE() << "the run ended before the respawn";
        return lines.size();
    }
    const json& after = lines[lastDeath + 2];
    EXPECT_EQ(after["creature"]["kind"], "butterfly");
    EXPECT_FALSE(after["creature"]["dead"]);
    EXPECT_GT(after["creature"]["lives"].get<double>(), 99);
    EXPECT_TRUE(after["deathScreen"].is_null());
    return lastDeath;
}

TEST(HazardsProcessTest, EachHazardKillsWithItsOwnReasonAndTheButterflyComesBack) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    const std::vector<Death> deaths = {
        {"peril-sea", "1", "Golden Pond", "...a watery end...", 24, HoldUnderWater},
        {"peril-flame", "2", "Jardin de Nuit", "...burned by the flame...", 24, LetGoBesideAFlame},
        {"peril-spider", "0", "Old Sycamore", "...eaten by a spider...", 30, SitAgainstASpider},
        {"peril-frog", "4", "Golden Pond", "...a frog's dinner...", 60, WaitByAFrog},
    };
    // Each in a room of its own, all at once.
    std::vector<std::unique_ptr<players::ForkedClient>> clients;
    for (const Death& death : deaths)
        clients.push_back(std::make_unique<players::ForkedClient>(players::Folder(death.folder), rooms.Address(),
                                                                  "Ann", death.seconds, death.script,
                                                                  std::function<void()>{},
                                                                  std::filesystem::path{},
                                                                  std::vector<std::string>{"--room", death.room}));
    for (std::size_t c = 0; c < clients.size(); ++c) {
        ASSERT_EQ(clients[c]->Wait(), 0) << deaths[c].folder;
        const std::vector<json> lines = clients[c]->Lines();
        ASSERT_FALSE(lines.empty()) << deaths[c].folder;
        const std::size_t lastDeath = CheckDeathAndRespawn(lines, deaths[c]);
        if (c != 0 || lastDeath == lines.size()) continue;
        // The drowned butterfly was under water just before, and comes back out of the pond.
        std::size_t firstDeath = 0;
        while (!lines[firstDeath]["deathScreen"].is_string())
            ++firstDeath;
        EXPECT_TRUE(lines[firstDeath - 1]["underWater"]);
        // Judged at the respawn: the pond's frogs may well eat it later in the run.
        EXPECT_FALSE(lines[lastDeath + 2]["underWater"]);
        const json& at = lines[lastDeath + 1]["creature"]["position"];
        EXPECT_GT(std::hypot(at[0].get<double>() + 20, at[2].get<double>() - 10), 30) << "respawned in the pond";
    }
}

}  // namespace
