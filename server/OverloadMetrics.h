// Counters of the room service's load handling: the overload state, what waits in the peer queues,
// what was shed and whom overload refused or closed. Written by the service loop, read by the
// metrics endpoint.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>

namespace rooms {

struct OverloadMetrics {
    std::atomic<std::int64_t> overloaded{0};           // 1 while the service is overloaded
    std::atomic<std::uint64_t> overloads{0};           // times it became overloaded
    std::atomic<std::int64_t> waitingBytes{0};         // in the peer queues, not yet handed to ENet
    std::atomic<std::int64_t> receiveBacklogBytes{0};  // datagrams the kernel holds for the loop
    std::atomic<std::uint64_t> receiveDrops{0};        // datagrams the kernel dropped, socket full
    std::atomic<std::int64_t> holdMs{0};               // how long peer queues gather before sending
    std::atomic<std::int64_t> sendRate{0};             // peer queues handed per second at most; 0: any
    std::atomic<std::uint64_t> holds{0};               // times the thread fell behind and held
    std::atomic<std::uint64_t> shedUnreliable{0};
    std::atomic<std::uint64_t> shedStale{0};
    std::atomic<std::uint64_t> refusedOverloaded{0};  // connects refused while overloaded
    std::atomic<std::uint64_t> closedSlow{0};         // peers closed: reliable backlog over the bound
    std::atomic<std::uint64_t> closedOverloaded{0};   // peers closed to end a lasting overload

    // The counters of what overload did, at one moment.
    struct Counts {
        std::uint64_t refused = 0, shedUnreliable = 0, shedStale = 0, closedSlow = 0, closedOverloaded = 0;
    };
    Counts Now() const {
        return {refusedOverloaded, shedUnreliable, shedStale, closedSlow, closedOverloaded};
    }

    // The Prometheus text of these counters.
    void Render(std::ostream& out) const;
};

}  // namespace rooms
