// RoomPeer: the basic room service client (connect, join, leave, operations, events, server time).
// It has no thread of its own: network I/O happens inside Service, SendOutgoingCommands and
// DispatchIncomingCommand, and listener callbacks run only inside DispatchIncomingCommand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Value.h"

namespace eng::net {

// Status codes given to RoomPeerListener::OnStatusChanged. A lost connection reports its cause
// first (when there is one) and then Disconnect.
namespace StatusCode {
inline constexpr int SecurityExceptionOnConnect = 1022;
inline constexpr int ExceptionOnConnect = 1023;  // the server could not be reached or refused us
inline constexpr int Connect = 1024;
inline constexpr int Disconnect = 1025;
inline constexpr int Exception = 1026;
inline constexpr int TimeoutDisconnect = 1040;
inline constexpr int DisconnectByServer = 1041;  // the server timed us out
inline constexpr int DisconnectByServerUserLimit = 1042;
inline constexpr int DisconnectByServerLogic = 1043;  // refused (version, application), kicked or shut down
}  // namespace StatusCode

enum class DebugLevel { Off = 0, Error = 1, Warning = 2, Info = 3, All = 5 };

enum class ConnectionState { Disconnected, Connecting, Connected, Disconnecting };

struct OperationResponse {
    std::uint8_t operationCode = 0;
    std::int32_t returnCode = 0;
    ParameterTable parameters;
};

struct EventData {
    std::uint8_t code = 0;
    ParameterTable parameters;  // 254: the sender's player number, 245: the payload
};

class RoomPeerListener {
  public:
    virtual ~RoomPeerListener() = default;
    virtual void OnStatusChanged(int statusCode) = 0;
    virtual void OnOperationResponse(const OperationResponse& response) = 0;
    virtual void OnEvent(const EventData& event) = 0;
    // Messages at or below the peer's debug level.
    virtual void DebugReturn(DebugLevel /*level*/, std::string_view /*message*/) {}
};

class RoomPeer {
  public:
    explicit RoomPeer(RoomPeerListener& listener);
    // Drops the connection without a goodbye (the server sees a time-out).
    ~RoomPeer();
    RoomPeer(const RoomPeer&) = delete;
    RoomPeer& operator=(const RoomPeer&) = delete;

    // Starts connecting to "host:port" and naming the application. Connect (1024) is reported once
    // the server has accepted the protocol version and application. A previous connection is
    // dropped. False (and ExceptionOnConnect queued) when the address cannot be used.
    bool Connect(std::string_view address, std::string_view applicationName);
    // Asks the server to close; Disconnect (1025) is reported when it has, or after 3 s regardless.
    void Disconnect();

    // SendOutgoingCommands, then DispatchIncomingCommand until nothing is pending.
    void Service();
    // Sends everything queued by the Op* calls and takes in what has arrived (no callbacks).
    void SendOutgoingCommands();
    // Runs the callbacks of one received command; true when more are pending. Reads the network
    // when nothing is queued yet.
    bool DispatchIncomingCommand();

    // Each Op* queues one message and returns false when not connected. Effects reach the server
    // at the next SendOutgoingCommands or Service.
    bool OpJoin(std::string_view roomName);
    bool OpLeave();
    bool OpCustom(std::uint8_t operationCode, const ParameterTable& parameters, bool reliable);
    // An event to the others of the room, or only to the listed players of the room. Channel 0 or 1;
    // events keep their order within a channel when reliable.
    bool OpRaiseEvent(std::uint8_t eventCode, const Hashtable& payload, bool reliable,
                      std::uint8_t channel = 0, const std::vector<std::int32_t>& targetPlayers = {});

    // Milliseconds since the server started, kept in step from the ping round trip; 0 before connecting.
    std::int32_t ServerTimeInMilliSeconds() const;
    // The last measured ping round trip in milliseconds.
    std::int32_t RoundTripTime() const;

    ConnectionState State() const;
    // The reason the server gave for its last refusal or disconnect, empty when none.
    const std::string& LastServerReason() const;

    void SetDebugLevel(DebugLevel level);
    DebugLevel GetDebugLevel() const;

    // The UDP socket, for callers that wait on many peers at once (poll/epoll); -1 when there is no
    // connection. It changes with every Connect. Service the peer when it is readable, and at least
    // every 50 ms regardless so acknowledgements, pings and resends keep flowing.
    int SocketHandle() const;

    // How long the server may stay silent before the connection counts as timed out (default 10 s):
    // TimeoutDisconnect then Disconnect at the first pump after that much silence (the server
    // answers a ping every second). A connect attempt that has had no answer for that long fails
    // the same way (ExceptionOnConnect then Disconnect).
    void SetTimeoutMs(std::uint32_t ms);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::net
