// The whole life cycle between two players through a real lumiwing-rooms: Ann wriggles at Bob, Bob
// accepts with his red heart, and Ann becomes a caterpillar wearing the blend of both wings; she eats
// until she pupates, chooses an open wing shape and hatches; Bob sees every stage with its kind, the
// blended picture and the new shape. Both play through the display's real controls (input scripts);
// Ann's in-process script only steers her caterpillar onto a flower (as a player would) and gives
// her pupa the counts of a seasoned player.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/player/CatepillarScript.h"
#include "game/player/GoodyScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;
using players::ForkedClient;
using players::RemoteNamed;

std::string Script(const std::string& name, const std::string& lines) {
    const std::filesystem::path folder = gametest::TestFolder("lifecycle-scripts");
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (name + ".txt");
    std::ofstream(path) << lines;
    return path.string();
}

void HoldForward(bool down) {
    eng::InputEvent e;
    e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
    e.key = eng::KeyCode::W;
    eng::Input::Apply(e);
}

// The top of the flower nearest to `near`, if the garden has one.
bool FlowerTop(const eng::Vector3& near, eng::Vector3& top) {
    bool found = false;
    float best = 0;
    for (eng::Collider* collider : eng::World::Get().FindObjectsOfType<eng::Collider>()) {
        if (!collider->gameObject().CompareTag("flower")) continue;
        auto* renderer = collider->gameObject().GetComponent<eng::MeshRenderer>();
        if (!renderer) continue;
        const eng::Bounds b = renderer->bounds();
        const eng::Vector3 at = b.center + eng::Vector3(0, b.extents.y, 0);
        const float d = eng::Vector3::Distance(at, near);
        if (!found || d < best) {
            best = d;
            top = at;
            found = true;
        }
    }
    return found;
}

// Ann's caterpillar crawls over the ground for a while, so that Bob's snapshots catch it, then on
// the flower nearest to it, put back on it whenever it has crawled off. Her pupa has the leaves
// and upvotes that open wing shape 2.
void AnnEats(double playTime) {
    using game::GameScript;
    static bool holding = false;
    static bool haveFlower = false;
    static double caterpillarSince = -1;
    static eng::Vector3 flower;
    if (GameScript::gModus == "caterpillar" && game::GoodyScript::gCaterpillar) {
        game::CatepillarScript& cat = *game::GoodyScript::gCaterpillar;
        if (caterpillarSince < 0) caterpillarSince = playTime;
        if (!holding) HoldForward(holding = true);
        if (playTime - caterpillarSince < 3) return;
        if (!haveFlower) haveFlower = FlowerTop(cat.transform().position(), flower);
        if (haveFlower && cat.pAnimName != "eat")
            cat.transform().SetPositionAndRotation(flower + eng::Vector3(0, 1, 0),
                                                   eng::Quaternion::identity());
    } else if (GameScript::gModus == "pupa") {
        if (holding) HoldForward(holding = false);
        GameScript::gLeaves = std::max(GameScript::gLeaves, 10);
        GameScript::gUpvotes = std::max(GameScript::gUpvotes, 5);
    }
}

const json* Line(const std::vector<json>& lines, const std::function<bool(const json&)>& pred) {
    for (const json& line : lines)
        if (pred(line)) return &line;
    return nullptr;
}

std::string Kind(const json& s) {
    return s["creature"].is_object() ? s["creature"]["kind"].get<std::string>() : "";
}

TEST(LifeCycleProcessTest, AMatingMakesACaterpillarThatEatsPupatesAndHatchesAsTheChosenShapeForBothPlayers) {
    roomtest::RoomsProcess rooms({"--peer-timeout-ms", "60000"});
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    const std::string annScript = Script("ann",
                                         "0 wait gameState Play\n"
                                         "0 wait remotes.0.name Bob\n"
                                         "1.0 mouse at Heart:Bob\n"
                                         "1.1 mouse down 0\n"
                                         "1.2 mouse up 0\n"
                                         "2 wait creature.kind pupa\n"
                                         "2.5 mouse at Wing2\n"
                                         "2.6 mouse down 0\n"
                                         "2.7 mouse up 0\n");
    const std::string bobScript = Script("bob",
                                         "0 wait gameState Play\n"
                                         "0 wait remotes.0.name Ann\n"
                                         "0 wait messages.0 \"Ann gives you a cheeky wriggle\"\n"
                                         "0.3 mouse at Heart:Ann\n"
                                         "0.4 mouse down 0\n"
                                         "0.5 mouse up 0\n");
    // One seed: both start at the same spawn point, each with the other close by and in view.
    // Both play until Bob has seen Ann hatch and has his thanks; the run lengths only bound a
    // failing run.
    ForkedClient ann(players::Folder("life-ann"), rooms.Address(), "Ann", 150, AnnEats, {}, {},
                     {"--seed", "5", "--input", annScript});
    ForkedClient bob(players::Folder("life-bob"), rooms.Address(), "Bob", 150, {}, {}, {},
                     {"--seed", "5", "--input", bobScript});
    EXPECT_TRUE(bob.WaitForLines(
        [](const std::vector<json>& lines) {
            bool sawPupa = false;
            for (const json& s : lines) {
                const json* a = RemoteNamed(s, "Ann");
                if (!a) continue;
                sawPupa = sawPupa || (*a)["kind"] == "pupa";
                if (sawPupa && (*a)["kind"] == "butterfly" && (*a)["wingShape"] == 2 &&
                    s.value("upvotes", 0) >= 2)
                    return true;
            }
            return false;
        },
        std::chrono::seconds(120)));
    EXPECT_EQ(bob.Terminate(), 0);
    EXPECT_EQ(ann.Terminate(), 0);
    const std::vector<json> annLines = ann.Lines(), bobLines = bob.Lines();
    ASSERT_FALSE(annLines.empty() || bobLines.empty());

    // The caterpillar, on both sides, with the blended picture.
    const json* annCaterpillar = Line(annLines, [](const json& s) { return Kind(s) == "caterpillar"; });
    ASSERT_TRUE(annCaterpillar) << annLines.back().dump();
    EXPECT_EQ((*annCaterpillar)["creature"]["segments"].size(), 10u);
    const json* annButterfly = Line(annLines, [](const json& s) { return Kind(s) == "butterfly"; });
    ASSERT_TRUE(annButterfly);
    EXPECT_NE((*annCaterpillar)["wingHash"], (*annButterfly)["wingHash"]);  // a blend, not her own
    const json sent = (*annCaterpillar)["wingSentHash"];
    ASSERT_TRUE(sent.is_string());
    EXPECT_TRUE(Line(bobLines, [&](const json& s) {
        const json* a = RemoteNamed(s, "Ann");
        return a && (*a)["kind"] == "caterpillar" && (*a)["wingHash"] == sent && (*a)["segments"] == 10;
    })) << "Bob never saw Ann's caterpillar in the blended picture";

    // It ate until it pupated, and the pupa is seen by both.
    const json* annPupa = Line(annLines, [](const json& s) { return Kind(s) == "pupa"; });
    ASSERT_TRUE(annPupa);
    EXPECT_TRUE(Line(annLines, [](const json& s) {
        return Kind(s) == "caterpillar" && s["creature"]["leaf"].get<double>() > 0 &&
               s["creature"]["bites"].get<int>() > 0;
    }));
    EXPECT_TRUE(Line(bobLines, [](const json& s) {
        const json* a = RemoteNamed(s, "Ann");
        return a && (*a)["kind"] == "pupa";
    }));

    // It hatched as shape 2, and Bob sees a butterfly of that shape.
    const json& annEnd = annLines.back();
    EXPECT_EQ(Kind(annEnd), "butterfly");
    EXPECT_EQ(annEnd["wingShape"], 2);
    const json* annAtBob = RemoteNamed(bobLines.back(), "Ann");
    ASSERT_TRUE(annAtBob);
    EXPECT_EQ((*annAtBob)["kind"], "butterfly");
    EXPECT_EQ((*annAtBob)["wingShape"], 2);
    // Bob is still a butterfly and was thanked for it.
    EXPECT_EQ(Kind(bobLines.back()), "butterfly");
    EXPECT_GE(bobLines.back()["upvotes"].get<int>(), 2);
}

}  // namespace
