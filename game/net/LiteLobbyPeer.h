// LiteLobbyPeer: the game's room service client. The basic client plus joining a room that is
// listed in a lobby, so the lobby's members see its player count.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/net/RoomPeer.h"

namespace game {

enum class LiteLobbyOpCode : std::uint8_t { Join = 255 };
enum class LiteLobbyOpKey : std::uint8_t { RoomName = 255, LobbyName = 242, ActorProperties = 249 };
enum class LiteLobbyEventKey : std::uint8_t { RoomsArray = 245 };
enum class LiteLobbyEventCode : std::uint8_t { RoomList = 252, RoomListUpdate = 251 };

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
