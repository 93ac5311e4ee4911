// Joining a room through the lobby: operation 255 with the room and lobby names.
#include "game/net/LiteLobbyPeer.h"

#include <string>

#include "engine/net/Protocol.h"

namespace game {

// Builds the join request that also names a lobby, adds the player's properties when there are
// any, and passes it to the base client's general operation call.
LiteLobbyPeer::LiteLobbyPeer(eng::net::RoomPeerListener& listener)
    : RoomPeer(listener), listener_(listener) {}

bool LiteLobbyPeer::OpJoinFromLobby(std::string_view gameName, std::string_view lobbyName,
                                    const eng::net::Hashtable* actorProperties,
                                    bool broadcastActorProperties) {
    if (static_cast<int>(GetDebugLevel()) > 4) {
        listener_.DebugReturn(eng::net::DebugLevel::All,
                              "OpJoin(" + std::string(gameName) + "/" + std::string(lobbyName) + ")");
    }
    eng::net::ParameterTable parameters;
    parameters.Set(static_cast<std::uint8_t>(LiteLobbyOpKey::RoomName), std::string(gameName));
    parameters.Set(static_cast<std::uint8_t>(LiteLobbyOpKey::LobbyName), std::string(lobbyName));
    if (actorProperties) {
        parameters.Set(static_cast<std::uint8_t>(LiteLobbyOpKey::ActorProperties), *actorProperties);
        // Broadcasting is asked for only together with properties: with a null actorProperties the
        // flag is ignored, even when true.
        if (broadcastActorProperties) parameters.Set(eng::net::ParamKey::Broadcast, true);
    }
    // The last argument asks for reliable sending. The result covers the queuing only, not whether
    // the room lets the player in.
    return OpCustom(static_cast<std::uint8_t>(LiteLobbyOpCode::Join), parameters, true);
}

}  // namespace game
