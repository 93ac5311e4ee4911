// The room connection against a real room service on loopback: the states of a title-scene connect
// (lobby only) and of a level-scene connect (the chosen room), lobby counts, and the pump's pacing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"
#include "game/net/LiteLobbyPeer.h"
#include "server/EmbeddedServer.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameScript;
using game::MUSScript;
namespace net = eng::net;

// A bare client in the lobby that records the counts the lobby reports.
class LobbyWatcher : public net::RoomPeerListener {
  public:
    LobbyWatcher() : peer(*this) {}
    void OnStatusChanged(int code) override {
        if (code == net::StatusCode::Connect) peer.OpJoin(MUSScript::LobbyForGame);
    }
    void OnOperationResponse(const net::OperationResponse&) override {}
    void OnEvent(const net::EventData& e) override {
        if (e.code != net::EventCode::RoomList && e.code != net::EventCode::RoomListUpdate) return;
        if (const net::Hashtable* t = e.parameters.FindHashtable(net::ParamKey::Data))
            for (std::size_t i = 0; i < t->Count(); ++i)
                counts[t->KeyAt(i)] = *t->ValueAt(i).AsInt();
    }
    std::map<std::string, int> counts;
    net::RoomPeer peer;
};

int CountNamed(const char* name) {
    int n = 0;
    for (const auto& o : eng::World::Get().objects())
        if (o->name() == name && o->IsAlive()) ++n;
    return n;
}

class MUSConnectionTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(server_.Start(0));
        address_ = "127.0.0.1:" + std::to_string(server_.Port());
        eng::World::RegisterScene("splash", [](eng::World& w) {
            eng::GameObject* core = w.CreateObject("Core");
            core->AddComponent<GameScript>();
            core->AddComponent<MUSScript>();
        });
        eng::World::RegisterScene("titles", [](eng::World& w) { w.CreateObject("Title"); });
        eng::World::RegisterScene("Old Sycamore", [](eng::World& w) { w.CreateObject("Ground"); });
        eng::Resources::RegisterPrefab("Prefabs/ButterflyPrefab",
                                       [](eng::World& w) { return w.CreateObject("Butterfly"); });
        world().LoadScene("splash");
        Frames(2);
        MUSScript::pServer = address_;
    }
    void TearDown() override {
        MUSScript::ForceQuit();
        GameTest::TearDown();
        server_.Stop();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
    // Runs real-time frames until `done` holds; bounded so a fault fails instead of hanging.
    bool FramesUntil(const std::function<bool()>& done, LobbyWatcher* watcher = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            eng::World::Get().Frame();
            if (watcher) watcher->peer.Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    rooms::EmbeddedServer server_;
    std::string address_;
};

TEST_F(MUSConnectionTest, TitleConnectJoinsTheLobbyOnly) {
    LobbyWatcher watcher;
    ASSERT_TRUE(watcher.peer.Connect(address_, MUSScript::kApplication));
    MUSScript::ConnectToServer();
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
    ASSERT_TRUE(FramesUntil([] { return GameScript::gState == "Choose Room"; }, &watcher));
    EXPECT_EQ(MUSScript::STATE_CURRENT, "joininglobby");
    EXPECT_GT(GameScript::gID, 0);
    EXPECT_FALSE(MUSScript::gMUSConnected);
    Frames(5);
    EXPECT_EQ(MUSScript::STATE_CURRENT, "joininglobby");  // stays until the next connect
    EXPECT_TRUE(watcher.counts.empty());                  // no game room was made
}

TEST_F(MUSConnectionTest, LevelConnectJoinsTheChosenRoomAndMakesTheButterfly) {
    LobbyWatcher watcher;
    ASSERT_TRUE(watcher.peer.Connect(address_, MUSScript::kApplication));
    MUSScript::LoadLevel(3);
    ASSERT_TRUE(FramesUntil([this] { return world().activeSceneName() == "Old Sycamore"; }));
    EXPECT_EQ(GameScript::gState, "wait");

    MUSScript::ConnectToServer();
    ASSERT_TRUE(FramesUntil([] { return MUSScript::STATE_CURRENT == "joined"; }, &watcher));
    EXPECT_TRUE(MUSScript::gMUSConnected);
    EXPECT_EQ(GameScript::GetID(), 1);  // first in its room
    // One frame on, the pump marks it receiving, and the core has made the butterfly.
    Frames(1);
    EXPECT_EQ(MUSScript::STATE_CURRENT, "recieving");
    EXPECT_EQ(GameScript::gState, "Play");
    ASSERT_TRUE(GameScript::LocalCreatureExists());

    // The lobby lists the room with one player.
    ASSERT_TRUE(FramesUntil([&] { return watcher.counts["Old Sycamore2"] == 1; }, &watcher));

    // A reconnect while playing joins again with a new number; the creature and state stay, and
    // the replaced client's place is given up at once (not left to the service's time-out).
    MUSScript::ConnectToServer();
    ASSERT_TRUE(FramesUntil([] { return MUSScript::STATE_CURRENT == "joined"; }, &watcher));
    EXPECT_EQ(GameScript::gState, "Play");
    EXPECT_GE(GameScript::GetID(), 1);  // 1 again when the goodbye emptied the room first
    ASSERT_TRUE(FramesUntil([this] { return server_.GetMetrics()->peers == 2; }, &watcher));
    EXPECT_EQ(CountNamed("GoodyButterfly"), 1);

    // Leaving: the leave answer disconnects, and the disconnect is reported.
    MUSScript::LeaveRoom();
    EXPECT_EQ(MUSScript::STATE_CURRENT, "leaving");
    ASSERT_TRUE(FramesUntil([] { return MUSScript::STATE_CURRENT == "disconnected"; }));
    EXPECT_FALSE(MUSScript::gMUSConnected);
}

TEST_F(MUSConnectionTest, LobbyCountsReachTheRoomList) {
    // Another player sits in Golden Pond1 through the lobby.
    struct Player : net::RoomPeerListener {
        Player() : peer(*this) {}
        void OnStatusChanged(int code) override {
            if (code == net::StatusCode::Connect)
                peer.OpJoinFromLobby("Golden Pond1", MUSScript::LobbyForGame, nullptr, false);
        }
        void OnOperationResponse(const net::OperationResponse& r) override {
            joined = r.parameters.FindInt(net::ParamKey::ActorNr) != nullptr;
        }
        void OnEvent(const net::EventData&) override {}
        bool joined = false;
        game::LiteLobbyPeer peer;
    } other;
    ASSERT_TRUE(other.peer.Connect(address_, MUSScript::kApplication));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!other.joined && std::chrono::steady_clock::now() < end) {
        other.peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(other.joined);

    MUSScript::ConnectToServer();
    ASSERT_TRUE(FramesUntil([&] {
        other.peer.Service();
        return MUSScript::pRoomCounts[1] == 1;
    }));
    EXPECT_EQ(MUSScript::ShowRooms1()[1], "Golden Pond1_____1/16");
}

TEST_F(MUSConnectionTest, AnUnreachableServerOnlyClearsConnected) {
    MUSScript::pServer = "not an address";
    MUSScript::gMUSConnected = true;
    MUSScript::ConnectToServer();
    ASSERT_TRUE(FramesUntil([] { return !MUSScript::gMUSConnected; }));
    EXPECT_EQ(GameScript::gState, "");
}

TEST_F(MUSConnectionTest, PumpPacesItselfWhenNotSendingInstantly) {
    eng::Time::SetFixedFrameTime(0.02f);
    MUSScript::SetupMUS();  // a client, not connected: the pump still runs
    std::vector<float> pumps;
    float seen = -1;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(MUSScript::lastSend, static_cast<float>(eng::Time::time));  // every frame
    }
    MUSScript::sendInstantly = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        if (MUSScript::lastSend != seen) pumps.push_back(seen = MUSScript::lastSend);
    }
    ASSERT_GE(pumps.size(), 8u);
    for (std::size_t i = 1; i < pumps.size(); ++i)
        EXPECT_GT(pumps[i] - pumps[i - 1], 0.1f);
}

}  // namespace
