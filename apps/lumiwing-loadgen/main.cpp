// lumiwing-loadgen: flags to LoadSettings, one run, the figures as text or JSON. Exit 0 only for a
// clean run (everyone joined, nothing lost, duplicated or out of order).
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "server/LoadGenerator.h"

namespace {

// Turns the flags into a rooms::LoadSettings, passes it to rooms::RunLoad and prints the report.
// main starts from the defaults and overwrites one field per flag, with ParseInt and ParseDouble
// checking the numbers. The first bad flag ends the program through Usage with code 2, before the
// run has begun. The help text reads its defaults from a fresh LoadSettings, so it follows when
// one of them changes.
void PrintHelp() {
    const rooms::LoadSettings d;
    std::cout << "usage: lumiwing-loadgen [flags]\n"
                 "Simulated clients against a room service; checks every event arrives once and in order.\n\n"
              << "  --server HOST:PORT   room service address (default " << d.server << ")\n"
              << "  --clients N          simulated clients (default " << d.clients << ")\n"
              << "  --room-size N        clients per room (default " << d.roomSize << ")\n"
              << "  --rate R             events per second per client (default " << d.rate << ")\n"
              << "  --payload-bytes B    encoded payload size of each event (default " << d.payloadBytes
              << ")\n"
              << "  --seconds S          length of the sending phase (default " << d.seconds << ")\n"
              << "  --lobby NAME         lobby the rooms are listed in (default " << d.lobby << ")\n"
              << "  --application NAME   application name to connect with (default " << d.application << ")\n"
              << "  --threads N          client threads, 0 = one per 512 clients or 25,000 events/s "
                 "received, up to 8 (default "
              << d.threads << ")\n"
              << "  --server-pid PID     server process for the CPU figure, 0 = find it by its port (default "
              << d.serverPid << ")\n"
              << "  --json               print the figures as one JSON object (default: text)\n"
              << "  --help               show this and exit\n";
}

// Writes to out only on success, so a refused text leaves the setting as it was. The limits
// themselves are accepted.
bool ParseDouble(std::string_view text, double& out, double min, double max) {
    try {
        std::size_t used = 0;
        // std::stod stops at the first character it can't use and stores how many it read. For
        // "2.5x" that is 3 of 4, so the size test refuses it.
        const double v = std::stod(std::string(text), &used);
        if (used != text.size() || v < min || v > max) return false;
        out = v;
        return true;
    } catch (...) {
        // std::stod throws on text that holds no number, such as "abc" or an empty value, and on
        // one too large for a double.
        return false;
    }
}

// Same contract as ParseDouble, but std::from_chars reports errors without throwing. It also takes
// no leading space or plus sign, so "+5" is refused.
bool ParseInt(std::string_view text, int& out, int min, int max) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Overflow and text without digits show in ec, while trailing characters as in "12a" leave end
    // short of the text's end.
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// Returns the exit code so that main can report and leave in one statement.
int Usage(const std::string& message) {
    std::cerr << "lumiwing-loadgen: " << message << " (see --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rooms::LoadSettings s;
    bool json = false;
    // Flags are applied in order, so the last of a repeated flag wins, and a bad flag ahead of
    // --help is reported before the help is reached.
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            PrintHelp();
            return 0;
        }
        // Has to be handled before the code below, which takes the next argument as the flag's
        // value.
        if (flag == "--json") {
            json = true;
            continue;
        }
        // Tested before the value is looked for, so an unknown flag at the end is called unknown
        // and not short of a value. Keep this list and the chain below in step: a flag named only
        // here would be accepted and do nothing, because ok starts as true.
        const bool known = flag == "--server" || flag == "--clients" || flag == "--room-size" ||
                           flag == "--rate" || flag == "--payload-bytes" || flag == "--seconds" ||
                           flag == "--lobby" || flag == "--application" || flag == "--threads" ||
                           flag == "--server-pid";
        if (!known) return Usage("unknown flag " + std::string(flag));
        if (i + 1 >= argc) return Usage("missing value for " + std::string(flag));
        // Steps over the value so the loop doesn't read it as a flag. It is taken as it stands:
        // "--lobby --json" names the lobby "--json".
        const std::string_view value = argv[++i];
        bool ok = true;
        if (flag == "--server")
            s.server = value;
        else if (flag == "--clients")
            ok = ParseInt(value, s.clients, 1, 100000);
        else if (flag == "--room-size")
            ok = ParseInt(value, s.roomSize, 1, 100000);
        else if (flag == "--rate")
            ok = ParseDouble(value, s.rate, 0.01, 10000);
        else if (flag == "--payload-bytes")
            ok = ParseInt(value, s.payloadBytes, 0, 16 * 1024 * 1024);
        else if (flag == "--seconds")
            ok = ParseDouble(value, s.seconds, 0.1, 86400);
        else if (flag == "--lobby")
            s.lobby = value;
        else if (flag == "--application")
            s.application = value;
        else if (flag == "--threads")
            ok = ParseInt(value, s.threads, 0, 256);
        else if (flag == "--server-pid")
            ok = ParseInt(value, s.serverPid, 0, 1 << 30);
        if (!ok) return Usage("bad value '" + std::string(value) + "' for " + std::string(flag));
    }
    const rooms::LoadReport report = rooms::RunLoad(s);
    std::cout << (json ? report.ToJson() + "\n" : report.ToText());
    return report.Clean() ? 0 : 1;
}
