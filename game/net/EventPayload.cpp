// Typed reads of event payload values, throwing WireFormatError on a missing key or a wrong form.
#include "game/net/EventPayload.h"

#include "engine/net/Value.h"

namespace game::payload {

namespace {

// The result refers into nData, so the table must outlive it; Text hands the same kind of
// reference on to its callers.
const eng::net::Value& Required(const eng::net::Hashtable& nData, std::string_view key) {
    const eng::net::Value* value = nData.Find(key);
    if (!value) throw WireFormatError("no \"" + std::string(key) + "\"");
    return *value;
}

}  // namespace

bool Has(const eng::net::Hashtable& nData, std::string_view key) {
    return nData.ContainsKey(key);
}

const std::string& Text(const eng::net::Hashtable& nData, std::string_view key) {
    const std::string* text = Required(nData, key).AsText();
    if (!text) throw WireFormatError("\"" + std::string(key) + "\" is not a text");
    return *text;
}

const std::string* OptionalText(const eng::net::Hashtable& nData, std::string_view key) {
    if (!nData.ContainsKey(key)) return nullptr;
    return &Text(nData, key);
}

std::int32_t TextInt(const eng::net::Hashtable& nData, std::string_view key) {
    // Takes digits in a text, where Int32 takes only a real integer: the text "12" passes here and
    // throws there.
    return WireEncoding::StringToInt(Text(nData, key));
}

std::int32_t Int32(const eng::net::Hashtable& nData, std::string_view key) {
    const std::int32_t* number = Required(nData, key).AsInt();
    if (!number) throw WireFormatError("\"" + std::string(key) + "\" is not a 32-bit integer");
    return *number;
}

eng::Vector3 Vector(const eng::net::Hashtable& nData, std::string_view prefix) {
    const std::string p(prefix);
    // The prefix "bpos" reads bposx, bposy and bposz. All three must be there; when several are
    // missing, C++ leaves open which one the error names.
    return WireEncoding::StringToVector3(Text(nData, p + "x"), Text(nData, p + "y"), Text(nData, p + "z"));
}

// Needs a w as well, so a rotation sent as three components, such as brotx, broty and brotz,
// throws here and has to be read with Vector.
eng::Quaternion Rotation(const eng::net::Hashtable& nData, std::string_view prefix) {
    const std::string p(prefix);
    return WireEncoding::StringToQuat(Text(nData, p + "x"), Text(nData, p + "y"), Text(nData, p + "z"),
                                      Text(nData, p + "w"));
}

}  // namespace game::payload
