// The one table of game events: the document shows it row for row, the local creature writes only
// the keys its row names, a state broadcast has the bytes the document shows, and an event with the
// service's code but a player's stamp is not believed.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"
#include "game/net/GameProtocol.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::net::Hashtable;
using game::GameEventRow;
using game::MUSScript;
namespace key = game::key;

// Every byte becomes two lower-case digits and a space, so the bytes 0x93 and 0x06 give "93 06"
// once the last space is dropped. The buffer's four places are the two digits, the space and the
// terminator. No bytes give an empty string, which is why the length is checked before pop_back.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buffer[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", b);
        out += buffer;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// Strips spaces and backticks from both ends, so " `WHERE` " becomes "WHERE". Text made only of
// those characters gives npos for both positions and must return early, because substr throws on a
// start past the end.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" `");
    const auto last = s.find_last_not_of(" `");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The rows of the "Game events" table of docs/protocol.md: code → its cells.
std::map<int, std::vector<std::string>> DocumentedEvents() {
    std::ifstream in(LUMIWING_PROTOCOL_DOC);
    std::map<int, std::vector<std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) inTable = line == "## Game events";  // up to its first subsection
        if (!inTable || !line.starts_with("| ") || line.starts_with("| code") || line.starts_with("|---"))
            continue;
        std::vector<std::string> cells;
        // Dropping the leading bar keeps an empty cell from coming first, so the code stands in
        // cells[0]. A line that ends right at its closing bar adds no further cell, which the
        // check for six cells counts on.
        std::stringstream cellsIn(line.substr(1));
        std::string cell;
        while (std::getline(cellsIn, cell, '|'))
            cells.push_back(Trim(cell));
        // std::stoi throws on text that doesn't begin with a number, so only rows whose first cell
        // starts with a digit pass. The cast is needed because std::isdigit is undefined for
        // negative char values, such as the bytes of a long dash.
        if (cells.empty() || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0])))
            continue;
        // Rows are keyed by code, so a code documented twice keeps its last row only and counts
        // once in the size compared with the table.
        rows[std::stoi(cells[0])] = cells;
    }
    return rows;
}

// These words are compared with the document's cells character for character, so rewording either
// side means changing both. A new enumerator without a case here would come out as "?" and fail
// the comparison.
const char* Text(game::Sender s) {
    switch (s) {
        case game::Sender::Player:
            return "player";
        case game::Sender::Server:
            return "server";
        case game::Sender::Nobody:
            return "not raised";
    }
    return "?";
}

const char* Text(game::Receivers r) {
    switch (r) {
        case game::Receivers::Room:
            return "the others in the room";
        case game::Receivers::Asker:
            return "the asker only";
        case game::Receivers::RoomJoiner:
            return "everyone in the room";
        case game::Receivers::Joiner:
            return "the joiner";
        case game::Receivers::Lobby:
            return "the lobby's members";
    }
    return "?";
}

TEST(GameProtocolTest, TheDocumentShowsTheTableRowForRow) {
    const auto documented = DocumentedEvents();
    // The loop below only looks for the table's rows in the document. Comparing the sizes first
    // also catches a documented row that the table lacks.
    ASSERT_EQ(documented.size(), std::size(game::kGameEvents)) << "rows in docs/protocol.md, Game events";
    for (const GameEventRow& row : game::kGameEvents) {
        SCOPED_TRACE(std::string(row.name));
        auto found = documented.find(row.code);
        // ASSERT rather than EXPECT, because the next step dereferences the iterator.
        ASSERT_NE(found, documented.end());
        const std::vector<std::string>& cells = found->second;
        // The cells are code, name, sender, receivers, delivery and keys. Another count must end
        // the test here, before cells[5] is read.
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[1], row.name);
        EXPECT_EQ(cells[2], Text(row.sender));
        EXPECT_EQ(cells[3], Text(row.receivers));
        EXPECT_EQ(cells[4], row.delivery == game::Delivery::Reliable ? "reliable" : "unreliable");
        EXPECT_EQ(cells[5], row.keys.empty() ? "—" : std::string(row.keys));
    }
    for (const GameEventRow& row : game::kGameEvents) {
        // Comparing two truth values checks both directions: a service event with a code outside
        // the service's range fails, and so does a player's event with a code inside it.
        EXPECT_EQ(eng::net::EventCode::IsServerCode(row.code), row.sender == game::Sender::Server)
            << row.name << ": the service's codes are exactly the ones it refuses to relay";
    }
}

// Splits at whitespace, so runs of spaces do no harm and a repeated key counts once. The braces
// around the stream's argument keep the line from being read as a function declaration.
std::set<std::string> Keys(std::string_view list) {
    std::set<std::string> keys;
    std::stringstream in{std::string(list)};
    std::string k;
    while (in >> k)
        keys.insert(k);
    return keys;
}

// GoogleTest doesn't allow TEST and TEST_F to share a suite name, so the test that needs the
// players' fixture gets a suite of its own.
class GameProtocolWriterTest : public PlayersTest {};

TEST_F(GameProtocolWriterTest, TheStateBroadcastWritesOnlyTheKeysOfItsRow) {
    game::GoodyScript* goody = MakeLocalButterfly();
    ASSERT_NE(goody, nullptr);
    MUSScript::gMUSConnected = true;
    game::GoodyScript::pMUSTime = -1;  // due now
    const std::optional<Hashtable> broadcast = goody->NextBroadcast();
    ASSERT_TRUE(broadcast.has_value());
    const std::set<std::string> allowed = Keys(game::FindGameEvent(MUSScript::WHERE)->keys);
    // This direction only forbids keys outside the row. A key the row names may be missing from a
    // broadcast, so the loop below asks separately for those a first broadcast must carry.
    for (std::size_t i = 0; i < broadcast->Count(); ++i)
        EXPECT_TRUE(allowed.contains(broadcast->KeyAt(i))) << broadcast->KeyAt(i);
    for (const char* always : {key::posx, key::rotx, key::name, key::uid, key::type, key::wing})
        EXPECT_TRUE(broadcast->ContainsKey(always)) << always << " (the first broadcast is a full one)";
}

// docs/protocol.md shows these bytes: player 2's WHERE as the others receive it.
TEST(GameProtocolTest, DocumentedWhereBytes) {
    Hashtable where;
    // Coordinates travel as text with two decimals: 1.5 is sent as "1.50" and -3 as "-3.00".
    MUSScript::VecToHash(where, {1.5f, 2, -3}, key::pos);
    MUSScript::QuatToHash(where, eng::Quaternion::identity(), key::rot);
    where.Set(key::name, "Ann");
    where.Set(key::uid, "");
    where.Set(key::upvotes, "0");
    where.Set(key::type, "butterfly");
    where.Set(key::wing, "3");
    where.Set(key::animation, "fly");
    eng::net::ParameterTable p;
    p.Set(eng::net::ParamKey::ActorNr, std::int32_t{2});
    p.Set(eng::net::ParamKey::Data, where);
    // The expected text is a literal; nothing here reads the document. A deliberate change of the
    // encoding has to be made both in this literal and in the document.
    EXPECT_EQ(Hex(eng::net::Encode(eng::net::Message::Event(MUSScript::WHERE, p))),
              "93 06 13 82 cc fe 02 cc f5 8d a4 70 6f 73 78 a4 31 2e 35 30 a4 70 6f 73 79 a4 32 2e 30 30 a4 "
              "70 6f 73 7a a5 2d 33 2e 30 30 a4 72 6f 74 78 a4 30 2e 30 30 a4 72 6f 74 79 a4 30 2e 30 30 a4 "
              "72 6f 74 7a a4 30 2e 30 30 a4 72 6f 74 77 a4 31 2e 30 30 a4 6e 61 6d 65 a3 41 6e 6e a3 75 69 "
              "64 a0 a3 75 70 76 a1 30 a4 74 79 70 65 a9 62 75 74 74 65 72 66 6c 79 a1 77 a1 33 a4 61 6e 69 "
              "6d a3 66 6c 79");
}

class ServiceEventTest : public PlayersTest {
  protected:
    // Sets only the parameters listed in keys, each to a fixed value. A data table passed without
    // the Data key is therefore left out of the event.
    static eng::net::EventData Event(std::uint8_t code, std::initializer_list<std::uint8_t> keys,
                                     const Hashtable& data = {}) {
        eng::net::EventData e;
        e.code = code;
        for (std::uint8_t k : keys) {
            if (k == eng::net::ParamKey::ActorNr) e.parameters.Set(k, std::int32_t{kBob});
            if (k == eng::net::ParamKey::ActorList) e.parameters.Set(k, eng::net::IntArray{1, kBob});
            if (k == eng::net::ParamKey::Data) e.parameters.Set(k, data);
        }
        return e;
    }
};

TEST_F(ServiceEventTest, ListsJoinsAndLeavesWithAPlayersStampAreIgnored) {
    using namespace eng::net::ParamKey;
    MakeLocalButterfly();
    // Bob has to be present first, otherwise the check that a refused LEAVEROOM keeps him would
    // have nothing to look at.
    ASSERT_NE(Arrive(kBob, "Bob"), nullptr);
    MUSScript::BuildRooms();
    auto* mus = world().CreateObject("Connection")->AddComponent<MUSScript>();
    Hashtable full;
    full.Set("Old Sycamore1", std::int32_t{16});
    // As a player's raise would arrive: the player's stamp and the payload.
    mus->OnEvent(Event(MUSScript::RLSTART, {ActorNr, Data}, full));
    mus->OnEvent(Event(MUSScript::RLUPDATE, {ActorNr, Data}, full));
    EXPECT_EQ(MUSScript::pRoomCounts[0], 0);
    // This event names Bob as a real departure does, but has no actor list, so he stays.
    mus->OnEvent(Event(MUSScript::LEAVEROOM, {ActorNr, Data}));
    EXPECT_NE(game::BaddyScript::FindBaddy(kBob), nullptr);
    // As the service sends them.
    mus->OnEvent(Event(MUSScript::RLUPDATE, {Data}, full));
    EXPECT_EQ(MUSScript::pRoomCounts[0], 16);
    // A genuine departure also carries an actor number, so for LEAVEROOM the stamp alone can't
    // tell the two apart. The actor list makes the difference.
    mus->OnEvent(Event(MUSScript::LEAVEROOM, {ActorNr, ActorList}));
    EXPECT_EQ(game::BaddyScript::FindBaddy(kBob), nullptr);
}

}  // namespace
