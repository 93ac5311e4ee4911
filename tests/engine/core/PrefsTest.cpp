// Prefs on a real SQLite file: persistence, crash safety under SIGKILL, damaged files, hostile keys,
// and stores that can be read but not written (read-only, someone else's, locked).
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;
using eng::Prefs;

namespace {

std::optional<passwd> Nobody() {
    const passwd* user = getpwnam("nobody");
    if (!user) return std::nullopt;
    // The copy is shallow: pw_name still points into storage owned by the C library, which a later
    // lookup may overwrite.
    return *user;
}

// Runs `check` in a child process, as `user` when one is given; returns what the child reports
// (empty when every check in it held).
std::string InChild(const std::optional<passwd>& user, const std::function<std::string()>& check) {
    // The pipe carries the report to the parent. A gtest failure recorded in the child would stay
    // in the child's copy of memory, so checks return text instead.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group must change first: once setuid has given up root, the process may no longer
        // change its group.
        if (user && (setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0))
            report = "cannot become " + std::string(user->pw_name);
        else
            report = check();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        // _exit leaves without running the exit handlers and static destructors inherited from the
        // parent, and keeps the child from going on into the rest of the test run.
        _exit(0);
    }
    // Without this the parent would itself hold a write end open, and the read loop would never
    // see the end of the pipe.
    close(fds[1]);
    std::string report;
    char buffer[256];
    // Drains the pipe before waiting for the child, so a report larger than the pipe's buffer
    // cannot leave both processes blocked.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crashed child may send nothing, and an empty report means success, so the failure is added
    // to the text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child failed)";
    return report;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("lumiwing-prefs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite3";
        eng::Log::SetQuiet(true);
        // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture
        // is destroyed.
        eng::Log::SetSink([this](eng::Log::Level, std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        // Closes the store first, while the sink still works and the folder still exists.
        Prefs::Close();
        eng::Log::SetSink({});
        eng::Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    // A stored player: a name and a wing.
    void StorePlayer() {
        ASSERT_TRUE(Prefs::Open(file_));
        ASSERT_TRUE(Prefs::SetString("ButterflyName", "Ada"));
        ASSERT_TRUE(Prefs::SetString("ButterflyDatum", "wing"));
        // Closing lets the tests change the file's owner, mode or locks with no connection of
        // Prefs open on it.
        Prefs::Close();
    }
    // In the child: the stored player is read, a change is held in memory, one warning says so.
    std::string ReadsThePlayerAndHoldsChanges() {
        // The forked child starts with a copy of the lines logged by the parent; only its own may
        // count below.
        logged_.clear();
        // False from Open means changes cannot be stored, not that nothing can be read: the next
        // checks still expect the stored values.
        if (Prefs::Open(file_)) return "the store opened as writable";
        if (Prefs::GetString("ButterflyName") != "Ada" || Prefs::GetString("ButterflyDatum") != "wing")
            return "the stored player was not read";
        // Both writes are tried, since the second runs when the first returns false. Two failed
        // writes must still give just one warning.
        if (Prefs::SetString("ButterflyName", "Bea") || Prefs::SetString("ButterflyLeaves", "3"))
            return "a write that cannot reach the file reported success";
        if (Prefs::GetString("ButterflyName") != "Bea") return "the change was not kept in memory";
        // Counted before Close, so whatever closing with held changes may log is left out.
        const std::size_t warnings = logged_.size();
        Prefs::Close();
        return warnings == 1 ? "" : std::to_string(warnings) + " log lines instead of one warning";
    }
    // Back in the parent: the file is as it was, where it was.
    void ExpectStoreUntouched() {
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
        ASSERT_TRUE(fs::exists(file_));
        // Open must now report a writable store. It is left open for TearDown, or the next pass of
        // a loop, to close.
        ASSERT_TRUE(Prefs::Open(file_));
        // The child's "Bea" must not have reached the file.
        EXPECT_EQ(Prefs::GetString("ButterflyName"), "Ada");
        EXPECT_EQ(Prefs::GetString("ButterflyDatum"), "wing");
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

    // From here the values come from the file, not from what the first session held.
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
    // Reading a missing key or the wrong kind is normal use and logs nothing.
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsTest, KeysAndValuesAreStoredVerbatim) {
    Prefs::OpenInMemory();
    // The explicit length 10 (3 + 1 + 6) keeps the zero byte and what follows; without it the
    // string would end at "nul".
    const std::vector<std::string> hostile = {
        "x'); DROP TABLE prefs; --", "a\"b", std::string("nul\0inside", 10), "\xF0\x9F\xA6\x8B", "%s%n", ""};
    // Everything is written before anything is read, so two keys that were confused with each
    // other would show up as a wrong value.
    for (const auto& text : hostile)
        Prefs::SetString(text, text + "!");
    for (const auto& text : hostile)
        EXPECT_EQ(Prefs::GetString(text), text + "!");
    // This key would exist if the one with the zero byte had been cut short there.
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
        // The loop has no end: the child leaves it only by being killed or by failing to write to
        // the pipe.
        for (int i = 0;; ++i) {
            Prefs::SetInt("k" + std::to_string(i), i);
            // The letter cycles with i, so 0 gives 'a', 25 gives 'z' and 27 gives 'b'; a value
            // stored under the wrong key is likely to differ.
            Prefs::SetString("s" + std::to_string(i), std::string(100, 'a' + i % 26));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);  // i is committed
        }
    }
    close(pipeFds[1]);
    int confirmed = -1, i;
    // Stops once 200 is confirmed. The child keeps writing until the kill lands, and those later
    // writes are not checked because nothing confirmed them.
    while (confirmed < 200 && read(pipeFds[0], &i, sizeof i) == sizeof i)
        confirmed = i;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // Shows that the child died by the signal, not through exit code 3 or 4.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(confirmed, 200);

    ASSERT_TRUE(Prefs::Open(file_));
    // Numbers 0 to 200 are checked, each with its integer and its text. The default -1 matches no
    // k, so a lost value cannot pass.
    for (int k = 0; k <= confirmed; ++k) {
        ASSERT_EQ(Prefs::GetInt("k" + std::to_string(k), -1), k) << "write " << k;
        ASSERT_EQ(Prefs::GetString("s" + std::to_string(k)), std::string(100, 'a' + k % 26));
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideAndReplaced) {
    // One repeated byte, so the file lacks the header that SQLite expects.
    const std::string garbage(4096, '\x5a');
    std::ofstream(file_, std::ios::binary) << garbage;

    EXPECT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("fresh", 1);
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);

    std::vector<fs::path> aside;
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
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

    // Reopening shows that the replacement is a valid store on disk, not just values held in
    // memory.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
}

TEST_F(PrefsTest, FileLockedByAnotherProcessIsLeftAlone) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetString("ButterflyName", "Ada");
    Prefs::Close();
    sqlite3* other = nullptr;
    // A second connection plays the other process: SQLite applies its locks between connections of
    // one process too.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    EXPECT_FALSE(Prefs::Open(file_)) << "busy is not damage";
    Prefs::SetString("ButterflyName", "in memory");
    // Closed while the lock is still held, so the change made in memory has no way into the file.
    Prefs::Close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode COMMIT alone keeps the file lock; closing the connection releases
    // it.
    sqlite3_close(other);

    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetString("ButterflyName"), "Ada");
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(PrefsTest, ReadOnlyFileIsReadAndKeptInPlace) {
    StorePlayer();
    // Root may write any file: as root the check runs as another user who owns the read-only file.
    std::optional<passwd> user;
    if (geteuid() == 0) {
        user = Nobody();
        if (!user) GTEST_SKIP() << "no user 'nobody' to run as";
        // The folder is handed over too, so the file's mode is the only obstacle and moving the
        // file aside would be possible.
        for (const fs::path& p : {dir_, file_})
            ASSERT_EQ(chown(p.c_str(), user->pw_uid, user->pw_gid), 0);
    }
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // When not running as root, user is empty and the child keeps the current identity.
    EXPECT_EQ(InChild(user, [this] { return ReadsThePlayerAndHoldsChanges(); }), "");
    // Write permission must return before the next check, which expects Open to report a writable
    // store.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    ExpectStoreUntouched();
}

TEST_F(PrefsTest, FileOfAnotherUserIsReadAndKeptInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    const std::optional<passwd> user = Nobody();
    if (!user) GTEST_SKIP() << "no user 'nobody' to run as";
    // In a folder of their own the player could rename the file despite not owning it; in root's
    // folder they cannot even create files beside it. Neither case may lose the stored values.
    for (const bool folderWritable : {true, false}) {
        SCOPED_TRACE(folderWritable ? "in the player's own folder" : "in a folder the player may not write");
        // The previous pass left the store open, and its folder is about to be deleted.
        Prefs::Close();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        StorePlayer();  // owned by root
        if (folderWritable) {
            ASSERT_EQ(chown(dir_.c_str(), user->pw_uid, user->pw_gid), 0);
        }
        // Mode 0755 whatever the umask: all may enter and read, only the folder's owner may write.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        EXPECT_EQ(InChild(user, [this] { return ReadsThePlayerAndHoldsChanges(); }), "");
        ExpectStoreUntouched();
    }
}

TEST_F(PrefsTest, LockedStoreHoldsWritesWithoutWaitingAndStoresThemLater) {
    StorePlayer();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    auto lock = [&] {
        // BEGIN IMMEDIATE takes the write lock but still lets others read, unlike the exclusive
        // lock used in the earlier test.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    auto unlock = [&] { ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); };

    // Opened before the lock is taken, so the store is known to be writable and only later writes
    // meet the lock.
    ASSERT_TRUE(Prefs::Open(file_));
    lock();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Prefs::SetString("ButterflyDatum", "new wing"));
    // A write runs inside a frame: it must not sit out the lock.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(Prefs::GetString("ButterflyDatum"), "new wing");
    unlock();
    EXPECT_TRUE(Prefs::SetInt("ButterflyLeaves", 4)) << "the next write stores the held one too";

    // This time no further write follows the unlock, which leaves Close as the only chance to
    // store the name.
    lock();
    EXPECT_FALSE(Prefs::SetString("ButterflyName", "Bea"));
    unlock();
    Prefs::Close();  // at exit the held change is stored

    // The wing arrived with the next write, the leaves by their own write and the name through
    // Close.
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(Prefs::GetString("ButterflyDatum"), "new wing");
    EXPECT_EQ(Prefs::GetInt("ButterflyLeaves"), 4);
    EXPECT_EQ(Prefs::GetString("ButterflyName"), "Bea");
    sqlite3_close(other);
}

TEST_F(PrefsTest, DamagedFileThatCannotBeMovedAsideIsKeptInPlace) {
    const std::string garbage(4096, '\x5a');
    std::ofstream(file_, std::ios::binary) << garbage;
    // Every name the file could be moved to is taken by a folder that is not empty.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // 32 names from one second back to 30 ahead, so the clock may tick between here and Open and
    // the name is still taken.
    for (auto t = now - 1; t <= now + 30; ++t) {
        const fs::path taken = dir_ / ("prefs.sqlite3.corrupt-" + std::to_string(t));
        // A file cannot be renamed over a folder, and the inner folder keeps the outer one from
        // being removed as empty.
        fs::create_directories(taken / "full");
    }

    EXPECT_FALSE(Prefs::Open(file_));
    EXPECT_FALSE(Prefs::SetString("ButterflyName", "Ada"));
    EXPECT_EQ(Prefs::GetString("ButterflyName"), "Ada");
    // Closed before the file is compared, so the held name must not be written over the damaged
    // file at closing either.
    Prefs::Close();
    EXPECT_EQ(ReadFile(file_), garbage) << "the player's file is neither replaced nor deleted";
    bool told = false;
    for (const auto& line : logged_)
        told |= line.find("left in place") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(PrefsTest, UnwritableLocationFallsBackToMemory) {
    fs::create_directories(file_);  // a directory where the file should be
    EXPECT_FALSE(Prefs::Open(file_ / "sub" / "x" / ".."));
    // The write's result is not checked here; the read below shows that the value is held for the
    // session.
    Prefs::SetString("still", "works");
    EXPECT_EQ(Prefs::GetString("still"), "works");
}

}  // namespace
