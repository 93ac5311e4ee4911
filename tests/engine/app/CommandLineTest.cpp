// The command line contract: a table of good argument lists and of bad ones with the error they give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

using eng::CommandLine;
using eng::LaunchOptions;

namespace {

using Args = std::vector<std::string>;

// Pairs each argument list with a predicate on the parsed options, so a row can check several
// fields at once.
TEST(CommandLine, GoodArgumentsFillTheOptions) {
    struct Case {
        Args args;
        // An empty function marks a row whose arguments must be refused.
        std::function<bool(const LaunchOptions&)> holds;
    };
    // Some rows sit on an edge. The seed is 2^64 - 1, which a signed or floating-point parse would
    // lose, and room 15 is the last one accepted, as 16 is refused in the next test. The brackets
    // in [::1]:6000 separate the colons of the address from the one before the port. Where a flag
    // is repeated, the last value wins.
    const Case cases[] = {
        {{},
         [](const LaunchOptions& o) {
             // With no arguments, size and frame rate have fixed defaults, while the run limits,
             // the server and the scene stay unset.
             return !o.headless && !o.server && o.fps == 60 && !o.fixedDt && o.width == 1280 &&
                    o.height == 720 && !o.frames && !o.seconds && !o.scene;
         }},
        {{"--headless", "--frames", "120", "--fixed-dt", "--state-out", "s.json"},
         [](const LaunchOptions& o) {
             return o.headless && o.frames == 120 && o.fixedDt && o.stateOut == "s.json";
         }},
        {{"--server", "embedded"}, [](const LaunchOptions& o) { return o.server == "embedded"; }},
        {{"--server=rooms.example.org:5055"},
         [](const LaunchOptions& o) { return o.server == "rooms.example.org:5055"; }},
        {{"--server", "[::1]:6000"}, [](const LaunchOptions& o) { return o.server == "[::1]:6000"; }},
        {{"--name", "Ada Lovelace", "--room", "15"},
         [](const LaunchOptions& o) { return o.name == "Ada Lovelace" && o.room == 15; }},
        {{"--seconds", "2.5", "--fps", "30"},
         [](const LaunchOptions& o) { return o.seconds == 2.5 && o.fps == 30; }},
        {{"--seed", "18446744073709551615"},
         [](const LaunchOptions& o) { return o.seed == 18446744073709551615ull; }},
        {{"--input", "in.txt", "--screenshot", "shot.png", "--data-dir", "/tmp/d"},
         [](const LaunchOptions& o) {
             return o.input == "in.txt" && o.screenshot == "shot.png" && o.dataDir == "/tmp/d";
         }},
        {{"--state-out", "s.jsonl", "--state-every", "0.5"},
         [](const LaunchOptions& o) { return o.stateEvery == 0.5; }},
        {{"--size", "800x600", "--scene", "Golden Pond"},
         [](const LaunchOptions& o) {
             // One value fills both dimensions, and a scene name may hold a space because it
             // arrives as a single argument.
             return o.width == 800 && o.height == 600 && o.scene == "Golden Pond";
         }},
        {{"--frames", "1", "--frames", "5"}, [](const LaunchOptions& o) { return o.frames == 5; }},
        {{"-h"}, [](const LaunchOptions& o) { return o.help; }},
        {{"--bogus-after-help", "--help"}, nullptr},  // an unknown flag is an error even beside --help
    };
    for (const Case& c : cases) {
        const auto r = CommandLine::Parse(c.args);
        const std::string joined = ::testing::PrintToString(c.args);
        if (!c.holds) {
            EXPECT_FALSE(r.ok()) << joined;
            continue;
        }
        // Stops the whole test on failure, because the options of a failed parse say nothing about
        // the predicate.
        ASSERT_TRUE(r.ok()) << joined << ": " << r.error;
        EXPECT_TRUE(c.holds(r.options)) << joined;
    }
}

TEST(CommandLine, BadArgumentsGiveOneLineNamingTheProblem) {
    struct Case {
        Args args;
        // Text that must occur somewhere in the error: the offending word in quotes, the flag, or
        // the rule that was broken.
        std::string mentioned;
    };
    // The values probe different checks: 12x has a valid start but trailing text, nan is accepted
    // by the standard float parsers and so needs its own refusal, 70000 is above the highest port
    // 65535, and 0x720 has the right form but no width. The last two rows are valid flag by flag
    // and fail only in combination.
    const Case cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"--headles"}, "'--headles'"},
        {{"stray"}, "'stray'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--fps", "0"}, "--fps"},
        {{"--room", "16"}, "--room"},
        {{"--server", "nohost"}, "--server"},
        {{"--server", "host:70000"}, "--server"},
        {{"--server", ":5055"}, "--server"},
        {{"--size", "1280"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--seed", "-1"}, "--seed"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames", "10", "--seconds", "1"}, "--frames and --seconds"},
        {{"--state-every", "1"}, "--state-every needs --state-out"},
    };
    for (const Case& c : cases) {
        const auto r = CommandLine::Parse(c.args);
        const std::string joined = ::testing::PrintToString(c.args);
        ASSERT_FALSE(r.ok()) << joined;
        EXPECT_NE(r.error.find(c.mentioned), std::string::npos) << joined << " gave: " << r.error;
        // The error has to fit on one line, so not even a closing newline is allowed in it.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(r.error.rfind("lumiwing: ", 0), 0u) << joined;
    }
}

TEST(CommandLine, HelpListsEveryFlagOnItsOwnLine) {
    const std::string help = CommandLine::HelpText();
    for (const char* flag : {"--headless", "--server", "--name", "--room", "--frames", "--seconds", "--fps",
                             "--fixed-dt", "--seed", "--input", "--state-out", "--state-every",
                             "--screenshot", "--data-dir", "--size", "--scene", "--help"}) {
        // The newline and two spaces tie the match to the start of a help line, so a flag
        // mentioned within another flag's description does not count.
        EXPECT_NE(help.find(std::string("\n  ") + flag), std::string::npos) << flag;
        // Checks that the parser knows the flags listed in the help. The value 1x1 is wrong for
        // many of them, so the parse may fail, but not with a message that calls something
        // unknown.
        EXPECT_TRUE(CommandLine::Parse(Args{flag, "1x1"}).error.find("unknown") == std::string::npos) << flag;
    }
}

}  // namespace
