// The local creature's shared behaviour: message lines, command keys, the touch pad, life, death
// and respawn, kind changes and the state broadcast cadence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Quaternion.h"
#include "game/player/PlayerSnapshot.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::InputEvent;
using eng::KeyCode;
using game::GameScript;
using game::GoodyScript;

void Key(KeyCode key, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = key;
    eng::Input::Apply(e);
}

void Touch(int finger, float x, float y, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
    e.index = finger;
    e.position = eng::Vector2(x, y);
    eng::Input::Apply(e);
}

// A local creature of another kind, standing in for the caterpillar and the pupa.
class OtherKindScript : public GoodyScript {
  public:
    explicit OtherKindScript(std::string kind) : kind_(std::move(kind)) {}
    void Start() override { GameScript::gModus = kind_; }

  private:
    std::string kind_;
};

class GoodyScriptTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        GameScript::gState = "Play";
        GameScript::gMultiplayer = false;
    }
    eng::GameObject* AddSpawns(const eng::Vector3& at, int children) {
        eng::GameObject* spawns = world().CreateObject("Spawns");
        spawns->transform().SetPosition(at);
        spawns->transform().SetRotation(eng::Quaternion::Euler(0, 90, 0));
        for (int i = 0; i < children; ++i) {
            eng::GameObject* child = world().CreateObject("Spawn");
            child->transform().SetParent(&spawns->transform(), false);
            child->transform().SetLocalPosition(eng::Vector3(100.0f * static_cast<float>(i + 1), 0, 0));
        }
        return spawns;
    }
};

TEST_F(GoodyScriptTest, FeedbackPushesNewestFirstDropsTheOldestAndFadesTheLastThree) {
    for (int i = 1; i <= 9; ++i)
        GoodyScript::Feedback("line " + std::to_string(i), eng::Color(0, 0, static_cast<float>(i) / 10, 1));
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Message(k), "line " + std::to_string(9 - k));
        EXPECT_FLOAT_EQ(MessageColour(k).b, static_cast<float>(9 - k) / 10)
            << "the colour moves with its line";
    }
    const float alphas[8] = {1, 1, 1, 1, 1, 0.8f, 0.4f, 0.2f};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(MessageColour(k).a, alphas[k]) << k;
    // A line that fades and moves on keeps its faded alpha until it is overwritten again.
    GoodyScript::Feedback("line 10", eng::Color::white());
    EXPECT_FLOAT_EQ(MessageColour(6).a, 0.4f);
}

TEST_F(GoodyScriptTest, CommandKeysActOnceAndInPriorityOrder) {
    MakeLocalButterfly();
    Frames(1);
    // Tab held several frames toggles the chat once.
    Key(KeyCode::Tab, true);
    Frames(3);
    EXPECT_TRUE(GoodyScript::gTalkTog);
    Key(KeyCode::Tab, false);
    Frames(1);
    // "t" while the chat is open does nothing; Tab with "t" counts as Tab and closes it.
    Key(KeyCode::T, true);
    Frames(2);
    EXPECT_TRUE(GoodyScript::gTalkTog);
    Key(KeyCode::Tab, true);
    Frames(2);
    EXPECT_FALSE(GoodyScript::gTalkTog);
    Key(KeyCode::Tab, false);
    Key(KeyCode::T, false);
    Frames(1);
    // "r" masks Escape: the game is not left while both are held.
    Key(KeyCode::R, true);
    Key(KeyCode::Escape, true);
    Frames(2);
    EXPECT_NE(GoodyScript::gThis, nullptr);
    // Escape alone (a new token) leaves once, back to the title scene.
    Key(KeyCode::R, false);
    Frames(1);
    EXPECT_EQ(GoodyScript::gThis, nullptr);
    Frames(3);
    EXPECT_EQ(world().activeSceneName(), GameScript::kTitleScene);
}

TEST_F(GoodyScriptTest, TouchPadDeadZoneAndDirections) {
    GameScript::gAndroid = true;
    eng::Screen::Set(1280, 720, 96);
    MakeLocalButterfly();
    Frames(1);
    // The pad: x 992..1244, y 432..684 (interface pixels), centre (1118, 558), dead half-width 50.4.
    struct Case {
        const char* where;
        float x, y;
        bool fwds, bwds, left, right;
    };
    const Case cases[] = {
        {"centre", 1118, 558, false, false, false, false},
        {"edge of the dead zone", 1168, 608, false, false, false, false},
        {"top-left corner", 1000, 440, true, false, true, false},
        {"bottom-right corner", 1240, 680, false, true, false, true},
        {"right middle", 1230, 560, false, false, false, true},
        {"outside the pad", 900, 300, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Touch(1, c.x, c.y, true);
        Frames(1);
        EXPECT_EQ(GoodyScript::gFwds, c.fwds);
        EXPECT_EQ(GoodyScript::gBwds, c.bwds);
        EXPECT_EQ(GoodyScript::gLeft, c.left);
        EXPECT_EQ(GoodyScript::gRight, c.right);
        Touch(1, c.x, c.y, false);
        Frames(1);
    }
    // Under water nothing steers.
    GoodyScript::gUnderWater = [] { return true; };
    Touch(1, 1000, 440, true);
    Frames(1);
    EXPECT_FALSE(GoodyScript::gFwds || GoodyScript::gLeft);
}

TEST_F(GoodyScriptTest, LifeRegeneratesAndWidensTheViewWhileHurt) {
    MakeLocalButterfly();
    Frames(1);
    GoodyScript::gLives = 99.99f;
    Frames(1);
    EXPECT_NEAR(GoodyScript::gLives, 100.19f, 1e-4);
    ASSERT_TRUE(GoodyScript::gCam);
    GoodyScript::gCam->fieldOfView = 60;
    GoodyScript::gLives = 40;
    Frames(1);
    // Target 60 + (100 - 40.2) / 2 = 89.9, approached by a tenth each frame.
    EXPECT_NEAR(GoodyScript::gCam->fieldOfView, 60 + 0.1f * 29.9f, 1e-3);
}

TEST_F(GoodyScriptTest, HurtToDeathThenRespawnAtTheSpawnsWithFullLife) {
    AddSpawns({30, 5, 40}, 0);
    GoodyScript* me = MakeLocalButterfly();
    Frames(1);
    GoodyScript::gCam->fieldOfView = 75;
    GoodyScript::Hurt(10);
    EXPECT_FLOAT_EQ(GoodyScript::gDead, 0);
    GoodyScript::Hurt(1000);
    EXPECT_FLOAT_EQ(GoodyScript::gDead, 8);
    // Hurt does not look at gDead: another blow while dead starts the 8 s again.
    Frames(10);
    GoodyScript::Hurt(1);
    EXPECT_FLOAT_EQ(GoodyScript::gDead, 8);
    Frames(78);
    EXPECT_GT(GoodyScript::gDead, 0) << "still dead after 7.8 s";
    Frames(3);
    EXPECT_FLOAT_EQ(GoodyScript::gDead, 0);
    EXPECT_FLOAT_EQ(GoodyScript::gLives, 100);
    EXPECT_FLOAT_EQ(GoodyScript::gCam->fieldOfView, 60);
    // A "Spawns" object without children is the spawn point itself, turned by -50 degrees.
    EXPECT_EQ(me->transform().position(), eng::Vector3(30, 5, 40));
    EXPECT_LT(eng::Quaternion::Angle(me->transform().rotation(), eng::Quaternion::Euler(0, 40, 0)), 0.05f);
}

TEST_F(GoodyScriptTest, ALongFrameAtTheEndOfTheDeathViewStillRespawns) {
    AddSpawns({30, 5, 40}, 0);
    MakeLocalButterfly();
    Frames(1);
    GoodyScript::Hurt(1000);
    GoodyScript::gDead = 0.15f;
    eng::Time::SetFixedFrameTime(0.3f);
    Frames(2);
    EXPECT_FLOAT_EQ(GoodyScript::gDead, 0);
    EXPECT_FLOAT_EQ(GoodyScript::gLives, 100);
}

TEST_F(GoodyScriptTest, ReposMeDrawsEverySpawnPointButNeverTheirParent) {
    GoodyScript* me = MakeLocalButterfly();
    Frames(1);
    me->ReposMe(false);
    EXPECT_EQ(me->transform().position(), eng::Vector3(0, 300, 0));
    // "Spawns" at the origin with spawn points 100, 200 and 300 away: all of them, never the parent.
    AddSpawns({0, 0, 0}, 3);
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        me->ReposMe(false);
        const int slot = static_cast<int>(me->transform().position().magnitude() / 100 + 0.5f);
        ASSERT_GE(slot, 0);
        ASSERT_LE(slot, 3);
        seen[slot] = true;
    }
    EXPECT_FALSE(seen[0]);
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
}

TEST_F(GoodyScriptTest, ADeadPupaComesBackAsAButterflyAboveTheSpawnWithFireworks) {
    AddSpawns({30, 5, 40}, 0);
    eng::GameObject* pupa = world().CreateObject("Pupa");
    pupa->AddComponent<OtherKindScript>("pupa");
    pupa->transform().SetPosition({7, 7, 7});
    Frames(1);
    ASSERT_EQ(GameScript::gModus, "pupa");
    GoodyScript::Hurt(1000);
    Frames(83);
    ASSERT_NE(GoodyScript::gThis, nullptr);
    EXPECT_NE(dynamic_cast<game::PlainButterflyScript*>(GoodyScript::gThis), nullptr);
    EXPECT_EQ(GameScript::gModus, "butterfly");
    EXPECT_EQ(GoodyScript::gTrans->position(), eng::Vector3(30, 6, 40));
    eng::GameObject* fireworks = world().Find("Fireworks");
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(fireworks->transform().position(), eng::Vector3(30, 5, 40));
    EXPECT_EQ(world().Find("Pupa"), nullptr);
    // Messages do not survive the change of kind.
    EXPECT_EQ(MessageCount(), 0);
}

TEST_F(GoodyScriptTest, BroadcastCadenceChangedFieldsAndFullRefresh) {
    GoodyScript* me = MakeLocalButterfly();
    Frames(1);
    game::MUSScript::gMUSConnected = true;
    GameScript::SetName("Ann");
    GoodyScript::gFrame = 0.5f;  // every call is due
    std::vector<eng::net::Hashtable> sent;
    for (int i = 0; i < 62; ++i)
        if (auto data = me->NextBroadcast()) sent.push_back(*data);
    ASSERT_EQ(sent.size(), 62u);
    // The kind and wing go out once when first seen; upvotes only when they change or on a refresh.
    EXPECT_TRUE(sent[0].ContainsKey("type") && sent[0].ContainsKey("w"));
    EXPECT_FALSE(sent[0].ContainsKey("upv"));
    for (int i = 1; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(sent[i].ContainsKey("upv") || sent[i].ContainsKey("type") || sent[i].ContainsKey("w"));
        EXPECT_TRUE(sent[i].ContainsKey("posx") && sent[i].ContainsKey("rotw") &&
                    sent[i].ContainsKey("anim"));
        EXPECT_EQ(*sent[i].Find("name")->AsText(), "Ann");
    }
    for (int i : {30, 61}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sent[i].ContainsKey("upv") && sent[i].ContainsKey("type") && sent[i].ContainsKey("w"));
    }
    GameScript::gUpvotes = 4;
    auto next = me->NextBroadcast();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next->Find("upv")->AsText(), "4");
    // The interval is set, not accumulated: each broadcast waits a full third of a second again,
    // however far the frame overshot.
    GoodyScript::gFrame = 0.2f;
    EXPECT_FALSE(me->NextBroadcast());
    EXPECT_TRUE(me->NextBroadcast());
    EXPECT_FALSE(me->NextBroadcast());
    EXPECT_TRUE(me->NextBroadcast());
}

TEST_F(GoodyScriptTest, WhileDisconnectedAReconnectEveryNinetyOneFrames) {
    GoodyScript* me = MakeLocalButterfly();
    Frames(1);
    game::MUSScript::gMUSConnected = false;
    GoodyScript::gFrame = 0.01f;
    GoodyScript::pMUSTime = -1;
    for (int i = 1; i <= 90; ++i)
        EXPECT_FALSE(me->NextBroadcast());
    EXPECT_EQ(GoodyScript::gMUSAllTime, 90);
    EXPECT_FALSE(Logged("no room connection object"));
    me->NextBroadcast();
    EXPECT_EQ(GoodyScript::gMUSAllTime, 0);
    EXPECT_TRUE(Logged("no room connection object")) << "the 91st frame tries to connect";
}

TEST_F(GoodyScriptTest, IsCloserAndTheSnapshotKeys) {
    EXPECT_FALSE(GoodyScript::IsCloser({0, 0, 0}, 1e6f));
    nlohmann::json empty;
    game::PlayerSnapshot::Fill(empty);
    EXPECT_TRUE(empty["creature"].is_null());
    GoodyScript* me = MakeLocalButterfly();
    Frames(1);
    EXPECT_TRUE(GoodyScript::IsCloser({0, 10, 2.9f}, 3));
    EXPECT_FALSE(GoodyScript::IsCloser({0, 10, 3}, 3));
    GoodyScript::Feedback("hello", eng::Color::white());
    GoodyScript::Hurt(150);
    Arrive(kBob, "Bob", {1, 2, 3});
    nlohmann::json snapshot;
    game::PlayerSnapshot::Fill(snapshot);
    EXPECT_EQ(snapshot["messages"].size(), 8u);
    EXPECT_EQ(snapshot["messages"][0], "Bob has joined ");
    EXPECT_EQ(snapshot["messages"][1], "hello");
    EXPECT_EQ(snapshot["creature"]["kind"], "butterfly");
    EXPECT_EQ(snapshot["creature"]["lives"], -50);
    EXPECT_EQ(snapshot["creature"]["dead"], true);
    ASSERT_EQ(snapshot["remotes"].size(), 1u);
    EXPECT_EQ(snapshot["remotes"][0]["name"], "Bob");
    EXPECT_EQ(snapshot["remotes"][0]["id"], kBob);
    EXPECT_EQ(snapshot["remotes"][0]["position"], nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(snapshot["remotes"][0]["wingHash"].get<std::string>().size(), 32u);
    (void)me;
}

}  // namespace
