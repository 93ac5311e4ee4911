// Process-wide ENet start-up shared by the client and the server (safe to call from any thread).
#pragma once

namespace eng::net {

// Initialises ENet once per process; false when the library cannot start.
bool EnsureEnetInitialized();

}  // namespace eng::net
