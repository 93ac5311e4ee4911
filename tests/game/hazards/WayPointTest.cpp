// The hop graph: chain lengths against a brute-force reference, the hop choices and their
// fallbacks, and what a moved, relinked or removed node does to the tables.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Vector3;
using game::WayPoint;

// Builds small graphs of named nodes in the test world and checks the hop tables measured from
// them. A test places nodes with Node, joins them with Link and calls Build, which runs one frame
// and then a reset; the expectations read the tables through Weight or ask for hops and nearest
// nodes. The tables are a snapshot, so a node that is moved or relinked later shows in them after
// another ResetWayPoints. The graph is static in WayPoint, while the fixture keeps raw node
// pointers by name.
constexpr float kInf = WayPoint::gMaxDist;

class WayPointTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Log::SetSink([this](eng::Log::Level, std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken off before the base teardown; a line
        // logged later would otherwise be written to a log_ that may be gone.
        eng::Log::SetSink({});
        GameTest::TearDown();
    }

    WayPoint* Node(const std::string& name, const Vector3& at) {
        eng::GameObject* object = world().CreateObject(name);
        object->transform().SetPosition(at);
        WayPoint* node = object->AddComponent<WayPoint>();
        nodes_[name] = node;
        return node;
    }
    // Links "from" to each named node ("" for an empty entry).
    void Link(const std::string& from, const std::vector<std::string>& to) {
        // The map's [] inserts null for an unknown name, so both ends must have been made with
        // Node first: a misspelt target would pass for an empty entry.
        for (const std::string& name : to)
            nodes_[from]->pAllowed.push_back(name.empty() ? nullptr : nodes_[name]);
    }
    WayPoint* operator[](const std::string& name) { return nodes_[name]; }
    // The nodes start (numbering) and the graph is measured.
    void Build() {
        world().Frame();
        WayPoint::ResetWayPoints();
    }
    // A node's table has one column per graph node, in gWayPoints order, so the column is looked
    // up by the target's place there. A negative index would turn into a huge size_t, and at()
    // throws on it instead of reading beyond the table.
    float Weight(const std::string& from, const std::string& to) {
        const int j = WayPoint::GetWayIndex(nodes_[to], WayPoint::gWayPoints);
        return nodes_[from]->pNodeWeights.at(static_cast<std::size_t>(j));
    }
    // Lines pile up over the whole test, so a check that something was not logged has to come
    // before the call that logs it.
    bool Logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::map<std::string, WayPoint*> nodes_;
    std::vector<std::string> log_;
};

// A (0,0,0) -> B (3,0,0) -> C (3,4,0), one way; D (10,0,0) stands alone.
TEST_F(WayPointTest, ChainsFollowLinksOneWayAndSkipEmptyEntries) {
    Node("A", {0, 0, 0});
    Node("B", {3, 0, 0});
    Node("C", {3, 4, 0});
    Node("D", {10, 0, 0});
    Link("A", {"", "B"});
    Link("B", {"C", ""});
    Build();
    // A to C is the sum along the links, 3 + 4 = 7, not the straight distance of 5. The links run
    // one way, so the same pairs reversed are unreachable.
    struct Case {
        const char* from;
        const char* to;
        float weight;
    } cases[] = {{"A", "A", 0}, {"A", "B", 3}, {"A", "C", 7}, {"B", "C", 4}, {"C", "A", kInf},
                 {"B", "A", kInf}, {"A", "D", kInf}, {"D", "A", kInf}, {"D", "D", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Weight(c.from, c.to), c.weight) << c.from << " -> " << c.to;
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["A"], nodes_["C"]), nodes_["B"]);
    EXPECT_FALSE(Logged("points not connected"));
    // With no chain from C to A the start itself comes back and the log gets its line, which is
    // why the check for silence stands before this call.
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["C"], nodes_["A"]), nodes_["C"]);
    EXPECT_TRUE(Logged("points not connected"));
    for (WayPoint* node : WayPoint::gWayPoints)
        EXPECT_EQ(node->pNodeWeights.size(), WayPoint::gWayPoints.size());
    // Distances stay in step with pAllowed: the empty first entry takes a 0 and B keeps index 1.
    EXPECT_EQ(nodes_["A"]->pDistances, (std::vector<float>{0, 3}));
}

// A and B form a loop of length 0, which adds nothing to a chain, so a search that went on for
// equal sums would circle here for ever. B reaches C over A, at 0 + 5.
TEST_F(WayPointTest, CyclesAndZeroLengthLinksEndAndOwnEntryIsZero) {
    Node("A", {0, 0, 0});
    Node("B", {0, 0, 0});  // on top of A: links of length 0 both ways
    Node("C", {5, 0, 0});
    Link("A", {"B", "C"});
    Link("B", {"A"});
    Link("C", {"A"});
    Build();
    EXPECT_EQ(Weight("A", "A"), 0);
    EXPECT_EQ(Weight("A", "B"), 0);
    EXPECT_EQ(Weight("B", "C"), 5);
    EXPECT_EQ(Weight("C", "B"), 5);
}

// Many crossing links of random lengths: every table equals the least sums Floyd-Warshall finds.
TEST_F(WayPointTest, ChainsEqualABruteForceReferenceOnARandomGraph) {
    constexpr int n = 40;
    // A fixed seed gives the same graph on each run, so a failure can be repeated.
    eng::Random::InitState(7);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back("n" + std::to_string(i));
        Node(names.back(), Vector3(eng::Random::Range(-50.0f, 50.0f), 0, eng::Random::Range(-50.0f, 50.0f)));
    }
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            Link(names[static_cast<std::size_t>(i)], {names[static_cast<std::size_t>(eng::Random::Range(0, n))]});
    Build();
    // Translates a node's number in names to its place in gWayPoints, so that the reference matrix
    // and the tables share one order.
    const auto index = [&](int i) { return WayPoint::GetWayIndex(nodes_[names[static_cast<std::size_t>(i)]], WayPoint::gWayPoints); };
    std::vector<std::vector<double>> d(n, std::vector<double>(n, INFINITY));
    for (int i = 0; i < n; ++i) {
        const WayPoint* node = nodes_[names[static_cast<std::size_t>(i)]];
        for (std::size_t l = 0; l < node->pAllowed.size(); ++l) {
            const int j = WayPoint::GetWayIndex(node->pAllowed[l], WayPoint::gWayPoints);
            // The links are drawn independently, so two entries of a node may lead to the same
            // target; the minimum folds them into one cell.
            d[static_cast<std::size_t>(index(i))][static_cast<std::size_t>(j)] =
                std::min(d[static_cast<std::size_t>(index(i))][static_cast<std::size_t>(j)],
                         static_cast<double>(node->pDistances[l]));
        }
    }
    // The intermediate node k has to be the outer loop: after each round d holds the least sums
    // that pass only through nodes up to k.
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float got = WayPoint::gWayPoints[static_cast<std::size_t>(i)]->pNodeWeights[static_cast<std::size_t>(j)];
            // The reference diagonal starts at infinity and ends as the length of the shortest
            // loop back, whereas a table holds 0 for its own node.
            const double want = i == j ? 0.0 : d[i][j];
            // Infinity minus infinity is not a number and would fail EXPECT_NEAR, so unreachable
            // pairs are compared apart. The tolerance covers float sums against double ones.
            if (std::isinf(want))
                EXPECT_TRUE(std::isinf(got)) << i << " -> " << j;
            else
                EXPECT_NEAR(got, want, 1e-3) << i << " -> " << j;
        }
}

TEST_F(WayPointTest, HopChoicesAndTheirFallbacks) {
    Node("S", {0, 0, 0});
    Node("L", {-5, 0, 5});
    Node("R", {5, 0, 5});
    Node("G", {0, 0, 20});
    Node("Lone", {50, 0, 0});
    Node("Dead end", {0, 0, -5});
    Link("S", {"", "L", "R", "Dead end"});  // L and R are equally far from G: the first listed wins
    Link("L", {"G"});
    Link("R", {"G"});
    Build();
    // Through L or R the chain is about 7.07 + 15.81 = 22.88. The dead end is the closest link of
    // S, 5 away, but has no way on to G.
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["S"], nodes_["G"]), nodes_["L"]);
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["S"], nodes_["S"]), nodes_["S"]);
    EXPECT_EQ(WayPoint::ReturnBestMove(nullptr, nodes_["G"]), nullptr);
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["S"], nullptr), nodes_["S"]);
    EXPECT_EQ(WayPoint::ReturnRandomMove(nodes_["Lone"]), nodes_["Lone"]);
    EXPECT_EQ(WayPoint::ReturnRandomMove(nullptr), nullptr);
    // Over many draws S hops to each link, and stays put on the empty one.
    std::map<WayPoint*, int> seen;
    // Drawn evenly, each of the four entries comes up about 100 times in 400, so the bound of 50
    // leaves wide room for chance.
    for (int i = 0; i < 400; ++i)
        ++seen[WayPoint::ReturnRandomMove(nodes_["S"])];
    for (const char* name : {"S", "L", "R", "Dead end"})
        EXPECT_GT(seen[nodes_[name]], 50) << name;
    EXPECT_EQ(seen.size(), 4u);

    // Nearest: L and R are equally near (0, 0, 8): L, made first, comes first in the graph and wins. With G as goal,
    // the dead end (nearest to (0, 0, -6)) cannot reach it, so S answers instead.
    EXPECT_EQ(WayPoint::GetClosest({0, 0, 8}, nullptr), nodes_["L"]);
    EXPECT_EQ(WayPoint::GetClosest({0, 0, -6}, nullptr), nodes_["Dead end"]);
    EXPECT_EQ(WayPoint::GetClosest({0, 0, -6}, nodes_["G"]), nodes_["S"]);
    // Lone lies exactly on the point but cannot reach G. Of the nodes that can, R is nearest, at
    // about 45.3 against 50 for S.
    EXPECT_EQ(WayPoint::GetClosest({50, 0, 0}, nodes_["G"]), nodes_["R"]);
    // No node but the goal's own reaches "Lone": the goal itself is the answer.
    EXPECT_EQ(WayPoint::GetClosest({0, 0, 0}, nodes_["Lone"]), nodes_["Lone"]);
}

TEST_F(WayPointTest, GoalOutsideTheGraphIsIgnoredAndAnEmptyGraphHasNoNearestNode) {
    Node("A", {0, 0, 0});
    Node("B", {10, 0, 0});
    Build();
    // Made after Build with no frame or reset to follow, so the graph does not hold it. The search
    // then goes by distance alone: B is 1 away, A is 9.
    WayPoint* outside = Node("Outside", {0, 0, 0});
    EXPECT_EQ(WayPoint::GetClosest({9, 0, 0}, outside), nodes_["B"]);
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["A"], outside), nodes_["A"]);
    WayPoint::gWayPoints.clear();
    EXPECT_EQ(WayPoint::GetClosest({0, 0, 0}, nullptr), nullptr);
}

TEST_F(WayPointTest, MovedRelinkedAndRemovedNodesReachTheTables) {
    Node("A", {0, 0, 0});
    Node("B", {3, 0, 0});
    Node("C", {6, 0, 0});
    Link("A", {"B"});
    Link("B", {"C"});
    Build();
    EXPECT_EQ(Weight("A", "C"), 6);
    WayPoint::ResetWayPoints();  // nothing changed: same answer
    EXPECT_EQ(Weight("A", "C"), 6);

    nodes_["C"]->transform().SetPosition({3, 4, 0});
    EXPECT_EQ(nodes_["C"]->pPos, Vector3(6, 0, 0)) << "searches use the position of the last reset";
    WayPoint::ResetWayPoints();
    EXPECT_EQ(Weight("A", "C"), 7);

    // The direct link of 5 now beats the way over B, 3 + 4 = 7.
    nodes_["A"]->pAllowed.push_back(nodes_["C"]);
    WayPoint::ResetWayPoints();
    EXPECT_EQ(Weight("A", "C"), 5);

    // After the next frame the entry for C in nodes_ points to a removed node and must not be
    // used. The link to it in B turns null but keeps its slot, and hops work even before the
    // reset.
    world().Destroy(&nodes_["C"]->gameObject());
    world().Frame();
    EXPECT_EQ(nodes_["B"]->pAllowed, (std::vector<WayPoint*>{nullptr}));
    EXPECT_EQ(WayPoint::ReturnRandomMove(nodes_["B"]), nodes_["B"]);
    EXPECT_EQ(WayPoint::ReturnBestMove(nodes_["A"], nodes_["B"]), nodes_["B"]);
    WayPoint::ResetWayPoints();
    EXPECT_EQ(WayPoint::gWayPoints.size(), 2u);
    EXPECT_EQ(Weight("A", "B"), 3);
}

TEST_F(WayPointTest, NumbersFollowTheStartOrderAndResetBrainsForgetsThem) {
    for (const char* name : {"first", "second", "third"})
        Node(name, {});
    world().Frame();
    EXPECT_EQ(nodes_["first"]->pID, 1);
    EXPECT_EQ(nodes_["third"]->pID, 3);
    EXPECT_EQ(WayPoint::FindByID(2), nodes_["second"]);
    EXPECT_EQ(WayPoint::FindByID(4), nullptr);
    // The numbering starts over too, so the next node to start gets 1 again.
    game::TheBrain::ResetBrains();
    EXPECT_TRUE(WayPoint::gWaypointIDs.empty());
    EXPECT_EQ(WayPoint::FindByID(1), nullptr);
    Node("after reset", {});
    world().Frame();
    EXPECT_EQ(nodes_["after reset"]->pID, 1);
}

}  // namespace
