// The frame loop: limits, fixed-dt timing, a closed window, data folder set-up and state snapshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Closes its "window" after a number of frames.
class ClosingPlatform : public HeadlessPlatform {
  public:
    explicit ClosingPlatform(int framesBeforeClose) : HeadlessPlatform(640, 480), left_(framesBeforeClose) {}
    // Returns true for as many calls as were asked for: from 3 the counter passes 3, 2, 1 and the
    // fourth call sees 0 and reports the close.
    bool PumpEvents() override { return left_-- > 0; }

  private:
    int left_;
};

// Gives each test an empty temporary folder and a world that is about to load a small scene.
// World, Time, Screen and StateSnapshot hold global state, so what a run leaves there has to be
// reset before the next test.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        StateSnapshot::Reset();
        Log::SetQuiet(true);
        // The process id and the test name keep folders apart when several test processes run at
        // once.
        dir_ = fs::temp_directory_path() / ("lumiwing-app-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        World::RegisterScene("splash", [](World& w) { w.CreateObject("Splash"); });
        // The load is carried out in the first frame of the run, so an object made before Run
        // needs DontDestroyOnLoad to survive it.
        World::Get().LoadScene("splash");
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Screen::Reset();
        StateSnapshot::Reset();
        Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    // Sets no end for the run: a test must add frames or seconds, or use a platform that closes.
    LaunchOptions Options() {
        LaunchOptions o;
        o.headless = true;
        o.fixedDt = true;
        o.dataDir = dir_ / "data";
        o.stateOut = dir_ / "state.json";
        return o;
    }
    // Expects one JSON document per line. A malformed line throws and fails the test, while a file
    // that cannot be opened gives an empty list.
    static std::vector<nlohmann::json> ReadLines(const fs::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir_;
};

TEST_F(ApplicationTest, RunsTheFramesAskedForAndWritesOneSnapshot) {
    LaunchOptions o = Options();
    o.frames = 30;
    o.fps = 30;
    StateSnapshot::AddProvider([](nlohmann::json& s) { s["gameState"] = "waiting"; });
    const int dropped = StateSnapshot::AddProvider([](nlohmann::json& s) { s["dropped"] = true; });
    // A provider that throws must cost neither the run nor the other entries; the provider added
    // after it is still expected in the snapshot.
    StateSnapshot::AddProvider([](nlohmann::json&) { throw std::runtime_error("broken provider"); });
    // The JSON library throws on invalid UTF-8 when it writes a string with its default settings,
    // so the snapshot writer has to replace such bytes.
    StateSnapshot::AddProvider([](nlohmann::json& s) { s["name"] = std::string("\xff\xfe bad bytes"); });
    StateSnapshot::RemoveProvider(dropped);

    EXPECT_EQ(Application(o, std::make_unique<HeadlessPlatform>(800, 600)).Run(), 0);
    const auto lines = ReadLines(*o.stateOut);
    ASSERT_EQ(lines.size(), 1u);
    const auto& s = lines[0];
    EXPECT_EQ(s["frames"], 30);
    // 30 frames of 1/30 s; the tolerance covers the rounding of the sum.
    EXPECT_NEAR(s["time"].get<double>(), 1.0, 1e-5);
    EXPECT_EQ(s["scene"], "splash");
    EXPECT_EQ(s["gameState"], "waiting");
    EXPECT_FALSE(s.contains("dropped"));
    EXPECT_TRUE(s.contains("name")) << "invalid UTF-8 is replaced, not fatal";
    // The size comes from the platform object, since the options were left at their own default.
    EXPECT_EQ(Screen::width, 800);
    EXPECT_EQ(Screen::height, 600);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.sqlite3"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "lumiwing.log"));
}

TEST_F(ApplicationTest, SecondsOfGameTimeWithPeriodicJsonLines) {
    LaunchOptions o = Options();
    o.seconds = 1.0;
    o.fps = 20;
    // 0.25 s is 5 frames at 20 a second. Frame 20 appears twice below because the periodic
    // snapshot at 1.0 s and the final one fall on the same frame.
    o.stateEvery = 0.25;
    EXPECT_EQ(Application(o, std::make_unique<HeadlessPlatform>()).Run(), 0);
    const auto lines = ReadLines(*o.stateOut);
    std::vector<int> frames;
    for (const auto& l : lines)
        frames.push_back(l["frames"].get<int>());
    // Every 0.25 s of game time at 20 frames a second, then the final snapshot.
    EXPECT_EQ(frames, (std::vector<int>{5, 10, 15, 20, 20}));
}

TEST_F(ApplicationTest, ClosedWindowEndsTheRunCleanly) {
    // Neither frames nor seconds is set, so the closing window is what ends this run.
    LaunchOptions o = Options();
    struct QuitProbe : Component {
        bool* quit;
        void OnApplicationQuit() override { *quit = true; }
    };
    bool quit = false;
    GameObject* probe = World::Get().CreateObject("probe");
    probe->AddComponent<QuitProbe>()->quit = &quit;
    World::Get().DontDestroyOnLoad(probe);  // outlives the splash load of frame 1
    EXPECT_EQ(Application(o, std::make_unique<ClosingPlatform>(3)).Run(), 0);
    EXPECT_TRUE(quit);
    // The poll that reports the close adds no frame, so the count equals the number of polls that
    // returned true.
    EXPECT_EQ(ReadLines(*o.stateOut).at(0)["frames"], 3);
}

TEST_F(ApplicationTest, UnwritableStateFileFailsTheRun) {
    LaunchOptions o = Options();
    o.frames = 1;
    // The data folder is created by the run, but the parent of the state file is not, so the write
    // fails and Run returns 1 instead of 0.
    o.stateOut = dir_ / "missing-folder" / "state.json";
    EXPECT_EQ(Application(o, std::make_unique<HeadlessPlatform>()).Run(), 1);
}

}  // namespace
