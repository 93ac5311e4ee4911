// lumiwing-rooms as a real process on loopback: bad input of every kind is dropped and logged while
// the other clients keep being served, limits and time-outs, metrics, SIGTERM, and a load run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "tests/integration/RoomsProcess.h"
#include "tests/server/RoomTestClient.h"

namespace {

using namespace roomtest;
using namespace std::chrono_literals;

// Two clients in one room: after each attack they must still reach each other.
struct Pair {
    RoomTestClient a, b;
    int sent = 0;

    bool Join(std::uint16_t port) { return ConnectAll({&a, &b}, port) && JoinAll({&a, &b}, "Old Sycamore1"); }
    bool StillServed() {
        // Counting first makes the check independent of earlier calls: with two events already at
        // b, the wait ends when there are three. The running number gives each call a different
        // text.
        const std::size_t before = b.EventsWithCode(17).size();
        a.peer.OpRaiseEvent(17, Payload("talk", "still here " + std::to_string(sent++)), true);
        return PumpUntil({&a, &b}, [&] { return b.EventsWithCode(17).size() == before + 1; });
    }
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Each level appends the same three bytes, so the message grows without any long field: 1000
// levels give 7 + 3000 + 1 = 3008 bytes. The test expects the server to refuse it for its depth.
std::vector<std::uint8_t> DeepNesting(int levels) {
    std::vector<std::uint8_t> out = Bytes({0x93, 0x04, 0xcc, 0xfd, 0x81, 0xcc, 0xf5});
    for (int i = 0; i < levels; ++i)
        out.insert(out.end(), {0x81, 0xa1, 'a'});
    out.push_back(0xc0);
    return out;
}

// Binding to port 0 makes the system pick an unused port, which getsockname then reports in
// network byte order. Nothing reserves the number after the close, so hand it to a server straight
// away.
std::uint16_t FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

TEST(RoomsProcessTest, HelpListsEveryFlagAndUnknownFlagsAreAnError) {
    std::string help;
    // RunProgram captures stderr together with standard output, so the searches below work
    // whichever stream a program writes to. A usage error must give exit code 2, for a known flag
    // with a bad value as well as for an unknown flag.
    ASSERT_EQ(RunProgram({LUMIWING_ROOMS_PATH, "--help"}, &help), 0);
    for (const char* flag : {"--bind", "--port", "--max-peers", "--room-capacity", "--metrics-port",
                             "--log-file", "--max-payload-bytes", "--ops-per-second", "--bytes-per-second",
                             "--peer-timeout-ms", "--application", "--lobby", "--debug", "--help"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
    EXPECT_NE(help.find("default 5055"), std::string::npos);
    std::string error;
    EXPECT_EQ(RunProgram({LUMIWING_ROOMS_PATH, "--frobnicate"}, &error), 2);
    EXPECT_NE(error.find("unknown flag --frobnicate"), std::string::npos);
    EXPECT_EQ(RunProgram({LUMIWING_ROOMS_PATH, "--port", "seventy"}), 2);

    ASSERT_EQ(RunProgram({LUMIWING_LOADGEN_PATH, "--help"}, &help), 0);
    for (const char* flag :
         {"--server", "--clients", "--room-size", "--rate", "--payload-bytes", "--seconds", "--json"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    EXPECT_EQ(RunProgram({LUMIWING_LOADGEN_PATH, "--nope"}), 2);
}

TEST(RoomsProcessTest, GarbageDatagramsAreIgnored) {
    RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    Pair pair;
    ASSERT_TRUE(pair.Join(rooms.Port()));
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(rooms.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The fixed seed sends the same junk on every run, so a failure can be repeated. Sizes run
    // from 1 to 1400 bytes, because the remainder is 0 to 1399.
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        std::vector<std::uint8_t> junk(1 + random() % 1400);
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(random());
        ::sendto(fd, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    // The junk came from a socket that never connected, so the two joined clients must notice
    // nothing, and the server must still end normally with code 0.
    EXPECT_TRUE(pair.StillServed());
    EXPECT_EQ(rooms.Stop(), 0);
}

TEST(RoomsProcessTest, MalformedMessagesAreDroppedLoggedAndARepeatOffenderIsDisconnected) {
    RoomsProcess rooms;
    Pair pair;
    ASSERT_TRUE(pair.Join(rooms.Port()));
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(rooms.Port()));
    ASSERT_TRUE(raw.Greet());
    // The offender joins the pair's room before it misbehaves; otherwise its disconnect would
    // produce no leave event for the pair to see at the end.
    eng::net::ParameterTable join;
    join.Set(eng::net::ParamKey::RoomName, "Old Sycamore1");
    raw.Send(eng::net::Message::Operation(eng::net::OpCode::Join, join));

    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {Bytes({'h', 'e', 'l', 'l', 'o'}), "message is not an array"},
        {Bytes({0x92, 0x07, 0xcd, 0x01}), "truncated"},
        {Bytes({0x93, 0x04, 0xa1, 'x', 0x80}), "expected an integer"},
        {Bytes({0x92, 0x02, 0x05}), "a message kind only the server sends"},
        {DeepNesting(1000), "nested too deeply"},
        {Bytes({0xdd, 0xff, 0xff, 0xff, 0xff, 0x04}), "declared length exceeds the message"},
        {Bytes({0x93, 0x04, 0xcc, 0xfd, 0x81, 0xcc, 0xf5, 0xdb, 0x7f, 0xff, 0xff, 0xff, 'a'}),
         "declared length exceeds the message"},
        {Bytes({0x93, 0x01, 0x01, 0xa9, 'L', 'i', 't', 'e', 'L', 'o', 'b', 'b', 'y'}), "a second hello"},
    };
    // Waiting for the logged reason after each message shows that the server has handled it before
    // the next one goes out, and ties each kind of bad input to its own explanation.
    for (const auto& [bytes, reason] : cases) {
        raw.Send(bytes);
        EXPECT_TRUE(rooms.WaitForLog(reason)) << reason;
    }
    EXPECT_TRUE(pair.StillServed());
    // Eight bad messages have gone out by now, and the sender must still be connected: single
    // mistakes are dropped, and only their number leads to a disconnect.
    EXPECT_FALSE(raw.Disconnected());
    for (int i = 0; i < 13; ++i)
        raw.Send(Bytes({0xc1}));  // 21 in all
    ASSERT_TRUE(raw.ServiceUntil([&] { return raw.Disconnected(); }));
    EXPECT_EQ(raw.DisconnectData(), static_cast<std::uint32_t>(eng::net::DisconnectReason::ServerLogic));
    EXPECT_TRUE(rooms.WaitForLog("too many malformed messages"));
    // The offender was in the room: the others hear that it left.
    ASSERT_TRUE(PumpUntil({&pair.a, &pair.b}, [&] { return !pair.a.EventsWithCode(254).empty(); }));
    EXPECT_TRUE(pair.StillServed());
}

TEST(RoomsProcessTest, AWrongProtocolVersionIsRefusedWithAReason) {
    RoomsProcess rooms;
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(rooms.Port()));
    // The result is left unchecked, unlike in the other tests, because this greeting is meant to
    // be turned down.
    raw.Greet(99);
    ASSERT_TRUE(raw.ServiceUntil([&] { return raw.Disconnected(); }));
    EXPECT_FALSE(raw.Has(eng::net::MessageKind::Welcome));
    // This has to be an ASSERT: it guarantees that at least one message arrived before the next
    // line reads element 0. The refusal must also be the first message, since its text is looked
    // for there.
    ASSERT_TRUE(raw.Has(eng::net::MessageKind::Refusal));
    EXPECT_NE(raw.Received()[0].text.find("protocol version 99"), std::string::npos);
    EXPECT_TRUE(rooms.WaitForLog("refused #1 (127.0.0.1"));
    EXPECT_TRUE(rooms.WaitForLog("protocol version 99 is not supported"));
}

TEST(RoomsProcessTest, OversizedEventsCrossRoomTargetsAndForgedSendersGoNowhere) {
    RoomsProcess rooms({"--debug"});
    Pair pair;
    ASSERT_TRUE(pair.Join(rooms.Port()));
    RoomTestClient x1, x2, x3;
    ASSERT_TRUE(ConnectAll({&x1, &x2, &x3}, rooms.Port()));
    ASSERT_TRUE(JoinAll({&x1, &x2, &x3}, "Golden Pond1"));
    const std::vector<RoomTestClient*> all = {&pair.a, &pair.b, &x1, &x2, &x3};

    // 70 * 1024 is 71680 bytes, above the limit of 65536. The later event 41 carries 61440 bytes,
    // which leaves room for the rest of the message and must get through.
    pair.a.peer.OpRaiseEvent(40, Payload("w", std::string(70 * 1024, 'x')), true);
    // Used inside PumpUntil so that the clients keep being serviced while the log is watched;
    // WaitForLog only sleeps between its reads and would leave them idle.
    auto logged = [&](const std::string& text) { return rooms.Log().find(text) != std::string::npos; };
    ASSERT_TRUE(PumpUntil(all, [&] { return logged("over the limit of 65536"); }));
    pair.a.peer.OpRaiseEvent(41, Payload("w", std::string(60 * 1024, 'x')), true);
    ASSERT_TRUE(PumpUntil(all, [&] { return !pair.b.EventsWithCode(41).empty(); }));
    // Event 41 was raised after the log reported 40 as too large, so its arrival shows that the
    // sender is still served and that 40 was dropped, not merely late.
    EXPECT_TRUE(pair.b.EventsWithCode(40).empty());

    // Player 3 exists only in the other room; 254 in the raise is the sender's own claim.
    eng::net::ParameterTable forged;
    forged.Set(eng::net::ParamKey::Code, std::int32_t{42});
    forged.Set(eng::net::ParamKey::ActorNr, std::int32_t{3});
    forged.Set(eng::net::ParamKey::ActorList, eng::net::IntArray{2, 3});
    pair.a.peer.OpCustom(eng::net::OpCode::RaiseEvent, forged, true);
    ASSERT_TRUE(PumpUntil(all, [&] { return !pair.b.EventsWithCode(42).empty(); }));
    // The sender claimed to be player 3, yet the receiver must see 1, the number the server gave
    // it on joining. The valid target 2 still gets the event although 3 in the same list is
    // rejected.
    EXPECT_EQ(*pair.b.EventsWithCode(42)[0].parameters.FindInt(eng::net::ParamKey::ActorNr), 1);
    EXPECT_TRUE(rooms.WaitForLog("no player 3 in room 'Old Sycamore1'"));
    // A wrongly delivered event needs time to arrive, so the clients are pumped a little longer
    // before its absence is checked.
    PumpFor(all, 100ms);
    for (RoomTestClient* c : {&x1, &x2, &x3}) {
        EXPECT_TRUE(c->EventsWithCode(40).empty() && c->EventsWithCode(41).empty() &&
                    c->EventsWithCode(42).empty());
    }
}

TEST(RoomsProcessTest, AHundredConnectsFromOneAddressMeetThePeerLimit) {
    RoomsProcess rooms({"--max-peers", "40"});
    Pair pair;
    ASSERT_TRUE(pair.Join(rooms.Port()));
    // Held by pointer because all keeps raw addresses of the clients, which must not move when
    // this vector grows.
    std::vector<std::unique_ptr<RoomTestClient>> crowd;
    std::vector<RoomTestClient*> all = {&pair.a, &pair.b};
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(std::make_unique<RoomTestClient>());
        crowd.back()->peer.Connect(rooms.Address(), "LiteLobby");
        all.push_back(crowd.back().get());
    }
    // Done once each client of the crowd has an outcome, whether accepted or turned away; counting
    // earlier would miss the slower ones.
    auto settled = [&] {
        for (auto& c : crowd) {
            if (!c->HasStatus(eng::net::StatusCode::Connect) &&
                !c->HasStatus(eng::net::StatusCode::Disconnect))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(all, settled, 10s));
    int accepted = 0, refused = 0;
    for (auto& c : crowd) {
        // HasStatus adds 1 or 0 here, so each sum is a number of clients.
        accepted += c->HasStatus(eng::net::StatusCode::Connect);
        refused += c->HasStatus(eng::net::StatusCode::DisconnectByServerUserLimit);
    }
    // The pair already holds two of the 40 places, so 40 - 2 = 38 of the crowd get in and 100 - 38
    // = 62 are refused.
    EXPECT_EQ(accepted, 38);
    EXPECT_EQ(refused, 62);
    EXPECT_TRUE(rooms.WaitForLog("the server is full (40 peers)"));
    EXPECT_TRUE(pair.StillServed());
}

TEST(RoomsProcessTest, AClientThatStopsAnsweringLeavesItsRoomWithinTheTimeout) {
    // One second is far below the six seconds allowed for the leave event further down, which
    // leaves slack on a slow machine.
    RoomsProcess rooms({"--peer-timeout-ms", "1000"});
    RoomTestClient a;
    ASSERT_TRUE(ConnectAll({&a}, rooms.Port()));
    ASSERT_TRUE(JoinAll({&a}, "R"));
    {
        // This peer must outlive the wait for the leave event, so that its silence and not its
        // destruction is what ends the connection.
        RawPeer silent;
        ASSERT_TRUE(silent.Connect(rooms.Port()));
        ASSERT_TRUE(silent.Greet());
        eng::net::ParameterTable join;
        join.Set(eng::net::ParamKey::RoomName, "R");
        silent.Send(eng::net::Message::Operation(eng::net::OpCode::Join, join));
        // The second join event at a shows that the silent peer really is in the room; only then
        // can its leaving be observed.
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.EventsWithCode(255).size() == 2; }));
        // From here on it never reads or acknowledges anything.
        ASSERT_TRUE(PumpUntil(
            {&a}, [&] { return !a.EventsWithCode(254).empty(); }, 6s));
        EXPECT_EQ(*a.EventsWithCode(254)[0].parameters.FindInt(eng::net::ParamKey::ActorNr), 2);
    }
    EXPECT_TRUE(rooms.WaitForLog("lost (time-out)"));
}

TEST(RoomsProcessTest, MetricsAndSigterm) {
    // The test needs this number in advance to make its HTTP requests, whereas the room port is
    // read back from the log.
    const std::uint16_t metricsPort = FreeTcpPort();
    RoomsProcess rooms({"--metrics-port", std::to_string(metricsPort)});
    Pair pair;
    ASSERT_TRUE(pair.Join(rooms.Port()));
    // This raises exactly one event, which reaches one other player. The expected totals of one
    // event in and one out rest on that, so a further call here would change them.
    ASSERT_TRUE(pair.StillServed());
    RoomTestClient stranger;
    stranger.peer.Connect(rooms.Address(), "NotLiteLobby");
    ASSERT_TRUE(PumpUntil({&stranger}, [&] { return stranger.HasStatus(eng::net::StatusCode::Disconnect); }));

    // The refused stranger's slot is freed once ENet finishes its disconnect, which can lag the client's
    // status under load, so read the metrics until they settle (or a few seconds pass).
    const std::vector<std::string> expected = {"lumiwing_rooms_peers 2\n",
                                               "lumiwing_rooms_rooms 1\n",
                                               "lumiwing_rooms_events_in_total 1\n",
                                               "lumiwing_rooms_events_out_total 1\n",
                                               "lumiwing_rooms_malformed_total 0\n",
                                               "lumiwing_rooms_refusals_total{reason=\"application\"} 1\n",
                                               "lumiwing_rooms_drops_total{reason=\"rate_operations\"} 0\n"};
    httplib::Client http("127.0.0.1", metricsPort);
    std::string body;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        auto response = http.Get("/metrics");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        body = response->body;
        // The newline at the end of each expected line makes the match exact: a count of 2 cannot
        // be found inside 20.
        const bool settled = std::all_of(expected.begin(), expected.end(), [&](const std::string& line) {
            return body.find(line) != std::string::npos;
        });
        // On a time-out the loop also just ends, and the checks after it then name each line that
        // is still missing from the last body read.
        if (settled || std::chrono::steady_clock::now() > deadline) break;
        // Pumping in place of sleeping keeps the pair's connections alive, so the peer count stays
        // at two while the metrics settle.
        PumpFor({&pair.a, &pair.b}, 50ms);
    }
    for (const std::string& line : expected)
        EXPECT_NE(body.find(line), std::string::npos) << line << body;
    EXPECT_NE(body.find("lumiwing_rooms_bytes_in_total "), std::string::npos);
    EXPECT_NE(body.find("lumiwing_rooms_bytes_out_total "), std::string::npos);

    // Stop() blocks until the server has exited, while the clients see their disconnect only when
    // pumped, so the two have to run side by side.
    std::thread stopper([&] { EXPECT_EQ(rooms.Stop(), 0); });
    ASSERT_TRUE(PumpUntil({&pair.a, &pair.b}, [&] {
        return pair.a.HasStatus(eng::net::StatusCode::Disconnect) &&
               pair.b.HasStatus(eng::net::StatusCode::Disconnect);
    }));
    // After the join the process has exited, so the log read below is complete.
    stopper.join();
    EXPECT_TRUE(pair.a.HasStatus(eng::net::StatusCode::DisconnectByServerLogic));
    EXPECT_EQ(pair.a.peer.LastServerReason(), "the server is shutting down");
    EXPECT_NE(rooms.Log().find("shutting down: disconnecting 2 peers"), std::string::npos);
}

TEST(RoomsProcessTest, LoadgenRunIsCleanAgainstARealServer) {
    RoomsProcess rooms;
    std::string output;
    const int code =
        RunProgram({LUMIWING_LOADGEN_PATH, "--server", rooms.Address(), "--clients", "64", "--room-size",
                    "16", "--rate", "3", "--payload-bytes", "250", "--seconds", "10", "--json"},
                   &output);
    EXPECT_EQ(code, 0) << output;
    // The output may hold other text before the report, so parsing starts at the first brace.
    const nlohmann::json report = nlohmann::json::parse(output.substr(output.find('{')));
    EXPECT_EQ(report["connected"], 64);
    EXPECT_EQ(report["joined"], 64);
    // 64 clients at 3 events a second would send 1920 in 10 seconds; asking for more than 64 * 3 *
    // 9 = 1728 allows about one second of slack.
    EXPECT_GT(report["sent"].get<int>(), 64 * 3 * 9);
    // In a room of 16 each event goes to the 15 others, so 1800 sent would mean 27000 expected.
    EXPECT_EQ(report["expected"], report["sent"].get<int>() * 15);
    EXPECT_EQ(report["received"], report["expected"]);
    EXPECT_EQ(report["lost"], 0);
    EXPECT_EQ(report["duplicated"], 0);
    EXPECT_FALSE(report["serverCpuSeconds"].is_null()) << "the server runs on this machine";
    EXPECT_EQ(rooms.Stop(), 0);
}

}  // namespace
