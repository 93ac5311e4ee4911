// Shedding keeps the order of what stays: entries are only ever removed, never moved.
#include "server/PeerQueue.h"

#include <enet/enet.h>

#include <algorithm>
#include <vector>

namespace rooms {

namespace {

// Holds a peer's messages in order and passes them to ENet in portions. Push takes a reference on
// the packet, and Pump, shedding or Clear gives it back here, so a packet queued for several peers
// is destroyed with its last reference. The byte and unreliable counts must follow each entry in
// and out, since the shedding steps decide by them. ShedOver runs its two steps on marked entries
// and erases them at the end.
void Release(ENetPacket* packet) {
    if (--packet->referenceCount == 0) enet_packet_destroy(packet);
}

// The code fills the low 8 bits and the sender the bits above: sender 3 with code 200 gives 3 *
// 256 + 200 = 968, so no two pairs share a key.
std::uint64_t PositionKey(const PeerQueue::Position& p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.sender)) << 8) | p.code;
}

}  // namespace

bool KeysCover(const PeerQueue::KeySet& newer, const PeerQueue::KeySet& older) {
    return std::includes(newer.begin(), newer.end(), older.begin(), older.end());
}

void PeerQueue::Push(ENetPacket* packet, std::uint8_t channel, std::shared_ptr<const Position> position) {
    ++packet->referenceCount;
    bytes_ += packet->dataLength;
    // A new position update may make older ones stale, so the next ShedOver has to look again.
    if (position) staleChecked_ = false;
    if (!(packet->flags & ENET_PACKET_FLAG_RELIABLE)) ++unreliable_;
    entries_.push_back(
        {packet, channel, (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0, false, std::move(position)});
}

std::size_t PeerQueue::EnetBacklogBytes(const ENetPeer* peer) {
    std::size_t bytes = peer->reliableDataInTransit;
    auto& queued = const_cast<ENetList&>(peer->outgoingCommands);
    for (ENetListIterator it = enet_list_begin(&queued); it != enet_list_end(&queued);
         it = enet_list_next(it)) {
        // The cast holds because ENet puts the list node first in its outgoing command.
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        // Each fragment of a large packet is a command of its own, so its part is counted, not the
        // whole packet. Commands without a packet carry no message bytes.
        if (command->packet) bytes += command->fragmentLength;
    }
    return bytes;
}

std::size_t PeerQueue::Pump(ENetPeer* peer, std::size_t windowBytes, std::size_t passBytes) {
    std::size_t backlog = EnetBacklogBytes(peer);
    std::size_t handed = 0;
    std::size_t given = 0;
    while (!entries_.empty()) {
        Entry& e = entries_.front();
        const std::size_t length = e.packet->dataLength;
        // With a window of 1000, a 1500-byte message goes when ENet holds nothing, but a 200-byte
        // one waits behind a backlog of 900. Without the first test an oversized message would
        // block the queue forever.
        if (backlog > 0 && backlog + length > windowBytes) break;
        if (given > 0 && given + length > passBytes) break;
        given += length;
        // On success ENet holds its own reference, so ours can go below. A refused message leaves
        // the queue too: it counts against passBytes but not in the result.
        if (enet_peer_send(peer, e.channel, e.packet) == 0) {
            backlog += length;
            handed += length;
        }
        bytes_ -= length;
        if (!e.reliable) --unreliable_;
        Release(e.packet);
        entries_.pop_front();
    }
    return handed;
}

void PeerQueue::PumpAll(ENetPeer* peer) {
    Pump(peer, static_cast<std::size_t>(-1));
}

void PeerQueue::Drop(Entry& e) {
    // Only marks the entry, whose packet may be gone after Release; ShedOver must erase it before
    // Pump or Clear reads it.
    e.dropped = true;
    if (!e.reliable) --unreliable_;
    bytes_ -= e.packet->dataLength;
    Release(e.packet);
}

std::size_t PeerQueue::ShedUnreliable(std::size_t bound) {
    std::size_t shed = 0;
    for (Entry& e : entries_) {
        // Stops as soon as enough is gone: 1000 bytes over a bound of 700 lose two 200-byte
        // messages, not a third.
        if (bytes_ <= bound) break;
        if (!e.reliable) {
            Drop(e);
            ++shed;
        }
    }
    return shed;
}

// From the newest back: an update is stale when a later one that stays, from the same sender with
// the same code, on the same channel and at least as reliable, carries every key it carries.
std::size_t PeerQueue::ShedStale() {
    std::vector<const Entry*> kept;  // position updates that stay, newest first; a handful
    std::size_t shed = 0;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Entry& e = *it;
        if (e.dropped || !e.position || !e.position->keys) continue;
        const std::uint64_t key = PositionKey(*e.position);
        const bool replaced = std::any_of(kept.begin(), kept.end(), [&](const Entry* newer) {
            // A later update with keys {a, b} replaces one with {a}, but not the reverse, as b
            // would be lost. An unreliable update never replaces a reliable one, since it may not
            // arrive.
            return PositionKey(*newer->position) == key && newer->channel == e.channel &&
                   (newer->reliable || !e.reliable) && KeysCover(*newer->position->keys, *e.position->keys);
        });
        if (replaced) {
            Drop(e);
            ++shed;
        } else {
            kept.push_back(&e);
        }
    }
    staleChecked_ = true;
    return shed;
}

PeerQueue::Shed PeerQueue::ShedOver(std::size_t bound) {
    Shed shed;
    if (bytes_ <= bound) return shed;
    if (unreliable_ > 0) shed.unreliable = ShedUnreliable(bound);
    // Only a newer message can make an older one stale: nothing to look for when none came since.
    if (bytes_ > bound && !staleChecked_) shed.stale = ShedStale();
    // Erasing waits until here because ShedStale keeps pointers into the deque.
    if (shed.unreliable + shed.stale > 0) std::erase_if(entries_, [](const Entry& e) { return e.dropped; });
    return shed;
}

void PeerQueue::Clear() {
    for (Entry& e : entries_)
        Release(e.packet);
    entries_.clear();
    bytes_ = 0;
    unreliable_ = 0;
    staleChecked_ = true;
}

}  // namespace rooms
