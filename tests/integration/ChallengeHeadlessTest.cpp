// A garden's stored challenge flown in a whole game: the butterfly starts in Old Sycamore's challenge
// trigger (seed 1 picks the first spawn point), flies the way the route was recorded, and every
// ring of the route goes as it is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/integration/GameProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

TEST(ChallengeHeadlessTest, FlyingTheRecordedWayReachesEveryRingOfTheStoredRoute) {
    const auto inputs = TestFolder("challenge-input");
    std::filesystem::create_directories(inputs);
    const auto script = inputs / "fly.txt";
    // The recording run's flight without its closing Space, timed from the moment the game is in the
    // garden (about 3.25 s into the recording run), so a slow start cannot shift the route.
    std::ofstream(script) << "0 wait gameState Play\n2.75 key down w\n5.75 key down a\n6.75 key up a\n"
                             "9.75 key down d\n10.75 key up d\n";
    GameProcess game(TestFolder("challenge"),
                     {"--headless", "--name", "Ann", "--room", "0", "--seconds", "15", "--fixed-dt", "--seed",
                      "1", "--input", script.string(), "--state-every", "1"});
    ASSERT_EQ(game.Wait(), 0) << game.errors();
    int most = 0, last = -1;
    bool fewerEachTime = true;
    for (const auto& line : game.Lines()) {
        const auto& challenge = line["challenge"];
        if (!challenge.is_object() || !challenge["active"].get<bool>()) continue;
        EXPECT_EQ(challenge["mode"], "play");
        const int left = challenge["checkpointsLeft"].get<int>();
        if (last >= 0 && left > last) fewerEachTime = false;
        most = std::max(most, left);
        last = left;
    }
    EXPECT_GE(most, 5) << "the stored route has eight rings, two of them where the flight starts";
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(fewerEachTime);
    std::filesystem::remove_all(inputs);
}

}  // namespace
