// A room of the service: its members in joining order and the next player number to give out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/Value.h"

namespace rooms {

struct Room {
    struct Member {
        std::int32_t number;
        std::uint32_t peer;  // index of the member's peer slot in the server
    };

    std::string name;
    std::string lobby;            // the lobby a game room is listed in
    bool isLobby = false;         // a served lobby: its members get the lists of its rooms
    std::vector<Member> members;  // in joining order, which is also the order of their numbers
    // Numbers are not reused while the room lives, so a late event can never be taken for a newcomer's.
    std::int32_t nextNumber = 1;

    // Numbers are handed out in increasing order and members keep their joining order, so the list
    // is sorted by number.
    const Member* Find(std::int32_t number) const {
        auto it = std::lower_bound(members.begin(), members.end(), number,
                                   [](const Member& m, std::int32_t n) { return m.number < n; });
        return it != members.end() && it->number == number ? &*it : nullptr;
    }
    std::size_t IndexOf(const Member& member) const {
        return static_cast<std::size_t>(&member - members.data());
    }

    eng::net::IntArray Numbers() const {
        eng::net::IntArray numbers;
        numbers.reserve(members.size());
        for (const Member& m : members)
            numbers.push_back(m.number);
        return numbers;
    }
};

}  // namespace rooms
