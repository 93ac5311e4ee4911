// EmbeddedRoomService: the room service run on a thread of the game itself, on loopback, for the
// "embedded" server address. Started on first use, stopped at exit.
#pragma once

#include <string>

#include "server/ServerSettings.h"

namespace game {

class EmbeddedRoomService {
  public:
    // "127.0.0.1:PORT" of the running service, starting it on a free port when it is not running;
    // empty (logged) when it cannot start.
    static std::string Address();
    // What it runs with: loopback only, sized for the few games of this machine (one full room)
    // rather than the thousands of peers a standalone service is built for.
    static rooms::ServerSettings Settings();
    static bool Running();
    static void Stop();
};

}  // namespace game
