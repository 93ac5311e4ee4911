// rooms::Server: the room service (lobbies, rooms, events) on one ENet host and one thread.
// Run() is the service loop; RequestStop() may be called from any thread or a signal handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "server/Metrics.h"
#include "server/ServerSettings.h"

namespace rooms {

class Server {
  public:
    explicit Server(ServerSettings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the UDP port (and the metrics port when set); false with a log line on failure.
    bool Open();
    // The bound UDP port (the chosen one when the setting was 0); 0 before Open.
    std::uint16_t Port() const;

    // Serves until RequestStop, then disconnects everyone with the shutdown reason.
    void Run();
    // Async-signal-safe.
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }

    const Metrics& GetMetrics() const { return metrics_; }
    const ServerSettings& Settings() const { return settings_; }

  private:
    struct State;
    ServerSettings settings_;
    Metrics metrics_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<State> state_;
};

}  // namespace rooms
