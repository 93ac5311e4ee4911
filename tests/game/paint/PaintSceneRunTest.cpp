// The painting flow through the real lumiwing binary: a headless run of the "paint test" scene
// driven by an input script opens the window, paints a stroke, fills, undoes once and saves; the
// snapshot's wingHash changes, and the next start restores the saved wing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The brush button, the fill tool, the palette, undo and save by name, whatever the layout; the
// strokes land on the wings, which the painting view shows left of the window at 1280 x 720.
constexpr const char* kScript = R"(
0    mouse at PaintButton
0.05 mouse down 0
0.15 mouse up 0
0.15 wait painting true
0.7  mouse move 180 260
0.75 mouse down 0
0.85 mouse move 220 262
0.95 mouse move 260 272
1.05 mouse move 300 282
1.15 mouse move 340 300
1.2  mouse up 0
1.7  mouse at tool-fill
1.75 mouse down 0
1.8  mouse up 0
2.0  mouse at Palette
2.05 mouse down 0
2.1  mouse up 0
2.3  mouse move 263 453
2.35 mouse down 0
2.4  mouse up 0
2.7  mouse at tool-undo
2.75 mouse down 0
2.8  mouse up 0
3.2  mouse at tool-save
3.25 mouse down 0
3.3  mouse up 0
3.3  wait painting false
3.5  mouse move 600 650
)";

class PaintSceneRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lumiwing-paint-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "paint.txt") << kScript;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One headless run of the paint scene; returns its exit snapshot, the log in `log`.
    nlohmann::json Run(const std::string& seconds, bool withScript, std::string& log) {
        std::vector<std::string> args = {"--headless",  "--scene",
                                         "paint test",  "--fixed-dt",
                                         "--seconds",   seconds,
                                         "--data-dir",  (dir_ / "data").string(),
                                         "--state-out", (dir_ / "s.json").string()};
        if (withScript) {
            args.push_back("--input");
            args.push_back((dir_ / "paint.txt").string());
        }
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen((dir_ / "out.txt").c_str(), "w", stdout);
            std::freopen((dir_ / "err.txt").c_str(), "w", stderr);
            std::vector<char*> argv{const_cast<char*>(LUMIWING_BINARY)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execv(LUMIWING_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        log = Slurp(dir_ / "out.txt") + Slurp(dir_ / "err.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        return nlohmann::json::parse(Slurp(dir_ / "s.json"));
    }
    fs::path dir_;
};

TEST_F(PaintSceneRun, PaintFillUndoSaveChangesTheWingAndTheNextStartRestoresIt) {
    std::string log;
    const auto fresh = Run("0.2", false, log);
    ASSERT_TRUE(fresh["wingHash"].is_string());
    EXPECT_EQ(fresh["painting"], false);

    const auto painted = Run("4", true, log);
    EXPECT_EQ(painted["painting"], false);  // closed by "save"
    EXPECT_NE(painted["wingHash"], fresh["wingHash"]);
    EXPECT_NE(log.find("Painter paints Butterfly"), std::string::npos) << log;

    const auto restarted = Run("0.2", false, log);
    EXPECT_EQ(restarted["wingHash"], painted["wingHash"]);
}

}  // namespace
