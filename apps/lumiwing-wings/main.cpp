// lumiwing-wings: the wing web service as a program. Flags to settings, the log file, signals.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/Flags.h"
#include "engine/core/Log.h"
#include "server/wings/WingService.h"

namespace {

// The program fills the wing service's settings from flags, opens the log and the service, and
// remains in Run until the service is stopped. The signal handler reaches the service through this
// pointer, which main sets after Open succeeds and clears once Run returns. A wrong flag ends the
// program before anything is opened.
wings::WingService* gService = nullptr;

// Does nothing while the pointer is null, which covers the time after Run has returned and main is
// closing down.
extern "C" void OnSignal(int) {
    if (gService) gService->Stop();
}

void PrintHelp(const wings::WingsSettings& d) {
    std::cout << "usage: lumiwing-wings [flags]\n"
                 "The Lumiwing wing service: keeps the wings players save and shows them at /gallery.\n"
                 "The game posts to /butterfly/butterfly.php; Prometheus text is at /metrics.\n\n"
              << "  --bind ADDR               IPv4 address to listen on (default " << d.bindAddress << ")\n"
              << "  --port N                  TCP port, 0 for a free one (default " << d.port << ")\n"
              << "  --data-dir DIR            folder of wings.sqlite3 (default the current folder)\n"
              << "  --max-upload-bytes N      largest request body accepted (default " << d.maxUploadBytes
              << ")\n"
              << "  --requests-per-second N   requests per second per client address (default "
              << d.requestsPerSecond << ", burst " << d.requestsBurst << ")\n"
              << "  --wings-per-identity N    saved pictures kept per player, older ones go (default "
              << d.wingsPerIdentity << ")\n"
              << "  --page-size N             wings per gallery page (default " << d.galleryPageSize << ")\n"
              << "  --log-file F              also append the log to this file (default: none, stderr only)\n"
              << "  --help                    show this and exit\n";
}

constexpr std::string_view kProgram = "lumiwing-wings";

}  // namespace

int main(int argc, char** argv) {
    wings::WingsSettings settings;
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            // Defaults come from a new settings object, so flags given before --help don't alter
            // the printed values.
            PrintHelp(wings::WingsSettings{});
            return 0;
        }
        // The flags that need a value. A name missing here is refused as unknown even if the chain
        // below has a branch for it.
        static constexpr std::string_view kValueFlags[] = {"--bind",
                                                           "--port",
                                                           "--data-dir",
                                                           "--max-upload-bytes",
                                                           "--requests-per-second",
                                                           "--wings-per-identity",
                                                           "--page-size",
                                                           "--log-file"};
        if (std::find(std::begin(kValueFlags), std::end(kValueFlags), flag) == std::end(kValueFlags)) {
            return eng::FlagUsage(kProgram, "unknown flag " + std::string(flag));
        }
        if (i + 1 >= argc) return eng::FlagUsage(kProgram, "missing value for " + std::string(flag));
        const std::string_view value = argv[++i];
        bool ok = true;
        if (flag == "--bind") {
            settings.bindAddress = value;
        } else if (flag == "--port") {
            ok = eng::ParseFlagNumber<std::uint16_t>(value, settings.port, 0, 65535);
        } else if (flag == "--data-dir") {
            settings.dataDir = std::string(value);
            // An empty folder name is refused; leaving the flag out is the way to keep the
            // default.
            ok = !value.empty();
        } else if (flag == "--max-upload-bytes") {
            // The range runs from 1024 bytes to 64 << 20, which is 67,108,864 bytes.
            ok = eng::ParseFlagNumber<std::size_t>(value, settings.maxUploadBytes, 1024, 64u << 20);
        } else if (flag == "--requests-per-second") {
            std::uint32_t n = 0;
            ok = eng::ParseFlagNumber<std::uint32_t>(value, n, 1, 100000);
            settings.requestsPerSecond = n;
            // The burst is twice the rate but at least 40, so a low rate still lets a client fetch
            // several things at once: a rate of 5 gives a burst of 40, and 30 gives 60. The rate
            // itself is not raised.
            settings.requestsBurst = std::max(40.0, 2.0 * n);
        } else if (flag == "--wings-per-identity") {
            ok = eng::ParseFlagNumber<int>(value, settings.wingsPerIdentity, 1, 100000);
        } else if (flag == "--page-size") {
            ok = eng::ParseFlagNumber<int>(value, settings.galleryPageSize, 1, 200);
        } else if (flag == "--log-file") {
            logFile = value;
        }
        // Leaves before the settings are used, so values assigned by a failed branch have no
        // effect.
        if (!ok)
            return eng::FlagUsage(kProgram,
                                  "bad value '" + std::string(value) + "' for " + std::string(flag));
    }

    // Without --log-file the name is empty and no file is opened. With one, failure to open it
    // ends the program before the service exists.
    if (!logFile.empty() && !eng::Log::OpenFile(logFile)) return 1;
    wings::WingService service(settings);
    if (!service.Open()) return 1;
    // The order matters: the service is open and the pointer set before a signal can be routed to
    // the handler.
    gService = &service;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    service.Run();
    // The handler stays installed after this, so the pointer must not keep naming a service that
    // is about to be destroyed when main returns.
    gService = nullptr;
    // Logged before the file is closed so that the line can still reach it.
    eng::Log::Info("wings: stopped");
    eng::Log::CloseFile();
    return 0;
}
