// The room service's settings with their defaults; lumiwing-rooms fills them from its flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rooms {

struct ServerSettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 5055;  // 0 picks a free port (see Server::Port)
    std::string application = "LiteLobby";
    std::uint32_t maxPeers = 4095;  // ENet cannot address more
    std::uint32_t roomCapacity = 16;
    std::uint32_t maxEventPayloadBytes = 64 * 1024;
    double operationsPerSecond = 60;
    double operationsBurst = 120;
    double bytesPerSecond = 256 * 1024;
    double bytesBurst = 512 * 1024;
    std::uint32_t malformedLimit = 20;  // more than this many within the window disconnects
    std::uint32_t malformedWindowMs = 10000;
    std::uint32_t peerQueueBytes = 256 * 1024;  // reliable events waiting for a peer; more closes it
    std::uint32_t peerTimeoutMs = 10000;        // a peer that stops answering is dropped after this
    std::uint32_t helloTimeoutMs = 5000;        // a peer must name its application within this
    std::uint32_t lobbyUpdateIntervalMs = 500;
    // The lobbies this server serves; the first is the lobby of a room joined without one. A lobby
    // name is never a room name, and a join naming another lobby is refused.
    std::vector<std::string> lobbies = {"Butterfly_lobby"};
    std::uint16_t metricsPort = 0;  // 0: no metrics endpoint
    bool debugLog = false;          // also log the quiet refusals (unknown target players)
};

}  // namespace rooms
