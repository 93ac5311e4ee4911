// A lobby name is never a room name; a room joined without a lobby is listed in the default lobby;
// a lobby the server does not serve cannot be named.
#include "server/RoomNames.h"

#include <algorithm>

namespace rooms {

namespace {

bool Served(const std::vector<std::string>& lobbies, const std::string& name) {
    return std::find(lobbies.begin(), lobbies.end(), name) != lobbies.end();
}

}  // namespace

JoinTarget ResolveJoin(const std::vector<std::string>& lobbies, const std::string& room,
                       const std::string* lobbyGiven) {
    JoinTarget target;
    if (Served(lobbies, room)) {
        if (lobbyGiven) {
            target.refusal = "a lobby is not a room of a lobby";
            return target;
        }
        target.ok = true;
        target.isLobby = true;
        return target;
    }
    if (lobbyGiven && !Served(lobbies, *lobbyGiven)) {
        target.refusal = "no such lobby";
        return target;
    }
    if (!lobbyGiven && lobbies.empty()) {
        target.refusal = "no lobby to list the room in";
        return target;
    }
    target.ok = true;
    target.lobby = lobbyGiven ? *lobbyGiven : lobbies.front();
    return target;
}

}  // namespace rooms
