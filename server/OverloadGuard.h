// Says when the room service is overloaded: from samples taken every few hundred milliseconds of
// what the single thread has not caught up with (datagrams the kernel holds or dropped unread,
// messages waiting in the peer queues in all). Hysteresis keeps it from flapping: it takes several
// hot samples in a row to enter and several calm ones to leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rooms {

class OverloadGuard {
  public:
    struct Sample {
        std::size_t receiveBacklogBytes = 0;
        std::size_t receiveBufferBytes = 0;  // the socket's receive buffer; 0 when unknown
        std::uint64_t receiveDrops = 0;      // running total
        std::size_t waitingBytes = 0;        // over all peer queues
        std::uint64_t received = 0;          // datagrams read since the last sample
    };
    struct Limits {
        std::size_t waitingBytes = 8 * 1024 * 1024;
        int hotSamplesToEnter = 4;
        int calmSamplesToLeave = 4;
    };
    enum class Change { None, Entered, Left };

    OverloadGuard() = default;
    explicit OverloadGuard(Limits limits) : limits_(limits) {}

    Change Add(const Sample& sample, std::int64_t nowMs);

    bool Overloaded() const { return overloaded_; }
    // How long the present overload has lasted; 0 when not overloaded.
    std::int64_t OverloadedForMs(std::int64_t nowMs) const { return overloaded_ ? nowMs - sinceMs_ : 0; }
    // Whether the last sample was hot, and what made it so (for the log line).
    bool LastHot() const { return hotRun_ > 0; }
    // Of the datagrams that came in since the last sample, the share the kernel dropped unread.
    double DroppedShare() const { return droppedShare_; }
    const std::string& Why() const { return why_; }

  private:
    bool Hot(const Sample& s, std::uint64_t newDrops);
    bool Calm(const Sample& s, std::uint64_t newDrops) const;

    Limits limits_;
    bool overloaded_ = false;
    bool first_ = true;
    int hotRun_ = 0;
    int calmRun_ = 0;
    std::uint64_t lastDrops_ = 0;
    double droppedShare_ = 0;
    std::int64_t sinceMs_ = 0;
    std::string why_;
};

// The receive side of a UDP socket as the kernel reports it (Linux SO_MEMINFO); false when it cannot.
bool ReadReceiveState(int socket, std::size_t& backlogBytes, std::size_t& bufferBytes, std::uint64_t& drops);

}  // namespace rooms
