// The room service wire: protocol version, message kinds, operation/event/parameter codes, and the
// msgpack codec of one message. docs/protocol.md describes the same layout byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Value.h"

namespace eng::net {

// Raised whenever a message layout or a code changes meaning; checked by the first message.
inline constexpr std::int32_t kProtocolVersion = 1;
inline constexpr std::uint16_t kDefaultPort = 5055;
inline constexpr const char* kDefaultApplication = "LiteLobby";

// ENet channels: 0 carries operations, responses and events (the order players see); 1 carries
// the time pings and any event a client raises on channel 1, sequenced apart from channel 0.
inline constexpr std::size_t kChannelCount = 2;
inline constexpr std::uint8_t kEventChannel = 0;
inline constexpr std::uint8_t kTimeChannel = 1;

enum class MessageKind : std::int32_t {
    Hello = 1,              // client: [1, version, application]
    Welcome = 2,            // server: [2, serverTime]
    Refusal = 3,            // server: [3, reason, text]; a disconnect follows
    Operation = 4,          // client: [4, opCode, parameters]
    OperationResponse = 5,  // server: [5, opCode, returnCode, parameters]
    Event = 6,              // server: [6, eventCode, parameters]
    Ping = 7,               // client: [7, clientTime]
    Pong = 8,               // server: [8, clientTime, serverTime]
};

namespace OpCode {
inline constexpr std::uint8_t Join = 255;
inline constexpr std::uint8_t Leave = 254;
inline constexpr std::uint8_t RaiseEvent = 253;
}  // namespace OpCode

namespace ParamKey {
inline constexpr std::uint8_t RoomName = 255;
inline constexpr std::uint8_t ActorNr = 254;    // join response: own number; events: the sender
inline constexpr std::uint8_t ActorList = 252;  // raise: target numbers; join event: everyone in the room
inline constexpr std::uint8_t Broadcast = 250;
inline constexpr std::uint8_t ActorProperties = 249;
inline constexpr std::uint8_t Data = 245;  // events: the payload; room lists: the table of counts
inline constexpr std::uint8_t Code = 244;  // raise: the event code
inline constexpr std::uint8_t LobbyName = 242;
}  // namespace ParamKey

namespace EventCode {
inline constexpr std::uint8_t RoomListUpdate = 251;
inline constexpr std::uint8_t RoomList = 252;
inline constexpr std::uint8_t PropertiesChanged = 253;
inline constexpr std::uint8_t Leave = 254;
inline constexpr std::uint8_t Join = 255;
// 251 and up are the service's own events: a client may not raise them.
inline constexpr std::uint8_t FirstServerCode = RoomListUpdate;
inline constexpr bool IsServerCode(std::int32_t code) {
    return code >= FirstServerCode && code <= 255;
}
}  // namespace EventCode

namespace ReturnCode {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t InvalidOperation = -2;   // unknown operation code
inline constexpr std::int32_t InvalidParameters = -3;  // a parameter is missing or of the wrong type
inline constexpr std::int32_t NotInRoom = -4;
inline constexpr std::int32_t PayloadTooLarge = -5;
inline constexpr std::int32_t ReservedEventCode = -6;  // raise of a code only the service sends
inline constexpr std::int32_t RoomFull = 32765;
}  // namespace ReturnCode

// Sent as ENet disconnect data and as the reason of a Refusal.
enum class DisconnectReason : std::uint32_t {
    None = 0,
    ServerShutdown = 1,
    UserLimit = 2,
    ServerLogic = 3,
    TimeOut = 4,
    ClientGoodbye = 5,  // sent by a client that disconnects on purpose
};

// One decoded message; which fields mean something depends on the kind (see MessageKind).
struct Message {
    MessageKind kind = MessageKind::Hello;
    std::int32_t code = 0;        // Hello: version; Refusal: reason; Operation/Response/Event: the code
    std::int32_t returnCode = 0;  // OperationResponse
    std::int32_t time = 0;        // Welcome: server time; Ping/Pong: the client's time
    std::int32_t serverTime = 0;  // Pong
    std::string text;             // Hello: application; Refusal: the reason in words
    ParameterTable parameters;    // Operation, OperationResponse, Event

    static Message Hello(std::string application);
    static Message Welcome(std::int32_t serverTime);
    static Message Refusal(DisconnectReason reason, std::string text);
    static Message Operation(std::uint8_t opCode, ParameterTable parameters);
    static Message Response(std::uint8_t opCode, std::int32_t returnCode, ParameterTable parameters = {});
    static Message Event(std::uint8_t eventCode, ParameterTable parameters);
    static Message Ping(std::int32_t clientTime);
    static Message Pong(std::int32_t clientTime, std::int32_t serverTime);
};

// Nesting allowed below the message array; deeper input is malformed, never recursed into.
inline constexpr int kMaxDepth = 16;

struct DecodeResult {
    bool ok = false;
    std::string_view error;  // a short static text naming the fault when !ok
    explicit operator bool() const { return ok; }
};

std::vector<std::uint8_t> Encode(const Message& message);
void Encode(const Message& message, std::vector<std::uint8_t>& out);

// Reads exactly one message filling the whole buffer. Every count and length is checked against the
// bytes that remain before anything is allocated; out is unspecified when the result is an error.
DecodeResult Decode(const std::uint8_t* data, std::size_t size, Message& out);

// The value codec on its own (tests and size checks).
void EncodeValue(const Value& value, std::vector<std::uint8_t>& out);
DecodeResult DecodeValue(const std::uint8_t* data, std::size_t size, Value& out);
std::size_t EncodedSize(const Value& value);

}  // namespace eng::net
