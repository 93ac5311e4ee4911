// The embedded room service: the same Server, run on its own thread on loopback.
#include "server/EmbeddedServer.h"

#include "server/Server.h"

namespace rooms {

// Owns a Server and the thread that runs it; a joinable thread is what marks it as running. Start
// opens the socket on the caller's thread, so a failure can be returned directly.
EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

bool EmbeddedServer::Start(std::uint16_t port, ServerSettings settings) {
    if (thread_.joinable()) return false;
    settings.bindAddress = "127.0.0.1";
    settings.port = port;
    server_ = std::make_unique<Server>(std::move(settings));
    if (!server_->Open()) {
        server_.reset();
        return false;
    }
    // Asked of the server, since a requested port of 0 is replaced by a free one.
    port_ = server_->Port();
    thread_ = std::thread([server = server_.get()] { server->Run(); });
    return true;
}

const Metrics* EmbeddedServer::GetMetrics() const {
    return server_ ? &server_->GetMetrics() : nullptr;
}

void EmbeddedServer::Stop() {
    if (!thread_.joinable()) return;
    server_->RequestStop();
    // The thread uses a raw pointer to the server, so it must end before the reset.
    thread_.join();
    server_.reset();
    port_ = 0;
}

}  // namespace rooms
