// What the butterfly does with the world around it: the tile wrap with its one teleport event (sent
// through a real room service), nectar and the palette, burning, and both cameras.
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/net/RoomPeer.h"
#include "engine/physics/BoxCollider.h"
#include "game/items/FlowerScript.h"
#include "game/net/LiteLobbyPeer.h"
#include "server/EmbeddedServer.h"
#include "tests/game/player/ButterflyTestFixture.h"

namespace {

using eng::KeyCode;
using eng::Vector3;
using game::ButterflyScript;
using game::GameScript;
using game::GoodyScript;
using game::MUSScript;
using Places = content::FlightTestPlaces;
namespace net = eng::net;

const Vector3 kHigh{300, 150, 300};

// A player in a room of the room service that counts the teleport events it is sent.
class RoomMember : public net::RoomPeerListener {
  public:
    explicit RoomMember(const char* room) : room_(room), peer(*this) {}
    void OnStatusChanged(int code) override {
        if (code == net::StatusCode::Connect) peer.OpJoin(room_);
    }
    void OnOperationResponse(const net::OperationResponse&) override { joined = true; }
    void OnEvent(const net::EventData& e) override {
        if (e.code == MUSScript::TELE) ++teleports;
    }
    const char* room_;
    bool joined = false;
    int teleports = 0;
    net::RoomPeer peer;
};

// The game's own client, joined to a room directly (the title flow is not under test here).
class GameClient : public net::RoomPeerListener {
  public:
    void OnStatusChanged(int code) override {
        if (code == net::StatusCode::Connect) MUSScript::Peer->OpJoin("flight");
    }
    void OnOperationResponse(const net::OperationResponse&) override { joined = true; }
    void OnEvent(const net::EventData&) override {}
    bool joined = false;
};

template <class Done>
bool ServiceUntil(net::RoomPeer& a, net::RoomPeer& b, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        a.Service();
        b.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(ButterflyTest, CrossingTheTileEdgeMovesButterflyAndCameraOneTileAndTellsTheRoomOnce) {
    rooms::EmbeddedServer server;
    ASSERT_TRUE(server.Start(0));
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    GameClient client;
    MUSScript::Peer = std::make_unique<game::LiteLobbyPeer>(client);
    RoomMember watcher("flight");
    ASSERT_TRUE(MUSScript::Peer->Connect(address, MUSScript::kApplication));
    ASSERT_TRUE(watcher.peer.Connect(address, MUSScript::kApplication));
    ASSERT_TRUE(
        ServiceUntil(*MUSScript::Peer, watcher.peer, [&] { return client.joined && watcher.joined; }));

    // Heading east at speed, half a unit before the tile's east edge.
    Place(Vector3(639, 100, 320), eng::Quaternion::Euler(0, 90, 0));
    Frames(1);
    body().SetVelocity(Vector3(60, 0, 0));
    Vector3 cameraOffset = camera().position() - me().position();
    float lastX = me().position().x;
    int wraps = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        MUSScript::Peer->Service();
        if (me().position().x < lastX) ++wraps;
        lastX = me().position().x;
        // The camera came along by the same offset: it never falls a tile behind.
        const Vector3 offset = camera().position() - me().position();
        EXPECT_LT((offset - cameraOffset).magnitude(), 2) << i;
        cameraOffset = offset;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_GT(me().position().x, 10);
    EXPECT_LT(me().position().x, 23);
    ASSERT_TRUE(ServiceUntil(*MUSScript::Peer, watcher.peer, [&] { return watcher.teleports > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    watcher.peer.Service();
    EXPECT_EQ(watcher.teleports, 1);

    MUSScript::Peer->Disconnect();
    watcher.peer.Disconnect();
    MUSScript::Peer.reset();
    server.Stop();
}

// A solid plant just inside the west edge: its copy is seen beyond the east edge. Flying into that
// copy the butterfly stops at the edge as at a wall instead of wrapping into the plant and being
// pushed back across the edge again and again.
TEST_F(ButterflyTest, ASolidPlantJustAcrossTheEdgeStopsTheWrapInsteadOfBouncing) {
    eng::GameObject* plant = world().CreateObject("EdgePlant");
    plant->transform().SetPosition(Vector3(1.5f, 100, 320));
    plant->AddComponent<eng::BoxCollider>()->SetSize(Vector3(3, 40, 12));
    Place(Vector3(636, 100, 320), eng::Quaternion::Euler(0, 90, 0));
    Frames(1);
    body().SetVelocity(Vector3(30, 0, 0));
    Key(KeyCode::W, true);
    int jumps = 0;
    float lastX = me().position().x;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        if (std::abs(me().position().x - lastX) > 100) ++jumps;
        lastX = me().position().x;
    }
    Key(KeyCode::W, false);
    EXPECT_EQ(jumps, 0);
    EXPECT_GT(me().position().x, 630);
    EXPECT_LT(me().position().x, 641);  // at most one step past the edge before it is held there

    // Beside the plant the way across is open: one wrap, then on along the far side.
    Place(Vector3(636, 100, 340), eng::Quaternion::Euler(0, 90, 0));
    Frames(1);
    body().SetVelocity(Vector3(30, 0, 0));
    jumps = 0;
    lastX = me().position().x;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (std::abs(me().position().x - lastX) > 100) ++jumps;
        lastX = me().position().x;
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_LT(me().position().x, 30);
}

class NectarTest : public ButterflyTest {
  protected:
    void SetUp() override {
        ButterflyTest::SetUp();
        ButterflyScript::gLinks.setPalette = [this](int n) { palette.push_back(n); };
        flower = world().Find("Flower")->GetComponent<game::FlowerScript>();
        ASSERT_NE(flower, nullptr);
        // Sitting in the flower's heart, in its nectar.
        Place(Places::kFlower + Vector3(0, Places::kFlowerHeight + 6, 0));
        Seconds(0.5f);
        ASSERT_FALSE(fly_->pFlying);
        ASSERT_TRUE(fly_->pFlowerScript);
    }
    std::vector<int> palette;
    game::FlowerScript* flower = nullptr;
};

TEST_F(NectarTest, DrinkingRaisesNectarFivePerSecondAndThePaletteAtEachWholeNumber) {
    const float before = fly_->pNectar;
    const float flowerBefore = flower->pNectar;
    palette.clear();
    Seconds(2);
    EXPECT_NEAR(fly_->pNectar - before, 10, 0.15f);
    EXPECT_NEAR(flowerBefore - flower->pNectar, 10, 0.15f);
    // One palette update per whole number passed, in order, never twice the same.
    ASSERT_GE(palette.size(), 9u);
    ASSERT_LE(palette.size(), 11u);
    for (std::size_t i = 1; i < palette.size(); ++i)
        EXPECT_EQ(palette[i], palette[i - 1] + 1);
    EXPECT_EQ(palette.back(), static_cast<int>(fly_->pNectar));
}

TEST_F(NectarTest, NectarStopsAtTheCapacityWhileTheFlowerStillDrains) {
    flower->pNectar = 50;
    fly_->pNectar = fly_->pOldNectar = 125.5f;
    palette.clear();
    Seconds(1);
    EXPECT_EQ(fly_->pNectar, 127);
    EXPECT_EQ(palette, (std::vector<int>{126, 127}));
    EXPECT_NEAR(flower->pNectar, 45, 0.15f);
    // An empty flower gives nothing more.
    flower->pNectar = 0;
    fly_->pNectar = 10;
    Seconds(1);
    EXPECT_EQ(fly_->pNectar, 10);
}

TEST_F(NectarTest, LeavingTheFlowerEndsTheDrink) {
    Place(Places::kFlower + Vector3(60, 40, 0));
    Frames(3);
    EXPECT_FALSE(fly_->pFlowerScript);
    const float nectar = fly_->pNectar;
    Seconds(1);
    EXPECT_EQ(fly_->pNectar, nectar);
}

TEST_F(ButterflyTest, BurningFromThirtyLastsThreeSecondsAndHurtsSixPerTenthOfItsFall) {
    Place(Vector3(500, 150, 500));
    GoodyScript::gBurning = 30;
    int frames = 0;
    int hurts = 0;
    float lives = GoodyScript::gLives;
    bool flamesSeen = false;
    while (GoodyScript::gBurning > 0 && frames < 1000) {
        Frames(1);
        ++frames;
        if (GoodyScript::gLives < lives - 5) ++hurts;
        lives = GoodyScript::gLives;
        flamesSeen = flamesSeen || fly_->pBurnParticles->isPlaying();
    }
    EXPECT_NEAR(frames * kStep, 3.0f, 0.03f);
    EXPECT_TRUE(hurts == 9 || hurts == 10) << hurts;
    EXPECT_TRUE(flamesSeen);
    EXPECT_FALSE(fly_->pBurnParticles->isPlaying());
}

TEST_F(ButterflyTest, FlamesPutOutByARespawnDoNotBurnOn) {
    GoodyScript::gBurning = 30;
    Frames(5);
    ASSERT_TRUE(fly_->pBurnParticles->isPlaying());
    fly_->ReposMe(false);  // respawning clears the burn
    Frames(1);
    EXPECT_FALSE(fly_->pBurnParticles->isPlaying());
}

TEST_F(ButterflyTest, ThePaintingViewSettlesAboveTheBackAndThenStaysPut) {
    const float ground = GroundAt(500, 500);
    Place(Vector3(500, ground + 1.5f, 500), eng::Quaternion::Euler(0, 30, 0));
    Seconds(1);
    ASSERT_FALSE(fly_->pFlying);
    GameScript::gWing = 5;
    bool painting = true;
    ButterflyScript::gLinks.isPainting = [&] { return painting; };
    int steps = 0;
    while (!fly_->pReadyToPaint && steps < 1000) {
        Frames(1);
        ++steps;
    }
    ASSERT_TRUE(fly_->pReadyToPaint);
    const Vector3 above = me().position() + me().up() * 22;
    EXPECT_LT((camera().position() - above).magnitude(), 0.1f);
    EXPECT_GT(camera().forward().y, -1.01f);
    EXPECT_LT(Vector3::Angle(camera().forward(), -me().up()), 5);  // looking down onto the back
    EXPECT_EQ(fly_->pAnimName, "paint");
    const Vector3 settled = camera().position();
    Seconds(1);
    EXPECT_EQ(camera().position(), settled);
    // Painting over, the orbit camera takes over again, level at once (the painting view leaves the
    // lift direction turned halfway to the butterfly's side, which used to roll the view by ~45
    // degrees and take seconds to right itself).
    painting = false;
    Frames(1);
    EXPECT_FALSE(fly_->pReadyToPaint);
    EXPECT_GT(Vector3::Angle(fly_->pCamUp, Vector3::up()), 20) << "the case the view must not follow";
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_NEAR(camera().right().y, 0, 1e-3f) << frame;
        EXPECT_GT(camera().up().y, 0) << frame;
        Frames(1);
    }
    EXPECT_NEAR((camera().position() - me().position()).magnitude(), 20, 4);
}

// Perched on a slope and walking about on it, the butterfly leans with the surface and the view
// does not: the horizon stays level (no roll) all the while.
TEST_F(ButterflyTest, TheHorizonStaysLevelWhilePerchedAndWalkingOnASlope) {
    const float high = GroundAt(300, 300) + 70;
    eng::GameObject* slope = world().CreateObject("Slope");
    slope->transform().SetPosition(Vector3(300, high, 300));
    slope->transform().SetRotation(eng::Quaternion::Euler(0, 0, 35));
    slope->AddComponent<eng::BoxCollider>()->SetSize(Vector3(200, 2, 200));
    Place(Vector3(300, high + 4, 300));
    Seconds(1.5f);
    ASSERT_FALSE(fly_->pFlying);
    EXPECT_NEAR(Vector3::Angle(me().up(), Vector3::up()), 35, 3) << "the butterfly leans with the slope";
    float worst = 0;
    const auto watch = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Frames(1);
            worst = std::max(worst, std::abs(camera().right().y));
            EXPECT_GT(camera().up().y, 0);
        }
    };
    watch(1);
    Key(KeyCode::W, true);
    watch(1);
    Key(KeyCode::D, true);
    watch(1.5f);
    Key(KeyCode::D, false);
    Key(KeyCode::W, false);
    watch(0.5f);
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_LT(worst, 1e-3f);
}

TEST_F(ButterflyTest, TheOrbitCameraFollowsTurnsWithADragAndCoastsToAStop) {
    Place(kHigh);
    Seconds(3);
    // Behind the butterfly at the orbit distance, lifted by the camera's up, looking at it.
    const Vector3 behind = me().position() - me().forward() * 20 + Vector3(0, 3, 0);
    EXPECT_LT((camera().position() - behind).magnitude(), 1);
    EXPECT_LT(Vector3::Angle(camera().forward(), me().position() - camera().position()), 1);

    // A drag to the right turns the orbit by at most 5 degrees a step.
    Mouse(eng::InputEvent::Type::MouseMove, 640, 360);
    Mouse(eng::InputEvent::Type::MouseDown, 640, 360);
    Frames(1);
    const float yaw = fly_->pRot.y;
    Mouse(eng::InputEvent::Type::MouseMove, 700, 360);
    Frames(1);
    EXPECT_NEAR(fly_->pRot.y - yaw, 5, 1e-3f);
    EXPECT_FALSE(fly_->pCamFollow);
    Mouse(eng::InputEvent::Type::MouseMove, 702, 360);
    Frames(1);
    EXPECT_NEAR(fly_->pRot.y - yaw, 7, 1e-3f);
    Mouse(eng::InputEvent::Type::MouseUp, 702, 360);
    Frames(1);
    // Let go, the momentum coasts on and dies away; it does not follow until a key is pressed.
    EXPECT_GT(fly_->pRot.y - yaw, 7);
    Seconds(2);
    const float coasted = fly_->pRot.y;
    EXPECT_LT(coasted - yaw, 7 + 2 * 10);
    Seconds(1);
    EXPECT_NEAR(fly_->pRot.y, coasted, 0.01f);
    Key(KeyCode::W, true);
    Frames(2);  // the keys are read after the frame's physics step
    EXPECT_TRUE(fly_->pCamFollow);
}

TEST_F(ButterflyTest, AFingerOnTheTouchPadDoesNotTurnTheCamera) {
    Place(kHigh);
    ButterflyScript::gLinks.touchPadPressed = [] { return true; };
    Mouse(eng::InputEvent::Type::MouseMove, 1100, 600);
    Mouse(eng::InputEvent::Type::MouseDown, 1100, 600);
    Frames(1);
    const eng::Vector3 rot = fly_->pRot;
    Mouse(eng::InputEvent::Type::MouseMove, 1000, 500);
    Frames(1);
    EXPECT_EQ(fly_->pRot, rot);
    EXPECT_TRUE(fly_->pCamFollow);
}

}  // namespace
