// The datagram check runs inside enet_host_service before ENet reads the datagram, and only looks:
// ENet then handles (and refuses) the datagram as it always does.
#include "server/PacketSizeGuard.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rooms {

namespace {

// The peer the datagram claims to come from, with the checks ENet itself makes, so a forged peer id
// cannot mark someone else.
ENetPeer* Sender(ENetHost* host, std::uint16_t headerPeerID) {
    const std::uint16_t sessionID =
        (headerPeerID & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    const std::uint16_t peerID =
        headerPeerID & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerID >= host->peerCount) return nullptr;
    ENetPeer* peer = &host->peers[peerID];
    if (peer->state != ENET_PEER_STATE_CONNECTED && peer->state != ENET_PEER_STATE_DISCONNECT_LATER)
        return nullptr;
    if (host->receivedAddress.host != peer->address.host || host->receivedAddress.port != peer->address.port)
        return nullptr;
    if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && sessionID != peer->incomingSessionID)
        return nullptr;
    return peer;
}

// An ENet sender cuts a large packet into fragments of its whole MTU (576 bytes at least), and every
// fragment names the packet's total size, so smaller datagrams (nearly all of them) need no look.
constexpr std::size_t kSmallestFragmentDatagram = ENET_PROTOCOL_MINIMUM_MTU;

int ENET_CALLBACK CheckDatagram(ENetHost* host, ENetEvent*) {
    const enet_uint8* data = host->receivedData;
    const std::size_t size = host->receivedDataLength;
    if (size < kSmallestFragmentDatagram) return 0;
    std::uint16_t rawPeerID = 0;
    std::memcpy(&rawPeerID, data, 2);
    rawPeerID = ENET_NET_TO_HOST_16(rawPeerID);
    // Compressed datagrams are refused by ENet here (the server sets no compressor).
    if (rawPeerID & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 0;
    std::size_t at = (rawPeerID & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : 2;
    ENetPeer* peer = nullptr;
    bool looked = false;
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
        const std::uint8_t number = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (number >= ENET_PROTOCOL_COMMAND_COUNT) break;
        const std::size_t commandSize = enet_protocol_command_size(number);
        if (commandSize == 0 || at + commandSize > size) break;
        ENetProtocol command;
        std::memcpy(&command, data + at, std::min(commandSize, sizeof command));
        at += commandSize;
        std::size_t dataLength = 0;
        switch (number) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                dataLength = ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                dataLength = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                dataLength = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                dataLength = ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
                const std::size_t total = ENET_NET_TO_HOST_32(command.sendFragment.totalLength);
                if (total > host->maximumPacketSize) {
                    if (!looked) {
                        peer = Sender(host, rawPeerID);
                        looked = true;
                    }
                    if (peer && peer->data) {
                        auto* mark = static_cast<OversizeMark*>(peer->data);
                        mark->bytes = std::max(mark->bytes, total);
                    }
                }
                break;
            }
            default:
                break;
        }
        if (dataLength > size - at) break;
        at += dataLength;
    }
    return 0;
}

}  // namespace

void InstallPacketSizeGuard(ENetHost* host) {
    host->intercept = CheckDatagram;
}

}  // namespace rooms
