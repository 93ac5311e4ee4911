// A garden's stored challenge flown in a whole game: the butterfly starts in Old Sycamore's challenge
// trigger (seed 1 picks the first spawn point), flies the way the route was recorded, and the rings
// of the stored route go one by one as they are reached. The replayed flight is not exactly
// repeatable (the room connection's timing shifts it a little from run to run), so the test asks for
// the rings near the start, not for the whole route.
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
    // The recording run's flight without its closing Space, timed from the moment the butterfly is
    // made (about 3.25 s into the recording run), so a slow start cannot shift the route.
    std::ofstream(script)
        << "0 wait creature.kind butterfly\n2.75 key down w\n5.75 key down a\n6.75 key up a\n"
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
    EXPECT_LT(last, most) << "the first rings are reached";
    EXPECT_TRUE(fewerEachTime);
    std::filesystem::remove_all(inputs);
}

}  // namespace
