// The check that an event with one of the service's codes was sent by the service.
#include "game/net/GameProtocol.h"

#include "engine/net/RoomPeer.h"

namespace game {

bool IsFromService(const eng::net::EventData& event) {
    const bool stamped = event.parameters.ContainsKey(eng::net::ParamKey::ActorNr);
    const bool numbers = event.parameters.ContainsKey(eng::net::ParamKey::ActorList);
    switch (event.code) {
        case eng::net::EventCode::RoomList:
        case eng::net::EventCode::RoomListUpdate:
            return !stamped;
        case eng::net::EventCode::Join:
        case eng::net::EventCode::Leave:
            return numbers;
        default:
            return eng::net::EventCode::IsServerCode(event.code) && !stamped;
    }
}

}  // namespace game
