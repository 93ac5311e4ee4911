// Room service behaviour through real clients on loopback against the embedded server: rooms,
// player numbers, event delivery and targets, the lobby lists, limits and refusals, and members that
// fall behind.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "server/EmbeddedServer.h"
#include "tests/server/EmbeddedServerFixture.h"
#include "tests/server/RawPeer.h"
#include "tests/server/RoomTestClient.h"

namespace {

using namespace roomtest;
using namespace std::chrono_literals;

// Runs real clients over loopback against an embedded server and checks what each one receives. A
// test starts the shared server, connects its clients, joins them to rooms, acts through their
// peers, then pumps until a condition holds and compares the recorded events, responses and server
// metrics. Start comes before Port is read, and connecting before joining. Only clients named in a
// pump call are advanced, which the SlowPeerTest cases use to make one member stall. Expected
// player numbers follow the order of the lists given to JoinAll.
class ServerTest : public EmbeddedServerTest {};

TEST_F(ServerTest, EmbeddedServerStartsOnAFreePortAndStopDisconnectsClients) {
    Start();
    ASSERT_NE(server.Port(), 0);
    RoomTestClient a;
    ASSERT_TRUE(ConnectAll({&a}, server.Port()));
    EXPECT_GT(a.peer.ServerTimeInMilliSeconds(), -1);

    // The first server still runs and holds this port, so the second Start has to report failure
    // by its return value.
    rooms::EmbeddedServer second;
    EXPECT_FALSE(second.Start(server.Port())) << "the port is taken";

    // Stopped from another thread, as the game's main thread keeps pumping its client meanwhile.
    std::thread stopper([&] { server.Stop(); });
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.HasStatus(net::StatusCode::Disconnect); }));
    stopper.join();
    // Read after the join, so Stop has returned by now; a stopped server reports port 0.
    EXPECT_EQ(server.Port(), 0);
    EXPECT_TRUE(a.HasStatus(net::StatusCode::DisconnectByServerLogic));
    EXPECT_NE(a.peer.LastServerReason().find("shutting down"), std::string::npos);

    ASSERT_TRUE(server.Start(0));  // restartable
    RoomTestClient b;
    // The port is asked for again because a restart on 0 need not give the same one as before.
    EXPECT_TRUE(ConnectAll({&b}, server.Port()));
}

TEST_F(ServerTest, JoinLeaveAndPlayerNumbersAreNotReused) {
    Start();
    RoomTestClient a, b;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "Old Sycamore1"));
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(b.number, 2);
    // a hears b join, with b's number
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.EventsWithCode(net::EventCode::Join).size() == 2; }));
    EXPECT_EQ(*a.EventsWithCode(net::EventCode::Join)[1].parameters.FindInt(net::ParamKey::ActorNr), 2);

    ASSERT_TRUE(a.peer.OpLeave());
    // Both clients are pumped: a so that its leave goes out, b so that it hears the event. The
    // number checked next is that of the player who left, not of the receiver.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !b.EventsWithCode(net::EventCode::Leave).empty(); }));
    EXPECT_EQ(*b.EventsWithCode(net::EventCode::Leave)[0].parameters.FindInt(net::ParamKey::ActorNr), 1);
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.LastResponse(net::OpCode::Leave) != nullptr; }));
    EXPECT_EQ(a.LastResponse(net::OpCode::Leave)->returnCode, net::ReturnCode::Ok);

    // b is still in the room, which keeps its numbering going: 1 and 2 were given out, so a comes
    // back as 3.
    ASSERT_TRUE(JoinAll({&a}, "Old Sycamore1"));
    EXPECT_EQ(a.number, 3) << "numbers are not reused while the room lives";

    // Once everyone has gone the room is removed, and a new one counts from 1 again.
    a.peer.OpLeave();
    b.peer.OpLeave();
    // Both leaves must have taken effect before b joins again. If a were still inside, the old
    // room would live on and b would get 4 instead of 1.
    PumpUntil({&a, &b}, [&] { return server.GetMetrics()->rooms == 0; });
    ASSERT_TRUE(JoinAll({&b}, "Old Sycamore1"));
    EXPECT_EQ(b.number, 1);
}

TEST_F(ServerTest, EventsReachTheOthersOfTheRoomInOrderWithTheServersSenderNumber) {
    Start();
    RoomTestClient a, b, c, other;
    ASSERT_TRUE(ConnectAll({&a, &b, &c, &other}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b, &c}, "R"));
    // A client in a second room is the control: whatever it receives from R has crossed rooms.
    ASSERT_TRUE(JoinAll({&other}, "S"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(a.peer.OpRaiseEvent(19, Payload("seq", i), true));
    // A client cannot speak for another: a forged 254 in the operation is ignored.
    net::ParameterTable forged;
    forged.Set(net::ParamKey::Code, std::int32_t{17});
    // 3 is c's number, so the forgery claims to be a real member of the room. It is tried twice,
    // as a parameter of the operation and inside the payload.
    forged.Set(net::ParamKey::ActorNr, std::int32_t{3});
    forged.Set(net::ParamKey::Data, Payload("254", std::int32_t{3}));
    ASSERT_TRUE(a.peer.OpCustom(net::OpCode::RaiseEvent, forged, true));

    // Code 17 was sent last and reliably, so it marks the end: once it has arrived, the 50 events
    // sent before it must be there too.
    auto done = [&] { return b.EventsWithCode(17).size() == 1 && c.EventsWithCode(17).size() == 1; };
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &other}, done));
    for (RoomTestClient* receiver : {&b, &c}) {
        const auto got = receiver->EventsWithCode(19);
        ASSERT_EQ(got.size(), 50u);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(*got[i].parameters.FindInt(net::ParamKey::ActorNr), 1);
            EXPECT_EQ(*got[i].parameters.FindHashtable(net::ParamKey::Data)->Find("seq")->AsInt(), i);
        }
        // The forged event is delivered, but under a's number 1 and not the 3 it claimed.
        EXPECT_EQ(*receiver->EventsWithCode(17)[0].parameters.FindInt(net::ParamKey::ActorNr), 1);
    }
    // There is no condition to wait for when nothing should arrive, so this gives a stray event
    // time to show up before the emptiness checks.
    PumpFor({&a, &other}, 100ms);
    EXPECT_TRUE(a.EventsWithCode(19).empty()) << "the sender does not get its own events";
    EXPECT_TRUE(other.EventsWithCode(19).empty()) << "nothing crosses rooms";
}

TEST_F(ServerTest, TargetedEventsReachOnlyListedPlayersOfTheSendersRoom) {
    Start();
    RoomTestClient a, b, c, x1, x2, x3, x4;
    ASSERT_TRUE(ConnectAll({&a, &b, &c, &x1, &x2, &x3, &x4}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b, &c}, "R"));
    // Four members are needed here so that number 4 exists in S, while R stops at 3.
    ASSERT_TRUE(JoinAll({&x1, &x2, &x3, &x4}, "S"));
    // 2 is b; 4 exists only in the other room; 2 twice is delivered once.
    ASSERT_TRUE(a.peer.OpRaiseEvent(35, Payload("k", "v"), true, 0, {2, 4, 99, 2}));
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &x1, &x2, &x3, &x4}, [&] { return !b.EventsWithCode(35).empty(); }));
    PumpFor({&a, &b, &c, &x1, &x2, &x3, &x4}, 100ms);
    EXPECT_EQ(b.EventsWithCode(35).size(), 1u);
    for (RoomTestClient* none : {&a, &c, &x1, &x2, &x3, &x4})
        EXPECT_TRUE(none->EventsWithCode(35).empty());
    // The targets 4 and 99 count as unknown, which makes 2. The repeated 2 names a real player and
    // adds nothing to the count.
    EXPECT_EQ(server.GetMetrics()->Get(rooms::Drop::UnknownTarget), 2u);
}

TEST_F(ServerTest, AFullRoomRefusesWithoutAPlayerNumber) {
    rooms::ServerSettings settings;
    settings.roomCapacity = 2;
    Start(settings);
    RoomTestClient a, b, c;
    ASSERT_TRUE(ConnectAll({&a, &b, &c}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "Golden Pond1"));
    c.peer.OpJoin("Golden Pond1");
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.LastResponse(net::OpCode::Join) != nullptr; }));
    EXPECT_EQ(c.LastResponse(net::OpCode::Join)->returnCode, net::ReturnCode::RoomFull);
    // A number in a refusal could make the client believe it had joined, so the parameter must be
    // absent and not merely zero.
    EXPECT_FALSE(c.LastResponse(net::OpCode::Join)->parameters.ContainsKey(net::ParamKey::ActorNr));
    EXPECT_EQ(server.GetMetrics()->Get(rooms::Refusal::RoomFull), 1u);
    // c is in no room: its events go nowhere and are refused.
    c.peer.OpRaiseEvent(19, {}, true);
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.LastResponse(net::OpCode::RaiseEvent) != nullptr; }));
    EXPECT_EQ(c.LastResponse(net::OpCode::RaiseEvent)->returnCode, net::ReturnCode::NotInRoom);
}

TEST_F(ServerTest, LobbyMembersGetTheListAndBatchedUpdates) {
    Start();
    RoomTestClient watcher, a, b, c, late;
    ASSERT_TRUE(ConnectAll({&watcher, &a, &b, &c, &late}, server.Port()));
    const std::vector<RoomTestClient*> all = {&watcher, &a, &b, &c, &late};
    ASSERT_TRUE(JoinAll({&watcher}, "Butterfly_lobby"));
    // The list arrives even though there are no rooms yet: a new lobby member gets an empty table,
    // not silence.
    ASSERT_TRUE(PumpUntil(all, [&] { return !watcher.EventsWithCode(net::EventCode::RoomList).empty(); }));
    EXPECT_TRUE(watcher.EventsWithCode(net::EventCode::RoomList)[0]
                    .parameters.FindHashtable(net::ParamKey::Data)
                    ->Empty());

    // Fetches the events afresh on each call, so the pump conditions below see updates that
    // arrived since the last look.
    auto updates = [&] { return watcher.EventsWithCode(net::EventCode::RoomListUpdate); };
    ASSERT_TRUE(a.JoinFromLobby("Old Sycamore1", "Butterfly_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] { return updates().size() == 1; }));
    // Changes right after an update wait for the next one and arrive together in it.
    ASSERT_TRUE(b.JoinFromLobby("Old Sycamore1", "Butterfly_lobby"));
    ASSERT_TRUE(c.JoinFromLobby("Golden Pond1", "Butterfly_lobby"));
    // Had b's and c's joins gone out separately, this count would pass through 2 and reach 3
    // during the quiet wait below, failing the check after it.
    ASSERT_TRUE(PumpUntil(all, [&] { return updates().size() == 2; }));
    PumpFor(all, 700ms);
    ASSERT_EQ(updates().size(), 2u) << "nothing changed, nothing sent";
    const auto seen = updates();
    // The pointer leads into the event held by seen, so that local copy has to outlive its use;
    // the same goes for lists and list below.
    const net::Hashtable* batch = seen[1].parameters.FindHashtable(net::ParamKey::Data);
    ASSERT_NE(batch, nullptr);
    // Values are player counts: a and b are in Old Sycamore1, which gives 2, and c is alone in
    // Golden Pond1, which gives 1.
    EXPECT_EQ(*batch->Find("Old Sycamore1")->AsInt(), 2);
    EXPECT_EQ(*batch->Find("Golden Pond1")->AsInt(), 1);

    ASSERT_TRUE(JoinAll({&late}, "Butterfly_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] { return !late.EventsWithCode(net::EventCode::RoomList).empty(); }));
    const auto lists = late.EventsWithCode(net::EventCode::RoomList);
    const net::Hashtable* list = lists[0].parameters.FindHashtable(net::ParamKey::Data);
    // Just the two rooms are listed; the lobby that watcher and late have joined is not an entry
    // of its own.
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_EQ(list->KeyAt(0), "Old Sycamore1");
    EXPECT_EQ(*list->Find("Old Sycamore1")->AsInt(), 2);

    // A room that empties is reported with count 0.
    c.peer.OpLeave();
    // c was the only member, so its leave empties the room and causes the third update.
    ASSERT_TRUE(PumpUntil(all, [&] { return updates().size() == 3; }));
    const auto after = updates();
    EXPECT_EQ(*after[2].parameters.FindHashtable(net::ParamKey::Data)->Find("Golden Pond1")->AsInt(), 0);
    EXPECT_TRUE(a.EventsWithCode(net::EventCode::RoomListUpdate).empty()) << "only lobby members get updates";
}

TEST_F(ServerTest, RefusesOversizedPayloadsAndAnUnknownApplication) {
    rooms::ServerSettings settings;
    settings.maxEventPayloadBytes = 1000;
    Start(settings);
    RoomTestClient a, b, stranger;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "R"));
    // With the limit at 1000 bytes, the 1100-character text is over it by itself, while the
    // 900-character one leaves room for its key and encoding.
    a.peer.OpRaiseEvent(31, Payload("w", std::string(1100, 'x')), true);
    a.peer.OpRaiseEvent(32, Payload("w", std::string(900, 'x')), true);
    // The accepted event was sent after the refused one, so its arrival shows that 31 was held
    // back and is not just late.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !b.EventsWithCode(32).empty(); }));
    EXPECT_TRUE(b.EventsWithCode(31).empty());
    ASSERT_NE(a.LastResponse(net::OpCode::RaiseEvent), nullptr);
    EXPECT_EQ(a.LastResponse(net::OpCode::RaiseEvent)->returnCode, net::ReturnCode::PayloadTooLarge);

    // Connects directly with another application name. ConnectAll is no use here, since the
    // connection is expected to fail.
    stranger.peer.Connect("127.0.0.1:" + std::to_string(server.Port()), "SomethingElse");
    ASSERT_TRUE(PumpUntil({&stranger}, [&] { return stranger.HasStatus(net::StatusCode::Disconnect); }));
    // The client must never be told it is connected: the refusal comes first, and its reason
    // quotes the unknown name.
    EXPECT_FALSE(stranger.HasStatus(net::StatusCode::Connect));
    EXPECT_TRUE(stranger.HasStatus(net::StatusCode::DisconnectByServerLogic));
    EXPECT_NE(stranger.peer.LastServerReason().find("SomethingElse"), std::string::npos);
}

TEST_F(ServerTest, OperationsAboveTheRateAreDroppedAndCounted) {
    rooms::ServerSettings settings;
    settings.operationsPerSecond = 10;
    settings.operationsBurst = 20;
    Start(settings);
    RoomTestClient a, b;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "R"));  // one operation of a's burst
    for (int i = 0; i < 200; ++i)
        a.peer.OpRaiseEvent(19, Payload("seq", i), true);
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return server.GetMetrics()->Get(rooms::Drop::RateOperations) > 0; }));
    PumpFor({&a, &b}, 200ms);
    const auto got = b.EventsWithCode(19);
    // The join uses one of the 20 burst operations, leaving 19, and the refill adds 10 a second.
    // The range allows for timing: a full second of refill would give 29, still within 30.
    EXPECT_GE(got.size(), 15u);
    EXPECT_LE(got.size(), 30u);
    // What passed is the start of the burst, in order.
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The sequence number must equal the index, so a gap among the accepted events fails as
        // surely as a wrong order.
        EXPECT_EQ(*got[i].parameters.FindHashtable(net::ParamKey::Data)->Find("seq")->AsInt(),
                  static_cast<int>(i));
    }
}

TEST_F(ServerTest, ClientServerTimeFollowsTheServer) {
    Start();
    RoomTestClient a;
    ASSERT_TRUE(ConnectAll({&a}, server.Port()));
    PumpFor({&a}, 300ms);
    // b connects at least 300 ms after a on purpose. If each client counted from its own connect,
    // the two times would differ by far more than the 50 ms allowed.
    RoomTestClient b;
    ASSERT_TRUE(ConnectAll({&b}, server.Port()));
    PumpFor({&a, &b}, 100ms);
    const std::int32_t ta = a.peer.ServerTimeInMilliSeconds();
    const std::int32_t tb = b.peer.ServerTimeInMilliSeconds();
    // The server was running through both pumps, 300 ms and 100 ms, so its clock must have reached
    // 400.
    EXPECT_GE(ta, 400);
    EXPECT_LT(std::abs(ta - tb), 50) << "two clients agree on the server's clock";
}

TEST_F(ServerTest, JoinCanBroadcastThePlayersProperties) {
    Start();
    RoomTestClient a, b;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a}, "R"));
    net::ParameterTable join;
    join.Set(net::ParamKey::RoomName, "R");
    join.Set(net::ParamKey::ActorProperties, Payload("name", "Bee"));
    join.Set(net::ParamKey::Broadcast, true);
    // The join is built by hand to carry the properties and the broadcast flag along with the room
    // name.
    ASSERT_TRUE(b.peer.OpCustom(net::OpCode::Join, join, true));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.EventsWithCode(net::EventCode::Join).size() == 2; }));
    const auto joins = a.EventsWithCode(net::EventCode::Join);
    const net::Hashtable* props = joins[1].parameters.FindHashtable(net::ParamKey::ActorProperties);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(*props->Find("name")->AsText(), "Bee");
    // The list in the join event already includes the newcomer: a is 1 and b is 2.
    EXPECT_EQ(*joins[1].parameters.FindIntArray(net::ParamKey::ActorList), (net::IntArray{1, 2}));
    EXPECT_FALSE(joins[0].parameters.ContainsKey(net::ParamKey::ActorProperties))
        << "a asked for no broadcast";
}

// A peer that connects and never names its application would hold a place for ever.
TEST_F(ServerTest, APeerWithoutAHelloIsClosed) {
    rooms::ServerSettings settings;
    settings.helloTimeoutMs = 300;
    Start(settings);
    RawPeer mute;
    ASSERT_TRUE(mute.Connect(server.Port()));
    ASSERT_TRUE(mute.ServiceUntil([&] { return mute.Disconnected(); }));
    // The reason travels as the number in the disconnect data, hence the cast; the refusal message
    // must have been received as well.
    EXPECT_EQ(mute.DisconnectData(), static_cast<std::uint32_t>(net::DisconnectReason::TimeOut));
    ASSERT_TRUE(mute.Has(net::MessageKind::Refusal));
    EXPECT_EQ(server.GetMetrics()->Get(rooms::Refusal::HelloTimeout), 1u);
    EXPECT_TRUE(mute.ServiceUntil([&] { return server.GetMetrics()->peers == 0; }))
        << "its place is free again";
}

// A closed peer that never takes its goodbye must not hold its place (nor ENet's slot, without which
// ENet ignores connects) until the peer time-out: it loses both once the close's grace is over.
TEST_F(ServerTest, AClosedPeerThatNeverAnswersGivesUpItsPlaceAfterTheGrace) {
    rooms::ServerSettings settings;
    settings.helloTimeoutMs = 2000;  // the place is seen taken before it is closed, on a busy machine too
    // Much longer than the 20 seconds waited below, so the place cannot have come free through the
    // peer time-out.
    settings.peerTimeoutMs = 60000;
    Start(settings);
    RawPeer mute;
    ASSERT_TRUE(mute.Connect(server.Port()));
    // The client list is empty, so this only waits on the server's metrics; mute is deliberately
    // not serviced.
    ASSERT_TRUE(PumpUntil({}, [&] { return server.GetMetrics()->peers == 1; }));
    // The mute peer is not serviced from here on: it acknowledges nothing, its goodbye included.
    ASSERT_TRUE(PumpUntil({}, [&] { return server.GetMetrics()->peers == 0; }, std::chrono::seconds(20)))
        << "its place is free long before the peer time-out";
    RoomTestClient next;
    ASSERT_TRUE(ConnectAll({&next}, server.Port()));
}

// A member that stops reading: its queue at the server fills while the sender goes on.
class SlowPeerTest : public ServerTest {
  protected:
    void StartFast(std::uint32_t maxPayload = 64 * 1024) {
        rooms::ServerSettings settings;
        // Operation and byte rates are set far above what these tests send, so that the queue at
        // the server is the only limit they can meet.
        settings.operationsPerSecond = settings.operationsBurst = 100000;
        settings.bytesPerSecond = settings.bytesBurst = 64.0 * 1024 * 1024;
        settings.maxEventPayloadBytes = maxPayload;
        settings.peerQueueBytes = 16 * 1024;  // the bound is then two of the largest messages
        settings.peerTimeoutMs = 30000;       // the stalled member is behind, not gone
        Start(settings);
    }
    static std::int32_t Seq(const net::EventData& e) {
        // Needs an event whose data holds an integer under posx; the results are dereferenced
        // unchecked, so other events must not be passed in.
        return *e.parameters.FindHashtable(net::ParamKey::Data)->Find("posx")->AsInt();
    }
};

TEST_F(SlowPeerTest, AStalledMemberGetsTheNewestPositionsAndEveryOtherEventInOrder) {
    StartFast();
    RoomTestClient a, slow;
    ASSERT_TRUE(ConnectAll({&a, &slow}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &slow}, "R"));
    // Padding makes the updates outgrow the queue: 400 times 400 characters is 160000 bytes, more
    // than two payloads of 64 KiB, which is 131072.
    const std::string pad(400, 'n');
    for (int i = 0; i < 400; ++i) {
        net::Hashtable where;
        where.Add("posx", i);
        where.Add("name", pad);
        if (i == 150) where.Add("type", "pupa");  // said once: no later update replaces it
        ASSERT_TRUE(a.peer.OpRaiseEvent(19, where, true));
        // A different kind of event in the middle of the positions, where shedding could hit it;
        // it must still arrive exactly once.
        if (i == 200) {
            ASSERT_TRUE(a.peer.OpRaiseEvent(17, Payload("talk", "hello"), true));
        }
    }
    // slow is left out of the pump, so it reads nothing and its queue fills until the server
    // starts to drop outdated positions.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return server.GetMetrics()->load.shedStale > 0; }));

    // Now slow is read again. The wait ends at 399, the last position sent, which must never be
    // the one that is shed.
    ASSERT_TRUE(PumpUntil({&a, &slow}, [&] {
        const auto got = slow.EventsWithCode(19);
        return !got.empty() && Seq(got.back()) == 399;
    }));
    const auto got = slow.EventsWithCode(19);
    EXPECT_LT(got.size(), 400u);
    // Delivered and shed must add up: if 150 were shed, exactly 250 must have arrived.
    EXPECT_EQ(got.size() + server.GetMetrics()->load.shedStale, 400u)
        << "each missing one was shed, none lost";
    bool sawType = false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (i > 0) {
            // Gaps are expected after shedding, so the numbers need only rise; a repeat or a step
            // back fails.
            EXPECT_GT(Seq(got[i]), Seq(got[i - 1]));
        }
        sawType |= got[i].parameters.FindHashtable(net::ParamKey::Data)->ContainsKey("type");
    }
    EXPECT_TRUE(sawType);
    EXPECT_EQ(slow.EventsWithCode(17).size(), 1u);
    EXPECT_FALSE(slow.HasStatus(net::StatusCode::Disconnect));
    EXPECT_EQ(server.GetMetrics()->load.closedSlow, 0u);
}

TEST_F(SlowPeerTest, AMemberThatCannotTakeItsReliableEventsIsClosedAndTheOthersGetThemAll) {
    // The payload limit drops to 1024, just enough for the 1000-character line with its keys, so
    // the largest allowed message is small and the queue bound no longer follows from 64 KiB.
    StartFast(1024);
    RoomTestClient a, b, slow;
    ASSERT_TRUE(ConnectAll({&a, &b, &slow}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b, &slow}, "R"));
    const std::string line(1000, 't');
    for (int i = 0; i < 250; ++i) {
        net::Hashtable talk;
        talk.Add("posx", i);  // the sequence number, under the key Seq reads
        talk.Add("talk", line);
        ASSERT_TRUE(a.peer.OpRaiseEvent(17, talk, true));
    }
    // A burst that b drains at once closes nobody; the member that takes none of it is closed.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        // Both halves matter: b has all 250 events, and exactly one member was closed for being
        // slow, so b was not closed with it.
        return b.EventsWithCode(17).size() == 250 && server.GetMetrics()->load.closedSlow == 1;
    }));
    const auto got = b.EventsWithCode(17);
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(Seq(got[static_cast<std::size_t>(i)]), i);
    // These events may not be shed to make room, which is why the server closes the stalled member
    // instead.
    EXPECT_EQ(server.GetMetrics()->load.shedStale + server.GetMetrics()->load.shedUnreliable, 0u);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !b.EventsWithCode(net::EventCode::Leave).empty(); }));

    // slow is pumped for the first time since joining, so only now can it find out that it was
    // closed.
    ASSERT_TRUE(PumpUntil({&slow}, [&] { return slow.HasStatus(net::StatusCode::Disconnect); }));
    EXPECT_TRUE(slow.HasStatus(net::StatusCode::DisconnectByServer))
        << "told it was timed out, not just lost";
}

}  // namespace
