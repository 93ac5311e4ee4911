// The lumiwing program as a whole: a headless fixed-dt run writes its snapshot; usage errors exit 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Launches the built program as a child process and judges it from outside, by exit code, captured
// output and the files it leaves. SetUp gives each test an empty folder; Run forks, moves the
// child into that folder, waits for it and returns an Outcome. Relative names in the arguments
// therefore resolve inside the folder. A second Run in the same test overwrites out.txt and
// err.txt, so Outcome holds copies of their text.
struct Outcome {
    int exitCode = -1;
    std::string stdoutText, stderrText;
};

// A file that cannot be opened reads as an empty string, so a snapshot that was never written
// fails later in the JSON parser.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LumiwingBinary : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs out of each other's folders.
        dir_ = fs::temp_directory_path() / ("lumiwing-bin-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the binary in the test folder with stdout and stderr captured to files.
    Outcome Run(const std::vector<std::string>& args) {
        const pid_t pid = fork();
        if (pid == 0) {
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test process.
            if (chdir(dir_.c_str()) != 0) _exit(127);
            // Reopened after chdir, so the files land in the test folder; the executed program
            // inherits both streams.
            std::freopen("out.txt", "w", stdout);
            std::freopen("err.txt", "w", stderr);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(LUMIWING_BINARY));
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            // Set in the child only, so the program's data goes to the test folder and the test's
            // own environment stays as it was.
            setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
            execv(LUMIWING_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome o;
        // WEXITSTATUS has a meaning only after a normal exit; a child killed by a signal reports
        // -1.
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.stdoutText = Slurp(dir_ / "out.txt");
        o.stderrText = Slurp(dir_ / "err.txt");
        return o;
    }
    fs::path dir_;
};

TEST_F(LumiwingBinary, HeadlessFixedDtRunWritesTheSnapshot) {
    const Outcome o = Run({"--headless", "--frames", "120", "--fixed-dt", "--state-out", "s.json"});
    ASSERT_EQ(o.exitCode, 0) << o.stderrText;
    const auto s = nlohmann::json::parse(Slurp(dir_ / "s.json"));
    EXPECT_EQ(s["frames"], 120);
    EXPECT_EQ(s["scene"], "titles");  // the game core in "splash" opens the titles at once
    // 120 frames make 2.0 seconds, so the fixed step is 1/60 second; the tolerance absorbs summed
    // rounding.
    EXPECT_NEAR(s["time"].get<double>(), 2.0, 1e-4);
    EXPECT_TRUE(fs::exists(dir_ / "xdg" / "lumiwing" / "prefs.sqlite3"))
        << "the XDG data folder is the default";
}

TEST_F(LumiwingBinary, UsageErrorsExitWithTwoAndNameTheCulprit) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--headless", "--no-such-flag"}, "--no-such-flag"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--frames", "1", "--scene", "Nowhere"}, "Nowhere"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.named;
        EXPECT_NE(o.stderrText.find(c.named), std::string::npos) << o.stderrText;
    }
}

TEST_F(LumiwingBinary, InputThatIsNoSmallRegularFileIsRefused) {
    // A blocking open of such a fifo would hang, so Run returning at all is part of the check.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // without a writer
    std::ofstream(dir_ / "big.txt").close();
    // 2 << 20 is 2097152 bytes, and resize_file needs the file to exist already.
    fs::resize_file(dir_ / "big.txt", 2 << 20);
    for (const std::string file : {".", "fifo", "/dev/zero", "big.txt"}) {
        const Outcome o = Run({"--headless", "--frames", "1", "--input", file});
        EXPECT_EQ(o.exitCode, 2) << file;
        EXPECT_NE(o.stderrText.find("--input: " + file + ":"), std::string::npos) << o.stderrText;
    }
}

// The script waits for the title, aims at its buttons by name at an unusual size, and fails the run
// when a wait never ends.
TEST_F(LumiwingBinary, ScriptsWaitForTheGameAndAimAtNamedControls) {
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the child starts.
    std::ofstream(dir_ / "name.txt") << "0 wait title.menu Splash\n"
                                        "0 mouse at Name\n0.05 mouse down 0\n0.1 mouse up 0\n"
                                        "0.2 wait title.menu Name\n";
    const Outcome o = Run({"--headless", "--fixed-dt", "--seconds", "8", "--size", "900x700", "--input",
                           "name.txt", "--server", "127.0.0.1:1", "--state-out", "s.json"});
    ASSERT_EQ(o.exitCode, 0) << o.stderrText;
    const auto s = nlohmann::json::parse(Slurp(dir_ / "s.json"));
    EXPECT_EQ(s["title"]["menu"], "Name");
    bool listed = false;
    for (const auto& c : s["interface"])
        listed = listed || c["name"] == "OkButton";
    EXPECT_TRUE(listed) << s["interface"].dump();

    std::ofstream(dir_ / "stuck.txt") << "# waits for ever\n1 wait gameState NoSuchState\n";
    const Outcome stuck = Run({"--headless", "--fixed-dt", "--seconds", "2", "--input", "stuck.txt"});
    // A failed script gives 1, distinct from the 2 of usage errors.
    EXPECT_EQ(stuck.exitCode, 1);
    EXPECT_NE(stuck.stderrText.find("stuck.txt:2: still waiting for gameState to be \"NoSuchState\""),
              std::string::npos)
        << stuck.stderrText;
}

TEST_F(LumiwingBinary, HelpListsTheFlagsAndSucceeds) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_NE(o.stdoutText.find("--state-every"), std::string::npos);
}

}  // namespace
