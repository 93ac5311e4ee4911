// The sixteen rooms, their display texts, lobby counts and the choice of a room.
#include <gtest/gtest.h>

#include "engine/net/Value.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameScript;
using game::MUSScript;

class RoomListTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        MUSScript::BuildRooms();
    }
};

TEST_F(RoomListTest, SixteenRoomsInLevelOrderShowNoCountUntilTheLobbySendsOne) {
    const std::vector<std::string> expected = {
        "Old Sycamore1",   "Golden Pond1",    "Jardin de Nuit1", "Old Sycamore2",
        "Golden Pond2",    "Jardin de Nuit2", "Old Sycamore3",   "Golden Pond3",
        "Jardin de Nuit3", "Old Sycamore4",   "Golden Pond4",    "Jardin de Nuit4",
        "Old Sycamore5",   "Golden Pond5",    "Jardin de Nuit5", "Old Sycamore6"};
    const auto texts = MUSScript::ShowRooms1();
    ASSERT_EQ(texts.size(), 16u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MUSScript::pRoomIDs[i], expected[i]);
        EXPECT_EQ(texts[i], expected[i] + "_____?/16");
    }
    MUSScript::RoomsToLists(eng::net::Hashtable());  // an empty list is a list: nobody anywhere
    EXPECT_EQ(MUSScript::ShowRooms1()[3], "Old Sycamore2_____0/16");
    EXPECT_EQ(MUSScript::pRoomType[15], "Old Sycamore");
    EXPECT_EQ(MUSScript::pRoomType[13], "Golden Pond");
    EXPECT_EQ(MUSScript::pRoomType[14], "Jardin de Nuit");
}

TEST_F(RoomListTest, LobbyCountsFillTheListAndFullShowsAtSixteen) {
    eng::net::Hashtable report;
    report.Set("Golden Pond1", 16);
    report.Set("Old Sycamore1", 15);
    report.Set("Nowhere9", 3);              // not one of ours: ignored
    report.Set("Jardin de Nuit1", "  4 ");  // counts may come as text
    MUSScript::RoomsToLists(report);
    const auto texts = MUSScript::ShowRooms1();
    EXPECT_EQ(texts[0], "Old Sycamore1_____15/16");
    EXPECT_EQ(texts[1], "Golden Pond1_____FULL");
    EXPECT_EQ(texts[2], "Jardin de Nuit1_____4/16");
    for (std::size_t i = 3; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], MUSScript::pRoomIDs[i] + "_____0/16");

    // An update names only the rooms that changed; 40 is still FULL.
    eng::net::Hashtable update;
    update.Set("Golden Pond1", 40);
    update.Set("Old Sycamore1", "x");  // not a number: the rest of this list is dropped
    update.Set("Golden Pond2", 9);
    MUSScript::RoomsToLists(update);
    const auto after = MUSScript::ShowRooms1();
    EXPECT_EQ(after[1], "Golden Pond1_____FULL");
    EXPECT_EQ(after[0], "Old Sycamore1_____15/16");
    EXPECT_EQ(after[4], "Golden Pond2_____0/16");
}

TEST_F(RoomListTest, ShowRoomsWindowIsMovedBackToTheEnd) {
    const auto all = MUSScript::ShowRooms1();
    const auto window = MUSScript::ShowRooms(14, 6);
    ASSERT_EQ(window.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(window[k], all[10 + k]);
    const auto first = MUSScript::ShowRooms(0, 3);
    EXPECT_EQ(first, std::vector<std::string>(all.begin(), all.begin() + 3));
    // More than there are rooms: the window starts before room 0 and those places are empty.
    const auto wide = MUSScript::ShowRooms(0, 18);
    ASSERT_EQ(wide.size(), 18u);
    EXPECT_EQ(wide[0], "");
    EXPECT_EQ(wide[1], "");
    EXPECT_EQ(wide[2], all[0]);
    EXPECT_TRUE(MUSScript::ShowRooms(3, 0).empty());
}

TEST_F(RoomListTest, ChoosingARoomSetsItsNameLevelAndState) {
    MUSScript::LoadLevel(4);
    EXPECT_EQ(MUSScript::gRoomName, "Golden Pond2");
    EXPECT_EQ(GameScript::gLevel, "Golden Pond");
    EXPECT_EQ(GameScript::gState, "LoadLevel");

    GameScript::gState = "waiting";
    MUSScript::LoadLevel(16);  // no such room: nothing changes
    EXPECT_EQ(GameScript::gState, "waiting");
    EXPECT_EQ(MUSScript::gRoomName, "Golden Pond2");
}

}  // namespace
