// RoomPeer without a server: unusable addresses and unanswered connects are reported through the
// listener (inside DispatchIncomingCommand only), and operations refuse to queue while not connected.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/RoomPeer.h"

namespace eng::net {
namespace {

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

}  // namespace
}  // namespace eng::net
