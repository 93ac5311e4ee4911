// The reference limit for the room service: how many reliable 250-byte messages one ENet host on one
// thread can echo back per second over loopback, with many peers each keeping a window in flight.
// Usage: enet_echo_bench [peers=64] [window=32] [seconds=5] [bytes=250]
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/net/EnetLibrary.h"

// A second thread runs the echoing host while the main thread runs one client host holding all the
// connections. After the handshakes each connection is primed with a full window, and from then on
// every echo that comes back triggers one new message, so the load stays constant: 64 peers with
// 32 messages each keep 2048 in flight. While the echo thread runs, only it services the server
// host, since an ENet host must not be used from two threads at once.
int main(int argc, char** argv) {
    const int peers = argc > 1 ? std::atoi(argv[1]) : 64;
    const int window = argc > 2 ? std::atoi(argv[2]) : 32;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 5;
    const std::size_t bytes = argc > 4 ? static_cast<std::size_t>(std::atoi(argv[4])) : 250;
    eng::net::EnsureEnetInitialized();

    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system pick a free port; the one actually bound is read back from the host
    // below.
    address.port = 0;
    ENetHost* server = enet_host_create(&address, static_cast<std::size_t>(peers), 2, 0, 0);
    if (!server) return 1;
    address.port = server->address.port;
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        ENetEvent e;
        while (!stop) {
            // The 5 ms wait bounds how long an idle thread takes to notice stop.
            int r = enet_host_service(server, &e, 5);
            while (r > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    ENetPacket* back =
                        enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    // Sending hands the new packet to ENet, but a received packet stays the
                    // receiver's to destroy.
                    enet_peer_send(e.peer, 0, back);
                    enet_packet_destroy(e.packet);
                }
                r = enet_host_check_events(server, &e);
            }
        }
    });

    ENetHost* client = enet_host_create(nullptr, static_cast<std::size_t>(peers), 2, 0, 0);
    std::vector<ENetPeer*> links;
    for (int i = 0; i < peers; ++i)
        links.push_back(enet_host_connect(client, &address, 2, 0));
    int connected = 0;
    ENetEvent e;
    // A timeout returns 0 and the wait goes on; only a negative result ends it early.
    while (connected < peers && enet_host_service(client, &e, 100) >= 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
    }
    std::vector<char> payload(bytes, 'x');
    auto send = [&](ENetPeer* p) {
        enet_peer_send(p, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    for (ENetPeer* p : links) {
        for (int w = 0; w < window; ++w)
            send(p);
    }
    std::uint64_t echoed = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int r = enet_host_service(client, &e, 1);
        while (r > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                ++echoed;
                enet_packet_destroy(e.packet);
                send(e.peer);
            }
            r = enet_host_check_events(client, &e);
        }
    }
    // The last service call can run past the deadline, so the rate is divided by the time really
    // spent.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    // The thread must have ended before its host is destroyed.
    echo.join();
    std::printf(
        "{\"peers\": %d, \"window\": %d, \"bytes\": %zu, \"seconds\": %.2f, \"echoesPerSecond\": %.0f}\n",
        peers, window, bytes, elapsed, static_cast<double>(echoed) / elapsed);
    enet_host_destroy(client);
    enet_host_destroy(server);
    return 0;
}
