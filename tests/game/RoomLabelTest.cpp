// The parts of the room buttons' display texts, as the room list writes them.
#include <gtest/gtest.h>

#include "game/title/RoomLabel.h"

namespace game {
namespace {

TEST(RoomLabelTest, SplitsGardenNumberCountAndPlace) {
    struct Case {
        const char* text;
        const char *heading, *count, *index;
    };
    const Case cases[] = {
        {"Old Sycamore1_____3/16 >      0", "Old Sycamore 1", "3/16", "0"},
        {"Jardin de Nuit12_____?/16 >      35", "Jardin de Nuit 12", "?/16", "35"},
        {"Golden Pond1_____FULL >      1", "Golden Pond 1", "FULL", "1"},
        {"Golden Pond2_____0/16", "Golden Pond 2", "0/16", ""},  // no place given
        {"Meadow", "Meadow", "", ""},                            // no separators: all garden
        {"7_____1/16 >      2", "7", "1/16", "2"},               // an id of digits only
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const RoomLabel label = RoomLabel::Split(c.text);
        EXPECT_EQ(label.Heading(), c.heading) << c.text;
        EXPECT_EQ(label.count, c.count) << c.text;
        EXPECT_EQ(label.index, c.index) << c.text;
    }
}

}  // namespace
}  // namespace game
