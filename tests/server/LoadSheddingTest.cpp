// The pieces that decide what the room service sheds under load: which waiting messages a peer queue
// drops (and that what stays keeps its order), and when the overload state enters and leaves.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/OverloadGuard.h"
#include "server/PeerQueue.h"

namespace {

using rooms::OverloadGuard;
using rooms::PeerQueue;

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

}  // namespace
