// The room service loop: one ENet host, one thread. Peers live in slots indexed by ENet's peer id;
// rooms own their member lists; lobbies collect room count changes and send them at most every
// lobbyUpdateIntervalMs.
#include "server/Server.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetLibrary.h"
#include "engine/net/Protocol.h"
#include "server/MetricsEndpoint.h"
#include "server/PacketSizeGuard.h"
#include "server/Room.h"
#include "server/RoomNames.h"
#include "server/ServiceLoad.h"
#include "server/TokenBucket.h"

namespace rooms {
namespace net = eng::net;
namespace Log = eng::Log;

namespace {

using Clock = std::chrono::steady_clock;

// ENet slots beyond maxPeers, so a connect over the limit can be told why it is refused.
constexpr std::uint32_t kRefusalSlots = 64;
constexpr std::uint32_t kMaxEnetPeers = 4095;
constexpr std::size_t kMaxNameBytes = 128;
constexpr std::int64_t kSweepIntervalMs = 250;
constexpr std::int64_t kLobbyCheckIntervalMs = 20;
constexpr std::int64_t kShutdownGraceMs = 2000;
constexpr std::int64_t kCloseGraceMs = 1000;
constexpr std::int64_t kRateLogIntervalMs = 1000;
constexpr int kMostReadsPerPass = 8;

// Names and texts from the network, made safe for a log line: printable, quoted, bounded.
std::string Quoted(std::string_view text) {
    std::string out = "'";
    // The bound counts bytes of the input: a 70-byte name shows its first 64 bytes, then the dots,
    // then the closing quote, while one of exactly 64 bytes gets no dots.
    const std::size_t shown = std::min<std::size_t>(text.size(), 64);
    for (std::size_t i = 0; i < shown; ++i) {
        // Where plain char is signed, bytes from 0x80 up would be negative and fall under the 0x20
        // test. As unsigned values they pass unchanged, so UTF-8 names stay readable.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7f || c == '\'') ? '?' : static_cast<char>(c);
    }
    if (shown < text.size()) out += "...";
    return out + "'";
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

// What the server knows of one connection. A null peer marks the slot as free; connecting and
// disconnecting both assign a fresh PeerSlot over the old one, so nothing of an earlier peer with
// the same ENet id carries over.
struct PeerSlot {
    ENetPeer* peer = nullptr;
    std::uint64_t serial = 0;  // connection number in log lines
    std::string address;
    // Stays false for a peer refused on connecting, so its disconnect does not take one off the
    // server's count.
    bool counted = false;  // holds one of the maxPeers places
    bool greeted = false;
    // Set once and never taken back while the connection lasts. From then on OnReceive ignores
    // what the peer sends, and the checks that could close it again pass it over.
    bool closing = false;
    // Keeps the sweep and the shutdown loop from forcing the same peer again while its disconnect
    // is still on the way.
    bool forced = false;
    net::DisconnectReason closeReason = net::DisconnectReason::None;
    std::int64_t closeDeadlineMs = 0;
    std::int64_t connectedMs = 0;
    // Rooms are held by unique_ptr, so this pointer survives rehashing of the room map. LeaveRoom
    // clears it before the room can be destroyed.
    Room* room = nullptr;
    std::int32_t number = 0;
    TokenBucket operations;
    TokenBucket bytes;
    // Times of recent malformed messages, oldest first, which lets Malformed trim the window from
    // the front.
    std::deque<std::int64_t> malformedTimes;
    // Far enough back that the first drop is logged at once. Half the minimum, because subtracting
    // the minimum itself from the current time would overflow.
    std::int64_t lastRateLogMs = std::numeric_limits<std::int64_t>::min() / 2;
    OversizeMark oversize;  // the peer's ENet data

    std::string Who() const { return "#" + std::to_string(serial) + " (" + address + ")"; }
};

// An entry comes into being with the first room listed in the lobby and is erased once it has
// neither rooms nor unsent changes. Peers inside the lobby are not kept here: they are members of
// the Room that bears the lobby's name.
struct Lobby {
    std::vector<std::string> rooms;  // listed rooms in creation order
    // Holds whole counts, not differences: a room going from 3 to 5 players is sent as 5, and a
    // room that emptied as 0.
    net::Hashtable pending;          // room name -> count changed since the last update
    std::int64_t lastSentMs = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace

struct Server::State {
    const ServerSettings& settings;
    Metrics& metrics;
    ENetHost* host = nullptr;
    // Sized once in Open and never resized: ENet peers point into the elements, and methods hold
    // references to them across calls.
    std::vector<PeerSlot> slots;
    // Holds served lobbies as well as game rooms, under one set of names. A lobby has a Room only
    // while somebody is in it.
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    std::unordered_map<std::string, Lobby> lobbies;
    // Peers admitted, which is what maxPeers limits. Connections being refused hold an ENet slot
    // but are not in this number.
    std::uint32_t counted = 0;
    std::uint64_t nextSerial = 1;
    Clock::time_point start = Clock::now();
    std::int64_t lastSweepMs = 0;
    std::int64_t lastLobbyCheckMs = 0;
    // Encoding buffers kept between messages so their memory is reused. They hold nothing of value
    // once the method that filled them returns.
    std::vector<std::uint8_t> scratch;
    std::vector<std::uint8_t> prefixScratch;
    std::vector<bool> deliveredScratch;
    std::unique_ptr<MetricsEndpoint> metricsEndpoint;
    ServiceLoad load;
    std::vector<std::uint32_t> tooSlow;

    State(const ServerSettings& s, Metrics& m) : settings(s), metrics(m), load(LoadSettings(s), m.load) {}

    static ServiceLoad::Settings LoadSettings(const ServerSettings& s) {
        ServiceLoad::Settings l;
        // The sum in brackets is the largest packet Open lets ENet accept, so the bound holds at
        // least two of them whatever peerQueueBytes says. With a payload limit of 512 KiB that is
        // 2 * (512 + 64) = 1152 KiB, which wins over a peerQueueBytes of 1024 KiB.
        l.closeBytes = std::max<std::size_t>(s.peerQueueBytes, 2 * (s.maxEventPayloadBytes + 64 * 1024));
        return l;
    }

    // Milliseconds since this State was made, from a steady clock: setting the system's time
    // cannot fire or delay a deadline. All times kept in slots and lobbies are on this scale.
    std::int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
    // The low 32 bits of the clock, as the protocol carries them. They pass from positive to
    // negative after 2^31 ms, about 24.8 days, so these values are for sending and the server's
    // own deadlines use NowMs.
    std::int32_t ServerTime() const { return static_cast<std::int32_t>(NowMs()); }

    void Debug(const std::string& line) const {
        if (settings.debugLog) Log::Info("debug: " + line);
    }

    // ---- sending ----

    ENetPacket* MakePacket(const net::Message& m, bool reliable) {
        scratch.clear();
        net::Encode(m, scratch);
        // ENet copies the bytes here, so scratch is free for the next message at once. The new
        // packet has a reference count of 0 and belongs to the caller until a queue takes a
        // reference.
        return enet_packet_create(scratch.data(), scratch.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }

    // Queued, not sent: the peer's queue goes to ENet once everything that came in is handled.
    void SendPacket(PeerSlot& slot, ENetPacket* packet, std::uint8_t channel,
                    std::shared_ptr<const PeerQueue::Position> position = nullptr) {
        // ENet's incoming peer id is the index of the slot and of the peer's queue alike, so the
        // two need no mapping between them.
        load.Queue(slot.peer->incomingPeerID, packet, channel, std::move(position));
    }

    void Send(PeerSlot& slot, const net::Message& m, std::uint8_t channel = net::kEventChannel,
              bool reliable = true) {
        ENetPacket* packet = MakePacket(m, reliable);
        SendPacket(slot, packet, channel);
        // PeerQueue::Push raises the count, so 0 means no queue took the packet and nobody else
        // will free it.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    // One encoding shared by every member it goes to (ENet counts the references).
    void SendToMembers(const Room& room, const net::Message& m, std::uint32_t exceptPeer = kMaxEnetPeers) {
        ENetPacket* packet = MakePacket(m, true);
        for (const Room::Member& member : room.members) {
            // The default exceptPeer leaves nobody out: there are at most 4095 slots, so the
            // highest index is 4094 and no member has 4095.
            if (member.peer != exceptPeer) SendPacket(slots[member.peer], packet, net::kEventChannel);
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Respond(PeerSlot& slot, std::uint8_t op, std::int32_t returnCode, net::ParameterTable params = {}) {
        Send(slot, net::Message::Response(op, returnCode, std::move(params)));
    }

    // Tells the peer why and closes it once what is queued has gone out.
    void Close(PeerSlot& slot, net::DisconnectReason reason, const std::string& text) {
        // The first reason wins; a later call neither sends a second refusal nor moves the
        // deadline. The peer stays in its room until it disconnects, so callers that want the room
        // told at once call LeaveRoom first.
        if (slot.closing) return;
        slot.closing = true;
        slot.closeReason = reason;
        slot.closeDeadlineMs = NowMs() + kCloseGraceMs;
        Send(slot, net::Message::Refusal(reason, text));
        // ENet's delayed disconnect waits only for messages ENet already holds. Without the flush
        // the refusal just queued would still be waiting on this side when the connection ends.
        load.Flush(slot.peer->incomingPeerID);
        // Later, so the reason is read before the disconnect (which drops what is undelivered);
        // the sweep forces it for a peer that does not acknowledge in time.
        enet_peer_disconnect_later(slot.peer, static_cast<enet_uint32>(reason));
        Log::Info("refused " + slot.Who() + ": " + text);
    }

    // A peer that has not taken its goodbye within the grace gets one last word and loses its ENet
    // slot at once: waiting for an acknowledgement that may never come would hold the slot for the
    // whole peer time-out, and ENet silently ignores connects while no slot is free.
    void ForceClose(PeerSlot& slot) {
        slot.forced = true;
        ENetPeer* peer = slot.peer;
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(slot.closeReason));
        OnDisconnect(peer, static_cast<enet_uint32>(slot.closeReason));
    }

    // ---- connections ----

    void OnConnect(ENetPeer* peer) {
        PeerSlot& slot = slots[peer->incomingPeerID];
        slot = PeerSlot{};
        slot.peer = peer;
        slot.serial = nextSerial++;
        slot.address = AddressText(peer->address);
        slot.connectedMs = NowMs();
        peer->data = &slot.oversize;
        slot.operations.Reset(settings.operationsPerSecond, settings.operationsBurst, slot.connectedMs);
        slot.bytes.Reset(settings.bytesPerSecond, settings.bytesBurst, slot.connectedMs);
        enet_peer_timeout(peer, 0, settings.peerTimeoutMs, settings.peerTimeoutMs);
        Log::Info("connect " + slot.Who());
        if (counted >= settings.maxPeers) {
            metrics.Count(Refusal::UserLimit);
            Close(slot, net::DisconnectReason::UserLimit,
                  "the server is full (" + std::to_string(settings.maxPeers) + " peers)");
            return;
        }
        if (load.RefusesNewPeers()) {
            ++metrics.load.refusedOverloaded;
            Close(slot, net::DisconnectReason::UserLimit, "the server is overloaded, try again later");
            return;
        }
        slot.counted = true;
        ++counted;
        metrics.peers = counted;
    }

    void OnDisconnect(ENetPeer* peer, enet_uint32 data) {
        PeerSlot& slot = slots[peer->incomingPeerID];
        if (!slot.peer) return;
        // A close by the server comes before whatever number the peer sent along. ENet reports 0
        // for a time-out; every number but the goodbye counts as lost.
        const char* how = slot.closing ? "closed by the server"
                          : data == static_cast<enet_uint32>(net::DisconnectReason::ClientGoodbye)
                              ? "left"
                              : "lost (time-out)";
        // Must come before the slot is emptied: leaving needs the room and number kept there, and
        // the log line needs the address.
        if (slot.room) LeaveRoom(slot, "disconnected");
        load.Forget(peer->incomingPeerID);
        Log::Info("disconnect " + slot.Who() + ": " + how);
        if (slot.counted) {
            --counted;
            metrics.peers = counted;
        }
        // The OversizeMark is about to be reset for the next user of the slot, so the old peer
        // lets go of it first.
        peer->data = nullptr;
        slot = PeerSlot{};
    }

    void OnReceive(ENetPeer* peer, const ENetPacket& packet, std::uint8_t channel) {
        PeerSlot& slot = slots[peer->incomingPeerID];
        // Counted before any check, so messages that are dropped or ignored are in the total as
        // well.
        metrics.bytesIn += packet.dataLength;
        if (!slot.peer || slot.closing) return;
        const std::int64_t now = NowMs();
        // Paid before decoding, so a flood costs little more than this test. Every message pays
        // here by its size, and operations pay a second time from a bucket of their own.
        if (!slot.bytes.Take(static_cast<double>(packet.dataLength), now)) {
            RateDrop(slot, Drop::RateBytes, now);
            return;
        }
        net::Message m;
        const net::DecodeResult decoded = net::Decode(packet.data, packet.dataLength, m);
        if (!decoded) return Malformed(slot, decoded.error, now);
        switch (m.kind) {
            case net::MessageKind::Hello:
                if (slot.greeted) return Malformed(slot, "a second hello", now);
                return OnHello(slot, m);
            case net::MessageKind::Ping:
                if (!slot.greeted) return Malformed(slot, "ping before hello", now);
                // Unreliable and on its own channel, since a pong that is sent again or waits
                // behind events would measure the delay wrongly. The client's time goes back
                // unchanged beside the server's.
                return Send(slot, net::Message::Pong(m.time, ServerTime()), net::kTimeChannel, false);
            case net::MessageKind::Operation:
                if (!slot.greeted) return Malformed(slot, "operation before hello", now);
                if (!slot.operations.Take(1, now)) return RateDrop(slot, Drop::RateOperations, now);
                // An event is passed on with the channel and reliability it came with, so both
                // travel along with the operation.
                return OnOperation(slot, m, channel, (packet.flags & ENET_PACKET_FLAG_RELIABLE) != 0);
            default:
                return Malformed(slot, "a message kind only the server sends", now);
        }
    }

    void RateDrop(PeerSlot& slot, Drop why, std::int64_t now) {
        metrics.Count(why);
        // Every drop is in the metrics, but drops at 5000, 5400 and 6100 ms log only the first and
        // the last.
        if (now - slot.lastRateLogMs >= kRateLogIntervalMs) {  // one line per second of flooding
            slot.lastRateLogMs = now;
            Log::Warning(std::string("dropping messages of ") + slot.Who() + ": over the " +
                         (why == Drop::RateBytes ? "byte" : "operation") + " rate limit");
        }
    }

    void Malformed(PeerSlot& slot, std::string_view why, std::int64_t now) {
        ++metrics.malformed;
        Log::Warning("malformed message from " + slot.Who() + ": " + std::string(why));
        slot.malformedTimes.push_back(now);
        // A sliding window: times older than malformedWindowMs go, so mistakes spread thinly over
        // a long connection never add up to a close.
        while (!slot.malformedTimes.empty() && now - slot.malformedTimes.front() > settings.malformedWindowMs)
            slot.malformedTimes.pop_front();
        // The limit itself is still tolerated: with a limit of 10, the eleventh malformed message
        // within the window closes the peer.
        if (slot.malformedTimes.size() > settings.malformedLimit) {
            Close(slot, net::DisconnectReason::ServerLogic,
                  "too many malformed messages (" + std::to_string(slot.malformedTimes.size()) + " in " +
                      std::to_string(settings.malformedWindowMs / 1000) + " s)");
        }
    }

    void OnHello(PeerSlot& slot, const net::Message& m) {
        // Checked before the application, so a client with both wrong is told of the version. On
        // either refusal greeted stays false, yet the closing flag keeps the hello time-out from
        // counting it again.
        if (m.code != net::kProtocolVersion) {
            metrics.Count(Refusal::Version);
            return Close(slot, net::DisconnectReason::ServerLogic,
                         "protocol version " + std::to_string(m.code) +
                             " is not supported (this server speaks " +
                             std::to_string(net::kProtocolVersion) + ")");
        }
        if (m.text != settings.application) {
            metrics.Count(Refusal::Application);
            return Close(slot, net::DisconnectReason::ServerLogic, "unknown application " + Quoted(m.text));
        }
        slot.greeted = true;
        Send(slot, net::Message::Welcome(ServerTime()));
    }

    // ---- operations ----

    void OnOperation(PeerSlot& slot, net::Message& m, std::uint8_t channel, bool reliable) {
        switch (m.code) {
            case net::OpCode::Join:
                return OnJoin(slot, m.parameters);
            case net::OpCode::Leave:
                return OnLeave(slot);
            case net::OpCode::RaiseEvent:
                return OnRaise(slot, m.parameters, channel, reliable);
            default:
                metrics.Count(Refusal::BadOperation);
                Log::Info("refused operation " + std::to_string(m.code) + " of " + slot.Who() +
                          ": unknown code");
                return Respond(slot, static_cast<std::uint8_t>(m.code), net::ReturnCode::InvalidOperation);
        }
    }

    void RefuseOperation(PeerSlot& slot, std::uint8_t op, std::int32_t returnCode, Refusal kind,
                         const std::string& why) {
        // The milder refusal: it is counted, logged and answered, but the connection stays open
        // and the player stays where it was.
        metrics.Count(kind);
        Log::Info("refused " +
                  std::string(op == net::OpCode::Join    ? "join"
                              : op == net::OpCode::Leave ? "leave"
                                                         : "event") +
                  " of " + slot.Who() + ": " + why);
        Respond(slot, op, returnCode);
    }

    static bool ValidName(const std::string* name) {
        // A null covers a name that was not given and one of another type. The length is in bytes,
        // so a name in a non-Latin script may have fewer characters than the limit.
        return name && !name->empty() && name->size() <= kMaxNameBytes;
    }

    void OnJoin(PeerSlot& slot, const net::ParameterTable& p) {
        const std::string* name = p.FindText(net::ParamKey::RoomName);
        const net::Value* lobbyValue = p.Find(net::ParamKey::LobbyName);
        // Looked up in two steps to tell a lobby left out, which is allowed, from one given with
        // the wrong type. The latter gives null here with lobbyValue set, and is refused below
        // instead of falling back to the default lobby.
        const std::string* lobby = lobbyValue ? lobbyValue->AsText() : nullptr;
        const net::Value* propsValue = p.Find(net::ParamKey::ActorProperties);
        const net::Value* broadcastValue = p.Find(net::ParamKey::Broadcast);
        if (!ValidName(name) || (lobbyValue && !ValidName(lobby)) ||
            (propsValue && !propsValue->AsHashtable()) || (broadcastValue && !broadcastValue->AsBool())) {
            return RefuseOperation(slot, net::OpCode::Join, net::ReturnCode::InvalidParameters,
                                   Refusal::BadOperation, "invalid join parameters");
        }
        const JoinTarget target = ResolveJoin(settings.lobbies, *name, lobby);
        if (!target.ok) {
            return RefuseOperation(
                slot, net::OpCode::Join, net::ReturnCode::InvalidParameters, Refusal::BadOperation,
                "room " + Quoted(*name) + (lobby ? " lobby " + Quoted(*lobby) : "") + ": " + target.refusal);
        }
        // A refused join leaves the player where it was, so the room is checked before leaving.
        auto it = rooms.find(*name);
        // Only an existing room can be full; for a new name there is nothing to check.
        if (it != rooms.end() && IsFull(*it->second, slot)) {
            return RefuseOperation(slot, net::OpCode::Join, net::ReturnCode::RoomFull, Refusal::RoomFull,
                                   "room " + Quoted(*name) + " is full");
        }
        // Joining the room one is already in goes this way too: the player leaves and comes back
        // under a new number. If it was alone, the room is removed and made anew, and its numbers
        // start at 1 again.
        if (slot.room) LeaveRoom(slot, "joining another room");
        it = rooms.find(*name);  // leaving may have removed it
        // The target's lobby counts only here. A room that exists stays listed in the lobby it was
        // created in, even if the join names another.
        if (it == rooms.end()) it = CreateRoom(*name, target);
        Room& room = *it->second;
        const std::int32_t number = room.nextNumber++;
        const std::uint32_t index = slot.peer->incomingPeerID;
        // Added at the end with the highest number so far, which keeps the list sorted as
        // Room::Find needs it.
        room.members.push_back({number, index});
        slot.room = &room;
        slot.number = number;
        Log::Info("join " + slot.Who() + (room.isLobby ? " lobby " : " room ") + Quoted(room.name) +
                  (room.isLobby ? "" : " lobby " + Quoted(room.lobby)) + " as player " +
                  std::to_string(number) + " (" + std::to_string(room.members.size()) + "/" +
                  std::to_string(Capacity(room)) + ")");

        net::ParameterTable response;
        response.Set(net::ParamKey::ActorNr, number);
        response.Set(net::ParamKey::ActorList, room.isLobby ? net::IntArray{number} : room.Numbers());
        // Queued before the join event on the same channel, so the client knows its own number
        // when the event about it arrives.
        Respond(slot, net::OpCode::Join, net::ReturnCode::Ok, std::move(response));

        net::ParameterTable joined;
        joined.Set(net::ParamKey::ActorNr, number);
        // The properties reach the room only when the client asked for a broadcast; otherwise they
        // are checked and then left out.
        if (propsValue && broadcastValue && *broadcastValue->AsBool())
            joined.Set(net::ParamKey::ActorProperties, *propsValue);
        if (room.isLobby) {
            // The lobby's members are not told of each other: with every peer in it, that would be a
            // message to each of them per join. The joiner alone gets its 255, then the list.
            joined.Set(net::ParamKey::ActorList, net::IntArray{number});
            Send(slot, net::Message::Event(net::EventCode::Join, std::move(joined)));
            SendRoomList(slot, room.name);
        } else {
            joined.Set(net::ParamKey::ActorList, room.Numbers());
            // The newcomer is already in the member list, so it gets this event as well.
            SendToMembers(room, net::Message::Event(net::EventCode::Join, std::move(joined)));
            NoteCountChange(room);
        }
    }

    // A lobby holds every peer the server admits; a game room the players-per-room setting.
    std::size_t Capacity(const Room& room) const {
        return room.isLobby ? settings.maxPeers : settings.roomCapacity;
    }

    // Full for this player: one already inside counts its own place as free, since it leaves first.
    bool IsFull(const Room& room, const PeerSlot& slot) const {
        // In a room for 4 that holds 4, a player inside sees 3 others and may join again, while
        // one outside sees 4 and is refused. The subtraction cannot go below zero, as a room that
        // a slot points to has that member.
        const std::size_t others = room.members.size() - (slot.room == &room ? 1 : 0);
        return others >= Capacity(room);
    }

    std::unordered_map<std::string, std::unique_ptr<Room>>::iterator CreateRoom(const std::string& name,
                                                                                const JoinTarget& target) {
        // Call only for a name not in the map: a second call would list the name twice in the
        // lobby, while emplace would keep the room that was there.
        auto room = std::make_unique<Room>();
        room->name = name;
        room->isLobby = target.isLobby;
        room->lobby = target.lobby;
        if (!room->isLobby) lobbies[room->lobby].rooms.push_back(name);
        // One more than the map holds, since the new room goes in on the next line.
        metrics.rooms = static_cast<std::int64_t>(rooms.size() + 1);
        return rooms.emplace(name, std::move(room)).first;
    }

    void SendRoomList(PeerSlot& slot, const std::string& lobbyName) {
        net::Hashtable list;
        // The lobby may have no entry when no room is listed in it. The joiner then gets an empty
        // list, not silence.
        auto it = lobbies.find(lobbyName);
        if (it != lobbies.end()) {
            for (const std::string& roomName : it->second.rooms) {
                // Relies on CreateRoom and RemoveRoom changing the lobby's list and the room map
                // together: a listed name without a room would throw here.
                list.Set(roomName, static_cast<std::int32_t>(rooms.at(roomName)->members.size()));
            }
        }
        net::ParameterTable p;
        p.Set(net::ParamKey::Data, std::move(list));
        Send(slot, net::Message::Event(net::EventCode::RoomList, std::move(p)));
    }

    void NoteCountChange(const Room& room) {
        lobbies[room.lobby].pending.Set(room.name, static_cast<std::int32_t>(room.members.size()));
    }

    void LeaveRoom(PeerSlot& slot, const char* why) {
        Room& room = *slot.room;
        // Copied, because the slot's number is cleared before the log line and the event are made.
        const std::int32_t number = slot.number;
        // Takes the member out before anything is sent, so the leaver does not get its own leave
        // event and the list sent names only those who stay. The order of the rest is kept.
        std::erase_if(room.members, [&](const Room::Member& m) { return m.number == number; });
        slot.room = nullptr;
        slot.number = 0;
        Log::Info("leave " + slot.Who() + " room " + Quoted(room.name) + " player " + std::to_string(number) +
                  " (" + why + ")");
        if (!room.members.empty() && !room.isLobby) {
            net::ParameterTable left;
            left.Set(net::ParamKey::ActorNr, number);
            left.Set(net::ParamKey::ActorList, room.Numbers());
            SendToMembers(room, net::Message::Event(net::EventCode::Leave, std::move(left)));
        }
        // Before the room is removed, as it needs the room's name and count. When the last player
        // leaves, the lobby is sent a 0.
        if (!room.isLobby) NoteCountChange(room);
        // The reference to the room is dead after this call, so it has to be the last step.
        if (room.members.empty()) RemoveRoom(room);
    }

    void RemoveRoom(Room& room) {
        if (!room.isLobby) std::erase(lobbies[room.lobby].rooms, room.name);
        // Neither the room nor a pointer to it may be used after this. Only empty rooms come here,
        // so no slot still points to it.
        rooms.erase(room.name);  // destroys room
        metrics.rooms = static_cast<std::int64_t>(rooms.size());
    }

    void OnLeave(PeerSlot& slot) {
        if (!slot.room) {
            return RefuseOperation(slot, net::OpCode::Leave, net::ReturnCode::NotInRoom,
                                   Refusal::BadOperation, "not in a room");
        }
        // Done before the answer: the Ok tells the client that the room has already let it go. The
        // connection stays open for another join.
        LeaveRoom(slot, "left");
        Respond(slot, net::OpCode::Leave, net::ReturnCode::Ok);
    }

    void OnRaise(PeerSlot& slot, net::ParameterTable& p, std::uint8_t channel, bool reliable) {
        // Counts every attempt, including those refused below.
        ++metrics.eventsIn;
        if (!slot.room || slot.room->isLobby) {
            // A lobby only carries the service's lists; an event there would go to every peer.
            return RefuseOperation(slot, net::OpCode::RaiseEvent, net::ReturnCode::NotInRoom,
                                   Refusal::BadOperation, slot.room ? "raising in a lobby" : "not in a room");
        }
        const std::int32_t* code = p.FindInt(net::ParamKey::Code);
        net::Value* payload = p.Find(net::ParamKey::Data);
        const net::Value* targetsValue = p.Find(net::ParamKey::ActorList);
        // The code is cast to one byte further down, so the range is checked while it is still
        // whole; 300 would otherwise go out as event 44. The payload and the target list may be
        // missing, but not of another type.
        if (!code || *code < 0 || *code > 255 || (payload && !payload->AsHashtable()) ||
            (targetsValue && !targetsValue->AsIntArray())) {
            return RefuseOperation(slot, net::OpCode::RaiseEvent, net::ReturnCode::InvalidParameters,
                                   Refusal::BadOperation, "invalid event parameters");
        }
        // Members trust these codes to come from the server; without the test, a player could
        // announce joins and leaves that did not happen.
        if (net::EventCode::IsServerCode(*code)) {
            return RefuseOperation(slot, net::OpCode::RaiseEvent, net::ReturnCode::ReservedEventCode,
                                   Refusal::ReservedCode,
                                   "event " + std::to_string(*code) + " is one only the server sends");
        }
        // Each listed number costs a look-up, so a list may not be longer than a room can hold.
        if (targetsValue && targetsValue->AsIntArray()->size() > settings.roomCapacity) {
            return RefuseOperation(slot, net::OpCode::RaiseEvent, net::ReturnCode::InvalidParameters,
                                   Refusal::BadOperation,
                                   "a list of " + std::to_string(targetsValue->AsIntArray()->size()) +
                                       " target players is longer than the room capacity");
        }
        // The sender's number is always the server's: nothing the client sent goes into the event
        // but the code and the payload.
        const auto position = ServiceLoad::PositionOf(static_cast<std::uint8_t>(*code), slot.number, payload);
        net::ParameterTable event;
        event.Set(net::ParamKey::ActorNr, slot.number);
        // Moved to spare a copy of a large table, so the position had to be worked out from the
        // payload before this line.
        if (payload) event.Set(net::ParamKey::Data, std::move(*payload));
        ENetPacket* packet =
            MakePacket(net::Message::Event(static_cast<std::uint8_t>(*code), std::move(event)), reliable);
        // The size is taken from the finished packet, so the payload is encoded only once. If the
        // packet has 1000 bytes and the part before the payload 12, the payload counts as 988.
        const std::size_t payloadBytes =
            payload ? packet->dataLength - EventPrefixBytes(*code, slot.number) : 0;
        if (payloadBytes > settings.maxEventPayloadBytes) {
            // No queue has seen the packet yet, so it can be destroyed without a look at its
            // references.
            enet_packet_destroy(packet);
            return RefuseOperation(
                slot, net::OpCode::RaiseEvent, net::ReturnCode::PayloadTooLarge, Refusal::PayloadTooLarge,
                "event " + std::to_string(*code) + " payload of " + std::to_string(payloadBytes) +
                    " bytes is over the limit of " + std::to_string(settings.maxEventPayloadBytes));
        }
        // A missing list means everyone else in the room, an empty one nobody. Unlike the other
        // way, a list may name the sender, who then gets its own event back.
        const std::size_t delivered =
            targetsValue ? DeliverToTargets(slot, *targetsValue->AsIntArray(), *code, packet, channel, position)
                         : DeliverToOthers(slot, packet, channel, position);
        metrics.eventsOut += delivered;
        // Happens when nobody was reached, as when a player raises an event alone in its room.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    std::size_t DeliverToOthers(const PeerSlot& sender, ENetPacket* packet, std::uint8_t channel,
                                const std::shared_ptr<const PeerQueue::Position>& position) {
        std::size_t delivered = 0;
        for (const Room::Member& member : sender.room->members) {
            if (member.number == sender.number) continue;
            // All recipients share one packet and one position record, so a further member costs a
            // queue entry and not another copy of the payload.
            SendPacket(slots[member.peer], packet, channel, position);
            ++delivered;
        }
        return delivered;
    }

    // Each listed member once, however often it is listed; numbers not in the sender's room are
    // dropped. One look-up per number, so the cost grows with the list, not with its square.
    std::size_t DeliverToTargets(const PeerSlot& sender, const net::IntArray& targets, std::int32_t code,
                                 ENetPacket* packet, std::uint8_t channel,
                                 const std::shared_ptr<const PeerQueue::Position>& position) {
        const Room& room = *sender.room;
        // One flag per member, by place in the list. The places hold for the whole loop because
        // queueing does not change the room.
        deliveredScratch.assign(room.members.size(), false);
        std::size_t delivered = 0;
        for (const std::int32_t target : targets) {
            const Room::Member* member = room.Find(target);
            if (!member) {
                metrics.Count(Drop::UnknownTarget);
                Debug("event " + std::to_string(code) + " of " + sender.Who() + ": no player " +
                      std::to_string(target) + " in room " + Quoted(room.name));
                continue;
            }
            const std::size_t index = room.IndexOf(*member);
            // In a room with players 1 and 3, the list 3, 3, 9 reaches player 3 once: the second 3
            // finds its flag set, and 9 counts as an unknown target. The result is 1.
            if (deliveredScratch[index]) continue;
            deliveredScratch[index] = true;
            SendPacket(slots[member->peer], packet, channel, position);
            ++delivered;
        }
        return delivered;
    }

    // Bytes of an event message before its payload (array, kind, code, table, sender number, key 245).
    std::size_t EventPrefixBytes(std::int32_t code, std::int32_t number) {
        // Encodes the same event with an empty value for the payload. The real code and number are
        // used, so the result holds even if their encoded length depends on their value.
        net::ParameterTable p;
        p.Set(net::ParamKey::ActorNr, number);
        p.Set(net::ParamKey::Data, net::Value());
        prefixScratch.clear();
        net::Encode(net::Message::Event(static_cast<std::uint8_t>(code), std::move(p)), prefixScratch);
        return prefixScratch.size() - 1;  // less the nil standing in for the payload
    }

    // ---- outgoing queues and overload ----

    // Once per wake-up: what was queued goes to ENet, shed where a queue is over its bound; peers that
    // cannot take their reliable backlog are closed; the overload state is sampled (and logged).
    void ServeLoad(std::int64_t now) {
        tooSlow.clear();
        metrics.bytesOut += load.Pump(now, tooSlow);
        for (const std::uint32_t index : tooSlow) {
            PeerSlot& slot = slots[index];
            // A peer can be reported while it is already on its way out; closing it again would
            // count it twice.
            if (!slot.peer || slot.closing) continue;
            ++metrics.load.closedSlow;
            if (slot.room) LeaveRoom(slot, "too slow");  // its room hears now, not at its time-out
            Close(slot, net::DisconnectReason::TimeOut, "too slow: its events waited too long");
        }
        // Peers are shed only on passes where Sample returns true, not on every wake-up.
        if (load.Sample(now, counted)) ShedPeers(now);
    }

    // An overload that lasts is ended by closing the peers furthest behind, a few per sample.
    void ShedPeers(std::int64_t now) {
        if (!load.Overloaded()) return;
        std::vector<bool> eligible(slots.size(), false);
        for (std::size_t i = 0; i < slots.size(); ++i)
            eligible[i] = slots[i].peer && slots[i].counted && !slots[i].closing;
        for (const std::uint32_t index : load.PeersToShed(now, counted, eligible)) {
            ++metrics.load.closedOverloaded;
            PeerSlot& slot = slots[index];
            if (slot.room) LeaveRoom(slot, "shed: the server is overloaded");
            Close(slot, net::DisconnectReason::UserLimit, "the server is overloaded");
        }
    }

    // ---- periodic work ----

    void Periodic(std::int64_t now) {
        if (now - lastLobbyCheckMs >= kLobbyCheckIntervalMs) {
            // Set to the current time, not moved on by one interval, so a long pass is not
            // followed by a burst of checks to catch up.
            lastLobbyCheckMs = now;
            FlushLobbies(now);
        }
        if (now - lastSweepMs >= kSweepIntervalMs) {
            lastSweepMs = now;
            for (PeerSlot& slot : slots) {
                // Closing here sets the flag the later tests look at, so a peer with several
                // faults gets one reason and is counted once. The mark stays set, and the same
                // flag keeps it from being refused again.
                if (slot.peer && slot.oversize.bytes != 0 && !slot.closing) RefuseOversized(slot);
                if (slot.peer && slot.closing && !slot.forced && now > slot.closeDeadlineMs) ForceClose(slot);
                if (slot.peer && !slot.greeted && !slot.closing &&
                    now - slot.connectedMs > settings.helloTimeoutMs) {
                    metrics.Count(Refusal::HelloTimeout);
                    Close(slot, net::DisconnectReason::TimeOut,
                          "no hello within " + std::to_string(settings.helloTimeoutMs) + " ms");
                }
            }
        }
    }

    // ENet never takes a packet above its limit, so the sender's reliable channel is stuck behind it
    // for good: the peer is told why and closed rather than left to time out.
    void RefuseOversized(PeerSlot& slot) {
        metrics.Count(Refusal::PacketTooLarge);
        Close(slot, net::DisconnectReason::ServerLogic,
              "a packet of " + std::to_string(slot.oversize.bytes) + " bytes is over the limit of " +
                  std::to_string(host->maximumPacketSize) + " bytes");
    }

    void FlushLobbies(std::int64_t now) {
        for (auto it = lobbies.begin(); it != lobbies.end();) {
            Lobby& lobby = it->second;
            // The first change after a quiet spell goes out at the next check; those that follow
            // within the interval gather in pending and leave as one message.
            if (!lobby.pending.Empty() && now - lobby.lastSentMs >= settings.lobbyUpdateIntervalMs) {
                lobby.lastSentMs = now;
                auto members = rooms.find(it->first);
                // With nobody in the lobby there is no Room for it, and the changes are just
                // dropped. Nothing is lost, as whoever enters later gets the full list from
                // SendRoomList.
                if (members != rooms.end() && members->second->isLobby) {
                    net::ParameterTable p;
                    p.Set(net::ParamKey::Data, lobby.pending);
                    SendToMembers(*members->second,
                                  net::Message::Event(net::EventCode::RoomListUpdate, std::move(p)));
                }
                lobby.pending.Clear();
            }
            // Waits for the pending changes too, so the 0 of a lobby's last room is dealt with
            // before the entry goes. Erasing gives the next iterator, which is why the loop head
            // does not advance it.
            if (lobby.rooms.empty() && lobby.pending.Empty()) {
                it = lobbies.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Server::Server(ServerSettings settings) : settings_(std::move(settings)) {
    if (settings_.maxPeers > kMaxEnetPeers) {
        Log::Warning("max peers " + std::to_string(settings_.maxPeers) +
                     " is above what ENet can address; using " + std::to_string(kMaxEnetPeers));
        // Clamped before State is built and before Open adds the refusal slots, so the limit
        // logged and enforced is the one that can be reached.
        settings_.maxPeers = kMaxEnetPeers;
    }
    state_ = std::make_unique<State>(settings_, metrics_);
}

Server::~Server() {
    // Run and a failed Open set the host to null after destroying it, so it is not destroyed
    // twice.
    if (state_->host) enet_host_destroy(state_->host);
}

bool Server::Open() {
    State& s = *state_;
    if (!net::EnsureEnetInitialized()) {
        Log::Error("cannot start ENet");
        return false;
    }
    ENetAddress address{};
    address.port = settings_.port;
    if (settings_.bindAddress.empty() || settings_.bindAddress == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0) {
        Log::Error("not an IPv4 address: " + Quoted(settings_.bindAddress));
        return false;
    }
    // With maxPeers 1000 there are 1064 slots. Near ENet's limit the spare ones shrink: 4090
    // leaves 5, and 4095 leaves none, so connects over the limit then get no answer.
    const std::uint32_t slots = std::min(kMaxEnetPeers, settings_.maxPeers + kRefusalSlots);
    // The two zeros leave the bandwidth in both directions unlimited.
    s.host = enet_host_create(&address, slots, net::kChannelCount, 0, 0);
    if (!s.host) {
        Log::Error("cannot bind UDP " + settings_.bindAddress + ":" + std::to_string(settings_.port));
        return false;
    }
    // Room for a payload at the limit plus the message around it; bigger packets are refused by ENet.
    s.host->maximumPacketSize = settings_.maxEventPayloadBytes + 64 * 1024;
    // Caps the received data ENet keeps for a peer until it is handed over, at four packets of the
    // largest size.
    s.host->maximumWaitingData = 4 * s.host->maximumPacketSize;
    InstallPacketSizeGuard(s.host);
    // Larger socket buffers let bursts wait while a pass is being handled. The results are not
    // checked: the system may grant less, and the server runs with that.
    enet_socket_set_option(s.host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    enet_socket_set_option(s.host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    s.slots.resize(slots);
    s.load.Open(s.host, slots);
    Log::Info("listening on " + settings_.bindAddress + ":" + std::to_string(Port()) + " (application " +
              Quoted(settings_.application) + ", max peers " + std::to_string(settings_.maxPeers) +
              ", room capacity " + std::to_string(settings_.roomCapacity) + ")");
    if (settings_.metricsPort != 0) {
        s.metricsEndpoint = std::make_unique<MetricsEndpoint>(metrics_);
        if (!s.metricsEndpoint->Start(settings_.bindAddress.empty() ? "0.0.0.0" : settings_.bindAddress,
                                      settings_.metricsPort)) {
            // Undoes the bind, so that after a failed Open the port is free again, Port gives 0
            // and Run returns at once.
            enet_host_destroy(s.host);
            s.host = nullptr;
            return false;
        }
    }
    return true;
}

std::uint16_t Server::Port() const {
    return state_->host ? state_->host->address.port : 0;
}

void Server::Run() {
    State& s = *state_;
    if (!s.host) return;
    ENetEvent event;
    auto handle = [&](ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                s.OnConnect(e.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                s.OnDisconnect(e.peer, e.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                s.OnReceive(e.peer, *e.packet, e.channelID);
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    };
    // Each pass sends what the last one handed to ENet (ENet sends before it reads), reads what has
    // come in and handles all of it, and only then hands the peer queues to ENet, so each peer's
    // messages of the pass leave together; no flush of its own is needed. ENet reads a bounded number
    // of datagrams per call; while a call took that many, the socket is read again before the queues
    // go out (those calls only send acknowledgements), so a long pass does not leave the kernel
    // holding, and at last dropping, what came in meanwhile.
    while (!stop_.load(std::memory_order_relaxed)) {
        for (int call = 0; call < kMostReadsPerPass; ++call) {
            const enet_uint32 readBefore = s.host->totalReceivedPackets;
            int r = enet_host_service(s.host, &event, call == 0 ? 5 : 0);
            const enet_uint32 read = s.host->totalReceivedPackets - readBefore;
            while (r > 0) {
                handle(event);
                r = enet_host_check_events(s.host, &event);
            }
            if (r < 0) Log::Error("network error in the service loop");
            if (call == 0) s.load.Passed(read);
            if (read < ServiceLoad::kEnetReadsAtOnce) break;
        }
        const std::int64_t now = s.NowMs();
        s.Periodic(now);
        s.ServeLoad(now);
    }

    // Shut down: tell everyone, give the goodbyes a moment to be acknowledged, then close.
    std::size_t open = 0;
    for (PeerSlot& slot : s.slots) {
        if (!slot.peer) continue;
        ++open;
        if (!slot.closing) {
            slot.closing = true;
            s.Send(slot, net::Message::Refusal(net::DisconnectReason::ServerShutdown,
                                               "the server is shutting down"));
        }
    }
    for (PeerSlot& slot : s.slots) {
        if (!slot.peer) continue;
        s.load.Flush(slot.peer->incomingPeerID);
        slot.closeReason = net::DisconnectReason::ServerShutdown;
        slot.closeDeadlineMs = s.NowMs() + kShutdownGraceMs / 2;
        enet_peer_disconnect_later(slot.peer, static_cast<enet_uint32>(slot.closeReason));
    }
    Log::Info("shutting down: disconnecting " + std::to_string(open) + " peers");
    const std::int64_t deadline = s.NowMs() + kShutdownGraceMs;
    while (s.counted > 0 && s.NowMs() < deadline) {
        if (enet_host_service(s.host, &event, 10) > 0) {
            do {
                handle(event);
            } while (enet_host_check_events(s.host, &event) > 0);
        }
        for (PeerSlot& slot : s.slots) {
            if (slot.peer && !slot.forced && s.NowMs() > slot.closeDeadlineMs) s.ForceClose(slot);
        }
    }
    for (PeerSlot& slot : s.slots) {
        if (slot.peer) s.OnDisconnect(slot.peer, 0);
    }
    if (s.metricsEndpoint) s.metricsEndpoint->Stop();
    enet_host_destroy(s.host);
    s.host = nullptr;
    Log::Info("stopped");
}

}  // namespace rooms
