// The room service's outgoing side under load: one PeerQueue per peer slot in front of ENet, the
// shedding that keeps each queue bounded, and the overload state that decides how hard to shed and
// whether new peers are let in. The server queues every message here and calls Pump once per
// wake-up, after it has handled everything that came in, so each peer's messages go to ENet together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/Value.h"
#include "server/OverloadGuard.h"
#include "server/OverloadMetrics.h"
#include "server/PeerQueue.h"

struct _ENetHost;
struct _ENetPacket;

namespace rooms {

class ServiceLoad {
  public:
    struct Settings {
        std::size_t shedBytes = 32 * 1024;  // waiting above this: shed unreliable, then stale positions
        // Reliable state waiting above closeBytes for slowGraceMs, or above four times that at all:
        // the peer is too slow. A burst a healthy peer drains in time closes nobody.
        std::size_t closeBytes = 256 * 1024;
        std::int64_t slowGraceMs = 2000;
        // In ENet's hands per peer at most. ENet finds the command an acknowledgement is for by
        // walking the peer's sent and outgoing lists, so every byte over what the round trip needs
        // makes each acknowledgement dearer just when the service is busiest; what waits here
        // instead can still be shed. 8 KiB carries a full room's traffic at a 100 ms round trip.
        std::size_t enetWindowBytes = 8 * 1024;
        std::int64_t sampleIntervalMs = 250;
        // Closing peers is the last resort, for an overload that lasts: once it has lasted
        // closeAfterOverloadedMs, each sample in which the kernel dropped at least closeDroppedShare
        // of what came in closes enough peers to bring what arrives back to what the thread reads,
        // at most closeShareMost of them per sample and closeShareTotal of the peers there were when
        // it began. Short bursts of drops (a busy machine, a connect storm) close nobody.
        std::int64_t closeAfterOverloadedMs = 3000;
        double closeDroppedShare = 0.02;
        double closeShareMost = 0.05;
        double closeShareTotal = 0.5;
        OverloadGuard::Limits limits;
    };

    ServiceLoad(const Settings& settings, OverloadMetrics& metrics)
        : settings_(settings), metrics_(metrics) {}

    void Open(_ENetHost* host, std::size_t slots);

    // The position-update tag of an event when its code is one (else null): sender, code and keys.
    static std::shared_ptr<const PeerQueue::Position> PositionOf(std::uint8_t code, std::int32_t sender,
                                                                 const eng::net::Value* payload);
    void Queue(std::uint32_t slot, _ENetPacket* packet, std::uint8_t channel,
               std::shared_ptr<const PeerQueue::Position> position = nullptr);

    // Sheds and hands each waiting queue to ENet. Returns the bytes handed; fills `tooSlow` with the
    // slots whose reliable backlog is over the bound (their queues are emptied: the caller closes them).
    std::size_t Pump(std::int64_t nowMs, std::vector<std::uint32_t>& tooSlow);
    // A closing peer's queue goes to ENet whole, so its last messages precede the disconnect.
    void Flush(std::uint32_t slot);
    void Forget(std::uint32_t slot);  // the peer is gone: what waits for it is dropped

    // Takes a sample when one is due (true then); logs entering and leaving an overload. `connected`
    // are the peers holding a place.
    bool Sample(std::int64_t nowMs, std::uint32_t connected);
    bool Overloaded() const { return guard_.Overloaded(); }
    const std::string& Why() const { return guard_.Why(); }
    // While an overload lasts past closeAfterOverloadedMs: the slots to close this sample, those with
    // the most waiting in ENet and here first (ones already closing are skipped by the caller).
    std::vector<std::uint32_t> PeersToShed(std::int64_t nowMs, std::uint32_t connected,
                                           const std::vector<bool>& eligible);

  private:
    std::size_t Backlog(std::uint32_t slot) const;
    bool TooSlow(std::uint32_t slot, std::int64_t nowMs);
    void LogOverloadOver(std::int64_t nowMs) const;

    Settings settings_;
    OverloadMetrics& metrics_;
    OverloadGuard guard_{settings_.limits};
    _ENetHost* host_ = nullptr;
    std::vector<PeerQueue> queues_;
    std::vector<bool> listed_;
    std::vector<std::int64_t> overSinceMs_;  // when the queue went over closeBytes; -1 while under
    std::vector<std::uint32_t> waiting_;     // slots whose queue is not empty
    std::int64_t lastSampleMs_ = 0;
    std::size_t closeBudget_ = 0;      // peers this overload may still close
    OverloadMetrics::Counts atStart_;  // the counters when the overload began, for its summary
    std::int64_t startMs_ = 0;
};

}  // namespace rooms
