// Each garden's stored challenge flown in a real window (SDL offscreen, software GL): the butterfly
// starts in the garden's challenge trigger and flies the way the route was recorded; the rings go one
// by one as they are reached, as a player sees them vanish. Like the headless run, the replay is not
// exactly repeatable, so the test asks for rings reached, not for the whole route.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/GameProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

struct GardenFlight {
    const char* name;
    const char* room;
    const char* seed;  // starts the butterfly at the first spawn point, inside the trigger (the frogs
                       // and the nectar beds draw from the same stream before the spawn is drawn)
    // The recording run's flight without its closing Space, timed from the butterfly's making.
    const char* script;
};

TEST(ChallengeWindowTest, RingsVanishAsTheyAreFlownThroughInEveryGarden) {
    const GardenFlight flights[] = {
        {"old-sycamore", "0", "1",
         "0 wait creature.kind butterfly\n2.75 key down w\n5.75 key down a\n6.75 key up a\n9.75 key down d\n"
         "10.75 key up d\n"},
        {"golden-pond", "1", "10",
         "0 wait creature.kind butterfly\n2.75 key down w\n2.75 key down d\n4.25 key up d\n9.75 key down d\n"
         "10.75 key up d\n"},
        {"jardin-de-nuit", "2", "1",
         "0 wait creature.kind butterfly\n2.75 key down w\n5.75 key down a\n6.75 key up a\n9.75 key down d\n"
         "10.75 key up d\n"},
    };
    std::vector<std::unique_ptr<GameProcess>> games;
    for (const GardenFlight& flight : flights) {
        const auto inputs = TestFolder(std::string("challenge-window-input-") + flight.name);
        std::filesystem::create_directories(inputs);
        std::ofstream(inputs / "fly.txt") << flight.script;
        const auto folder = TestFolder(std::string("challenge-window-") + flight.name);
        games.push_back(std::make_unique<GameProcess>(
            folder,
            std::vector<std::string>{"--name", "Ann", "--room", flight.room, "--seconds", "15", "--fixed-dt",
                                     "--seed", flight.seed, "--size", "256x144", "--input",
                                     (inputs / "fly.txt").string(), "--state-every", "1", "--screenshot",
                                     (folder / "shot.png").string()},
            std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"}));
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        GameProcess& game = *games[i];
        ASSERT_EQ(game.Wait(), 0) << flights[i].name << game.errors();
        if (game.errors().find("running headless") != std::string::npos)
            GTEST_SKIP() << "no GL window on this machine";
        int most = 0, last = -1;
        bool fewerEachTime = true;
        for (const auto& line : game.Lines()) {
            const auto& challenge = line["challenge"];
            if (!challenge.is_object() || !challenge["active"].get<bool>()) continue;
            EXPECT_EQ(challenge["mode"], "play") << flights[i].name;
            const int left = challenge["checkpointsLeft"].get<int>();
            if (last >= 0 && left > last) fewerEachTime = false;
            most = std::max(most, left);
            last = left;
        }
        EXPECT_GT(most, 0) << flights[i].name << ": the challenge was entered with its rings";
        EXPECT_LT(last, most) << flights[i].name << ": rings were reached and vanished";
        EXPECT_TRUE(fewerEachTime) << flights[i].name;
    }
}

}  // namespace
