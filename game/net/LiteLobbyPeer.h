// LiteLobbyPeer: the game's room service client. The basic client plus joining a room that is
// listed in a lobby, so the lobby's members see its player count.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"

namespace game {

// The lobby's names for codes whose values the wire defines (engine/net/Protocol.h).
enum class LiteLobbyOpCode : std::uint8_t { Join = eng::net::OpCode::Join };
enum class LiteLobbyOpKey : std::uint8_t {
    RoomName = eng::net::ParamKey::RoomName,
    LobbyName = eng::net::ParamKey::LobbyName,
    ActorProperties = eng::net::ParamKey::ActorProperties
};
enum class LiteLobbyEventKey : std::uint8_t { RoomsArray = eng::net::ParamKey::Data };
enum class LiteLobbyEventCode : std::uint8_t {
    RoomList = eng::net::EventCode::RoomList,
    RoomListUpdate = eng::net::EventCode::RoomListUpdate
};

class LiteLobbyPeer : public eng::net::RoomPeer {
  public:
    explicit LiteLobbyPeer(eng::net::RoomPeerListener& listener);

    // Queues a reliable join of `gameName` listed in `lobbyName`, with the player's properties when
    // given (and the request to broadcast them). False when not connected; the response reaches the
    // listener from a later dispatch.
    bool OpJoinFromLobby(std::string_view gameName, std::string_view lobbyName,
                         const eng::net::Hashtable* actorProperties, bool broadcastActorProperties);

  private:
    eng::net::RoomPeerListener& listener_;
};

}  // namespace game
