// Splitting a room button's display text.
#include "game/title/RoomLabel.h"

#include <cctype>

namespace game {
namespace {

// Takes a room text apart from its right end inwards and joins the useful parts again as a
// heading. Split cuts off the index first, then the count, then the closing digits, so each search
// runs only on what the earlier cuts left.
std::string Trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

RoomLabel RoomLabel::Split(const std::string& text) {
    RoomLabel label;
    std::string id = text;
    if (const std::size_t arrow = text.rfind(" >"); arrow != std::string::npos) {
        label.index = Trim(text.substr(arrow + 2));
        id = text.substr(0, arrow);
    }
    if (const std::size_t sep = id.find("_____"); sep != std::string::npos) {
        label.count = Trim(id.substr(sep + 5));
        id = id.substr(0, sep);
    }
    std::size_t digits = id.size();
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII name can hold.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(id[digits - 1])))
        --digits;
    label.number = id.substr(digits);
    label.garden = Trim(id.substr(0, digits));
    // "12" would leave the garden empty; swapped, Heading gives "12" and not " 12".
    if (label.garden.empty()) std::swap(label.garden, label.number);  // an id of digits only
    return label;
}

std::string RoomLabel::Heading() const {
    return number.empty() ? garden : garden + " " + number;
}

}  // namespace game
