// A room of the service: its members in joining order and the next player number to give out.
#pragma once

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
    std::string lobby;  // empty: not listed; such a room acts as a lobby for rooms naming it
    std::vector<Member> members;
    // Numbers are not reused while the room lives, so a late event can never be taken for a newcomer's.
    std::int32_t nextNumber = 1;

    const Member* Find(std::int32_t number) const {
        for (const Member& m : members) {
            if (m.number == number) return &m;
        }
        return nullptr;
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
