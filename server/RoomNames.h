// The naming rules of joins: which names are lobbies, which lobby a room is listed in, and which
// joins are refused, so no client can take a lobby's name or hide a room from the lobbies.
#pragma once

#include <string>
#include <vector>

namespace rooms {

struct JoinTarget {
    bool ok = false;
    bool isLobby = false;  // the name is one of the served lobbies: the join enters that lobby
    std::string lobby;     // for a game room: the lobby it is listed in
    std::string refusal;   // why, when !ok
};

// `lobbies` are the served lobbies, the first being the default; `lobbyGiven` is null when the join
// names no lobby.
JoinTarget ResolveJoin(const std::vector<std::string>& lobbies, const std::string& room,
                       const std::string* lobbyGiven);

}  // namespace rooms
