// A peer's outgoing messages that ENet has not been given yet. ENet is handed only a window's worth at
// a time, so its own per-peer lists (walked on every send pass) stay short however far a peer falls
// behind, and what waits here can still be shed: unreliable messages first, then position updates
// that a newer one from the same sender replaces. Reliable game state is never shed; a peer whose
// reliable backlog outgrows its bound is for the caller to close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct _ENetPacket;
struct _ENetPeer;

namespace rooms {

class PeerQueue {
  public:
    // The payload keys of one position update, shared by every recipient's copy of it.
    using KeySet = std::vector<std::string>;  // sorted

    // What makes a message replaceable: a position update of `code` from player `sender`.
    struct Position {
        std::int32_t sender = 0;
        std::uint8_t code = 0;
        std::shared_ptr<const KeySet> keys;
    };

    struct Shed {
        std::size_t unreliable = 0;
        std::size_t stale = 0;
    };

    PeerQueue() = default;
    ~PeerQueue() { Clear(); }
    PeerQueue(const PeerQueue&) = delete;
    PeerQueue& operator=(const PeerQueue&) = delete;

    // Queues the packet (the queue holds a reference of its own until ENet has it or it is shed).
    void Push(_ENetPacket* packet, std::uint8_t channel, std::shared_ptr<const Position> position = nullptr);

    // Hands messages to ENet in order while less than `windowBytes` are in ENet's hands for the peer
    // (always at least one when ENet holds nothing), and no more than `passBytes` in this call (always
    // at least one). Returns the bytes that went.
    std::size_t Pump(_ENetPeer* peer, std::size_t windowBytes,
                     std::size_t passBytes = static_cast<std::size_t>(-1));
    // Everything to ENet, window or not (a closing peer's last messages).
    void PumpAll(_ENetPeer* peer);

    // While more than `bound` bytes wait: drops unreliable messages, then stale position updates,
    // oldest first. What it could not shed stays; Bytes() tells whether that is still over.
    Shed ShedOver(std::size_t bound);

    std::size_t Bytes() const { return bytes_; }
    bool Empty() const { return entries_.empty(); }
    void Clear();

    // Bytes ENet holds for the peer: sent and not yet acknowledged, plus queued and not yet sent.
    static std::size_t EnetBacklogBytes(const _ENetPeer* peer);

  private:
    struct Entry {
        _ENetPacket* packet;
        std::uint8_t channel;
        bool reliable;
        bool dropped;
        std::shared_ptr<const Position> position;
    };

    void Drop(Entry& e);
    std::size_t ShedUnreliable(std::size_t bound);
    std::size_t ShedStale();

    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::size_t unreliable_ = 0;  // entries not yet handed on or shed that are unreliable
    bool staleChecked_ = true;    // no position update came since the last look for stale ones
};

// True when every key of `older` is in `newer` (both sorted): the newer update then says all the
// older one did.
bool KeysCover(const PeerQueue::KeySet& newer, const PeerQueue::KeySet& older);

}  // namespace rooms
