// Text forms of payload values through std::to_chars/from_chars, which never consult the locale.
#include "game/net/WireEncoding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/net/Value.h"

namespace game {
namespace {

// Turns numbers, vectors, rotations and colours into payload text and back. The compound forms are
// built from the scalar ones: vectors and rotations are written through FixedTwo, colours through
// FloatToString, and all three are read through StringToFloat. Text that cannot be read ends in
// Fail, which throws WireFormatError, so a reader returns either a complete value or nothing. No
// state is kept between calls.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns a view into the caller's text, not a copy; text of nothing but white space comes back
// empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void Fail(std::string_view what, std::string_view text) {
    // Quotes the offending text in the message, copied, so the exception does not depend on the
    // caller's buffer.
    throw WireFormatError(std::string(what) + ": \"" + std::string(text) + "\"");
}

// Only what a number is made of: from_chars alone would also take "inf", "nan" and hex digits.
bool LooksNumeric(std::string_view s) {
    // At least one digit is required, so "", "-" and "e" are refused here.
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return false;
    }
    return digit;
}

}  // namespace

std::string WireEncoding::IntToString(std::int32_t nNum) {
    // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no check.
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), nNum);
    return std::string(buffer.data(), result.ptr);
}

std::int32_t WireEncoding::StringToInt(std::string_view nNum) {
    std::string_view s = Trim(nNum);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading "+".
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A digit must follow the sign; otherwise from_chars would take the second sign of "+-5"
    // itself.
    if (s.empty() || s.front() < '0' || s.front() > '9') Fail("not an integer", nNum);
    // 64 bits wide so that the digits of "-2147483648" fit before the sign is applied; 2147483648
    // alone would overflow 32 bits.
    std::int64_t value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // The parse must reach the end of the text, so "12a" is refused. A number too big even for 64
    // bits also fails here, as "not an integer" rather than "out of range".
    if (result.ec != std::errc() || result.ptr != s.data() + s.size()) Fail("not an integer", nNum);
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) Fail("integer out of range", nNum);
    return static_cast<std::int32_t>(value);
}

// Seven digits do not carry every float exactly: 16777216 is written as "1.677722e+07" and reads
// back as 16777220.
std::string WireEncoding::FloatToString(float nNum) {
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), nNum, std::chars_format::general, 7);
    return std::string(buffer.data(), result.ptr);
}

float WireEncoding::StringToFloat(std::string_view nNum) {
    std::string text;
    text.reserve(nNum.size());
    // A comma is dropped wherever it stands and is never a decimal point: "1,234.5" reads as
    // 1234.5, and "1,5" as 15.
    for (char c : Trim(nNum))
        if (c != ',') text.push_back(c);
    std::string_view s = text;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (!LooksNumeric(s)) Fail("not a number", nNum);
    float value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so "1.2.3" ends early at "1.2" and is
    // refused by the end check.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(value))
        Fail("not a number", nNum);
    return value;
}

// Each component can be off by up to about 0.005: 0.70710677 goes out as "0.71".
std::string WireEncoding::FixedTwo(float nNum) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), nNum, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) return FloatToString(nNum);  // beyond 60 digits: only for absurd values
    return std::string(buffer.data(), result.ptr);
}

eng::net::Hashtable& WireEncoding::VecToHash(eng::net::Hashtable& nData, const eng::Vector3& nVec,
                                             std::string_view nString) {
    const std::string prefix(nString);
    nData.Add(prefix + "x", FixedTwo(nVec.x));
    nData.Add(prefix + "y", FixedTwo(nVec.y));
    nData.Add(prefix + "z", FixedTwo(nVec.z));
    return nData;
}

// Shares the x, y and z suffixes with VecToHash, so a position and a rotation in one table need
// different prefixes.
eng::net::Hashtable& WireEncoding::QuatToHash(eng::net::Hashtable& nData, const eng::Quaternion& nQuat,
                                              std::string_view nString) {
    const std::string prefix(nString);
    nData.Add(prefix + "x", FixedTwo(nQuat.x));
    nData.Add(prefix + "y", FixedTwo(nQuat.y));
    nData.Add(prefix + "z", FixedTwo(nQuat.z));
    nData.Add(prefix + "w", FixedTwo(nQuat.w));
    return nData;
}

eng::Vector3 WireEncoding::StringToVector3(std::string_view nX, std::string_view nY, std::string_view nZ) {
    return {StringToFloat(nX), StringToFloat(nY), StringToFloat(nZ)};
}

eng::Quaternion WireEncoding::StringToQuat(std::string_view nX, std::string_view nY, std::string_view nZ,
                                           std::string_view nW) {
    return {StringToFloat(nX), StringToFloat(nY), StringToFloat(nZ), StringToFloat(nW)};
}

std::string WireEncoding::ColorToString(const eng::Color& nCol) {
    return FloatToString(nCol.r) + ";" + FloatToString(nCol.g) + ";" + FloatToString(nCol.b);
}

eng::Color WireEncoding::StringToColor(std::string_view nStr) {
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < parts.size()) {
        const std::size_t end = nStr.find(';', start);
        // With no further ";" the part runs to the end of the text. "1;0.5" therefore stops with
        // two parts and fails below, while in "1;0.5;0;9" the loop ends before it reaches the 9.
        parts[count++] = nStr.substr(start, end == std::string_view::npos ? end : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (count < parts.size()) Fail("colour needs three parts", nStr);
    return {StringToFloat(parts[0]), StringToFloat(parts[1]), StringToFloat(parts[2]), 1.0f};
}

}  // namespace game
