// RoomPeer without a real server: unusable addresses, unanswered connects and a server that falls
// silent are reported through the listener (inside DispatchIncomingCommand only), and operations
// refuse to queue while not connected.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/EnetLibrary.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"

namespace eng::net {
namespace {

// An ENet host on a free loopback port standing in for the server; null when ENet cannot start.
ENetHost* ListeningHost() {
    if (!EnsureEnetInitialized()) return nullptr;
    ENetAddress at{};
    at.host = ENET_HOST_ANY;
    at.port = 0;
    return enet_host_create(&at, 4, kChannelCount, 0, 0);
}

struct Recorder : RoomPeerListener {
    std::vector<int> statuses;
    void OnStatusChanged(int code) override { statuses.push_back(code); }
    void OnOperationResponse(const OperationResponse&) override {}
    void OnEvent(const EventData&) override {}
};

TEST(RoomPeerTest, UnusableAddressesFailAtOnceAndReportOnDispatch) {
    for (const char* address :
         {"no-port", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:12x", ":5055"}) {
        Recorder listener;
        RoomPeer peer(listener);
        EXPECT_FALSE(peer.Connect(address, "LiteLobby")) << address;
        EXPECT_TRUE(listener.statuses.empty()) << "callbacks wait for the dispatch";
        peer.Service();
        EXPECT_EQ(listener.statuses, std::vector<int>{StatusCode::ExceptionOnConnect}) << address;
        EXPECT_EQ(peer.State(), ConnectionState::Disconnected);
    }
}

TEST(RoomPeerTest, AnUnansweredConnectFailsAfterTheTimeout) {
    Recorder listener;
    RoomPeer peer(listener);
    peer.SetTimeoutMs(300);
    // A port nobody listens on: ENet retries, then gives up.
    ASSERT_TRUE(peer.Connect("127.0.0.1:9", "LiteLobby"));
    EXPECT_EQ(peer.State(), ConnectionState::Connecting);
    EXPECT_FALSE(peer.OpJoin("R")) << "nothing is queued before the server has accepted us";
    EXPECT_FALSE(peer.OpRaiseEvent(1, {}, true));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (listener.statuses.size() < 2 && std::chrono::steady_clock::now() < end) {
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(listener.statuses, (std::vector<int>{StatusCode::ExceptionOnConnect, StatusCode::Disconnect}));
    EXPECT_EQ(peer.ServerTimeInMilliSeconds(), 0);
}

// A server that welcomes the client and then falls silent (stopped, not gone): the client counts
// the connection as lost once the server has said nothing for the time-out.
TEST(RoomPeerTest, AServerThatFallsSilentTimesOutAfterTheTimeout) {
    ENetHost* server = ListeningHost();
    ASSERT_NE(server, nullptr);
    Recorder listener;
    RoomPeer peer(listener);
    peer.SetTimeoutMs(600);
    ASSERT_TRUE(peer.Connect("127.0.0.1:" + std::to_string(server->address.port), "LiteLobby"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool welcomed = false;
    while (peer.State() != ConnectionState::Connected && std::chrono::steady_clock::now() < limit) {
        ENetEvent e;
        while (enet_host_service(server, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (!welcomed) {
                    const auto bytes = Encode(Message::Welcome(1));
                    enet_peer_send(e.peer, kEventChannel,
                                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
                    welcomed = true;
                }
                enet_packet_destroy(e.packet);
            }
        }
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(peer.State(), ConnectionState::Connected);
    enet_host_flush(server);

    // From here the server never runs again: nothing is answered or acknowledged.
    const auto silent = std::chrono::steady_clock::now();
    while (peer.State() == ConnectionState::Connected && std::chrono::steady_clock::now() < limit) {
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto waited = std::chrono::steady_clock::now() - silent;
    EXPECT_EQ(peer.State(), ConnectionState::Disconnected);
    EXPECT_GE(waited, std::chrono::milliseconds(550));
    // ENet's own time-out comes at a resend, which backs off: here about 2.6 times as late.
    EXPECT_LT(waited, std::chrono::milliseconds(1200));
    ASSERT_GE(listener.statuses.size(), 3u);
    EXPECT_EQ(listener.statuses[listener.statuses.size() - 2], StatusCode::TimeoutDisconnect);
    EXPECT_EQ(listener.statuses.back(), StatusCode::Disconnect);
    enet_host_destroy(server);
}

// A healthy link survives a long pause on the client's side (a level loading): the time nobody read
// the socket is not the server's silence, and ENet's own limit does not end it before the waiting
// acknowledgements are read.
TEST(RoomPeerTest, ALongPauseOfTheClientItselfIsNotTakenForASilentServer) {
    ENetHost* server = ListeningHost();
    ASSERT_NE(server, nullptr);
    // Welcomes the client and answers its pings, as the room service does.
    const auto serve = [server] {
        ENetEvent e;
        while (enet_host_service(server, &e, 0) > 0) {
            if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
            Message m;
            const auto bytes = [&](const Message& reply) {
                const auto out = Encode(reply);
                enet_peer_send(e.peer, kEventChannel,
                               enet_packet_create(out.data(), out.size(), ENET_PACKET_FLAG_RELIABLE));
            };
            if (Decode(e.packet->data, e.packet->dataLength, m)) {
                if (m.kind == MessageKind::Hello) bytes(Message::Welcome(1));
                if (m.kind == MessageKind::Ping) bytes(Message::Pong(static_cast<std::int32_t>(m.time), 1));
            }
            enet_packet_destroy(e.packet);
        }
        enet_host_flush(server);
    };
    Recorder listener;
    RoomPeer peer(listener);
    peer.SetTimeoutMs(400);
    ASSERT_TRUE(peer.Connect("127.0.0.1:" + std::to_string(server->address.port), "LiteLobby"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (peer.State() != ConnectionState::Connected && std::chrono::steady_clock::now() < limit) {
        serve();
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(peer.State(), ConnectionState::Connected);

    // A reliable packet in flight, then the client stops reading for three times the limit while the
    // server goes on acknowledging.
    ASSERT_TRUE(peer.OpCustom(200, ParameterTable(), true));
    peer.Service();
    const auto resume = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < resume) {
        serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 20; ++i) {
        serve();
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(peer.State(), ConnectionState::Connected);
    for (const int status : listener.statuses) EXPECT_NE(status, StatusCode::TimeoutDisconnect);
    enet_host_destroy(server);
}

}  // namespace
}  // namespace eng::net
