// Joining through the lobby on a real room service: the room is listed in the lobby with its count,
// the player's properties reach the room when asked to, and the debug line names room and lobby.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/Protocol.h"
#include "game/net/LiteLobbyPeer.h"
#include "server/EmbeddedServer.h"

namespace {

namespace net = eng::net;

// Records what its peer reports. The peer is declared last, so it is built after the fields its
// callbacks write and destroyed before them.
struct Client : net::RoomPeerListener {
    Client() : peer(*this) {}
    // Stays true once a connect was seen, even after a disconnect, so the end of the test asks the
    // peer for its state instead.
    void OnStatusChanged(int code) override { connected = connected || code == net::StatusCode::Connect; }
    void OnOperationResponse(const net::OperationResponse& r) override {
        // Responses without an actor number leave the last one in place.
        if (const std::int32_t* n = r.parameters.FindInt(net::ParamKey::ActorNr)) number = *n;
    }
    void OnEvent(const net::EventData& e) override { events.push_back(e); }
    void DebugReturn(net::DebugLevel, std::string_view message) override { debug.emplace_back(message); }
    bool connected = false;
    int number = 0;
    std::vector<net::EventData> events;
    std::vector<std::string> debug;
    game::LiteLobbyPeer peer;
};

// Services each listed client before every check, so a client whose answer is awaited must be in
// the list. Gives up with false after 5 seconds, so a lost message fails the test instead of
// hanging it.
bool ServiceUntil(std::initializer_list<Client*> clients, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        for (Client* c : clients)
            c->peer.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(LiteLobbyPeerTest, JoinFromLobbyListsTheRoomAndCarriesProperties) {
    eng::Log::SetQuiet(true);
    rooms::EmbeddedServer server;
    // Port 0 lets the system pick a free port, which is read back for the address.
    ASSERT_TRUE(server.Start(0));
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    // Declared after the server, so they are destroyed before it.
    Client watcher, first, second;
    for (Client* c : {&watcher, &first, &second})
        ASSERT_TRUE(c->peer.Connect(address, "LiteLobby"));
    ASSERT_TRUE(ServiceUntil({&watcher, &first, &second},
                             [&] { return watcher.connected && first.connected && second.connected; }));
    // A temporary peer that merely reports to the watcher; the watcher's own connected peer is not
    // used.
    EXPECT_FALSE(game::LiteLobbyPeer(watcher).OpJoinFromLobby("x", "y", nullptr, false));  // not connected

    // Being in the lobby is what brings the watcher the room lists checked at the end.
    watcher.peer.OpJoin("Butterfly_lobby");
    first.peer.SetDebugLevel(net::DebugLevel::All);
    ASSERT_TRUE(first.peer.OpJoinFromLobby("Golden Pond1", "Butterfly_lobby", nullptr, false));
    // The first client must have its number before the second joins, or the expected 1 and 2 could
    // be swapped.
    ASSERT_TRUE(ServiceUntil({&watcher, &first}, [&] { return first.number == 1; }));
    ASSERT_FALSE(first.debug.empty());
    EXPECT_EQ(first.debug.front(), "OpJoin(Golden Pond1/Butterfly_lobby)");

    net::Hashtable properties;
    properties.Set("name", "Bob");
    // The final true asks for the properties to be passed on to the others in the room; the first
    // client should find them in the join event.
    ASSERT_TRUE(second.peer.OpJoinFromLobby("Golden Pond1", "Butterfly_lobby", &properties, true));
    EXPECT_TRUE(second.debug.empty());  // below the debug level nothing is reported
    // Searches all events so far, so one that came in before this wait still counts. Joins without
    // properties are passed over.
    auto joinedWithName = [&] {
        for (const auto& e : first.events) {
            if (e.code != net::EventCode::Join) continue;
            const net::Hashtable* p = e.parameters.FindHashtable(net::ParamKey::ActorProperties);
            if (p && p->Find("name") && *p->Find("name")->AsText() == "Bob") return true;
        }
        return false;
    };
    ASSERT_TRUE(ServiceUntil({&watcher, &first, &second}, joinedWithName));
    EXPECT_EQ(second.number, 2);

    // The table maps room names to player counts. The room may be listed with 1 first, so the wait
    // goes on until some event shows 2.
    auto listedWithTwo = [&] {
        for (const auto& e : watcher.events) {
            const net::Hashtable* t = e.parameters.FindHashtable(net::ParamKey::Data);
            if (t && t->Find("Golden Pond1") && *t->Find("Golden Pond1")->AsInt() == 2) return true;
        }
        return false;
    };
    EXPECT_TRUE(ServiceUntil({&watcher, &first, &second}, listedWithTwo));
    for (Client* c : {&watcher, &first, &second})
        c->peer.Disconnect();
    // Disconnecting needs further service calls to complete. The result is not checked, so a slow
    // goodbye does not fail the test.
    ServiceUntil({&watcher, &first, &second}, [&] {
        for (Client* c : {&watcher, &first, &second})
            if (c->peer.State() != net::ConnectionState::Disconnected) return false;
        return true;
    });
}

}  // namespace
