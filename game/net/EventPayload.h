// Typed reads of event payload values. A value of the wrong form throws WireFormatError, so the
// handler reading it stops there and keeps what it already did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/net/WireEncoding.h"

namespace eng::net {
class Hashtable;
}

namespace game::payload {

// The key is present with any value (flags are empty texts; only presence matters).
bool Has(const eng::net::Hashtable& nData, std::string_view key);
// The text under key; throws when it is missing or not a text.
const std::string& Text(const eng::net::Hashtable& nData, std::string_view key);
// The text under key, or null when the key is missing; throws when it is there but not a text.
const std::string* OptionalText(const eng::net::Hashtable& nData, std::string_view key);
// A text integer (decimal digits in a text).
std::int32_t TextInt(const eng::net::Hashtable& nData, std::string_view key);
// A number carried by the room service as a 32-bit integer.
std::int32_t Int32(const eng::net::Hashtable& nData, std::string_view key);
// prefix+"x", +"y", +"z" (and +"w") as number texts.
eng::Vector3 Vector(const eng::net::Hashtable& nData, std::string_view prefix);
eng::Quaternion Rotation(const eng::net::Hashtable& nData, std::string_view prefix);

}  // namespace game::payload
