// RoomLabel: the parts of a room button's display text ("Old Sycamore1_____3/16 >      0"), so the
// button can show the garden, the room's number and its player count each in a place of its own
// while the label keeps the whole text.
#pragma once

#include <string>

namespace game {

class RoomLabel {
  public:
    std::string garden;  // "Old Sycamore"
    std::string number;  // "1": the digits ending the room's id; empty when it has none
    std::string count;   // "3/16", "?/16", "FULL"; empty when the text has no count
    std::string index;   // "0": the button's place in the list; empty when not given

    // Splits a display text; a text without the separators gives it whole as the garden.
    static RoomLabel Split(const std::string& text);
    // "Old Sycamore 1": the garden and the number, as a player reads them.
    std::string Heading() const;
};

}  // namespace game
