// Prefs on a real SQLite file: persistence, crash safety under SIGKILL, damaged files, hostile keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;
using eng::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lumiwing-prefs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite3";
        eng::Log::SetQuiet(true);
        eng::Log::SetSink([this](eng::Log::Level, std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        Prefs::Close();
        eng::Log::SetSink({});
        eng::Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    fs::path dir_, file_;
    std::vector<std::string> logged_;
};

TEST_F(PrefsTest, ValuesSurviveClosingAndReopening) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetString("ButterflyName", "Ada");
    Prefs::SetInt("ButterflyLeaves", 42);
    Prefs::SetInt("Negative", -7);
    Prefs::SetString("Empty", "");
    Prefs::SetString("Gone", "x");
    Prefs::DeleteKey("Gone");
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetString("ButterflyName"), "Ada");
    EXPECT_EQ(Prefs::GetInt("ButterflyLeaves"), 42);
    EXPECT_EQ(Prefs::GetInt("Negative"), -7);
    EXPECT_TRUE(Prefs::HasKey("Empty"));
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    EXPECT_EQ(Prefs::GetString("Missing", "fallback"), "fallback");
    // A key holds one value of one kind; reading it as the other kind gives the default.
    EXPECT_EQ(Prefs::GetInt("ButterflyName", -1), -1);
    EXPECT_EQ(Prefs::GetString("ButterflyLeaves", "none"), "none");
    Prefs::SetString("ButterflyLeaves", "now text");
    EXPECT_EQ(Prefs::GetString("ButterflyLeaves"), "now text");
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("ButterflyName"));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsTest, KeysAndValuesAreStoredVerbatim) {
    Prefs::OpenInMemory();
    const std::vector<std::string> hostile = {
        "x'); DROP TABLE prefs; --", "a\"b", std::string("nul\0inside", 10), "\xF0\x9F\xA6\x8B", "%s%n", ""};
    for (const auto& text : hostile)
        Prefs::SetString(text, text + "!");
    for (const auto& text : hostile)
        EXPECT_EQ(Prefs::GetString(text), text + "!");
    EXPECT_FALSE(Prefs::HasKey("nul"));
}

TEST_F(PrefsTest, ProcessKilledBetweenWritesLosesNoEarlierValue) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (!Prefs::Open(file_)) _exit(3);
        for (int i = 0;; ++i) {
            Prefs::SetInt("k" + std::to_string(i), i);
            Prefs::SetString("s" + std::to_string(i), std::string(100, 'a' + i % 26));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);  // i is committed
        }
    }
    close(pipeFds[1]);
    int confirmed = -1, i;
    while (confirmed < 200 && read(pipeFds[0], &i, sizeof i) == sizeof i)
        confirmed = i;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(confirmed, 200);

    ASSERT_TRUE(Prefs::Open(file_));
    for (int k = 0; k <= confirmed; ++k) {
        ASSERT_EQ(Prefs::GetInt("k" + std::to_string(k), -1), k) << "write " << k;
        ASSERT_EQ(Prefs::GetString("s" + std::to_string(k)), std::string(100, 'a' + k % 26));
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideAndReplaced) {
    const std::string garbage(4096, '\x5a');
    std::ofstream(file_, std::ios::binary) << garbage;

    EXPECT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("fresh", 1);
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage)
        << "the damaged file is kept as it was";
    ASSERT_FALSE(logged_.empty());
    bool mentioned = false;
    for (const auto& line : logged_)
        mentioned |= line.find(aside[0].filename().string()) != std::string::npos;
    EXPECT_TRUE(mentioned) << "the log says where the old file went";

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
}

TEST_F(PrefsTest, FileLockedByAnotherProcessIsLeftAlone) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetString("ButterflyName", "Ada");
    Prefs::Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    EXPECT_FALSE(Prefs::Open(file_)) << "busy is not damage";
    Prefs::SetString("ButterflyName", "in memory");
    Prefs::Close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetString("ButterflyName"), "Ada");
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(PrefsTest, UnwritableLocationFallsBackToMemory) {
    fs::create_directories(file_);  // a directory where the file should be
    EXPECT_FALSE(Prefs::Open(file_ / "sub" / "x" / ".."));
    Prefs::SetString("still", "works");
    EXPECT_EQ(Prefs::GetString("still"), "works");
}

}  // namespace
