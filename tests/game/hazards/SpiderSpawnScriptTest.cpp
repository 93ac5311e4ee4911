// The spider nest: its seven spiders, the keeper's choice of target among the room's creatures
// (every one of them can be chosen), and the other clients following the nest's brain.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "content/gardens/GardenPerils.h"
#include "game/hazards/HazardSnapshot.h"
#include "game/hazards/PerilSnapshot.h"
#include "game/hazards/SpiderMove.h"
#include "game/hazards/SpiderSpawnScript.h"
#include "game/hazards/TheBrain.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::Vector3;
using game::BaddyScript;
using game::GameScript;
using game::SpiderSpawnScript;
using game::TheBrain;

// Builds on PlayersTest so that remote players can arrive beside the local creature. SetUp puts
// the spider prefab in GameScript::gSpiderPrefab before a test makes its nest, and registers the
// peril templates before loading that prefab by its path.
class SpiderNestTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        SpiderSpawnScript::ResetStatics();
        content::RegisterPerilTemplates();
        GameScript::gSpiderPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/SpiderPrefab");
        me_ = world().CreateObject("Me");
        me_->AddComponent<game::GoodyScript>();
    }
    void TearDown() override {
        SpiderSpawnScript::ResetStatics();
        PlayersTest::TearDown();
    }
    // Brain and spawn script sit on the same object. The frame run here lets the nest make its
    // spiders and, on the keeper, choose a first target, so players who should take part in the
    // first election must arrive before this call.
    SpiderSpawnScript* Nest() {
        eng::GameObject* nest = world().CreateObject("SpiderSpawn");
        nest->transform().SetPosition(Vector3(60, 5, 50));
        brain_ = nest->AddComponent<TheBrain>();
        SpiderSpawnScript* script = nest->AddComponent<SpiderSpawnScript>();
        Frames(1);
        return script;
    }
    eng::GameObject* me_ = nullptr;
    TheBrain* brain_ = nullptr;
};

TEST_F(SpiderNestTest, MakesSevenSpidersHighUpAndAKeeperAloneSetsEverySpiderOnTheLocalCreature) {
    SpiderSpawnScript* nest = Nest();
    const auto spiders = world().FindObjectsOfType<game::SpiderMove>();
    ASSERT_EQ(spiders.size(), 7u);
    for (const game::SpiderMove* spider : spiders) {
        EXPECT_GE(spider->pSize, 15);
        EXPECT_LE(spider->pSize, 30);
    }
    // With no remote player the local one is elected. The checks below depend on it, since a
    // client that is not the keeper follows the brain's target instead of choosing.
    ASSERT_TRUE(TheBrain::IsKeeper());
    EXPECT_EQ(SpiderSpawnScript::gTarget.Get(), &me_->transform());
    EXPECT_EQ(brain_->pTarget.Get(), &me_->transform());
    EXPECT_EQ(brain_->pTargetID, kMe);
    // A frame of this fixture lasts 0.1 s, so the shortest wait of 5 may already read 4.9.
    EXPECT_GE(nest->pInterestTimer, 4.8f);  // 5 to 25, less the frame
    EXPECT_LE(nest->pInterestTimer, 25);

    // The snapshot: the spiders with the nearest one's distance, the nest among the hunters.
    nlohmann::json snapshot;
    // Both calls add to the same JSON object, and the checks below read the results of the two
    // together.
    game::PerilSnapshot::Fill(snapshot);
    game::HazardSnapshot::Fill(snapshot);
    EXPECT_EQ(snapshot["spiders"]["count"], 7);
    // The distance is worked out again from the positions. No frame runs after the snapshot, so
    // the spiders have not moved in between.
    float nearest = 1e9f;
    for (const game::SpiderMove* spider : spiders)
        nearest =
            std::min(nearest, Vector3::Distance(spider->transform().position(), me_->transform().position()));
    EXPECT_NEAR(snapshot["spiders"]["nearest"].get<float>(), nearest, 1e-3f);
    const nlohmann::json* entry = nullptr;
    for (const nlohmann::json& hazard : snapshot["hazards"])
        if (hazard["kind"] == "spiders") entry = &hazard;
    // The pointer stays null when no hazard has the kind "spiders". The assert ends the test
    // before the pointer is used and prints the list.
    ASSERT_TRUE(entry) << snapshot["hazards"].dump();
    EXPECT_EQ((*entry)["id"], brain_->pBrainID);
    EXPECT_EQ((*entry)["target"], kMe);
}

TEST_F(SpiderNestTest, TheKeeperChoosesAmongEveryCreatureOfTheRoomTheLastListedToo) {
    BaddyScript* bob = Arrive(kBob, "Bob");
    BaddyScript* cara = Arrive(kCara, "Cara");
    // A greater stamp means a newer player, so 100 beats the 50 of both remotes. It is set before
    // Nest() runs the first election.
    GameScript::gTime = 100;
    bob->pTime = cara->pTime = 50;  // older than the local player: the local player keeps the brain
    SpiderSpawnScript* nest = Nest();
    ASSERT_TRUE(TheBrain::IsKeeper());
    std::set<std::int32_t> chosen;
    // Setting the timer to zero forces a new choice in each frame. If the three creatures are
    // equally likely, the chance of missing a given one in 60 draws is (2/3)^60, about 3 in 100
    // billion.
    for (int i = 0; i < 60; ++i) {
        nest->pInterestTimer = 0;
        Frames(1);
        chosen.insert(brain_->pTargetID);
        EXPECT_EQ(SpiderSpawnScript::gTarget.Get(), brain_->pTarget.Get());
    }
    // Comparing whole sets also rules out a number that belongs to none of the three.
    EXPECT_EQ(chosen, (std::set<std::int32_t>{kMe, kBob, kCara}));
    // Between choices the target stays.
    const std::int32_t kept = brain_->pTargetID;
    // Five frames use 0.5 s of these 10, so no new choice falls due.
    nest->pInterestTimer = 10;
    Frames(5);
    EXPECT_EQ(brain_->pTargetID, kept);
}

TEST_F(SpiderNestTest, AnotherClientsSpidersFollowTheBrainAndTheNestWhenItNamesNoOne) {
    BaddyScript* bob = Arrive(kBob, "Bob");
    bob->pTime = 2000000000;  // newest: Bob keeps the brain
    Nest();
    Frames(1);
    ASSERT_FALSE(TheBrain::IsKeeper());
    // The target is written by hand, in place of a ping from the keeper.
    brain_->pTarget = &bob->transform();
    Frames(1);
    EXPECT_EQ(SpiderSpawnScript::gTarget.Get(), &bob->transform());
    brain_->pTarget = nullptr;
    Frames(1);
    // The brain is a component of the nest, so its transform is the nest's own: with no one named,
    // the spiders' target is their home.
    EXPECT_EQ(SpiderSpawnScript::gTarget.Get(), &brain_->transform());
}

}  // namespace
