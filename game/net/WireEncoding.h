// The text forms numbers, vectors, rotations and colours take inside room event payloads. They are
// written and read in one fixed form (decimal point, no grouping) whatever the machine's locale.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng::net {
class Hashtable;
}

namespace game {

// A text that is not a number (or a colour text with fewer than three parts). The event handler
// that met it stops there; what it did before stays done.
class WireFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class WireEncoding {
  public:
    // Decimal digits, "-" for negatives.
    static std::string IntToString(std::int32_t nNum);
    // Leading and trailing white space and one sign are accepted; throws WireFormatError otherwise
    // or when the value does not fit 32 bits.
    static std::int32_t StringToInt(std::string_view nNum);

    // Shortest form with at most 7 significant digits ("1", "0.733", "1e-05").
    static std::string FloatToString(float nNum);
    // Sign, digits, optional "." and fraction, optional exponent; "," grouping is ignored. Words
    // such as "inf" or "nan" and values beyond the float range throw WireFormatError.
    static float StringToFloat(std::string_view nNum);
    // Exactly two decimals, rounded ("-165.00", "0.71").
    static std::string FixedTwo(float nNum);

    // Adds prefix+"x", +"y", +"z" (and +"w") as two-decimal texts. Hashtable::Add refuses a key that
    // is already there (std::invalid_argument), so a prefix can be used once per table.
    static eng::net::Hashtable& VecToHash(eng::net::Hashtable& nData, const eng::Vector3& nVec,
                                          std::string_view nString);
    static eng::net::Hashtable& QuatToHash(eng::net::Hashtable& nData, const eng::Quaternion& nQuat,
                                           std::string_view nString);
    static eng::Vector3 StringToVector3(std::string_view nX, std::string_view nY, std::string_view nZ);
    // Used as parsed: two-decimal rotations are not quite unit length and are not renormalised.
    static eng::Quaternion StringToQuat(std::string_view nX, std::string_view nY, std::string_view nZ,
                                        std::string_view nW);

    // Red, green and blue joined by ";"; alpha is not sent.
    static std::string ColorToString(const eng::Color& nCol);
    // The first three ";" parts; alpha is always 1 and further parts are ignored.
    static eng::Color StringToColor(std::string_view nStr);
};

}  // namespace game
