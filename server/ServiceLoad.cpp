// Shedding order, per peer: unreliable messages waiting, then position updates a newer one replaces;
// while the service is overloaded a peer's queue is shed as soon as anything waits in it. Reliable
// game state is never dropped: a peer that cannot take it in time is closed with a reason, and an
// overload that lasts is ended by closing the peers furthest behind, as many as it takes.
#include "server/ServiceLoad.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace rooms {

namespace {

// The regular state broadcast every player sends three times a second; a newer one from the same
// player carrying the same keys says everything an older one did.
constexpr std::uint8_t kPositionEventCode = 19;

}  // namespace

void ServiceLoad::Open(ENetHost* host, std::size_t slots) {
    host_ = host;
    queues_ = std::vector<PeerQueue>(slots);
    listed_.assign(slots, false);
    overSinceMs_.assign(slots, -1);
    waitingSinceMs_.assign(slots, 0);
    waiting_.clear();
    waiting_.reserve(slots);
    deferred_.reserve(slots);
    kept_.reserve(slots);
}

// Builds the tag from the payload's keys and leaves the values out. A null payload, or one that is
// not a hashtable, still gives a tag, with an empty key set.
std::shared_ptr<const PeerQueue::Position> ServiceLoad::PositionOf(std::uint8_t code, std::int32_t sender,
                                                                   const eng::net::Value* payload) {
    if (code != kPositionEventCode) return nullptr;
    auto keys = std::make_shared<PeerQueue::KeySet>();
    if (const eng::net::Hashtable* table = payload ? payload->AsHashtable() : nullptr) {
        keys->reserve(table->Count());
        for (std::size_t i = 0; i < table->Count(); ++i)
            keys->push_back(table->KeyAt(i));
        // Sorting makes the sequence independent of table order, so two updates with the same keys
        // get equal sets.
        std::sort(keys->begin(), keys->end());
    }
    auto position = std::make_shared<PeerQueue::Position>();
    position->sender = sender;
    position->code = code;
    position->keys = std::move(keys);
    return position;
}

void ServiceLoad::Queue(std::uint32_t slot, ENetPacket* packet, std::uint8_t channel,
                        std::shared_ptr<const PeerQueue::Position> position) {
    queues_[slot].Push(packet, channel, std::move(position));
    if (!listed_[slot]) {
        listed_[slot] = true;
        waitingSinceMs_[slot] = nowMs_;
        waiting_.push_back(slot);
    }
}

std::size_t ServiceLoad::Pump(std::int64_t nowMs, std::vector<std::uint32_t>& tooSlow) {
    const std::size_t shedBound = Overloaded() ? 0 : settings_.shedBytes;
    // Queues that may go to ENet in this pass while the rate is limited (see SendHold).
    const double rate = hold_.Rate();
    if (rate > 0) {
        allowance_ = std::min(allowance_ + rate * static_cast<double>(nowMs - nowMs_) / 1000.0, rate / 20);
    } else {
        allowance_ = 0;
    }
    std::size_t handed = 0;
    std::size_t stillWaiting = 0;
    deferred_.clear();
    kept_.clear();
    for (const std::uint32_t slot : waiting_) {
        PeerQueue& queue = queues_[slot];
        ENetPeer* peer = &host_->peers[slot];
        if (queue.Empty()) {  // forgotten since it was listed
            listed_[slot] = false;
            continue;
        }
        const bool young =
            holdMs_ > 0 && queue.Bytes() < settings_.batchBytes && nowMs - waitingSinceMs_[slot] < holdMs_;
        const bool noTurn = rate > 0 && allowance_ < 1;
        // Over its bound, or waiting its turn: what waits keeps only what is still news.
        const std::size_t bound = noTurn ? 0 : shedBound;
        if (!young && queue.Bytes() > bound) {
            const PeerQueue::Shed shed = queue.ShedOver(bound);
            metrics_.shedUnreliable += shed.unreliable;
            metrics_.shedStale += shed.stale;
        }
        if (TooSlow(slot, nowMs)) {
            queue.Clear();
            tooSlow.push_back(slot);
            listed_[slot] = false;
            continue;
        }
        if (young || noTurn) {
            if (!young) ++waitedTurn_;
            stillWaiting += queue.Bytes();
            deferred_.push_back(slot);
            continue;
        }
        handed += queue.Pump(peer, settings_.enetWindowBytes,
                             holdMs_ > 0 ? settings_.passBytes : static_cast<std::size_t>(-1));
        ++handedQueues_;
        if (rate > 0) allowance_ -= 1;
        if (queue.Empty()) {
            listed_[slot] = false;
        } else {
            stillWaiting += queue.Bytes();
            kept_.push_back(slot);
        }
    }
    // Those that did not get their turn come first next time.
    waiting_.assign(deferred_.begin(), deferred_.end());
    waiting_.insert(waiting_.end(), kept_.begin(), kept_.end());
    nowMs_ = nowMs;
    metrics_.waitingBytes = static_cast<std::int64_t>(stillWaiting);
    return handed;
}

// Times how long a queue stays over closeBytes, as seen at successive Pump calls. With the
// defaults, 300 KiB first seen at 1000 ms is tolerated until 3000 ms, while more than 1 MiB is too
// slow at once. Dropping to 256 KiB or less restarts the clock.
bool ServiceLoad::TooSlow(std::uint32_t slot, std::int64_t nowMs) {
    const std::size_t bytes = queues_[slot].Bytes();
    std::int64_t& since = overSinceMs_[slot];
    if (bytes <= settings_.closeBytes) {
        since = -1;
        return false;
    }
    if (since < 0) since = nowMs;
    if (bytes <= 4 * settings_.closeBytes && nowMs - since < settings_.slowGraceMs) return false;
    // Resets the clock so that the verdict is given once and a later backlog in this slot gets its
    // own grace period.
    since = -1;
    return true;
}

void ServiceLoad::Flush(std::uint32_t slot) {
    queues_[slot].PumpAll(&host_->peers[slot]);
}

// Leaves the slot in waiting_ for the next Pump to remove. A message queued before then is still
// found, because the slot is still listed.
void ServiceLoad::Forget(std::uint32_t slot) {
    queues_[slot].Clear();
    overSinceMs_[slot] = -1;
}

void ServiceLoad::Passed(std::uint32_t datagramsRead) {
    ++passes_;
    if (datagramsRead >= kEnetReadsAtOnce) ++fullReads_;
}

bool ServiceLoad::Sample(std::int64_t nowMs, std::uint32_t connected) {
    // The hold follows the thread closely (a full receive buffer lasts a fraction of a second); the
    // overload state is sampled less often, through the same reading of the socket.
    if (nowMs - lastHoldSampleMs_ < settings_.holdSampleIntervalMs) return false;
    OverloadGuard::Sample sample;
    ReadReceiveState(host_->socket, sample.receiveBacklogBytes, sample.receiveBufferBytes,
                     sample.receiveDrops);
    AdjustHold(sample, nowMs);
    lastHoldSampleMs_ = nowMs;
    if (nowMs - lastSampleMs_ < settings_.sampleIntervalMs) return false;
    lastSampleMs_ = nowMs;
    sample.waitingBytes = static_cast<std::size_t>(metrics_.waitingBytes.load());
    // A running count that wraps: the difference is right across a wrap.
    sample.received = static_cast<std::uint32_t>(host_->totalReceivedPackets - lastReceived_);
    lastReceived_ = host_->totalReceivedPackets;
    metrics_.receiveBacklogBytes = static_cast<std::int64_t>(sample.receiveBacklogBytes);
    metrics_.receiveDrops = sample.receiveDrops;
    switch (guard_.Add(sample, nowMs)) {
        case OverloadGuard::Change::Entered:
            closeBudget_ = static_cast<std::size_t>(settings_.closeShareTotal * connected);
            atStart_ = metrics_.Now();
            startMs_ = nowMs;
            metrics_.overloaded = 1;
            ++metrics_.overloads;
            eng::Log::Warning("overloaded: " + guard_.Why() + " (" + std::to_string(connected) +
                              " peers); refusing new peers, shedding stale and unreliable updates");
            break;
        case OverloadGuard::Change::Left:
            metrics_.overloaded = 0;
            LogOverloadOver(nowMs);
            break;
        case OverloadGuard::Change::None:
            break;
    }
    return true;
}

void ServiceLoad::AdjustHold(const OverloadGuard::Sample& sample, std::int64_t nowMs) {
    SendHold::Sample s;
    s.intervalMs = nowMs - lastHoldSampleMs_;
    s.passes = passes_;
    s.fullReads = fullReads_;
    s.handed = handedQueues_;
    s.waitedTurn = waitedTurn_;
    s.newDrops = sampled_ && sample.receiveDrops >= lastDrops_ ? sample.receiveDrops - lastDrops_ : 0;
    s.receiveBacklogBytes = sample.receiveBacklogBytes;
    s.receiveBufferBytes = sample.receiveBufferBytes;
    sampled_ = true;
    lastDrops_ = sample.receiveDrops;
    passes_ = fullReads_ = handedQueues_ = waitedTurn_ = 0;
    const std::int64_t before = holdMs_;
    hold_.Add(s);
    holdMs_ = hold_.HoldMs();
    metrics_.holdMs = holdMs_;
    metrics_.sendRate = static_cast<std::int64_t>(hold_.Rate());
    if (before == 0 && holdMs_ > 0) {
        holdStartMs_ = nowMs;
        holdMostMs_ = holdMs_;
        ++metrics_.holds;
        char share[16];
        std::snprintf(share, sizeof share, "%.0f", 100 * hold_.FullReadShare());
        eng::Log::Info(std::string("behind: ") + share + "% of the wake-ups found a full read waiting, " +
                       std::to_string(s.receiveBacklogBytes / 1024) + " KiB unread, " +
                       std::to_string(s.newDrops) +
                       " datagrams dropped by the kernel; sending a few events per datagram (held up to " +
                       std::to_string(holdMs_) + " ms)");
    } else if (holdMs_ > 0) {
        holdMostMs_ = std::max(holdMostMs_, holdMs_);
    } else if (before > 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(nowMs - holdStartMs_) / 1000.0);
        eng::Log::Info(std::string("caught up after ") + seconds + " s (held up to " +
                       std::to_string(holdMostMs_) + " ms); one send per wake-up again");
    }
}

void ServiceLoad::LogOverloadOver(std::int64_t nowMs) const {
    const OverloadMetrics::Counts now = metrics_.Now();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(nowMs - startMs_) / 1000.0);
    eng::Log::Info(std::string("overload over after ") + seconds + " s: refused " +
                   std::to_string(now.refused - atStart_.refused) + " peers, shed " +
                   std::to_string(now.shedStale - atStart_.shedStale) + " stale position updates and " +
                   std::to_string(now.shedUnreliable - atStart_.shedUnreliable) +
                   " unreliable messages, closed " + std::to_string(now.closedSlow - atStart_.closedSlow) +
                   " too slow and " + std::to_string(now.closedOverloaded - atStart_.closedOverloaded) +
                   " to end the overload");
}

// Adds what ENet still holds to what waits here, because Pump moves part of a slow peer's backlog
// into ENet.
std::size_t ServiceLoad::Backlog(std::uint32_t slot) const {
    return queues_[slot].Bytes() + PeerQueue::EnetBacklogBytes(&host_->peers[slot]);
}

std::vector<std::uint32_t> ServiceLoad::PeersToShed(std::int64_t nowMs, std::uint32_t connected,
                                                    const std::vector<bool>& eligible) {
    std::vector<std::uint32_t> chosen;
    const double dropped = guard_.DroppedShare();
    if (dropped < settings_.closeDroppedShare ||
        guard_.OverloadedForMs(nowMs) < settings_.closeAfterOverloadedMs || !hold_.AtLeastRate())
        return chosen;
    // A room's traffic grows with the square of its members, so closing a share f of the peers
    // takes about 1 - (1 - f)^2 of the load off.
    const double share = std::min(1 - std::sqrt(1 - dropped), settings_.closeShareMost);
    const auto count = std::min(closeBudget_, static_cast<std::size_t>(share * connected));
    closeBudget_ -= count;
    std::vector<std::pair<std::size_t, std::uint32_t>> behind;
    for (std::uint32_t slot = 0; slot < eligible.size(); ++slot) {
        if (eligible[slot]) behind.emplace_back(Backlog(slot), slot);
    }
    const std::size_t n = std::min(count, behind.size());
    std::partial_sort(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(n), behind.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < n; ++i)
        chosen.push_back(behind[i].second);
    return chosen;
}

}  // namespace rooms
