// Doubling at once and halving only after calm samples keeps the hold near the least that keeps up:
// a halving that was one step too far shows as behind within a sample and is undone. The rate is cut
// from what was actually handed, so a limit that was not binding does not linger at a useless height.
#include "server/SendHold.h"

#include <algorithm>

namespace rooms {

void SendHold::Add(const Sample& s) {
    fullReadShare_ = s.passes == 0 ? 0 : static_cast<double>(s.fullReads) / static_cast<double>(s.passes);
    const bool known = s.receiveBufferBytes > 0;
    const bool filling = s.newDrops > 0 || (known && s.receiveBacklogBytes > s.receiveBufferBytes / 4);
    const bool filled = s.newDrops > 0 || (known && s.receiveBacklogBytes > s.receiveBufferBytes / 16);
    const bool behind = filling || fullReadShare_ >= limits_.behindFullReads;
    const bool empty = s.newDrops == 0 && (!known || s.receiveBacklogBytes < s.receiveBufferBytes / 64);
    const bool calm = empty && fullReadShare_ < limits_.calmFullReads;
    if (behind) {
        calmRun_ = 0;
        holdMs_ = holdMs_ == 0 ? limits_.firstMs : std::min(2 * holdMs_, limits_.mostMs);
    } else if (calm && holdMs_ > 0 && ++calmRun_ >= limits_.calmSamplesToHalve) {
        calmRun_ = 0;
        holdMs_ = holdMs_ / 2 < limits_.firstMs ? 0 : holdMs_ / 2;
    } else if (!calm) {
        calmRun_ = 0;
    }

    const double handedRate =
        s.intervalMs > 0 ? 1000.0 * static_cast<double>(s.handed) / static_cast<double>(s.intervalMs) : 0;
    // What the thread handed is the measure only while the limit held queues back; otherwise the limit
    // (or, with none, what was handed) is.
    const double now =
        rate_ > 0 && s.waitedTurn > 0 ? std::min(rate_, handedRate) : std::max(rate_, handedRate);
    if (holdMs_ == 0) {
        rate_ = 0;
    } else if (filling) {
        rate_ = std::max(limits_.leastRate, 0.7 * now);
    } else if (filled) {
        rate_ = std::max(limits_.leastRate, 0.9 * now);
    } else if (empty) {
        // No limit again: one set while the thread was behind for another reason (a connect storm
        // sends little) must not hold back the sending that follows. If it was the sending, the socket
        // fills again within a sample or two and the next cut is taken from what was handed freely.
        rate_ = 0;
    }
}

}  // namespace rooms
