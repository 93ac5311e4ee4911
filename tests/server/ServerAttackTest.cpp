// The room service against clients that misbehave on purpose: raising the server's own events,
// target lists built to burn CPU, crowds in the lobby, joins that must not move a player, names that
// would squat a lobby, a stalling metrics scraper and a packet above the limit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "engine/core/Log.h"
#include "server/EmbeddedServer.h"
#include "server/Metrics.h"
#include "server/MetricsEndpoint.h"
#include "server/RoomNames.h"
#include "tests/server/EmbeddedServerFixture.h"
#include "tests/server/RoomTestClient.h"

namespace {

using namespace roomtest;
using namespace std::chrono_literals;

// Drives a room service in the test's own process through real client connections and checks what
// the offender, the bystanders and the refusal counters see. A fixture test starts the server,
// connects its clients, joins them in list order so their numbers are predictable, sends the odd
// request and pumps until the answer arrives. Where nothing should arrive, a later ordinary event
// or a short extra pump gives a wrong message time to show up. The room-name rules are checked as
// a plain function, and the metrics endpoint over bare TCP sockets.
class ServerAttackTest : public EmbeddedServerTest {
  protected:
    const rooms::Metrics& M() const { return *server.GetMetrics(); }
};

// Builds the raise parameters by hand so that a test can add a target list and send it through
// OpCustom. With a null targets the ActorList key is left out altogether, which is not the same as
// sending an empty list.
net::ParameterTable Raise(std::int32_t code, const net::Hashtable& payload,
                          const net::IntArray* targets = nullptr) {
    net::ParameterTable p;
    p.Set(net::ParamKey::Code, code);
    p.Set(net::ParamKey::Data, payload);
    if (targets) p.Set(net::ParamKey::ActorList, *targets);
    return p;
}

TEST_F(ServerAttackTest, ServerEventCodesCannotBeRaised) {
    Start();
    RoomTestClient a, b, title;
    ASSERT_TRUE(ConnectAll({&a, &b, &title}, server.Port()));
    ASSERT_TRUE(JoinAll({&title}, "Butterfly_lobby"));
    ASSERT_TRUE(JoinAll({&a, &b}, "Old Sycamore1"));
    const std::vector<RoomTestClient*> all = {&a, &b, &title};
    net::Hashtable fakeList;
    fakeList.Set("Old Sycamore2", std::int32_t{16});
    for (std::int32_t code : {251, 252, 253, 254, 255}) {
        // Without clearing, the refusal of the previous code would satisfy the wait below at once
        // and the check would read a stale answer.
        a.responses.clear();
        a.peer.OpRaiseEvent(static_cast<std::uint8_t>(code), fakeList, true);
        ASSERT_TRUE(PumpUntil(all, [&] { return a.LastResponse(net::OpCode::RaiseEvent) != nullptr; }))
            << code;
        EXPECT_EQ(a.LastResponse(net::OpCode::RaiseEvent)->returnCode, net::ReturnCode::ReservedEventCode)
            << code;
    }
    // One refusal for each of the five codes in the loop. It is read before the lobby raise below,
    // so that one cannot blur the count.
    EXPECT_EQ(M().Get(rooms::Refusal::ReservedCode), 5u);
    // From the lobby no event can be raised at all: it would reach every title screen.
    title.peer.OpRaiseEvent(17, fakeList, true);
    ASSERT_TRUE(PumpUntil(all, [&] { return title.LastResponse(net::OpCode::RaiseEvent) != nullptr; }));
    // Code 17 is not among the codes refused above, so this answer comes from where the sender is:
    // a client in the lobby counts as being in no room.
    EXPECT_EQ(title.LastResponse(net::OpCode::RaiseEvent)->returnCode, net::ReturnCode::NotInRoom);

    a.peer.OpRaiseEvent(19, Payload("end", 1), true);  // the ordinary event after them marks the end
    ASSERT_TRUE(PumpUntil(all, [&] { return !b.EventsWithCode(19).empty(); }));
    PumpFor(all, 100ms);
    for (RoomTestClient* c : all) {
        for (const net::EventData& e : c->events) {
            // Events without a Data table give null here, hence the guard before ContainsKey.
            const net::Hashtable* data = e.parameters.FindHashtable(net::ParamKey::Data);
            EXPECT_FALSE(data && data->ContainsKey("Old Sycamore2"))
                << "event " << int(e.code) << " with a made-up room list reached a client";
        }
    }
}

// User plus system time of the whole process, all threads included, so the embedded server's work
// is counted together with the clients'. Time spent asleep while pumping adds nothing, which makes
// this steadier than a wall clock.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A target list of 43,000 distinct numbers is the largest that fits the packet limit; checking it
// for repeats pairwise cost a third of a second per raise. It must cost no more than an ordinary
// raise of the same size.
TEST_F(ServerAttackTest, AHugeTargetListCostsNoMoreThanAnOrdinaryRaiseOfItsSize) {
    rooms::ServerSettings settings;
    // Both limits are raised so that the size of the list is what gets judged: the ordinary
    // payload of 129,000 characters stays below 262,144 bytes, and eight of them, about 1 MB, stay
    // far below the 64 MiB burst.
    settings.maxEventPayloadBytes = 256 * 1024;
    settings.bytesPerSecond = settings.bytesBurst = 64.0 * 1024 * 1024;
    Start(settings);
    RoomTestClient a, b;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "R"));
    // The values run from 1000 to 43999 without a repeat, so a pairwise check could never stop
    // early: it would make 43000 * 42999 / 2, about 924 million, comparisons per raise.
    net::IntArray targets;
    for (std::int32_t i = 0; i < 43000; ++i)
        targets.push_back(1000 + i);
    const net::Hashtable ordinary = Payload("w", std::string(3 * targets.size(), 'x'));
    constexpr int kRounds = 8;
    int marker = 0;
    // Measures the CPU time of kRounds raises up to the moment b receives the marker sent behind
    // them. Reliable sends keep their order, so the marker shows that the server has gone through
    // the raises before it.
    auto timed = [&](const std::function<void()>& raise) {
        const double before = ProcessCpuSeconds();
        for (int i = 0; i < kRounds; ++i)
            raise();
        a.peer.OpRaiseEvent(19, Payload("seq", ++marker), true);  // handled after all of them
        // b's events are never cleared, so the marker count grows over the calls: the first waits
        // for 1, the second for 2, the third for 3.
        const std::size_t want = static_cast<std::size_t>(marker);
        // EXPECT rather than ASSERT, because a failing ASSERT returns nothing and this lambda must
        // return a double.
        EXPECT_TRUE(PumpUntil(
            {&a, &b}, [&] { return b.EventsWithCode(19).size() == want; }, 60s));
        return ProcessCpuSeconds() - before;
    };
    // The result is dropped on purpose: first-time costs such as growing buffers would otherwise
    // land on the ordinary measurement and loosen the limit below.
    timed([&] { a.peer.OpRaiseEvent(31, ordinary, true); });  // warm-up
    const double plain = timed([&] { a.peer.OpRaiseEvent(31, ordinary, true); });
    const double hostile =
        timed([&] { a.peer.OpCustom(net::OpCode::RaiseEvent, Raise(35, {}, &targets), true); });
    RecordProperty("cpu_ordinary_s", std::to_string(plain));
    RecordProperty("cpu_huge_target_list_s", std::to_string(hostile));
    // The fixed 0.05 s keeps a tiny baseline from making the limit meaninglessly tight: an
    // ordinary time of 0.02 s allows 0.11 s.
    EXPECT_LT(hostile, 3 * plain + 0.05)
        << "ordinary " << plain << " s, huge target list " << hostile << " s";
    ASSERT_NE(a.LastResponse(net::OpCode::RaiseEvent), nullptr);
    EXPECT_EQ(a.LastResponse(net::OpCode::RaiseEvent)->returnCode, net::ReturnCode::InvalidParameters)
        << "a list longer than the room capacity is refused";
    // Repeats within an allowed list still reach each player once.
    const net::IntArray repeated = {2, 2, 2, 1, 2};
    // JoinAll gave a number 1 and b number 2, so this list names b four times and the sender once.
    a.peer.OpCustom(net::OpCode::RaiseEvent, Raise(36, {}, &repeated), true);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !b.EventsWithCode(36).empty(); }));
    // The wait above ends at the first copy; this gives a second one time to arrive before the
    // counts are taken.
    PumpFor({&a, &b}, 100ms);
    EXPECT_EQ(b.EventsWithCode(36).size(), 1u);
    EXPECT_EQ(a.EventsWithCode(36).size(), 1u) << "the sender may list itself";
}

TEST_F(ServerAttackTest, TheLobbyHoldsEveryTitlePlayerAndAllGetTheCounts) {
    Start();  // rooms of 16
    // Held by pointer because each client's peer keeps a reference to its client, and `all` keeps
    // raw pointers; neither may be broken when the vector grows.
    std::vector<std::unique_ptr<RoomTestClient>> titles;
    std::vector<RoomTestClient*> all;
    for (int i = 0; i < 40; ++i) {
        titles.push_back(std::make_unique<RoomTestClient>());
        all.push_back(titles.back().get());
    }
    RoomTestClient player;
    all.push_back(&player);
    ASSERT_TRUE(ConnectAll(all, server.Port()));
    // Sent without waiting for each answer, unlike JoinAll, so the 40 joins, well above the room
    // capacity of 16, are under way together.
    for (auto& t : titles)
        ASSERT_TRUE(t->peer.OpJoin("Butterfly_lobby"));
    auto everyTitle = [&](const std::function<bool(RoomTestClient&)>& has) {
        for (auto& t : titles)
            if (!has(*t)) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(all, [&] {
        return everyTitle(
            [](RoomTestClient& t) { return !t.EventsWithCode(net::EventCode::RoomList).empty(); });
    }));
    for (auto& t : titles)
        EXPECT_EQ(t->LastResponse(net::OpCode::Join)->returnCode, net::ReturnCode::Ok);
    ASSERT_TRUE(player.JoinFromLobby("Golden Pond1", "Butterfly_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] {
        return everyTitle([](RoomTestClient& t) {
            // Updates pile up in the client, so one that shows the room with a single player is
            // enough, whatever others came before or after.
            for (const net::EventData& e : t.EventsWithCode(net::EventCode::RoomListUpdate)) {
                const net::Value* count =
                    e.parameters.FindHashtable(net::ParamKey::Data)->Find("Golden Pond1");
                // An update that does not mention the room yields null and is passed over.
                if (count && *count->AsInt() == 1) return true;
            }
            return false;
        });
    }));
    // Title players are not told of each other: one join would otherwise reach every title screen.
    for (auto& t : titles)
        EXPECT_EQ(t->EventsWithCode(net::EventCode::Join).size(), 1u);
}

TEST_F(ServerAttackTest, ARefusedJoinKeepsThePlayerInItsRoom) {
    rooms::ServerSettings settings;
    settings.roomCapacity = 2;
    Start(settings);
    RoomTestClient a, b, c, d;
    ASSERT_TRUE(ConnectAll({&a, &b, &c, &d}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "Full"));
    ASSERT_TRUE(JoinAll({&c, &d}, "Home"));
    ASSERT_TRUE(c.peer.OpJoin("Full"));
    // c already holds the successful answer from joining Home, so there is a response to
    // dereference, and a non-zero code can only belong to the newer request.
    ASSERT_TRUE(
        PumpUntil({&a, &b, &c, &d}, [&] { return c.LastResponse(net::OpCode::Join)->returnCode != 0; }));
    EXPECT_EQ(c.LastResponse(net::OpCode::Join)->returnCode, net::ReturnCode::RoomFull);
    c.peer.OpRaiseEvent(19, Payload("still", "home"), true);
    // d hears this event only if c is still a member of Home. It also follows the refused join, so
    // a Leave caused by that join would already have reached d when the next line looks.
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return !d.EventsWithCode(19).empty(); }));
    EXPECT_TRUE(d.EventsWithCode(net::EventCode::Leave).empty()) << "c never left Home";
    // A player in a full room may join it again: its own place counts as free.
    ASSERT_TRUE(JoinAll({&a}, "Full"));
    // Numbers are not reused: a and b took 1 and 2, so the rejoining a becomes 3. JoinAll sets the
    // number to 0 first, so the old 1 cannot pass for the new answer.
    EXPECT_EQ(a.number, 3);
}

TEST_F(ServerAttackTest, LobbyNamesCannotBeSquattedAndEveryRoomIsListed) {
    Start();
    RoomTestClient squatter, hider, title, victim;
    const std::vector<RoomTestClient*> all = {&squatter, &hider, &title, &victim};
    ASSERT_TRUE(ConnectAll(all, server.Port()));
    // The lobby's name as a room of another lobby, before anyone has opened the lobby.
    for (const char* otherLobby : {"Butterfly_lobby", "Squat_lobby"}) {
        // Cleared so that the wait below sees the answer to this round's join and not the one
        // before.
        squatter.responses.clear();
        ASSERT_TRUE(squatter.JoinFromLobby("Butterfly_lobby", otherLobby));
        ASSERT_TRUE(PumpUntil(all, [&] { return squatter.LastResponse(net::OpCode::Join) != nullptr; }));
        EXPECT_EQ(squatter.LastResponse(net::OpCode::Join)->returnCode, net::ReturnCode::InvalidParameters);
    }
    // A room listed in a lobby nobody serves would vanish from every title.
    squatter.responses.clear();
    // The room name is an ordinary one here, so the unserved lobby alone is the reason for the
    // refusal.
    ASSERT_TRUE(squatter.JoinFromLobby("Old Sycamore1", "Squat_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] { return squatter.LastResponse(net::OpCode::Join) != nullptr; }));
    EXPECT_EQ(squatter.LastResponse(net::OpCode::Join)->returnCode, net::ReturnCode::InvalidParameters);
    // A room made without a lobby is listed in the default lobby.
    ASSERT_TRUE(JoinAll({&hider}, "Golden Pond1"));
    ASSERT_TRUE(JoinAll({&title}, "Butterfly_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] { return !title.EventsWithCode(net::EventCode::RoomList).empty(); }));
    // Kept in a named variable because `list` points into it; a temporary would be gone before the
    // checks below.
    const auto lists = title.EventsWithCode(net::EventCode::RoomList);
    const net::Hashtable* list = lists[0].parameters.FindHashtable(net::ParamKey::Data);
    ASSERT_NE(list->Find("Golden Pond1"), nullptr);
    // hider joined before title opened the lobby, so the very first list must already count it.
    EXPECT_EQ(*list->Find("Golden Pond1")->AsInt(), 1);
    EXPECT_EQ(list->Find("Butterfly_lobby"), nullptr);
    // So the room joined through the lobby is the same room, and the lobby counts both players.
    ASSERT_TRUE(victim.JoinFromLobby("Golden Pond1", "Butterfly_lobby"));
    ASSERT_TRUE(PumpUntil(all, [&] { return victim.number != 0; }));
    // hider holds number 1, so a 2 proves that victim entered the same room and not a second one
    // of that name.
    EXPECT_EQ(victim.number, 2);
}

TEST_F(ServerAttackTest, APacketAboveTheLimitIsRefusedVisibly) {
    rooms::ServerSettings settings;
    settings.maxEventPayloadBytes = 1000;  // packets up to 1000 + 64 KiB
    Start(settings);
    RoomTestClient a, b;
    ASSERT_TRUE(ConnectAll({&a, &b}, server.Port()));
    ASSERT_TRUE(JoinAll({&a, &b}, "R"));
    // 100 KiB is 102,400 bytes, above the limit of 1000 + 65,536 = 66,536.
    a.peer.OpRaiseEvent(31, Payload("w", std::string(100 * 1024, 'x')), true);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.HasStatus(net::StatusCode::Disconnect); }));
    EXPECT_TRUE(a.HasStatus(net::StatusCode::DisconnectByServerLogic));
    EXPECT_NE(a.peer.LastServerReason().find("over the limit"), std::string::npos)
        << a.peer.LastServerReason();
    EXPECT_EQ(M().Get(rooms::Refusal::PacketTooLarge), 1u);
    ASSERT_TRUE(PumpUntil({&b}, [&] { return !b.EventsWithCode(net::EventCode::Leave).empty(); }))
        << "the room hears the sender go at once, not after a time-out";
}

TEST(RoomNamesTest, LobbyNamesAreNeverRoomsAndEveryRoomHasAServedLobby) {
    const std::vector<std::string> served = {"Main_lobby", "Other_lobby"};
    const std::string main = "Main_lobby", other = "Other_lobby", stray = "Stray_lobby";
    struct Case {
        std::string room;
        // Null stands for a join that names no lobby.
        const std::string* lobby;
        bool ok, isLobby;
        std::string listedIn;
    };
    // The first served name is the default, so Pond1 without a lobby is listed in Main_lobby.
    // Stray_lobby is accepted as a room because membership in `served` makes a lobby, not the
    // ending of the name.
    const Case cases[] = {
        {"Main_lobby", nullptr, true, true, ""},
        {"Other_lobby", nullptr, true, true, ""},
        {"Main_lobby", &other, false, false, ""},
        {"Pond1", nullptr, true, false, "Main_lobby"},
        {"Pond1", &other, true, false, "Other_lobby"},
        {"Pond1", &stray, false, false, ""},
        {"Stray_lobby", nullptr, true, false, "Main_lobby"},
    };
    for (const Case& c : cases) {
        const rooms::JoinTarget t = rooms::ResolveJoin(served, c.room, c.lobby);
        SCOPED_TRACE(c.room + " / " + (c.lobby ? *c.lobby : "-"));
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_EQ(t.isLobby, c.isLobby);
        // The listing lobby is compared just for accepted rooms; the other rows leave listedIn
        // empty.
        if (t.ok && !t.isLobby) {
            EXPECT_EQ(t.lobby, c.listedIn);
        }
    }
    EXPECT_FALSE(rooms::ResolveJoin({}, "Pond1", nullptr).ok) << "no lobby to list it in";
}

// ---- the metrics endpoint ----

int ConnectTcp(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // The socket is already closed on this path, so a caller has nothing to release.
        return -1;
    }
    timeval timeout{0, 900 * 1000};  // shorter than the old per-read time-out of the endpoint
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// Sends one complete request and collects the reply until the server closes the connection. A
// failed connect gives an empty string, and a silence longer than the receive time-out ends the
// loop with whatever has arrived.
std::string Scrape(std::uint16_t port) {
    const int fd = ConnectTcp(port);
    if (fd < 0) return {};
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

TEST(MetricsEndpointTest, ASlowClientHoldsNeitherTheEndpointNorOtherScrapers) {
    eng::Log::SetQuiet(true);
    rooms::Metrics metrics;
    metrics.peers = 7;
    rooms::MetricsEndpoint endpoint(metrics);
    // Port 0 lets the system choose a free port, which Port() then reports.
    ASSERT_TRUE(endpoint.Start("127.0.0.1", 0));
    const int slow = ConnectTcp(endpoint.Port());
    ASSERT_GE(slow, 0);
    const auto opened = std::chrono::steady_clock::now();
    bool closedByServer = false;
    // The slow client trickles a byte of its request every 0.3 s; meanwhile another scraper is served.
    for (int i = 0; i < 20 && !closedByServer; ++i) {
        // The literal has 23 characters and i stops at 19, so even the full run sends no more than
        // "GET /metrics HTTP/1." and the request line is never finished.
        const char byte = "GET /metrics HTTP/1.1\r\n"[i % 23];
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test program.
        if (::send(slow, &byte, 1, MSG_NOSIGNAL) != 1) closedByServer = true;
        // Scrapes in rounds 0, 3, 6 and so on, at most seven times, while the slow connection is
        // still open.
        if (i % 3 == 0) {
            const std::string reply = Scrape(endpoint.Port());
            EXPECT_NE(reply.find("lumiwing_rooms_peers 7"), std::string::npos)
                << "scrape " << i << ": " << reply;
        }
        std::this_thread::sleep_for(300ms);
        char ignored;
        // A result of 0 means the server closed the connection; with nothing to read, the
        // non-blocking call returns -1 and the trickle goes on.
        if (::recv(slow, &ignored, 1, MSG_DONTWAIT) == 0) closedByServer = true;
    }
    // Twenty rounds of 0.3 s allow at least 6 s, and the server must have hung up by then although
    // bytes kept coming.
    EXPECT_TRUE(closedByServer)
        << "the slow client was kept for "
        << std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count() << " s";
    ::close(slow);
    endpoint.Stop();
    eng::Log::SetQuiet(false);
}

}  // namespace
