// WingService: the wing web service over HTTP. "/butterfly/butterfly.php" answers the game's form
// posts ("get", "render", "save"), "/gallery" is a web page of the latest saved wings, newest first,
// "/gallery/wing/N" serves one picture and "/metrics" the counters as Prometheus text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/TokenBucket.h"
#include "server/wings/WingStore.h"
#include "server/wings/WingsSettings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace wings {

class WingService {
  public:
    explicit WingService(WingsSettings settings);
    ~WingService();
    WingService(const WingService&) = delete;
    WingService& operator=(const WingService&) = delete;

    // Opens the store and binds; false with a log line when either fails.
    bool Open();
    // Serves until Stop (from any thread or a signal handler's flag).
    void Run();
    // Run on a thread of its own (tests).
    void Start();
    void Stop();
    std::uint16_t Port() const { return port_; }
    WingStore& store() { return store_; }

    std::string MetricsText();

  private:
    void Routes();
    void Butterfly(const httplib::Request& req, httplib::Response& res);
    void Save(const httplib::Request& req, httplib::Response& res);
    void Gallery(const httplib::Request& req, httplib::Response& res);
    void WingPicture(const httplib::Request& req, httplib::Response& res);
    bool Allow(const std::string& address);

    WingsSettings settings_;
    WingStore store_;
    std::unique_ptr<httplib::Server> http_;
    std::uint16_t port_ = 0;
    std::thread thread_;

    std::mutex limitMutex_;
    std::unordered_map<std::string, rooms::TokenBucket> buckets_;

    struct Counters {
        std::atomic<std::uint64_t> get{0}, render{0}, save{0}, other{0};
        std::atomic<std::uint64_t> saved{0}, renderedFound{0}, renderedMissing{0}, galleryPages{0},
            pictures{0};
        std::atomic<std::uint64_t> refusedTooLarge{0}, refusedRate{0}, refusedBad{0};
    } counters_;
};

}  // namespace wings
