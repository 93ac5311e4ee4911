// A minimal HTTP responder on its own thread serving the counters as Prometheus text at /metrics.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace rooms {

struct Metrics;

class MetricsEndpoint {
  public:
    explicit MetricsEndpoint(const Metrics& metrics) : metrics_(metrics) {}
    ~MetricsEndpoint() { Stop(); }
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // Listens on address:port (TCP) and starts answering; false with a log line when it cannot bind.
    bool Start(const std::string& address, std::uint16_t port);
    void Stop();
    std::uint16_t Port() const { return port_; }

  private:
    void Serve();
    std::string Answer(const std::string& request) const;

    const Metrics& metrics_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace rooms
