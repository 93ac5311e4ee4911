// The load generator behind lumiwing-loadgen: many simulated clients join rooms through a lobby,
// raise reliable events at a steady rate and check that every event of their room's peers arrives
// exactly once and in order.
#pragma once

#include <cstdint>
#include <string>

namespace rooms {

struct LoadSettings {
    std::string server = "127.0.0.1:5055";
    std::string application = "LiteLobby";
    std::string lobby = "Butterfly_lobby";
    int clients = 64;
    int roomSize = 16;
    double rate = 3;  // events per second per client
    int payloadBytes = 250;
    double seconds = 10;
    int threads = 0;    // 0: DefaultThreads()
    int serverPid = 0;  // 0: look for the process holding the server's UDP port on this machine
};

// Client threads for a run when none are asked for: enough that none serves more than 512 clients or
// receives more than about 25,000 events a second, at most 8.
int DefaultThreads(const LoadSettings& settings);

struct LoadReport {
    int clients = 0;
    int connected = 0;
    int joined = 0;
    int dropped = 0;
    int retried = 0;  // turned away while joining and connected again (a game retries too)
    std::uint64_t sent = 0;
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    std::uint64_t lost = 0;
    std::uint64_t duplicated = 0;
    std::uint64_t outOfOrder = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    double seconds = 0;            // length of the sending phase
    double serverCpuSeconds = -1;  // during the sending phase; -1 when the server process is unknown
    double eventsPerSecondDelivered = 0;
    int threads = 0;
    // Datagrams the kernel dropped on the clients' own sockets: the load generator falling behind, not
    // the service (ENet resends them, so they show as latency, not as loss).
    std::uint64_t clientSocketDrops = 0;

    bool Clean() const {
        return connected == clients && joined == clients && dropped == 0 && lost == 0 && duplicated == 0 &&
               outOfOrder == 0;
    }
    std::string ToText() const;
    std::string ToJson() const;
};

LoadReport RunLoad(const LoadSettings& settings);

}  // namespace rooms
