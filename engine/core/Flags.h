// Command-line flag helpers for the service programs (lumiwing-rooms, lumiwing-wings). They sit in
// core because those programs link only core-level modules, not engine/app's command line.
#pragma once

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

// Whole-text decimal integer within [min, max]; `out` is left as it was when the text is rejected, so
// the caller's default survives a bad value until it reports it.
template <typename T>
bool ParseFlagNumber(std::string_view text, T& out, T min, T max) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < static_cast<long long>(min) ||
        v > static_cast<long long>(max))
        return false;
    out = static_cast<T>(v);
    return true;
}

// Reports a flag mistake on stderr and gives the exit code for it (2, as for any usage error).
inline int FlagUsage(std::string_view program, const std::string& message) {
    std::cerr << program << ": " << message << " (see --help)\n";
    return 2;
}

}  // namespace eng
