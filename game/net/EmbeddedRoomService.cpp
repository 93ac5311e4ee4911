// The in-process room service behind the "embedded" server address.
#include "game/net/EmbeddedRoomService.h"

#include <memory>

#include "engine/core/Log.h"
#include "server/EmbeddedServer.h"

namespace game {
namespace {

std::unique_ptr<rooms::EmbeddedServer>& Service() {
    static std::unique_ptr<rooms::EmbeddedServer> service;
    return service;
}

}  // namespace

std::string EmbeddedRoomService::Address() {
    auto& service = Service();
    if (!service || !service->Running()) {
        service = std::make_unique<rooms::EmbeddedServer>();
        // A free port, so a lumiwing-rooms already listening on 5055 is left alone.
        if (!service->Start(0, Settings())) {
            eng::Log::Error("the embedded room service could not start");
            service.reset();
            return {};
        }
        eng::Log::Info("embedded room service on 127.0.0.1:" + std::to_string(service->Port()));
    }
    return "127.0.0.1:" + std::to_string(service->Port());
}

rooms::ServerSettings EmbeddedRoomService::Settings() {
    rooms::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    // ENet walks every peer slot on each service pass, used or not: 4,095 empty slots cost a playing
    // game more than its own frame does.
    settings.maxPeers = settings.roomCapacity;
    return settings;
}

bool EmbeddedRoomService::Running() {
    return Service() && Service()->Running();
}

void EmbeddedRoomService::Stop() {
    if (Service()) Service()->Stop();
    Service().reset();
}

}  // namespace game
