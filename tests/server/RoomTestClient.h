// Test support: a RoomPeer that records everything its listener hears, and a pump that services a
// set of clients until a condition holds (bounded, so a fault fails the test instead of hanging it).
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"

namespace roomtest {

namespace net = eng::net;

class RoomTestClient : public net::RoomPeerListener {
  public:
    RoomTestClient() : peer(*this) {}
    // Says goodbye, so the server need not wait out a time-out when it stops.
    ~RoomTestClient() override {
        if (peer.State() != net::ConnectionState::Connected) return;
        peer.Disconnect();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (peer.State() != net::ConnectionState::Disconnected && std::chrono::steady_clock::now() < end) {
            peer.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void OnStatusChanged(int statusCode) override { statuses.push_back(statusCode); }
    void OnOperationResponse(const net::OperationResponse& response) override {
        responses.push_back(response);
        if (response.operationCode == net::OpCode::Join) {
            if (const std::int32_t* n = response.parameters.FindInt(net::ParamKey::ActorNr)) number = *n;
        }
    }
    void OnEvent(const net::EventData& event) override { events.push_back(event); }

    bool HasStatus(int code) const {
        for (int s : statuses) {
            if (s == code) return true;
        }
        return false;
    }
    std::vector<net::EventData> EventsWithCode(std::uint8_t code) const {
        std::vector<net::EventData> out;
        for (const net::EventData& e : events) {
            if (e.code == code) out.push_back(e);
        }
        return out;
    }
    const net::OperationResponse* LastResponse(std::uint8_t op) const {
        for (auto it = responses.rbegin(); it != responses.rend(); ++it) {
            if (it->operationCode == op) return &*it;
        }
        return nullptr;
    }
    bool JoinFromLobby(const std::string& room, const std::string& lobby) {
        net::ParameterTable p;
        p.Set(net::ParamKey::RoomName, room);
        p.Set(net::ParamKey::LobbyName, lobby);
        return peer.OpCustom(net::OpCode::Join, p, true);
    }

    net::RoomPeer peer;
    std::vector<int> statuses;
    std::vector<net::OperationResponse> responses;
    std::vector<net::EventData> events;
    std::int32_t number = 0;
};

// Services every client until `done` holds or `limit` passes; returns done().
inline bool PumpUntil(const std::vector<RoomTestClient*>& clients, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        for (RoomTestClient* c : clients)
            c->peer.Service();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Services the clients for a while regardless (to show that nothing more arrives).
inline void PumpFor(const std::vector<RoomTestClient*>& clients, std::chrono::milliseconds span) {
    PumpUntil(
        clients, [] { return false; }, span);
}

inline bool ConnectAll(const std::vector<RoomTestClient*>& clients, std::uint16_t port,
                       const std::string& application = net::kDefaultApplication) {
    for (RoomTestClient* c : clients) {
        if (!c->peer.Connect("127.0.0.1:" + std::to_string(port), application)) return false;
    }
    return PumpUntil(clients, [&] {
        for (RoomTestClient* c : clients) {
            if (!c->HasStatus(net::StatusCode::Connect)) return false;
        }
        return true;
    });
}

inline bool JoinAll(const std::vector<RoomTestClient*>& clients, const std::string& room) {
    for (RoomTestClient* c : clients) {
        c->number = 0;
        if (!c->peer.OpJoin(room)) return false;
        // Joined one after another so the numbers follow the list order.
        if (!PumpUntil({c}, [&] { return c->number != 0; })) return false;
    }
    return true;
}

inline net::Hashtable Payload(const std::string& key, const net::Value& value) {
    net::Hashtable t;
    t.Add(key, value);
    return t;
}

}  // namespace roomtest
