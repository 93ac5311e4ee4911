// Test support: a real lumiwing-wings process on a free loopback port, its endpoint and pages.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/RoomsProcess.h"

namespace wingstest {

// The constructor waits until the service is ready, but it cannot report a failure: a caller has
// to check that port() is not 0 before using the endpoint or Get.
class WingsProcess {
  public:
    explicit WingsProcess(const std::filesystem::path& dir, std::vector<std::string> extraArgs = {}) {
        // Also removes the log of an earlier run, in which the loop below would otherwise find an
        // old port.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        log_ = dir / "wings.log";
        std::vector<std::string> args = {
            LUMIWING_WINGS_PATH,     "--bind",     "127.0.0.1",  "--port", "0", "--data-dir",
            (dir / "data").string(), "--log-file", log_.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = roomtest::SpawnQuiet(args);
        const std::regex serving(R"(serving http://127\.0\.0\.1:(\d+)/gallery)");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends at once when the process could not be started, and after ten seconds when it never
        // reports its port; port_ is 0 in both cases.
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            const std::string log = roomtest::ReadFile(log_);
            std::smatch m;
            if (std::regex_search(log, m, serving)) {
                port_ = std::stoi(m[1]);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~WingsProcess() {
        if (pid_ > 0 && exitCode_ < 0) Stop();
    }
    // A copy would hold the same process id, and both objects would try to stop that process.
    WingsProcess(const WingsProcess&) = delete;
    WingsProcess& operator=(const WingsProcess&) = delete;

    int port() const { return port_; }
    std::string Endpoint() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/butterfly/butterfly.php";
    }
    std::string Log() const { return roomtest::ReadFile(log_); }
    // The body of a GET, empty when it failed.
    std::string Get(const std::string& path) const {
        // Only a missing response counts as failed: an error page from the service is returned
        // like any other body.
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Get(path.c_str());
        return res ? res->body : std::string();
    }
    // SIGTERM, then the exit code (-1 when it did not exit normally).
    int Stop() {
        exitCode_ = roomtest::TerminateAndWait(pid_);
        return exitCode_;
    }

  private:
    std::filesystem::path log_;
    pid_t pid_ = 0;
    int port_ = 0;
    int exitCode_ = -1;
};

}  // namespace wingstest
