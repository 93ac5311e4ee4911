// Base64 with our own table: small, strict and independent of OpenSSL's lenient decoder.
#include "engine/image/Base64.h"

#include <array>

namespace eng {
namespace {

// Converts bytes to Base64 text and back, with one alphabet string behind both directions. The
// reverse table is built from that string at compile time, so encoder and decoder cannot disagree.
// Encode packs three bytes into 24 bits and cuts them into four 6-bit digits; Decode rebuilds
// those bits group by group and hands over its result only after the whole text has passed.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

// Maps a character code to its digit: 'A' gives 0 and '/' gives 63, while codes outside the
// alphabet, '=' included, keep kInvalid.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += kAlphabet[v >> 6 & 63];
        text += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte 0x4D becomes 0x4D0000, giving digits 19 and 16, so the text is "TQ==".
        const std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

bool Base64::Decode(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    // The length is a non-zero multiple of 4 here, so the second-last character exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    // Filled separately so that `out` stays empty when a later group fails.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t group = 0; group < text.size(); group += 4) {
        const bool last = group + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k >= digits) {
                v <<= 6;  // a padding position (checked to be '=' by the count above)
                continue;
            }
            const std::int8_t d = kDecodeTable[static_cast<unsigned char>(text[group + k])];
            if (d == kInvalid) return false;  // also catches '=' anywhere but the end
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        bytes.push_back(static_cast<std::uint8_t>(v >> 16));
        if (digits > 2) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        if (digits > 3) bytes.push_back(static_cast<std::uint8_t>(v));
    }
    out = std::move(bytes);
    return true;
}

}  // namespace eng
