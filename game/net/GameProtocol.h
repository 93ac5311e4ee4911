// The game's events between players, defined once: each event's code, who sends it, who gets it, how
// it travels and its payload keys. Every writer and reader takes its codes and keys from here, and
// docs/protocol.md shows the same table (a test holds the two together). Adding an event is one row
// of LUMIWING_GAME_EVENTS.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/net/Protocol.h"

namespace eng::net {
struct EventData;
}

namespace game {

// Payload keys. A vector or rotation under a prefix P travels as P+"x", +"y", +"z" (and +"w").
namespace key {
inline constexpr const char* id = "id";
inline constexpr const char* modus = "modus";
inline constexpr const char* action = "action";
inline constexpr const char* talk = "talk";
inline constexpr const char* team = "team";
inline constexpr const char* pos = "pos";  // prefix: creature position
inline constexpr const char* posx = "posx";
inline constexpr const char* rot = "rot";  // prefix: creature rotation
inline constexpr const char* rotx = "rotx";
inline constexpr const char* name = "name";
inline constexpr const char* uid = "uid";
inline constexpr const char* upvotes = "upv";
inline constexpr const char* type = "type";
inline constexpr const char* wing = "w";
inline constexpr const char* animation = "anim";
inline constexpr const char* burning = "b";
inline constexpr const char* state = "state";
inline constexpr const char* teleportPos = "p";  // prefix; also the leaf's position
inline constexpr const char* teleportRot = "r";  // prefix
inline constexpr const char* leafNormal = "n";   // prefix
inline constexpr const char* brain = "bid";
inline constexpr const char* brainWaypoint = "bwp";
inline constexpr const char* brainTarget = "btar";
inline constexpr const char* brainPos = "bpos";  // prefix
inline constexpr const char* brainRot = "brot";  // prefix, three components
inline constexpr const char* brainAction = "a";
inline constexpr const char* brainTime = "bt";  // server ms when the destination was chosen
inline constexpr const char* baby = "bb";
inline constexpr const char* age = "age";
inline constexpr const char* image = "img";
inline constexpr const char* asker = "asker";
}  // namespace key

// The leaf event's actions: a newcomer asks "where" the room's leaf is, its placer answers "here",
// and whoever takes it tells "gotleaf".
namespace leafaction {
inline constexpr const char* where = "where";
inline constexpr const char* here = "here";
inline constexpr const char* gotLeaf = "gotleaf";
}  // namespace leafaction

enum class Sender : std::uint8_t {
    Player,  // raised by a player's game
    Server,  // sent by the room service itself; a raise of it is refused
    Nobody,  // not raised by this game (codes kept so old or other clients are understood or ignored)
};

enum class Receivers : std::uint8_t {
    Room,        // every other player of the sender's room
    Asker,       // the one player named by the GETINFO it answers
    RoomJoiner,  // everyone in the room, the joiner included
    Joiner,      // the player that joined the lobby
    Lobby,       // every member of the lobby
};

enum class Delivery : std::uint8_t { Reliable, Unreliable };

// NAME, code, sender, receivers, delivery, payload keys (wire texts; for server events, the parameters).
#define LUMIWING_GAME_EVENTS(EVENT)                                                                \
    EVENT(PICKUP, 13, Player, Room, Reliable, "id modus")                                          \
    EVENT(LEAF, 16, Player, Room, Reliable, "action px py pz nx ny nz id")                         \
    EVENT(TALK, 17, Player, Room, Reliable, "talk team")                                           \
    EVENT(DEAD, 18, Nobody, Room, Reliable, "")                                                    \
    EVENT(WHERE, 19, Player, Room, Reliable,                                                       \
          "posx posy posz rotx roty rotz rotw name uid upv type w anim b")                         \
    EVENT(HEART, 20, Nobody, Room, Reliable, "")                                                   \
    EVENT(FOLK, 22, Nobody, Room, Reliable, "")                                                    \
    EVENT(HURTS, 23, Nobody, Room, Reliable, "")                                                   \
    EVENT(TEAM, 24, Nobody, Room, Reliable, "")                                                    \
    EVENT(STATECHANGE, 25, Player, Room, Reliable, "state")                                        \
    EVENT(UPVOTE, 26, Player, Room, Reliable, "id")                                                \
    EVENT(INFO, 27, Nobody, Room, Reliable, "")                                                    \
    EVENT(TELE, 28, Player, Room, Reliable, "px py pz rx ry rz rw")                                \
    EVENT(BRAIN, 29, Player, Room, Reliable, "bid bwp btar bposx bposy bposz brotx broty brotz a bt") \
    EVENT(LOVE, 30, Player, Room, Reliable, "id bb")                                               \
    EVENT(SETINFO, 35, Player, Asker, Reliable,                                                    \
          "posx posy posz rotx roty rotz rotw name age upv type w img")                            \
    EVENT(GETINFO, 36, Player, Room, Reliable, "id asker")                                         \
    EVENT(ME, 37, Nobody, Room, Reliable, "id age name")                                           \
    EVENT(RLUPDATE, eng::net::EventCode::RoomListUpdate, Server, Lobby, Reliable, "245")           \
    EVENT(RLSTART, eng::net::EventCode::RoomList, Server, Joiner, Reliable, "245")                 \
    EVENT(PLAYPROPSCHANGED, eng::net::EventCode::PropertiesChanged, Server, Room, Reliable, "")    \
    EVENT(LEAVEROOM, eng::net::EventCode::Leave, Server, Room, Reliable, "254 252")                \
    EVENT(JOINROOM, eng::net::EventCode::Join, Server, RoomJoiner, Reliable, "254 252 249")

// The event codes by name; MUSScript carries them as its own constants (MUSScript::WHERE).
struct GameEventCodes {
#define LUMIWING_GAME_EVENT_CODE(NAME, CODE, ...) static constexpr std::uint8_t NAME = CODE;
    LUMIWING_GAME_EVENTS(LUMIWING_GAME_EVENT_CODE)
#undef LUMIWING_GAME_EVENT_CODE
};

struct GameEventRow {
    std::uint8_t code;
    std::string_view name;
    Sender sender;
    Receivers receivers;
    Delivery delivery;
    std::string_view keys;  // space-separated
};

inline constexpr GameEventRow kGameEvents[] = {
#define LUMIWING_GAME_EVENT_ROW(NAME, CODE, SENDER, RECEIVERS, DELIVERY, KEYS) \
    {CODE, #NAME, Sender::SENDER, Receivers::RECEIVERS, Delivery::DELIVERY, KEYS},
    LUMIWING_GAME_EVENTS(LUMIWING_GAME_EVENT_ROW)
#undef LUMIWING_GAME_EVENT_ROW
};

// The row of a code; null for a code the game does not know.
constexpr const GameEventRow* FindGameEvent(std::uint8_t code) {
    for (const GameEventRow& row : kGameEvents)
        if (row.code == code) return &row;
    return nullptr;
}

// Whether an event with one of the service's codes has the service's shape. The service's lists
// carry no sender number, its join and leave events always carry the room's numbers (252), and an
// event a player raised always carries the player's number and never 252, so a list or a join or
// leave with a player's stamp on it is not believed.
bool IsFromService(const eng::net::EventData& event);

}  // namespace game
