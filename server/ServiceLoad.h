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
#include "server/SendHold.h"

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
        // While the thread is behind, handed to ENet per peer and wake-up at most (at least one
        // message): about what one datagram carries. ENet sends one datagram per peer per walk over
        // all its peers, and walks them all again while any peer has more, so a peer given several
        // datagrams' worth at once costs a walk over every peer for each of them.
        std::size_t passBytes = 1200;
        std::int64_t sampleIntervalMs = 250;
        std::int64_t holdSampleIntervalMs = 50;
        // Closing peers is the last resort, for an overload that lasts: once it has lasted
        // closeAfterOverloadedMs, each sample in which the kernel dropped at least closeDroppedShare
        // of what came in closes enough peers to bring what arrives back to what the thread reads,
        // at most closeShareMost of them per sample and closeShareTotal of the peers there were when
        // it began. Short bursts of drops (a busy machine, a connect storm) close nobody.
        std::int64_t closeAfterOverloadedMs = 3000;
        double closeDroppedShare = 0.02;
        double closeShareMost = 0.05;
        double closeShareTotal = 0.5;
        // A queue held this full goes to ENet at once: about a datagram's worth of events.
        std::size_t batchBytes = 1024;
        OverloadGuard::Limits limits;
        SendHold::Limits hold;
    };

    // ENet reads at most this many datagrams in one service call; a call that read as many found
    // more waiting than it took.
    static constexpr std::uint32_t kEnetReadsAtOnce = 256;

    ServiceLoad(const Settings& settings, OverloadMetrics& metrics)
        : settings_(settings), metrics_(metrics) {}

    void Open(_ENetHost* host, std::size_t slots);

    // The position-update tag of an event when its code is one (else null): sender, code and keys.
    static std::shared_ptr<const PeerQueue::Position> PositionOf(std::uint8_t code, std::int32_t sender,
                                                                 const eng::net::Value* payload);
    void Queue(std::uint32_t slot, _ENetPacket* packet, std::uint8_t channel,
               std::shared_ptr<const PeerQueue::Position> position = nullptr);
    // Once per wake-up of the loop, with the datagrams ENet read in it (see SendHold).
    void Passed(std::uint32_t datagramsRead);
    // How long a queue may wait for more before it goes to ENet (0: at the end of every wake-up).
    std::int64_t HoldMs() const { return holdMs_; }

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
    // New peers are turned away while the service is overloaded and its thread still behind; once
    // the thread has caught up they are let in again, before the overload's calm samples have all
    // come in (a load that has fallen lets the next players in at once).
    bool RefusesNewPeers() const { return guard_.Overloaded() && (holdMs_ > 0 || hold_.Rate() > 0); }
    const std::string& Why() const { return guard_.Why(); }
    // While an overload lasts past closeAfterOverloadedMs: the slots to close this sample, those with
    // the most waiting in ENet and here first (ones already closing are skipped by the caller).
    std::vector<std::uint32_t> PeersToShed(std::int64_t nowMs, std::uint32_t connected,
                                           const std::vector<bool>& eligible);

  private:
    std::size_t Backlog(std::uint32_t slot) const;
    bool TooSlow(std::uint32_t slot, std::int64_t nowMs);
    void LogOverloadOver(std::int64_t nowMs) const;
    void AdjustHold(const OverloadGuard::Sample& sample, std::int64_t nowMs);

    Settings settings_;
    OverloadMetrics& metrics_;
    OverloadGuard guard_{settings_.limits};
    SendHold hold_{settings_.hold};
    _ENetHost* host_ = nullptr;
    std::vector<PeerQueue> queues_;
    std::vector<bool> listed_;
    std::vector<std::int64_t> overSinceMs_;     // when the queue went over closeBytes; -1 while under
    std::vector<std::uint32_t> waiting_;        // slots whose queue is not empty
    std::vector<std::int64_t> waitingSinceMs_;  // when the slot's queue last stopped being empty
    std::int64_t nowMs_ = 0;                    // of the last pump: what is queued after it is this old
    std::int64_t holdMs_ = 0;
    std::vector<std::uint32_t> deferred_, kept_;  // Pump's scratch
    double allowance_ = 0;                        // queues that may still go while the rate is limited
    std::uint64_t handedQueues_ = 0;              // since the last sample
    std::uint64_t waitedTurn_ = 0;                // since the last sample
    std::uint64_t passes_ = 0;                    // wake-ups since the last sample
    std::uint64_t fullReads_ = 0;                 // of them, those in which ENet read all it reads at once
    std::uint64_t lastDrops_ = 0;
    bool sampled_ = false;
    std::int64_t holdStartMs_ = 0;
    std::int64_t holdMostMs_ = 0;
    std::int64_t lastSampleMs_ = 0;
    std::int64_t lastHoldSampleMs_ = 0;
    std::uint32_t lastReceived_ = 0;   // ENet's count of datagrams read, at the last sample
    std::size_t closeBudget_ = 0;      // peers this overload may still close
    OverloadMetrics::Counts atStart_;  // the counters when the overload began, for its summary
    std::int64_t startMs_ = 0;
};

}  // namespace rooms
