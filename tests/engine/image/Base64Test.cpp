// Base64: the standard alphabet with padding, and strict refusal of anything else.
#include <gtest/gtest.h>

#include "engine/image/Base64.h"

namespace eng {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64Test, KnownVectorsBothWays) {
    // RFC 4648 test vectors, plus bytes that use '+' and '/'.
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {Bytes(""), ""},
        {Bytes("f"), "Zg=="},
        {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},
        {Bytes("foob"), "Zm9vYg=="},
        {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"},
        {{0xfb, 0xff, 0xbf}, "+/+/"},
        {{0x00, 0x00}, "AAA="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        std::vector<std::uint8_t> decoded;
        EXPECT_TRUE(Base64::Decode(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes) << text;
    }
}

TEST(Base64Test, RoundTripsEveryByteValueAtEveryLength) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 300; ++n) {
        std::vector<std::uint8_t> decoded;
        ASSERT_TRUE(Base64::Decode(Base64::Encode(bytes), decoded)) << n;
        ASSERT_EQ(decoded, bytes) << n;
        bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11));
    }
}

TEST(Base64Test, RefusesInvalidInput) {
    const char* cases[] = {
        "Zg",            // missing padding
        "Zg=",           // short padding
        "Zm9v\n",        // whitespace
        "Zm 9v",         // space inside
        "Zm-_",          // URL-safe alphabet
        "Z===",          // too much padding
        "====",          // padding only
        "Zg==Zm9v",      // padding in the middle
        "Zm=v",          // '=' inside a group
        "Zm9v\xc3\xa9",  // non-ASCII
    };
    for (const char* text : cases) {
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(Base64::Decode(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

}  // namespace
}  // namespace eng
