// lumiwing-rooms: the room service as a program. Flags to settings, the log file, signals.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/Flags.h"
#include "engine/core/Log.h"
#include "server/Server.h"

namespace {

// The program builds server settings from the flags, opens the log file and then the server, and
// stays in Run until the service ends. This pointer is the link between the signal handler and the
// server that lives on main's stack. It is set only between a successful Open and the return of
// Run, and is null otherwise. Errors in the flags go through FlagUsage, while a log file or server
// that won't open ends the program with exit code 1.
rooms::Server* gServer = nullptr;

// A handler for std::signal takes a plain function with no context argument, hence the global. It
// only requests the stop; the closing steps run in main once Run has returned.
extern "C" void OnSignal(int) {
    if (gServer) gServer->RequestStop();
}

void PrintHelp(const rooms::ServerSettings& d) {
    std::cout
        << "usage: lumiwing-rooms [flags]\n"
           "The Lumiwing room service (lobbies, rooms, events) on UDP.\n\n"
        << "  --bind ADDR              IPv4 address to listen on (default " << d.bindAddress << ")\n"
        << "  --port N                 UDP port, 0 for a free one (default " << d.port << ")\n"
        << "  --max-peers N            connected peers at most, up to 4095 (default " << d.maxPeers << ")\n"
        << "  --room-capacity N        players per room (default " << d.roomCapacity << ")\n"
        << "  --max-payload-bytes N    bytes per event payload (default " << d.maxEventPayloadBytes << ")\n"
        << "  --ops-per-second N       operations per second per peer (default " << d.operationsPerSecond
        << ", burst " << d.operationsBurst << ")\n"
        << "  --bytes-per-second N     bytes per second per peer (default " << d.bytesPerSecond << ", burst "
        << d.bytesBurst << ")\n"
        << "  --peer-timeout-ms N      drop a peer that stops answering after this (default "
        << d.peerTimeoutMs << ")\n"
        << "  --peer-queue-bytes N     reliable bytes waiting for one peer before it is closed as too slow\n"
        << "                           (default " << d.peerQueueBytes << ")\n"
        << "  --application NAME       application name clients must give (default " << d.application << ")\n"
        << "  --lobby NAME             a lobby this server serves; repeat for more, the first is where "
           "rooms\n"
           "                           joined without a lobby are listed (default "
        << d.lobbies.front() << ")\n"
        << "  --metrics-port N         Prometheus text at http://ADDR:N/metrics, 0 = off (default "
        << d.metricsPort << ")\n"
        << "  --log-file F             also append the log to this file (default: none, stderr only)\n"
        << "  --debug                  also log quiet drops such as unknown target players (default off)\n"
        << "  --help                   show this and exit\n";
}

constexpr std::string_view kProgram = "lumiwing-rooms";

}  // namespace

int main(int argc, char** argv) {
    rooms::ServerSettings settings;
    std::string logFile;
    // Tells the first --lobby from later ones, because only the first may clear the default list.
    bool lobbyGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            // Fresh settings are passed, not the ones being filled, so "--port 9 --help" still
            // shows the real default port.
            PrintHelp(rooms::ServerSettings{});
            return 0;
        }
        if (flag == "--debug") {
            settings.debugLog = true;
            continue;
        }
        // Each name here takes one value and has a matching branch in the chain below. The two
        // must be kept in step: a name without a branch would have its value read and ignored.
        static constexpr std::string_view kValueFlags[] = {"--bind",
                                                           "--port",
                                                           "--max-peers",
                                                           "--room-capacity",
                                                           "--max-payload-bytes",
                                                           "--ops-per-second",
                                                           "--bytes-per-second",
                                                           "--peer-timeout-ms",
                                                           "--peer-queue-bytes",
                                                           "--application",
                                                           "--lobby",
                                                           "--metrics-port",
                                                           "--log-file"};
        if (std::find(std::begin(kValueFlags), std::end(kValueFlags), flag) == std::end(kValueFlags)) {
            return eng::FlagUsage(kProgram, "unknown flag " + std::string(flag));
        }
        // Checked before argv is advanced, so the read below stays inside the arguments.
        if (i + 1 >= argc) return eng::FlagUsage(kProgram, "missing value for " + std::string(flag));
        const std::string_view value = argv[++i];
        bool ok = true;
        if (flag == "--bind") {
            settings.bindAddress = value;
        } else if (flag == "--port") {
            ok = eng::ParseFlagNumber<std::uint16_t>(value, settings.port, 0, 65535);
        } else if (flag == "--max-peers") {
            ok = eng::ParseFlagNumber<std::uint32_t>(value, settings.maxPeers, 1, 4095);
        } else if (flag == "--room-capacity") {
            ok = eng::ParseFlagNumber<std::uint32_t>(value, settings.roomCapacity, 1, 1000000);
        } else if (flag == "--max-payload-bytes") {
            // The upper limit works out at 16,777,216 bytes.
            ok = eng::ParseFlagNumber<std::uint32_t>(value, settings.maxEventPayloadBytes, 1,
                                                     16 * 1024 * 1024);
        } else if (flag == "--ops-per-second") {
            // The number is parsed as a whole number and then sets two settings, the rate and a
            // burst of twice that: 50 gives 50 operations per second with a burst of 100. The
            // assignments also run for a bad value, but the check at the end of the loop leaves
            // before the settings are used.
            std::uint32_t n = 0;
            ok = eng::ParseFlagNumber<std::uint32_t>(value, n, 1, 1000000);
            settings.operationsPerSecond = n;
            settings.operationsBurst = 2.0 * n;
        } else if (flag == "--bytes-per-second") {
            // As with operations, the burst is two seconds' worth: the smallest accepted rate,
            // 1024, gives a burst of 2048 bytes.
            std::uint32_t n = 0;
            ok = eng::ParseFlagNumber<std::uint32_t>(value, n, 1024, 1u << 30);
            settings.bytesPerSecond = n;
            settings.bytesBurst = 2.0 * n;
        } else if (flag == "--peer-timeout-ms") {
            ok = eng::ParseFlagNumber<std::uint32_t>(value, settings.peerTimeoutMs, 100, 600000);
        } else if (flag == "--peer-queue-bytes") {
            ok = eng::ParseFlagNumber<std::uint32_t>(value, settings.peerQueueBytes, 16 * 1024, 1u << 30);
        } else if (flag == "--application") {
            settings.application = value;
        } else if (flag == "--lobby") {
            if (!lobbyGiven) settings.lobbies.clear();  // the flags replace the default
            lobbyGiven = true;
            // A name must have 1 to 128 bytes. It is added before ok is looked at, which does no
            // harm because a bad one ends the program below. Order is kept, so "--lobby a --lobby
            // b" makes a the first lobby.
            ok = !value.empty() && value.size() <= 128;
            settings.lobbies.emplace_back(value);
        } else if (flag == "--metrics-port") {
            ok = eng::ParseFlagNumber<std::uint16_t>(value, settings.metricsPort, 0, 65535);
        } else if (flag == "--log-file") {
            logFile = value;
        }
        // The one place where the branches' results are checked, so a new branch only has to set
        // ok.
        if (!ok)
            return eng::FlagUsage(kProgram,
                                  "bad value '" + std::string(value) + "' for " + std::string(flag));
    }

    // The log file is opened ahead of the server so that what the server logs while opening can
    // reach it. A file that can't be opened stops the start.
    if (!logFile.empty() && !eng::Log::OpenFile(logFile)) return 1;
    rooms::Server server(settings);
    if (!server.Open()) return 1;
    // Set before the handlers are installed, so the first signal they receive already finds the
    // server. Until then a signal has its previous effect.
    gServer = &server;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    server.Run();
    // Cleared while the server object still exists; a signal arriving after this finds null and
    // does nothing.
    gServer = nullptr;
    eng::Log::CloseFile();
    return 0;
}
