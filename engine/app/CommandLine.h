// CommandLine: turns the program's arguments into LaunchOptions. Every flag takes its value as the
// next argument or after "=" (--frames=120). Errors are one line naming the flag; callers print it
// and exit with kUsageError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/LaunchOptions.h"

namespace eng {

class CommandLine {
  public:
    static constexpr int kUsageError = 2;

    struct Result {
        LaunchOptions options;
        std::string error;  // empty when the arguments are good
        bool ok() const { return error.empty(); }
    };

    // argv[0] is the program and is skipped.
    static Result Parse(int argc, const char* const* argv);
    static Result Parse(const std::vector<std::string>& args);

    // The usage line and one line per flag.
    static std::string HelpText(std::string_view program = "lumiwing");
};

}  // namespace eng
