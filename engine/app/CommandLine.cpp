// CommandLine: one table lists every flag with its value, help line and parser, so --help and the
// parser cannot drift apart.
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace eng {
namespace {

// Turns an argument list into LaunchOptions, or into a one-line error at the first bad argument.
// Parse looks an argument up in the table from Flags, finds its value and passes it to the entry's
// Apply, which writes to the options only once the value has passed its checks. Rules between
// flags wait for CheckCombination after the last argument, so the order of flags does not affect
// them. HelpText walks the same table, which is built once, is constant and is the only state
// shared between calls.
constexpr int kMaxScreenSide = 16384;
constexpr int kRoomCount = 16;
constexpr int kMaxFps = 1000;

// A parser returns an empty text on success, else what is wrong with the value.
using Apply = std::function<std::string(LaunchOptions&, std::string_view)>;

// One table row. The value text does two jobs: HelpText prints it as the placeholder, and Parse
// reads its presence as the sign that the flag takes a value.
struct Flag {
    const char* name;
    const char* value;  // nullptr for a switch
    const char* help;
    Apply apply;
};

// Succeeds only when the number uses up the whole text, so "12x", " 12" and "+12" fail. A number
// too large for T fails too and leaves out unchanged.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan" as doubles, which is why the finite check is needed on top
// of the full-match check.
bool ParseSeconds(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Builds a parser for one optional int field; the member pointer lets several flags share it. The
// lambda copies the bounds and the pointer because it lives on in the table after this call
// returns. Both bounds are inclusive.
Apply WholeNumber(int min, int max, std::optional<int> LaunchOptions::*field) {
    return [=](LaunchOptions& o, std::string_view v) -> std::string {
        int n = 0;
        if (!ParseWhole(v, n) || n < min || n > max)
            return "expects a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        o.*field = n;
        return {};
    };
}

Apply PositiveSeconds(std::optional<double> LaunchOptions::*field) {
    return [=](LaunchOptions& o, std::string_view v) -> std::string {
        double s = 0;
        if (!ParseSeconds(v, s) || s <= 0) return "expects a number of seconds above 0";
        o.*field = s;
        return {};
    };
}

// Takes any text, even an empty one: "--name=" gives a present but empty value, which differs from
// the flag being absent.
Apply Text(std::optional<std::string> LaunchOptions::*field) {
    return [=](LaunchOptions& o, std::string_view v) -> std::string {
        o.*field = std::string(v);
        return {};
    };
}

Apply Path(std::optional<std::filesystem::path> LaunchOptions::*field) {
    return [=](LaunchOptions& o, std::string_view v) -> std::string {
        if (v.empty()) return "expects a path";
        o.*field = std::filesystem::path(std::string(v));
        return {};
    };
}

std::string ApplyServer(LaunchOptions& o, std::string_view v) {
    if (v == "embedded") {
        o.server = "embedded";
        return {};
    }
    // Splits at the last colon, so "localhost:7000" gives host "localhost" and port 7000.
    const std::size_t colon = v.rfind(':');
    const std::string_view host = colon == std::string_view::npos ? std::string_view{} : v.substr(0, colon);
    int port = 0;
    // The host test must come first: without a colon the host is empty, and colon + 1 would wrap
    // round to 0 and parse the whole text as a port.
    if (host.empty() || !ParseWhole(v.substr(colon + 1), port) || port < 1 || port > 65535)
        return "expects HOST:PORT (port 1 to 65535) or 'embedded'";
    o.server = std::string(v);
    return {};
}

// For "1280x720" the x is at index 4, giving 1280 and 720. "1280x720x2" fails because "720x2" is
// not a whole number. Both sides are checked before either is stored, so a refused size leaves the
// defaults in place.
std::string ApplySize(LaunchOptions& o, std::string_view v) {
    const std::size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) ||
        w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
        return "expects WIDTHxHEIGHT in pixels, e.g. 1280x720";
    o.width = w;
    o.height = h;
    return {};
}

// Built on first use and kept for the rest of the run, so the pointers FindFlag returns into it
// stay valid. The order of entries is the order of the help lines.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "show this help and exit",
         [](LaunchOptions& o, std::string_view) {
             o.help = true;
             return std::string();
         }},
        {"--headless", nullptr, "run without a window, sound or GPU",
         [](LaunchOptions& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
        {"--server", "HOST:PORT|embedded", "room service to use (default: the stored setting, 'embedded')",
         ApplyServer},
        {"--name", "NAME", "type this name into the title's name field", Text(&LaunchOptions::name)},
        {"--wing-service", "URL",
         "wing service endpoint, e.g. http://host:8095/butterfly/butterfly.php (default: the stored "
         "setting WingService, none)",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // rfind with position 0 can match only at the start, so this is a prefix test. It is
             // case-sensitive and looks at nothing after the scheme.
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                 return "expects an http:// or https:// address";
             o.wingService = std::string(v);
             return {};
         }},
        {"--room", "INDEX", "then press this room (0 to 15) in the room list",
         WholeNumber(0, kRoomCount - 1, &LaunchOptions::room)},
        {"--frames", "N", "stop after N frames", WholeNumber(1, 1 << 30, &LaunchOptions::frames)},
        {"--seconds", "S", "stop after S seconds of game time", PositiveSeconds(&LaunchOptions::seconds)},
        {"--fps", "N", "frames per second to pace at (default 60)",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             int n = 0;
             // The message spells out 1000, so it has to change together with kMaxFps.
             if (!ParseWhole(v, n) || n < 1 || n > kMaxFps) return "expects a whole number from 1 to 1000";
             o.fps = n;
             return {};
         }},
        {"--edit", nullptr, "with --scene GARDEN: edit its terrain (space shows the tools, K saves)",
         [](LaunchOptions& o, std::string_view) {
             o.edit = true;
             return std::string();
         }},
        {"--fixed-dt", nullptr, "run frames as fast as possible, each lasting exactly 1/fps",
         [](LaunchOptions& o, std::string_view) {
             o.fixedDt = true;
             return std::string();
         }},
        {"--seed", "N", "seed the random generator (repeatable runs)",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // Parsing into an unsigned type refuses a minus sign, so "-1" is an error and does
             // not wrap to a huge seed.
             std::uint64_t n = 0;
             if (!ParseWhole(v, n)) return "expects a whole number from 0 to 18446744073709551615";
             o.seed = n;
             return {};
         }},
        {"--input", "FILE", "play the input script in FILE (docs/input.md; a file of at most 1 MiB)",
         Path(&LaunchOptions::input)},
        {"--state-out", "FILE", "write a JSON snapshot of the state to FILE at exit",
         Path(&LaunchOptions::stateOut)},
        {"--state-every", "S", "also every S seconds of game time (FILE becomes JSON Lines)",
         PositiveSeconds(&LaunchOptions::stateEvery)},
        {"--screenshot", "FILE", "save a PNG of the last frame (window mode)",
         Path(&LaunchOptions::screenshot)},
        {"--data-dir", "DIR", "folder of the stored settings and log (default: $XDG_DATA_HOME/lumiwing)",
         Path(&LaunchOptions::dataDir)},
        {"--size", "WxH", "screen size in pixels (default 1280x720)", ApplySize},
        {"--scene", "NAME", "open this scene instead of the title flow (\"titles\" or \"legacy titles\": that title menu)", Text(&LaunchOptions::scene)},
    };
    return flags;
}

// Matches whole names only; a shortened flag such as "--head" is not found. Returns null for an
// unknown name.
const Flag* FindFlag(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const Flag& f : Flags())
        if (name == f.name) return &f;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Tests whether the options were given, not what they hold. Returns the first conflict found, or
// an empty text.
std::string CheckCombination(const LaunchOptions& o) {
    if (o.frames && o.seconds) return "--frames and --seconds cannot be used together";
    if (o.stateEvery && !o.stateOut) return "--state-every needs --state-out FILE";
    if (o.edit && !o.scene) return "--edit needs --scene NAME";
    return {};
}

}  // namespace

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Parse(args);
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result result;
    // Returns a copy of the result with the message set; options parsed before the error stay
    // filled in, so callers must look at ok() first.
    auto fail = [&](std::string message) {
        result.error = "lumiwing: " + std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=", so "--frames=120" gives "--frames" and "120", and a value may
        // itself contain "=". Arguments without a leading "--" are left whole.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Flag* flag = FindFlag(name);
        if (!flag) {
            if (arg.rfind("-", 0) == 0) return fail("unknown option " + Quoted(name) + " (see --help)");
            return fail("unexpected argument " + Quoted(arg) + " (see --help)");
        }
        std::string_view value;
        if (flag->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like, so "--name --headless" sets the
                // name to "--headless". Advancing i keeps the value from being read as a flag.
                value = args[++i];
            } else {
                return fail(std::string(flag->name) + " needs a value: " + flag->value);
            }
        } else if (inlineValue) {
            return fail(std::string(flag->name) + " takes no value");
        }
        // The flag name goes in front of the parser's text: "--fps 0" reports "--fps expects a
        // whole number from 1 to 1000, got '0'". A repeated flag overwrites its earlier value.
        if (std::string problem = flag->apply(result.options, value); !problem.empty())
            return fail(std::string(flag->name) + " " + problem + ", got " + Quoted(value));
    }
    // Help skips the combination rules, but a bad argument anywhere in the list has already failed
    // above.
    if (result.options.help) return result;
    if (std::string problem = CheckCombination(result.options); !problem.empty()) return fail(problem);
    return result;
}

// The usage lines are written by hand, so a new flag needs adding here as well as in the table.
std::string CommandLine::HelpText(std::string_view program) {
    std::ostringstream out;
    out << "usage: " << program
        << " [--headless] [--server HOST:PORT|embedded] [--name NAME] [--room INDEX]\n"
           "       [--frames N | --seconds S] [--fps N] [--fixed-dt] [--seed N] [--input FILE]\n"
           "       [--state-out FILE] [--state-every S] [--screenshot FILE] [--data-dir DIR] [--size WxH]\n"
           "       [--scene NAME [--edit]] [--wing-service URL]\n\n";
    for (const Flag& f : Flags()) {
        std::string left = f.name;
        if (f.value) left += std::string(" ") + f.value;
        out << "  " << left;
        // Pads the left part to 30 characters: "--fps N" has 7 and gets 23 spaces. The separate
        // space below keeps a longer one apart from its help.
        for (std::size_t pad = left.size(); pad < 30; ++pad)
            out << ' ';
        out << ' ' << f.help << '\n';
    }
    return out.str();
}

}  // namespace eng
