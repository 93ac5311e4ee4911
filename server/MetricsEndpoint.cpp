// Several scrapers are served at once by one poll loop on the endpoint's own thread. Each
// connection must send its request headers within 2 s and be answered within 4 s of connecting, or
// it is closed, so a slow or stuck client holds neither the thread nor the other scrapers; the
// service loop never waits for any of it.
#include "server/MetricsEndpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "server/Metrics.h"

namespace rooms {

namespace {

using Clock = std::chrono::steady_clock;

// Both limits run from the moment of accepting, not one after the other: headers complete at 1.5 s
// leave 2.5 s for sending the answer.
constexpr auto kHeadersWithin = std::chrono::seconds(2);
constexpr auto kAnsweredWithin = std::chrono::seconds(4);
constexpr std::size_t kMaxConnections = 32;
// Checked after a read of at most 1024 bytes is appended, so a request can grow to 9215 bytes
// before it is answered as it stands.
constexpr std::size_t kMaxRequestBytes = 8192;

struct Connection {
    int fd = -1;
    Clock::time_point opened;
    std::string request;
    std::string response;  // empty until the headers are in
    // Bytes of the response already handed to the kernel; npos marks a broken connection, which
    // the sweep in Serve then closes.
    std::size_t sent = 0;
};

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

bool MetricsEndpoint::Start(const std::string& address, std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        eng::Log::Error("metrics: not an IPv4 address: " + address);
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The order matters: each step runs only if the one before succeeded, and errno still belongs
    // to the failed step when the log line is built.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 || !SetNonBlocking(listener_)) {
        eng::Log::Error("metrics: cannot listen on " + address + ":" + std::to_string(port) + ": " +
                        std::strerror(errno));
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return false;
    }
    // With port 0 the kernel picks a free port, so the bound address is read back for Port() and
    // the log line to show the real one.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Set before the thread starts, or Serve could see false and return at once.
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    eng::Log::Info("metrics on http://" + address + ":" + std::to_string(port_) + "/metrics");
    return true;
}

// Joins before closing because Serve polls and accepts on listener_. The wait is normally about
// 100 ms at most, the poll timeout. A second call, such as the destructor's after an explicit
// Stop, finds nothing left to do.
void MetricsEndpoint::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

std::string MetricsEndpoint::Answer(const std::string& request) const {
    // The space after the path makes the match exact: "GET /metrics HTTP/1.1" is served, while
    // "GET /metrics?x=1 HTTP/1.1" gets the 404.
    const bool wanted = request.starts_with("GET /metrics ") || request.starts_with("GET / ");
    const std::string body = wanted ? metrics_.RenderPrometheus() : std::string("not found\n");
    return std::string(wanted ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
           "Content-Type: text/plain; version=0.0.4\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void MetricsEndpoint::Serve() {
    std::vector<Connection> open;
    std::vector<pollfd> fds;
    while (running_) {
        fds.clear();
        // The listener takes slot 0, so connection i sits in slot i + 1. That holds only while
        // open is unchanged, which is why closing and accepting wait until after the loop over the
        // connections.
        fds.push_back({listener_, POLLIN, 0});
        // Each connection is polled only for its next step. Asking for POLLOUT while still reading
        // would wake poll at once, since an idle socket is nearly always writable.
        for (const Connection& c : open)
            fds.push_back({c.fd, static_cast<short>(c.response.empty() ? POLLIN : POLLOUT), 0});
        ::poll(fds.data(), fds.size(), 100);
        const Clock::time_point now = Clock::now();

        for (std::size_t i = 0; i < open.size(); ++i) {
            Connection& c = open[i];
            const short ready = fds[i + 1].revents;
            if (c.response.empty() && (ready & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[1024];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) c.request.append(buffer, static_cast<std::size_t>(n));
                const bool complete = c.request.find("\r\n\r\n") != std::string::npos;
                // A client that shuts down its sending side (n == 0) can still read, so it is
                // answered from what has arrived.
                if (complete || c.request.size() >= kMaxRequestBytes || n == 0) {
                    c.response = Answer(c.request);
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    c.sent = std::string::npos;  // broken: close
                }
            } else if (!c.response.empty() && (ready & (POLLOUT | POLLHUP | POLLERR))) {
                // A full socket buffer may take only part of the response; the rest follows in
                // later rounds from the sent offset. MSG_NOSIGNAL turns a write to a closed
                // connection into an error instead of a SIGPIPE that would end the process.
                const ssize_t n =
                    ::send(c.fd, c.response.data() + c.sent, c.response.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0)
                    c.sent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    c.sent = std::string::npos;
            }
        }

        // The predicate also closes the socket, which works because erase_if calls it exactly once
        // per connection.
        std::erase_if(open, [&](const Connection& c) {
            const bool done = !c.response.empty() && c.sent == c.response.size();
            const bool broken = c.sent == std::string::npos;
            const bool late =
                (c.response.empty() && now - c.opened > kHeadersWithin) || now - c.opened > kAnsweredWithin;
            if (!(done || broken || late)) return false;
            ::close(c.fd);
            return true;
        });

        if (fds[0].revents & POLLIN) {
            // The listener does not block, so this takes the whole queue of waiting connections
            // and ends when accept4 fails, normally because none is left.
            while (true) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) break;
                if (open.size() >= kMaxConnections) {
                    ::close(fd);  // more scrapers than any monitoring needs: refuse the newcomer
                    continue;
                }
                open.push_back({fd, now, {}, {}, 0});
            }
        }
    }
    for (const Connection& c : open)
        ::close(c.fd);
}

}  // namespace rooms
