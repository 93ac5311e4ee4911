// Notices packets that ENet will refuse as too large. ENet drops such a packet's fragments without a
// word and never acknowledges them, so the sender's reliable channel stalls until it times out; the
// guard reads each datagram's fragment headers first so the server can refuse the sender visibly.
#pragma once

#include <cstddef>

struct _ENetHost;

namespace rooms {

// Hung on a peer as its ENet data: the total size of the largest too-large packet it began, 0 when none.
struct OversizeMark {
    std::size_t bytes = 0;
};

// Installs the datagram check on the host: a fragment of a packet above host->maximumPacketSize from
// a connected peer whose data is an OversizeMark records the packet's size there.
void InstallPacketSizeGuard(_ENetHost* host);

}  // namespace rooms
