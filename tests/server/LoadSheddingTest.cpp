// The pieces that decide what the room service sheds and how it paces itself under load: which waiting
// messages a peer queue drops (and that what stays keeps its order), how much of a queue goes to ENet
// at once, when the overload state enters and leaves, and how the send hold and rate follow the thread.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/EnetLibrary.h"
#include "server/OverloadGuard.h"
#include "server/PeerQueue.h"
#include "server/SendHold.h"
#include "server/ServiceLoad.h"

namespace {

using rooms::OverloadGuard;
using rooms::PeerQueue;
using rooms::SendHold;
using rooms::ServiceLoad;

struct Message {
    char tag;  // names the message in the expectations
    bool reliable;
    std::int32_t sender;            // 0: not a position update
    std::vector<std::string> keys;  // of a position update, sorted
};
Message Unreliable(char tag) {
    return {tag, false, 0, {}};
}
Message Reliable(char tag) {
    return {tag, true, 0, {}};
}
Message Position(char tag, std::int32_t sender, std::vector<std::string> keys) {
    return {tag, true, sender, keys};
}

// Queues the messages (100 bytes each), sheds down to `bound` and returns the tags that stay, in order.
std::string ShedDown(const std::vector<Message>& messages, std::size_t bound) {
    PeerQueue queue;
    std::vector<ENetPacket*> packets;
    for (const Message& m : messages) {
        ENetPacket* p = enet_packet_create(&m.tag, 1, m.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_packet_resize(p, 100);
        p->data[0] = static_cast<enet_uint8>(m.tag);
        std::shared_ptr<PeerQueue::Position> position;
        if (m.sender != 0) {
            position = std::make_shared<PeerQueue::Position>();
            position->sender = m.sender;
            position->code = 19;
            position->keys = std::make_shared<PeerQueue::KeySet>(m.keys);
        }
        ++p->referenceCount;  // held here to read the tags back
        packets.push_back(p);
        queue.Push(p, 0, position);
    }
    queue.ShedOver(bound);
    // What stays still holds the queue's reference: two in all.
    std::string kept;
    for (ENetPacket* p : packets) {
        if (p->referenceCount == 2) kept += static_cast<char>(p->data[0]);
        if (--p->referenceCount == 0) enet_packet_destroy(p);
    }
    EXPECT_EQ(queue.Bytes(), kept.size() * 100);
    return kept;
}

TEST(PeerQueueTest, ShedsUnreliableThenStalePositionsAndNeverOtherReliableState) {
    const std::vector<std::string> where = {"name", "posx", "posy"};
    const std::vector<std::string> whereAndType = {"name", "posx", "posy", "type"};
    struct Case {
        const char* what;
        std::vector<Message> messages;
        std::size_t bound;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"under the bound nothing goes",
         {Unreliable('a'), Position('b', 1, where), Position('c', 1, where)},
         300,
         "abc"},
        {"unreliable first, oldest first, only as many as needed",
         {Unreliable('a'), Position('b', 1, where), Unreliable('c'), Position('d', 1, where),
          Unreliable('e')},
         400,
         "bcde"},
        {"then every position update a later one of its sender replaces",
         {Position('a', 1, where), Reliable('t'), Position('b', 2, where), Position('c', 1, where),
          Position('d', 1, where)},
         100,
         "tbd"},
        {"an update with a key the newer one lacks is kept (a change of kind, a flag that ended)",
         {Position('a', 1, whereAndType), Position('b', 1, where), Position('c', 1, whereAndType),
          Position('d', 1, where)},
         0,
         "cd"},
        {"a newer update with more keys replaces one with fewer",
         {Position('a', 1, where), Position('b', 1, whereAndType)},
         0,
         "b"},
        {"reliable game state stays even far over the bound",
         {Reliable('a'), Reliable('b'), Reliable('c'), Reliable('d')},
         0,
         "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShedDown(c.messages, c.bound), c.kept) << c.what;
}

TEST(OverloadGuardTest, EntersOnASustainedSignAndLeavesOnlyWhenCalmAgain) {
    OverloadGuard::Limits limits;
    limits.waitingBytes = 1000;
    limits.hotSamplesToEnter = 3;
    limits.calmSamplesToLeave = 2;
    OverloadGuard guard(limits);
    std::int64_t now = 0;
    std::uint64_t drops = 500;  // dropped before the service looked: not an overload of ours
    auto add = [&](std::size_t backlog, std::uint64_t newDrops, std::size_t waiting) {
        drops += newDrops;
        OverloadGuard::Sample s;
        s.receiveBacklogBytes = backlog;
        s.receiveBufferBytes = 1000;
        s.receiveDrops = drops;
        s.waitingBytes = waiting;
        s.received = 100 - newDrops;
        return guard.Add(s, now += 250);
    };
    using Change = OverloadGuard::Change;
    EXPECT_EQ(add(0, 0, 0), Change::None);
    EXPECT_EQ(add(600, 0, 0), Change::None);  // hot: half the buffer unread
    EXPECT_EQ(add(0, 3, 0), Change::None);    // hot: drops
    EXPECT_DOUBLE_EQ(guard.DroppedShare(), 0.03) << "3 of the 100 datagrams that came in";
    EXPECT_EQ(add(0, 0, 300), Change::None);  // neither hot nor calm: the run of hot samples ends
    EXPECT_FALSE(guard.Overloaded());
    EXPECT_EQ(add(0, 1, 0), Change::None);
    EXPECT_EQ(add(0, 0, 2000), Change::None);
    EXPECT_EQ(add(600, 0, 0), Change::Entered);
    EXPECT_NE(guard.Why().find("receive buffer"), std::string::npos);
    EXPECT_EQ(guard.OverloadedForMs(now + 1000), 1000);
    EXPECT_EQ(add(0, 0, 0), Change::None);    // one calm sample is not enough
    EXPECT_EQ(add(300, 0, 0), Change::None);  // not calm: a quarter of the buffer
    EXPECT_EQ(add(0, 0, 0), Change::None);
    EXPECT_EQ(add(0, 0, 0), Change::Left);
    EXPECT_EQ(guard.OverloadedForMs(now), 0);
}

// A peer ENet holds `inTransit` bytes for; it is not connected, so ENet refuses what it is given (and
// what ENet holds does not grow), but the queue hands it over and lets go of it just the same.
struct FakePeer {
    ENetPeer peer{};
    explicit FakePeer(std::size_t inTransit) {
        enet_list_clear(&peer.outgoingCommands);
        peer.reliableDataInTransit = static_cast<enet_uint32>(inTransit);
    }
};

TEST(PeerQueueTest, HandsOnWhatTheWindowAndThePassAllowButAlwaysOneWhenItCan) {
    struct Case {
        const char* what;
        std::size_t inTransit, window, pass;
        std::size_t handed;  // of five messages of 100 bytes
    };
    const std::vector<Case> cases = {
        {"no bounds: all of it", 0, 1 << 20, static_cast<std::size_t>(-1), 5},
        {"a full window takes nothing", 400, 400, static_cast<std::size_t>(-1), 0},
        {"the pass bounds what goes at once", 0, 1 << 20, 250, 2},
        {"a pass smaller than a message still takes one", 0, 1 << 20, 10, 1},
        {"the tighter of the two", 100, 400, 150, 1},
    };
    for (const Case& c : cases) {
        PeerQueue queue;
        for (int i = 0; i < 5; ++i) {
            ENetPacket* p = enet_packet_create(nullptr, 100, ENET_PACKET_FLAG_RELIABLE);
            queue.Push(p, 0);
        }
        FakePeer fake(c.inTransit);
        queue.Pump(&fake.peer, c.window, c.pass);
        EXPECT_EQ(queue.Bytes(), (5 - c.handed) * 100) << c.what;
    }
}

// One sample of the loop for the hold's decisions: `fullReads` of 100 wake-ups found a full read
// waiting; the backlog is in sixty-fourths of the receive buffer.
SendHold::Sample HoldSample(std::uint64_t fullReads, std::size_t backlog64ths, std::uint64_t handed,
                            std::uint64_t waitedTurn = 0, std::uint64_t drops = 0) {
    SendHold::Sample s;
    s.intervalMs = 50;
    s.passes = 100;
    s.fullReads = fullReads;
    s.handed = handed;
    s.waitedTurn = waitedTurn;
    s.newDrops = drops;
    s.receiveBufferBytes = 64 * 1024;
    s.receiveBacklogBytes = backlog64ths * 1024;
    return s;
}

TEST(SendHoldTest, HoldsAndLimitsOnlyWhileBehindAndLetsGoWhenCalm) {
    SendHold::Limits limits;
    limits.firstMs = 4;
    limits.mostMs = 16;
    limits.calmSamplesToHalve = 2;
    limits.leastRate = 2000;
    SendHold hold(limits);
    struct Step {
        const char* what;
        SendHold::Sample sample;
        std::int64_t holdMs;
        double rate;
    };
    // Handing 1,000 queues in 50 ms is 20,000 a second.
    const std::vector<Step> steps = {
        {"a thread that keeps up sends at once", HoldSample(1, 0, 1000), 0, 0},
        {"full reads in a quarter of the wake-ups: behind", HoldSample(25, 0, 1000), 4, 0},
        {"behind again doubles", HoldSample(60, 2, 1000), 8, 0},
        {"a filling socket cuts the queues handed from what was handed", HoldSample(60, 20, 1000), 16, 14000},
        {"the hold stops at its bound", HoldSample(60, 20, 700, 50), 16, 9800},
        {"drops cut the limit, never below the least rate", HoldSample(0, 0, 10, 50, 5), 16, 2000},
        {"a socket still holding some: a gentler cut, at the floor here", HoldSample(0, 8, 100, 50), 16,
         2000},
        {"an emptied socket lifts the limit; one calm sample keeps the hold", HoldSample(0, 0, 100, 50), 16,
         0},
        {"a second calm sample in a row halves the hold", HoldSample(0, 0, 250), 8, 0},
        {"filling again: the cut is taken from what went out without a limit", HoldSample(0, 20, 1500), 16,
         21000},
        {"a sample that is neither calm nor behind keeps both", HoldSample(10, 2, 1050, 50), 16, 21000},
        {"calm", HoldSample(0, 0, 250), 16, 0},
        {"calm", HoldSample(0, 0, 250), 8, 0},
        {"calm", HoldSample(0, 0, 250), 8, 0},
        {"calm", HoldSample(0, 0, 250), 4, 0},
        {"calm", HoldSample(0, 0, 250), 4, 0},
        {"below the first hold it ends", HoldSample(0, 0, 250), 0, 0},
    };
    for (const Step& step : steps) {
        hold.Add(step.sample);
        EXPECT_EQ(hold.HoldMs(), step.holdMs) << step.what;
        EXPECT_DOUBLE_EQ(hold.Rate(), step.rate) << step.what;
    }
}

// The service's outgoing side on a real (unconnected) ENet host: a held queue waits for more, a full
// one or an old one goes, and a thread that keeps up holds nothing.
TEST(ServiceLoadTest, AQueueWaitsForMoreOnlyWhileTheThreadIsBehind) {
    ASSERT_TRUE(eng::net::EnsureEnetInitialized());
    ENetHost* host = enet_host_create(nullptr, 2, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    {
        rooms::OverloadMetrics metrics;
        ServiceLoad::Settings settings;
        settings.batchBytes = 1000;
        ServiceLoad load(settings, metrics);
        load.Open(host, 2);
        std::vector<std::uint32_t> tooSlow;
        auto queue = [&](std::size_t bytes) {
            load.Queue(0, enet_packet_create(nullptr, bytes, ENET_PACKET_FLAG_RELIABLE), 0);
        };
        std::int64_t now = 1000;
        load.Pump(now, tooSlow);
        queue(100);
        load.Pump(now, tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 0) << "keeping up: each wake-up's messages go at its end";

        for (int i = 0; i < 10; ++i)
            load.Passed(ServiceLoad::kEnetReadsAtOnce);
        load.Sample(now += settings.holdSampleIntervalMs, 2);
        ASSERT_GT(load.HoldMs(), 0) << "every wake-up found a full read waiting";
        EXPECT_EQ(metrics.holdMs, load.HoldMs());
        EXPECT_EQ(metrics.holds, 1u);

        load.Pump(now, tooSlow);
        queue(100);
        load.Pump(now, tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 100) << "held for more";
        queue(100);
        load.Pump(now + load.HoldMs() - 1, tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 200);
        load.Pump(now + load.HoldMs(), tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 0) << "held long enough";

        queue(600);
        load.Pump(now + load.HoldMs(), tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 600);
        queue(600);
        load.Pump(now + load.HoldMs(), tooSlow);
        EXPECT_EQ(metrics.waitingBytes, 0) << "a datagram's worth goes at once";
        EXPECT_TRUE(tooSlow.empty());
    }
    enet_host_destroy(host);
}

// Newcomers are turned away while the service is overloaded and behind, and let in again as soon as
// the thread has caught up, although the overload itself ends only after its calm samples.
TEST(ServiceLoadTest, NewPeersAreTurnedAwayOnlyWhileTheThreadIsBehind) {
    ASSERT_TRUE(eng::net::EnsureEnetInitialized());
    ENetHost* host = enet_host_create(nullptr, 2, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    {
        rooms::OverloadMetrics metrics;
        ServiceLoad::Settings settings;
        settings.limits.waitingBytes = 1000;
        ServiceLoad load(settings, metrics);
        load.Open(host, 2);
        std::int64_t now = 1000;
        std::vector<std::uint32_t> tooSlow;
        for (int k = 0; k < 10; ++k)
            load.Passed(ServiceLoad::kEnetReadsAtOnce);
        load.Sample(now += settings.sampleIntervalMs, 2);
        ASSERT_GT(load.HoldMs(), 0);
        for (int i = 0; i < 8; ++i)
            load.Queue(0, enet_packet_create(nullptr, 500, ENET_PACKET_FLAG_RELIABLE), 0);
        load.Pump(now, tooSlow);
        ASSERT_GT(metrics.waitingBytes, 1000) << "held while behind";
        // Hot samples (waiting over the 1 KB limit) with every wake-up finding a full read.
        for (int i = 0; i < 8 && !load.Overloaded(); ++i) {
            for (int k = 0; k < 10; ++k)
                load.Passed(ServiceLoad::kEnetReadsAtOnce);
            load.Sample(now += settings.sampleIntervalMs, 2);
        }
        ASSERT_TRUE(load.Overloaded());
        EXPECT_TRUE(load.RefusesNewPeers());

        // The queue drains and the wake-ups find little to read: the hold lets go within a few of
        // its samples, long before the overload's calm run is complete.
        for (int i = 0; i < 20 && metrics.waitingBytes > 0; ++i)
            load.Pump(now += 100, tooSlow);
        ASSERT_EQ(metrics.waitingBytes, 0);
        int samples = 0;
        while (load.RefusesNewPeers() && samples < 40) {
            load.Passed(0);
            load.Sample(now += settings.holdSampleIntervalMs, 2);
            ++samples;
        }
        EXPECT_FALSE(load.RefusesNewPeers());
        EXPECT_TRUE(load.Overloaded()) << "after " << samples << " samples of 50 ms";
    }
    enet_host_destroy(host);
}

}  // namespace
