// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' padding, as wing pictures travel and
// are stored. Decoding is strict: any other character, bad padding or a bad length is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Base64 {
  public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // False (and `out` cleared) for invalid input.
    static bool Decode(std::string_view text, std::vector<std::uint8_t>& out);
};

}  // namespace eng
