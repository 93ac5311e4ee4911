// RoomPeer over one ENet host with a single outgoing peer. Received messages are decoded at once
// and queued; DispatchIncomingCommand hands them to the listener one at a time.
#include "engine/net/RoomPeer.h"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <variant>

#include "engine/net/EnetLibrary.h"
#include "engine/net/Protocol.h"

namespace eng::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kPingIntervalMs = 1000;
constexpr enet_uint32 kEnetLinkLimitMs = 30000;  // ENet's own give-up on an established link
// Upper bound on the Disconnecting state. A Disconnect() made at 7000 ms on the peer's clock ends
// at the first pump at or after 10000 ms, even if the server never confirms.
constexpr std::int64_t kDisconnectGraceMs = 3000;

// Status codes, responses, events and debug lines share one queue, so the listener sees them in
// the order they were produced, for example Connect ahead of the first event.
struct StatusItem {
    int code;
};
struct DebugItem {
    DebugLevel level;
    std::string text;
};
using Incoming = std::variant<StatusItem, OperationResponse, EventData, DebugItem>;

// Splits at the last colon and accepts only a complete decimal port from 1 to 65535. "play:5055"
// gives host "play" and port 5055, while "play:", ":5055", "play:50x", "play:0" and "play:70000"
// all fail. ENet must be initialised first, and the host lookup may block the calling thread.
bool ParseAddress(std::string_view text, ENetAddress& address) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops quietly at the first non-digit, so the end pointer is compared as well;
    // without that, "50x" would pass as port 50.
    if (ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
        return false;
    // A string_view need not end in a zero byte, so the host is copied before it goes to the C
    // function.
    const std::string host(text.substr(0, colon));
    if (enet_address_set_host(&address, host.c_str()) != 0) return false;
    address.port = static_cast<enet_uint16>(port);
    return true;
}

}  // namespace

struct RoomPeer::Impl {
    RoomPeerListener& listener;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    ConnectionState state = ConnectionState::Disconnected;
    std::string application;
    std::deque<Incoming> incoming;
    DebugLevel debugLevel = DebugLevel::Error;
    std::uint32_t timeoutMs = 10000;
    std::string serverReason;
    DisconnectReason refusal = DisconnectReason::None;
    Clock::time_point start = Clock::now();
    std::int64_t serverOffsetMs = 0;  // server time = local time + offset
    bool haveServerTime = false;
    std::int32_t roundTripMs = 0;
    std::int64_t lastPingMs = 0;
    std::int64_t lastHeardMs = 0;  // the last packet from the server
    std::int64_t lastPumpMs = 0;   // the last time the socket was read
    std::int64_t disconnectDeadlineMs = 0;
    std::vector<std::uint8_t> scratch;

    explicit Impl(RoomPeerListener& l) : listener(l) {}

    std::int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    // Filters when the message is queued, so a later SetDebugLevel does not affect lines already
    // waiting. At Warning (2), Error (1) and Warning pass and Info (3) is discarded.
    void Debug(DebugLevel level, std::string text) {
        if (level <= debugLevel && debugLevel != DebugLevel::Off)
            incoming.push_back(DebugItem{level, std::move(text)});
    }

    void Status(int code) { incoming.push_back(StatusItem{code}); }

    // Ends the connection locally and may be called when there is none. It queues no status, so
    // callers that must report the loss do so themselves, and items already in the queue stay
    // there for delivery.
    void Drop() {
        if (host) enet_host_destroy(host);  // resets the peer without a goodbye
        host = nullptr;
        peer = nullptr;
        state = ConnectionState::Disconnected;
    }

    // Gate for the Op* calls: nothing goes out before the server's Welcome or once a disconnect
    // has begun. Handshake and ping use SendRaw directly.
    bool Send(const Message& m, std::uint8_t channel, bool reliable) {
        if (!peer || state != ConnectionState::Connected) return false;
        return SendRaw(m, channel, reliable);
    }

    // Needs a non-null peer. It only queues the packet in ENet; a later flush or service call puts
    // it on the wire.
    bool SendRaw(const Message& m, std::uint8_t channel, bool reliable) {
        scratch.clear();
        Encode(m, scratch);
        ENetPacket* packet =
            enet_packet_create(scratch.data(), scratch.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        if (enet_peer_send(peer, channel, packet) != 0) {
            // ENet takes ownership of a packet only when the send succeeds, so after a failure it
            // must be freed here.
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void OnLinkUp() {
        // Silence is measured below, from what the server answers. ENet checks its own limit before
        // it reads the socket, so after a long frame here it would give up on a packet whose
        // acknowledgement is already waiting to be read: its limit is kept far above ours.
        const enet_uint32 enetLimit = std::max<enet_uint32>(2 * timeoutMs, kEnetLinkLimitMs);
        enet_peer_timeout(peer, 0, enetLimit, enetLimit);
        SendRaw(Message::Hello(application), kEventChannel, true);
        enet_host_flush(host);
    }

    // The cause of an unrequested disconnect, from what the server said and the ENet data.
    int LossStatus(enet_uint32 data, bool wasConnected) const {
        // An earlier refusal message takes precedence over the number carried by the disconnect
        // itself. After a UserLimit refusal the listener gets 1042 and then 1025, whatever data
        // holds.
        DisconnectReason reason =
            refusal != DisconnectReason::None ? refusal : static_cast<DisconnectReason>(data);
        switch (reason) {
            case DisconnectReason::UserLimit:
                return StatusCode::DisconnectByServerUserLimit;
            case DisconnectReason::ServerLogic:
            case DisconnectReason::ServerShutdown:
                return StatusCode::DisconnectByServerLogic;
            case DisconnectReason::TimeOut:
                return StatusCode::DisconnectByServer;
            default:
                break;
        }
        // With no recognised reason, the cause depends on how far the connection got: losing an
        // accepted one counts as a time-out, anything earlier as a failed connect.
        return wasConnected ? StatusCode::TimeoutDisconnect : StatusCode::ExceptionOnConnect;
    }

    // Called from Pump for ENet's disconnect event. It destroys the host, so Pump must check host
    // again before touching it.
    void OnLinkDown(enet_uint32 data) {
        const ConnectionState was = state;
        peer = nullptr;
        // A disconnect the caller asked for has no cause to report, so only Disconnect is queued
        // for it.
        if (was != ConnectionState::Disconnecting)
            Status(LossStatus(data, was == ConnectionState::Connected));
        Status(StatusCode::Disconnect);
        if (host) enet_host_destroy(host);
        host = nullptr;
        state = ConnectionState::Disconnected;
    }

    void OnMessage(const ENetPacket& packet) {
        Message m;
        const DecodeResult r = Decode(packet.data, packet.dataLength, m);
        if (!r) {
            Debug(DebugLevel::Error, "dropped a malformed message from the server: " + std::string(r.error));
            return;
        }
        switch (m.kind) {
            case MessageKind::Welcome:
                // A Welcome in any other state is ignored, so a repeated one cannot report Connect
                // twice or reset the clock offset.
                if (state != ConnectionState::Connecting) break;
                // A first estimate that ignores travel time; the pong to the first ping replaces
                // it.
                serverOffsetMs = static_cast<std::int64_t>(m.time) - NowMs();
                haveServerTime = true;
                state = ConnectionState::Connected;
                lastHeardMs = NowMs();
                lastPingMs = NowMs() - kPingIntervalMs;  // measure the round trip at once
                Status(StatusCode::Connect);
                break;
            case MessageKind::Refusal:
                // Only recorded here. The state and the status codes change when the link actually
                // closes.
                refusal = static_cast<DisconnectReason>(m.code);
                serverReason = m.text;
                Debug(DebugLevel::Warning, "server: " + m.text);
                break;
            case MessageKind::OperationResponse: {
                OperationResponse response;
                response.operationCode = static_cast<std::uint8_t>(m.code);
                response.returnCode = m.returnCode;
                response.parameters = std::move(m.parameters);
                incoming.push_back(std::move(response));
                break;
            }
            case MessageKind::Event: {
                EventData event;
                event.code = static_cast<std::uint8_t>(m.code);
                event.parameters = std::move(m.parameters);
                incoming.push_back(std::move(event));
                break;
            }
            case MessageKind::Pong:
                OnPong(m);
                break;
            default:
                Debug(DebugLevel::Error, "unexpected message kind from the server");
                break;
        }
    }

    // Ping sent the local time and the pong brings it back, so no table of outstanding pings is
    // needed. Sent at 5000, received at 5080 with server time 90000: the round trip is 80 and the
    // offset is 90000 + 40 - 5080 = 84960, which makes the server time 90040 now.
    void OnPong(const Message& m) {
        const std::int64_t now = NowMs();
        const std::int64_t sent = static_cast<std::int64_t>(m.time);
        // A send time in the future cannot belong to a ping of this peer and would give a negative
        // round trip.
        if (sent > now) return;
        roundTripMs = static_cast<std::int32_t>(now - sent);
        // The server read its clock about half a round trip ago.
        serverOffsetMs = static_cast<std::int64_t>(m.serverTime) + roundTripMs / 2 - now;
        haveServerTime = true;
    }

    void Pump() {
        if (!host) return;
        // A gap between two reads longer than a ping's interval is this side's own (a long frame,
        // a level loading): nothing was asked of the server then, so it does not count as silence.
        const std::int64_t started = NowMs();
        if (lastPumpMs != 0 && started - lastPumpMs > kPingIntervalMs)
            lastHeardMs += started - lastPumpMs - kPingIntervalMs;
        lastPumpMs = started;
        ENetEvent event;
        // One service call sends what is queued and reads everything waiting on the socket; the
        // events it produced are then taken without touching the socket again.
        int r = enet_host_service(host, &event, 0);
        while (host && r > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    OnLinkUp();
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    lastHeardMs = NowMs();
                    OnMessage(*event.packet);
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    OnLinkDown(event.data);
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
            r = host ? enet_host_check_events(host, &event) : 0;
        }
        if (!host) return;
        const std::int64_t now = NowMs();
        // The server answers a ping every second. ENet only gives up on its own at a resend of an
        // unacknowledged packet, which backs off to seconds apart, so its time-out could run late
        // by half again; the silence is measured here instead.
        // A connect attempt is bounded the same way.
        const bool waiting = state == ConnectionState::Connected || state == ConnectionState::Connecting;
        if (waiting && now - lastHeardMs > static_cast<std::int64_t>(timeoutMs)) {
            const bool wasConnected = state == ConnectionState::Connected;
            Drop();
            Status(wasConnected ? StatusCode::TimeoutDisconnect : StatusCode::ExceptionOnConnect);
            Status(StatusCode::Disconnect);
            return;
        }
        if (state == ConnectionState::Connected && now - lastPingMs >= kPingIntervalMs) {
            lastPingMs = now;
            SendRaw(Message::Ping(static_cast<std::int32_t>(now)), kTimeChannel, false);
        }
        if (state == ConnectionState::Disconnecting && now >= disconnectDeadlineMs) {
            Drop();
            Status(StatusCode::Disconnect);
            return;
        }
        enet_host_flush(host);
    }
};

RoomPeer::RoomPeer(RoomPeerListener& listener) : impl_(std::make_unique<Impl>(listener)) {}

// Items still in the queue are discarded without a callback.
RoomPeer::~RoomPeer() {
    impl_->Drop();
}

bool RoomPeer::Connect(std::string_view address, std::string_view applicationName) {
    Impl& s = *impl_;
    // Done before the address is checked, so even a failed Connect() ends the previous connection.
    // That ending queues no Disconnect.
    s.Drop();
    s.serverReason.clear();
    s.refusal = DisconnectReason::None;
    s.application = std::string(applicationName);
    ENetAddress target{};
    // ENet has to be initialised before ParseAddress, which uses it to look up the host.
    if (!EnsureEnetInitialized() || !ParseAddress(address, target)) {
        s.Debug(DebugLevel::Error, "cannot use the server address '" + std::string(address) + "'");
        s.Status(StatusCode::ExceptionOnConnect);
        return false;
    }
    s.host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (s.host)
        s.peer =
            enet_host_connect(s.host, &target, kChannelCount, static_cast<enet_uint32>(kProtocolVersion));
    // A failed host creation leaves peer null too, so this one test covers both failures.
    if (!s.peer) {
        s.Drop();
        s.Debug(DebugLevel::Error, "cannot create the network host");
        s.Status(StatusCode::ExceptionOnConnect);
        return false;
    }
    // Bounds the connect attempt too: it fails after timeoutMs without an answer.
    enet_peer_timeout(s.peer, 0, s.timeoutMs, s.timeoutMs);
    s.state = ConnectionState::Connecting;
    // Without this, the silence check would count from an earlier connection or from the peer's
    // creation and could fail the attempt at its first pump.
    s.lastHeardMs = s.NowMs();
    enet_host_flush(s.host);
    return true;
}

void RoomPeer::Disconnect() {
    Impl& s = *impl_;
    if (!s.peer) return;
    if (s.state == ConnectionState::Disconnecting) return;
    // Set before any event can arrive, so that OnLinkDown sees a requested disconnect. From here
    // on, Send refuses new messages.
    s.state = ConnectionState::Disconnecting;
    s.disconnectDeadlineMs = s.NowMs() + kDisconnectGraceMs;
    enet_peer_disconnect(s.peer, static_cast<enet_uint32>(DisconnectReason::ClientGoodbye));
    enet_host_flush(s.host);
}

void RoomPeer::Service() {
    SendOutgoingCommands();
    // Only what that exchange brought in: reading the socket again here would cost a second
    // system call per client and frame for nothing.
    while (!impl_->incoming.empty())
        DispatchIncomingCommand();
}

void RoomPeer::SendOutgoingCommands() {
    impl_->Pump();
}

bool RoomPeer::DispatchIncomingCommand() {
    Impl& s = *impl_;
    // Pumps only when the queue is empty, so a caller draining it does not read the socket for
    // every item.
    if (s.incoming.empty()) s.Pump();
    if (s.incoming.empty()) return false;
    // Taken off the queue before the callback, so the listener may call back into the peer, even
    // into Connect() or Disconnect(). The peer itself must survive the callback, since the queue
    // is read again afterwards.
    Incoming item = std::move(s.incoming.front());
    s.incoming.pop_front();
    if (auto* status = std::get_if<StatusItem>(&item)) {
        s.listener.OnStatusChanged(status->code);
    } else if (auto* response = std::get_if<OperationResponse>(&item)) {
        s.listener.OnOperationResponse(*response);
    } else if (auto* event = std::get_if<EventData>(&item)) {
        s.listener.OnEvent(*event);
    } else if (auto* debug = std::get_if<DebugItem>(&item)) {
        s.listener.DebugReturn(debug->level, debug->text);
    }
    return !s.incoming.empty();
}

bool RoomPeer::OpJoin(std::string_view roomName) {
    // Sent reliably on the same channel as OpLeave, so ENet delivers a join and a following leave
    // in that order.
    ParameterTable p;
    p.Set(ParamKey::RoomName, Value(roomName));
    return OpCustom(OpCode::Join, p, true);
}

bool RoomPeer::OpLeave() {
    return OpCustom(OpCode::Leave, {}, true);
}

bool RoomPeer::OpCustom(std::uint8_t operationCode, const ParameterTable& parameters, bool reliable) {
    return impl_->Send(Message::Operation(operationCode, parameters), kEventChannel, reliable);
}

bool RoomPeer::OpRaiseEvent(std::uint8_t eventCode, const Hashtable& payload, bool reliable,
                            std::uint8_t channel, const std::vector<std::int32_t>& targetPlayers) {
    if (channel >= kChannelCount) return false;
    ParameterTable p;
    p.Set(ParamKey::Code, Value(static_cast<std::int32_t>(eventCode)));
    p.Set(ParamKey::Data, Value(payload));
    // Left out entirely when no players are listed, rather than sent as an empty list.
    if (!targetPlayers.empty()) p.Set(ParamKey::ActorList, Value(targetPlayers));
    return impl_->Send(Message::Operation(OpCode::RaiseEvent, std::move(p)), channel, reliable);
}

std::int32_t RoomPeer::ServerTimeInMilliSeconds() const {
    if (!impl_->haveServerTime) return 0;
    // Local time plus offset, so the value advances between pings but can jump slightly, even
    // backwards, when a pong corrects the offset.
    return static_cast<std::int32_t>(impl_->NowMs() + impl_->serverOffsetMs);
}

std::int32_t RoomPeer::RoundTripTime() const {
    return impl_->roundTripMs;
}
ConnectionState RoomPeer::State() const {
    return impl_->state;
}
const std::string& RoomPeer::LastServerReason() const {
    return impl_->serverReason;
}
void RoomPeer::SetDebugLevel(DebugLevel level) {
    impl_->debugLevel = level;
}
DebugLevel RoomPeer::GetDebugLevel() const {
    return impl_->debugLevel;
}
void RoomPeer::SetTimeoutMs(std::uint32_t ms) {
    // The silence check in Pump uses the new value at once; ENet's own time-out keeps the old one
    // until the next Connect() or link-up.
    impl_->timeoutMs = ms;
}
int RoomPeer::SocketHandle() const {
    return impl_->host ? static_cast<int>(impl_->host->socket) : -1;
}

}  // namespace eng::net
