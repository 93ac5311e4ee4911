// The lumiwing program as a whole: a headless fixed-dt run writes its snapshot; usage errors exit 2.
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

struct Outcome {
    int exitCode = -1;
    std::string stdoutText, stderrText;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LumiwingBinary : public ::testing::Test {
  protected:
    void SetUp() override {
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
            if (chdir(dir_.c_str()) != 0) _exit(127);
            std::freopen("out.txt", "w", stdout);
            std::freopen("err.txt", "w", stderr);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(LUMIWING_BINARY));
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
            execv(LUMIWING_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome o;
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

TEST_F(LumiwingBinary, HelpListsTheFlagsAndSucceeds) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_NE(o.stdoutText.find("--state-every"), std::string::npos);
}

}  // namespace
