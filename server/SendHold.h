// How the room service paces what it sends while its single thread is behind. Every datagram costs
// the thread about the same in the kernel whatever it carries, and each is acknowledged by a datagram
// back, so a thread that cannot keep up with one datagram per event keeps up with a few events per
// datagram: a peer's queue is held a few milliseconds to gather them. When even that is not enough
// and the socket fills, the thread would drop what comes in (acknowledgements, raises), and every
// drop is a resend later; so the queues handed to ENet per second are limited too, to what leaves the
// thread time to read everything. A queue waiting its turn keeps only the newest position update of
// each sender. At a load the thread carries, nothing is held or limited.
//
// Decided from samples of the loop every few tens of milliseconds. Behind (ENet found a full read of
// datagrams waiting in a good share of the wake-ups, or the kernel dropped or holds much unread)
// doubles the hold at once, up to a bound; calm samples in a row halve it, down to none. A filling
// socket cuts the rate of queues handed; an emptied one lifts the limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rooms {

class SendHold {
  public:
    struct Limits {
        std::int64_t firstMs = 4;       // the hold when the thread first falls behind
        std::int64_t mostMs = 32;       // never more: a full room's round of updates still arrives together
        double behindFullReads = 0.25;  // share of wake-ups that found a full read waiting
        double calmFullReads = 0.05;
        int calmSamplesToHalve = 2;
        double leastRate = 2000;  // queues handed per second, however far behind
    };
    struct Sample {
        std::int64_t intervalMs = 0;  // since the last sample
        std::uint64_t passes = 0;     // wake-ups of the loop since the last sample
        std::uint64_t fullReads =
            0;                     // of them, those in which ENet read as many datagrams as it reads at once
        std::uint64_t handed = 0;  // peer queues handed to ENet
        std::uint64_t waitedTurn = 0;  // times a queue due to go waited for the rate limit
        std::uint64_t newDrops = 0;    // datagrams the kernel dropped since the last sample
        std::size_t receiveBacklogBytes = 0;
        std::size_t receiveBufferBytes = 0;  // 0 when unknown
    };

    SendHold() = default;
    explicit SendHold(Limits limits) : limits_(limits) {}

    // Takes a sample; the hold and the rate then apply until the next one.
    void Add(const Sample& sample);
    std::int64_t HoldMs() const { return holdMs_; }
    // Peer queues to hand to ENet per second at most; 0 when not limited.
    double Rate() const { return rate_; }
    // The rate is as low as it goes: what comes in alone is more than the thread reads.
    bool AtLeastRate() const { return rate_ > 0 && rate_ <= limits_.leastRate; }
    // Of the last sample's wake-ups, the share that found a full read waiting.
    double FullReadShare() const { return fullReadShare_; }

  private:
    Limits limits_;
    std::int64_t holdMs_ = 0;
    double rate_ = 0;
    int calmRun_ = 0;
    double fullReadShare_ = 0;
};

}  // namespace rooms
