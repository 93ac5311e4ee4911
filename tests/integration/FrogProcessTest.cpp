// Three players in Golden Pond through a real lumiwing-rooms: they name the same brain keeper (the
// newest of them), and when it quits the other two agree on the next within 3 s; meanwhile the
// three copies of every frog stand within 5 units of each other at equal server times (median over
// 30 s) and hop through the same node numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;
using nlohmann::json;

constexpr int kGoldenPondRoom = 1;

bool Playing(const json& s) {
    return s["gameState"] == "Play" && s["connected"] == true && s["serverTime"].is_number();
}

// The seed sets where the creature comes into the garden: these three land on the hills, farther
// than 100 from every node, so the frogs keep hopping (at random) instead of all sitting at the
// node of a creature that came down by the shore.
std::unique_ptr<GameProcess> Join(const std::string& name, const std::string& server, int seed) {
    auto game = std::make_unique<GameProcess>(
        TestFolder("frogs-" + name),
        std::vector<std::string>{"--headless", "--server", server, "--name", name, "--room",
                                 std::to_string(kGoldenPondRoom), "--seconds", "400", "--state-every", "0.1",
                                 "--seed", std::to_string(seed)});
    return game;
}

// The frog positions of a run in play, by server time.
struct Track {
    std::vector<int> times;
    std::vector<std::map<int, json>> frogs;  // brain number -> entry

    explicit Track(const std::vector<json>& lines) {
        for (const json& s : lines) {
            if (!Playing(s)) continue;
            std::map<int, json> byID;
            for (const json& h : s["hazards"])
                if (h["kind"] == "frog") byID[h["id"].get<int>()] = h;
            times.push_back(s["serverTime"].get<int>());
            frogs.push_back(std::move(byID));
        }
    }
    // Linear between the two snapshots around t (none when they are far apart).
    std::optional<std::array<double, 3>> At(int t, int id) const {
        const auto it = std::lower_bound(times.begin(), times.end(), t);
        if (it == times.begin() || it == times.end()) return std::nullopt;
        const auto i = static_cast<std::size_t>(it - times.begin());
        if (times[i] - times[i - 1] > 400 || !frogs[i].count(id) || !frogs[i - 1].count(id)) return std::nullopt;
        const double f = double(t - times[i - 1]) / std::max(1, times[i] - times[i - 1]);
        std::array<double, 3> p{};
        for (int k = 0; k < 3; ++k) {
            const double a = frogs[i - 1].at(id)["position"][k], b = frogs[i].at(id)["position"][k];
            p[static_cast<std::size_t>(k)] = a + (b - a) * f;
        }
        return p;
    }
    // The destinations a frog took between two server times, repeats collapsed.
    std::vector<int> Hops(int id, int from, int to) const {
        std::vector<int> hops;
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (times[i] < from || times[i] > to || !frogs[i].count(id)) continue;
            const json& d = frogs[i].at(id)["destination"];
            if (d.is_number() && (hops.empty() || hops.back() != d.get<int>())) hops.push_back(d.get<int>());
        }
        return hops;
    }
};

// How many entries of `a` appear in `b` in the same order (longest common subsequence).
std::size_t CommonInOrder(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (int x : a) {
        for (std::size_t j = 0; j < b.size(); ++j)
            next[j + 1] = x == b[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
        std::swap(row, next);
    }
    return row[b.size()];
}

// The server time from which this run's snapshots name `keeper` to the end (or to `until`).
std::optional<int> NamesFrom(const std::vector<json>& lines, int keeper, int until = INT32_MAX) {
    std::optional<int> since;
    for (const json& s : lines) {
        if (!Playing(s) || s["serverTime"].get<int>() > until) continue;
        if (s["brainKeeper"] == keeper) {
            if (!since) since = s["serverTime"].get<int>();
        } else {
            since.reset();
        }
    }
    return since;
}

TEST(FrogProcessTest, ThreePlayersShareOneKeeperAndSeeTheSameFrogs) {
    roomtest::RoomsProcess rooms({"--peer-timeout-ms", "60000"});
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    const auto inPlay = [](const json& s) { return Playing(s); };
    std::map<std::string, std::unique_ptr<GameProcess>> games;
    for (const auto& [name, seed] : {std::pair<const char*, int>{"Ann", 1}, {"Bob", 2}, {"Cara", 6}}) {
        games[name] = Join(name, rooms.Address(), seed);
        ASSERT_TRUE(games[name]->WaitForLine(inPlay, std::chrono::seconds(120))) << name << games[name]->errors();
        // Age stamps are whole seconds: a second apart, the last to come is the newest.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    const auto number = [&](const std::string& name) { return games[name]->Snapshot()["playerNumber"].get<int>(); };
    const int cara = number("Cara"), bob = number("Bob");

    // All three name Cara; from then on, 30 s of play together.
    const auto namesCara = [&](const json& s) { return Playing(s) && s["brainKeeper"] == cara; };
    for (auto& [name, game] : games)
        ASSERT_TRUE(game->WaitForLine(namesCara, std::chrono::seconds(20))) << name << " never named Cara";
    int agreed = 0;
    for (auto& [name, game] : games)
        agreed = std::max(agreed, *NamesFrom(game->Lines(), cara));
    const int windowEnd = agreed + 30000;
    const auto pastWindow = [&](const json& s) { return Playing(s) && s["serverTime"].get<int>() > windowEnd + 500; };
    for (auto& [name, game] : games)
        ASSERT_TRUE(game->WaitForLine(pastWindow, std::chrono::seconds(90))) << name;

    // Cara quits; Ann and Bob go on to name Bob, the newest of them.
    games["Cara"]->Terminate();
    const std::vector<json> caraLines = games["Cara"]->Lines();
    const int quit = caraLines.back()["serverTime"].get<int>();
    const auto namesBob = [&](const json& s) { return Playing(s) && s["brainKeeper"] == bob; };
    for (const char* name : {"Ann", "Bob"})
        ASSERT_TRUE(games[name]->WaitForLine(namesBob, std::chrono::seconds(15))) << name << " never named Bob";
    const auto lastLine = [&](const json& s) { return Playing(s) && s["serverTime"].get<int>() > quit + 4000; };
    for (const char* name : {"Ann", "Bob"})
        ASSERT_TRUE(games[name]->WaitForLine(lastLine, std::chrono::seconds(15))) << name;
    games["Ann"]->Terminate();
    games["Bob"]->Terminate();

    std::map<std::string, std::vector<json>> lines = {
        {"Ann", games["Ann"]->Lines()}, {"Bob", games["Bob"]->Lines()}, {"Cara", caraLines}};
    for (const char* name : {"Ann", "Bob"}) {
        const std::optional<int> since = NamesFrom(lines[name], bob);
        ASSERT_TRUE(since) << name;
        EXPECT_LE(*since - quit, 3000) << name << " took this long (ms) to agree on the next keeper";
    }
    for (auto& [name, l] : lines) {
        const std::optional<int> since = NamesFrom(l, cara, windowEnd);
        ASSERT_TRUE(since) << name;
        EXPECT_LE(*since, agreed) << name << " named another keeper within the window";
    }

    std::map<std::string, Track> tracks;
    for (auto& [name, l] : lines)
        tracks.emplace(name, Track(l));
    const std::vector<int> frogIDs = [&] {
        std::vector<int> ids;
        for (const auto& [id, entry] : tracks.at("Ann").frogs.back())
            ids.push_back(id);
        return ids;
    }();
    ASSERT_EQ(frogIDs.size(), 3u) << "Golden Pond has three frogs";
    const std::pair<const char*, const char*> pairs[] = {{"Ann", "Bob"}, {"Ann", "Cara"}, {"Bob", "Cara"}};
    for (const auto& [a, b] : pairs)
        for (int id : frogIDs) {
            std::vector<double> apart;
            const Track& ta = tracks.at(a);
            for (std::size_t i = 0; i < ta.times.size(); ++i) {
                if (ta.times[i] < agreed || ta.times[i] > windowEnd || !ta.frogs[i].count(id)) continue;
                const auto other = tracks.at(b).At(ta.times[i], id);
                if (!other) continue;
                // Over the ground: a hop's height follows from how far along the hop a frog is,
                // and snapshots a tenth of a second apart are too coarse to interpolate its arc.
                const json& p = ta.frogs[i].at(id)["position"];
                apart.push_back(std::hypot(p[0].get<double>() - (*other)[0], p[2].get<double>() - (*other)[2]));
            }
            ASSERT_GT(apart.size(), 200u) << a << "/" << b << " frog " << id;
            std::nth_element(apart.begin(), apart.begin() + static_cast<long>(apart.size() / 2), apart.end());
            EXPECT_LE(apart[apart.size() / 2], 5.0) << a << "/" << b << " frog " << id << " (median units apart)";

            // The same nodes in the same order. A copy catching up may hold a node for less than
            // the snapshots' tenth of a second, so a stream can miss a node the other shows.
            const std::vector<int> inner = tracks.at(a).Hops(id, agreed + 1000, windowEnd - 1000);
            const std::vector<int> outer = tracks.at(b).Hops(id, agreed - 1000, windowEnd + 1000);
            EXPECT_GE(inner.size(), 5u) << a << " frog " << id << " hardly hopped";
            EXPECT_GE(CommonInOrder(inner, outer) * 10, inner.size() * 9)
                << a << "/" << b << " frog " << id << " took other nodes";
        }
}

}  // namespace
