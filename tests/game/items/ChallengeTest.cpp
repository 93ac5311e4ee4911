// Challenges: the route text both ways, play mode's rings and their collection, recording's drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/challenges/ChallengeContent.h"
#include "engine/core/World.h"
#include "engine/ui/TextMesh.h"
#include "game/items/ChallengeScript.h"
#include "game/items/CheckPointScript.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using game::ChallengeScript;
using game::CheckPointScript;

// Quarter-second frames are exact in binary, so the drop timer lands on its values exactly.
constexpr float kFrame = 0.25f;

class ChallengeTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        eng::Time::SetFixedFrameTime(kFrame);
        content::RegisterChallengeTemplates();
        butterfly_ = MakeLocalButterfly();
        MoveButterfly({5000, 10, 5000});
        Frames(1);
    }
    ChallengeScript* MakeChallenge(bool record, std::string route) {
        auto* challenge = world().CreateObject("Challenge")->AddComponent<ChallengeScript>();
        challenge->pRecord = record;
        challenge->pChallengeRoute = std::move(route);
        return challenge;
    }
    void MoveButterfly(const eng::Vector3& to) { butterfly_->transform().SetPosition(to); }
    std::vector<CheckPointScript*> CheckPoints() { return world().FindObjectsOfType<CheckPointScript>(); }

    game::GoodyScript* butterfly_ = nullptr;
};

TEST_F(ChallengeTest, RouteTextsReadBackAsWrittenAndACutOffPointEndsTheRoute) {
    const std::vector<eng::Vector3> points = {{10, 20, 30}, {-0.1f, 1e-7f, 123456.7f}, {40, 50, 60}};
    const std::string text = ChallengeScript::WriteRoute(points);
    EXPECT_EQ(text.substr(0, 9), "10,20,30;");
    EXPECT_EQ(ChallengeScript::ReadRoute(text), points);

    struct Case {
        const char* route;
        std::size_t points;
    };
    for (const Case& c : {Case{"", 0}, Case{";;", 0}, Case{"10,20,30;40,50,60", 2}, Case{"10,20,30;40,50", 1},
                          Case{"10,20,30;40,5", 1}, Case{"10,20,30;40,50,60,70;1,2,3;", 1},
                          Case{"10,20,x;40,50,60;", 0}, Case{"10,20,30;\n", 1}})
        EXPECT_EQ(ChallengeScript::ReadRoute(c.route).size(), c.points) << c.route;
}

TEST_F(ChallengeTest, PlayModeRingsFaceTheLastCountUpAndGoOneByOneWhenReached) {
    ChallengeScript* challenge = MakeChallenge(false, "10,20,30;40,50,60;");
    challenge->Init();
    auto rings = CheckPoints();
    ASSERT_EQ(rings.size(), 2u);
    const eng::Vector3 toLast = (eng::Vector3(40, 50, 60) - eng::Vector3(10, 20, 30)).normalized();
    EXPECT_LT((rings[0]->transform().forward() - toLast).magnitude(), 1e-4f);

    Frames(4);
    EXPECT_EQ(challenge->CheckpointsLeft(), 2);
    ASSERT_NE(rings[0]->pTimeText, nullptr);
    EXPECT_EQ(rings[0]->pTimeText->text, "1.00");  // four quarter seconds since it started
    // Upright after its start, its rings turning against each other.
    EXPECT_NEAR(rings[0]->pInner->localRotation().eulerAngles().y, 2.0f, 1e-3f);

    MoveButterfly({12, 20, 30});
    Frames(1);
    EXPECT_EQ(challenge->CheckpointsLeft(), 1);
    EXPECT_EQ(rings[1]->pTimeText->text, "1.25") << "the other keeps counting";
    MoveButterfly({40, 50 + 34, 60});  // within 35
    Frames(1);
    EXPECT_EQ(challenge->CheckpointsLeft(), 0);
    Frames(5);
    EXPECT_TRUE(CheckPoints().empty()) << "reached rings leave the world";

    challenge->Init();  // entering again lays out a fresh set
    EXPECT_EQ(CheckPoints().size(), 2u);
    EXPECT_EQ(MakeChallenge(false, "")->CheckpointsLeft(), 0);
}

TEST_F(ChallengeTest, RecordingDropsARingEveryTwoSecondsOfTimerOnlyOnceEnteredAndNeverCollectsThem) {
    ChallengeScript* challenge = MakeChallenge(true, "");
    Frames(20);
    EXPECT_TRUE(CheckPoints().empty()) << "not entered: nothing recorded";

    MoveButterfly({1, 2, 3});
    challenge->Init();
    // The timer starts at 0: the first frame counts it below 0, the next drops a ring and sets it to
    // 2 s, which the 0.25 s frames count down past 0 in nine frames: a ring every ten frames.
    std::vector<int> dropFrames;
    for (int frame = 1; frame <= 22; ++frame) {
        const std::size_t before = challenge->pCheckPointsRoute.size();
        Frames(1);
        if (challenge->pCheckPointsRoute.size() != before) dropFrames.push_back(frame);
        MoveButterfly({1.0f + static_cast<float>(frame), 2, 3});
    }
    EXPECT_EQ(dropFrames, (std::vector<int>{2, 12, 22}));
    EXPECT_EQ(challenge->CheckpointsLeft(), 3) << "a recording challenge's rings are never collected";

    challenge->SaveChallenge();
    EXPECT_EQ(ChallengeScript::ReadRoute(challenge->pChallengeRoute), challenge->pCheckPointsRoute);
    EXPECT_EQ(challenge->pChallengeRoute.substr(0, 6), "2,2,3;");
}

}  // namespace
