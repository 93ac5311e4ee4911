// The room service on a thread of another process (the game's "embedded" server address).
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "server/Metrics.h"
#include "server/ServerSettings.h"

namespace rooms {

class Server;

class EmbeddedServer {
  public:
    EmbeddedServer();
    ~EmbeddedServer();  // stops the server
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Opens on 127.0.0.1 at `port` (0: a free one) and serves on a new thread. False if it cannot bind
    // or is running already.
    bool Start(std::uint16_t port = 0, ServerSettings settings = {});
    // The port it listens on, 0 when stopped.
    std::uint16_t Port() const { return port_; }
    bool Running() const { return thread_.joinable(); }
    // The running server's counters (atomics; safe to read from this thread). Null when stopped.
    const rooms::Metrics* GetMetrics() const;
    // Disconnects everyone and joins the thread; safe to call twice.
    void Stop();

  private:
    std::unique_ptr<Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

}  // namespace rooms
