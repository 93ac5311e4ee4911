// Hot: the kernel dropped datagrams since the last sample, holds more than half its receive buffer
// unread, or the peer queues hold more than their limit in total. Calm: no drops, under a quarter of
// each of those.
#include "server/OverloadGuard.h"

#include <linux/sock_diag.h>
#include <sys/socket.h>

#ifndef SO_MEMINFO
#define SO_MEMINFO 55
#endif

namespace rooms {

bool OverloadGuard::Hot(const Sample& s, std::uint64_t newDrops) {
    if (newDrops > 0) {
        why_ = std::to_string(newDrops) + " datagrams dropped by the kernel";
        return true;
    }
    if (s.receiveBufferBytes > 0 && s.receiveBacklogBytes > s.receiveBufferBytes / 2) {
        why_ = std::to_string(s.receiveBacklogBytes / 1024) + " KiB unread in the receive buffer";
        return true;
    }
    if (s.waitingBytes > limits_.waitingBytes) {
        why_ = std::to_string(s.waitingBytes / 1024) + " KiB waiting in the peer queues";
        return true;
    }
    return false;
}

bool OverloadGuard::Calm(const Sample& s, std::uint64_t newDrops) const {
    return newDrops == 0 && (s.receiveBufferBytes == 0 || s.receiveBacklogBytes < s.receiveBufferBytes / 4) &&
           s.waitingBytes < limits_.waitingBytes / 4;
}

OverloadGuard::Change OverloadGuard::Add(const Sample& sample, std::int64_t nowMs) {
    // Drops counted before the first sample belong to no overload of ours.
    const std::uint64_t newDrops =
        first_ || sample.receiveDrops < lastDrops_ ? 0 : sample.receiveDrops - lastDrops_;
    first_ = false;
    lastDrops_ = sample.receiveDrops;
    droppedShare_ =
        newDrops == 0 ? 0 : static_cast<double>(newDrops) / static_cast<double>(newDrops + sample.received);
    const bool hot = Hot(sample, newDrops);
    hotRun_ = hot ? hotRun_ + 1 : 0;
    calmRun_ = Calm(sample, newDrops) ? calmRun_ + 1 : 0;
    if (!overloaded_ && hotRun_ >= limits_.hotSamplesToEnter) {
        overloaded_ = true;
        sinceMs_ = nowMs;
        return Change::Entered;
    }
    if (overloaded_ && calmRun_ >= limits_.calmSamplesToLeave) {
        overloaded_ = false;
        return Change::Left;
    }
    return Change::None;
}

bool ReadReceiveState(int socket, std::size_t& backlogBytes, std::size_t& bufferBytes, std::uint64_t& drops) {
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (getsockopt(socket, SOL_SOCKET, SO_MEMINFO, info, &length) != 0 ||
        length < (SK_MEMINFO_DROPS + 1) * sizeof info[0])
        return false;
    backlogBytes = info[SK_MEMINFO_RMEM_ALLOC];
    bufferBytes = info[SK_MEMINFO_RCVBUF];
    drops = info[SK_MEMINFO_DROPS];
    return true;
}

}  // namespace rooms
