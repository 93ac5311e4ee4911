// Counters of the room service, written by the service loop and read by the metrics endpoint.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "server/OverloadMetrics.h"

namespace rooms {

enum class Refusal {
    Version,
    Application,
    UserLimit,
    RoomFull,
    PayloadTooLarge,
    BadOperation,
    HelloTimeout,
    ReservedCode,
    PacketTooLarge,
    // Must stay last: its value, 9 here, is the length of the refusals array, so a reason placed
    // after it would index past the end.
    Count
};
enum class Drop { RateOperations, RateBytes, UnknownTarget, Count };

struct Metrics {
    // Signed, unlike the running totals below, because a gauge goes down as well as up.
    std::atomic<std::int64_t> peers{0};
    std::atomic<std::int64_t> rooms{0};
    std::atomic<std::uint64_t> eventsIn{0};
    std::atomic<std::uint64_t> eventsOut{0};
    std::atomic<std::uint64_t> bytesIn{0};
    std::atomic<std::uint64_t> bytesOut{0};
    std::atomic<std::uint64_t> malformed{0};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refusal::Count)> refusals{};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Drop::Count)> drops{};
    OverloadMetrics load;

    // Relaxed order is enough since the increment publishes no other data; it still loses no count
    // when threads collide. Passing Refusal::Count itself would write outside the array.
    void Count(Refusal r) { refusals[static_cast<std::size_t>(r)].fetch_add(1, std::memory_order_relaxed); }
    void Count(Drop d) { drops[static_cast<std::size_t>(d)].fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t Get(Refusal r) const { return refusals[static_cast<std::size_t>(r)].load(); }
    std::uint64_t Get(Drop d) const { return drops[static_cast<std::size_t>(d)].load(); }

    // The Prometheus text exposition of every counter.
    std::string RenderPrometheus() const;
};

const char* Name(Refusal r);
const char* Name(Drop d);

}  // namespace rooms
