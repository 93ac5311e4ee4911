// Test support: a raw ENet peer that can send bytes no well-behaved client would, and records what
// the server sends back and how it disconnects.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/EnetLibrary.h"
#include "engine/net/Protocol.h"

namespace roomtest {

// An ENet peer that speaks whatever bytes it is given.
class RawPeer {
  public:
    // ENet has to be set up before a host exists, so the initialiser runs first. The null address
    // makes this a client host that accepts no connections; it holds one peer, and the two zeros
    // leave bandwidth unlimited.
    RawPeer() {
        eng::net::EnsureEnetInitialized();
        host_ = enet_host_create(nullptr, 1, eng::net::kChannelCount, 0, 0);
    }
    // Destroying the host also frees peer_, so that pointer is not released separately.
    ~RawPeer() {
        if (host_) enet_host_destroy(host_);
    }

    bool Connect(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, eng::net::kChannelCount, 0);
        // enet_host_connect merely starts the handshake; the CONNECT event arrives during
        // servicing, so success is known once ServiceUntil has seen it.
        return peer_ && ServiceUntil([&] { return connected_; });
    }
    void Send(const std::vector<std::uint8_t>& bytes, bool reliable = true, std::uint8_t channel = 0) {
        ENetPacket* p =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, channel, p);
        // Puts the queued packet on the wire now; flushing dispatches no incoming events, which
        // wait for ServiceUntil.
        enet_host_flush(host_);
    }
    void Send(const eng::net::Message& m) { Send(eng::net::Encode(m)); }
    bool Greet(std::int32_t version = eng::net::kProtocolVersion, const std::string& app = "LiteLobby") {
        eng::net::Message hello = eng::net::Message::Hello(app);
        hello.code = version;
        Send(hello);
        // A disconnect ends the wait with true as well, so a caller must ask Has() or
        // Disconnected() how the greeting went.
        return ServiceUntil([&] { return Has(eng::net::MessageKind::Welcome) || disconnected_; });
    }

    template <typename Pred>
    bool ServiceUntil(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // done() is tested before the clock, so a condition already met succeeds without any
        // servicing.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ENetEvent e;
            while (!disconnected_ && enet_host_service(host_, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    disconnected_ = true;
                    disconnectData_ = e.data;
                }
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    eng::net::Message m;
                    // Bytes that do not decode leave no trace in received_; the packet belongs to
                    // the receiver and is destroyed either way.
                    if (eng::net::Decode(e.packet->data, e.packet->dataLength, m)) received_.push_back(m);
                    enet_packet_destroy(e.packet);
                }
            }
        }
        return true;
    }

    bool Has(eng::net::MessageKind kind) const {
        for (const auto& m : received_) {
            if (m.kind == kind) return true;
        }
        return false;
    }
    const std::vector<eng::net::Message>& Received() const { return received_; }
    bool Disconnected() const { return disconnected_; }
    std::uint32_t DisconnectData() const { return disconnectData_; }

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    std::uint32_t disconnectData_ = 0;
    std::vector<eng::net::Message> received_;
};

}  // namespace roomtest
