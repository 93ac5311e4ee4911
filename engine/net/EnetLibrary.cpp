// ENet needs one enet_initialize per process before any host is made; the embedded server and
// the game's client may both be first.
#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

namespace eng::net {

bool EnsureEnetInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

}  // namespace eng::net
