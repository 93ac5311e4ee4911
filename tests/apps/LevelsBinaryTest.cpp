// The lumiwing-levels command on hostile source pictures: each is refused with the reason, quickly
// and without the memory the picture claims, and the garden's terrain file is left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Outcome of one run of the command. exitCode keeps -1 unless the child ended through a normal
// exit, so a crash by signal cannot pass for a refusal, which the tests expect as exactly 1.
struct LevelsRun {
    int exitCode = -1;
    // Linux reports ru_maxrss in kilobytes, hence the unit here and the factor of 1024 where a
    // limit is added to it.
    long peakMemoryKb = 0;
    std::string errors;
};

// Runs lumiwing-levels with these arguments; its own peak memory comes from wait4.
LevelsRun Levels(const std::vector<std::string>& args, const fs::path& folder) {
    // The same file serves each run in this folder. Opening it with "w" empties it first, so the
    // text read back belongs to this run alone.
    const fs::path err = folder / "err.txt";
    const pid_t child = fork();
    if (child == 0) {
        // Both streams are redirected in the child only. Failure leaves through _exit, not exit,
        // so the copied test process does not flush its inherited buffers or run exit handlers a
        // second time.
        if (!std::freopen(err.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) _exit(127);
        // The array borrows the characters of args, which stay alive until execv replaces the
        // process. execv needs the program itself as first entry and a null pointer as last.
        std::vector<char*> argv{const_cast<char*>(LUMIWING_LEVELS_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. 127 differs from both codes the tests expect, 0 and 1,
        // so a command that never started fails them.
        _exit(127);
    }
    LevelsRun run;
    int status = 0;
    rusage usage{};
    // Waiting comes before reading err.txt, because the child has finished writing only once it
    // has ended. The usage filled in is that of this child, not a maximum over all earlier ones.
    wait4(child, &status, 0, &usage);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMemoryKb = usage.ru_maxrss;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

// Appends v with its highest byte first, as PNG stores its numbers: the shifts are 24, 16, 8 and
// 0, so 512 becomes the bytes 0, 0, 2, 0.
void Put(std::vector<std::uint8_t>& to, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        to.push_back(static_cast<std::uint8_t>(v >> (24 - 8 * k)));
}

// A valid 512x512 header, then an ancillary chunk declaring 2^31 - 1 bytes that holds 100.
std::vector<std::uint8_t> LengthBomb(const char* type) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    Put(png, 512);
    Put(png, 512);
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    Put(png, 0xf478d4fa);  // CRC of the header above
    // The declared length, 2147483647, is the number the test later expects to find in the error
    // message.
    Put(png, 0x7fffffff);
    png.insert(png.end(), type, type + 4);
    // The file stops after these 100 bytes, without chunk CRC or end chunk. It is 141 bytes long
    // in total, so a reader that compares the length with what is left can refuse before
    // allocating.
    png.resize(png.size() + 100, 'A');
    return png;
}

TEST(LevelsBinaryTest, HostileSourcePicturesAreRefusedWithoutTheMemoryTheyClaim) {
    const fs::path folder = fs::temp_directory_path() / ("lumiwing-levels-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string content = (folder / "content").string();
    ASSERT_EQ(Levels({"generate", "Jardin de Nuit", "--content", content}, folder).exitCode, 0);
    // The undamaged build shows that later failures come from the swapped picture, and its peak
    // memory is the baseline for the hostile runs.
    const LevelsRun intact = Levels({"build", "Jardin de Nuit", "--content", content}, folder);
    ASSERT_EQ(intact.exitCode, 0) << intact.errors;

    const fs::path garden = folder / "content" / "levels" / "JardinDeNuit";
    const fs::path terrain = garden / "terrain.lwt";
    ASSERT_TRUE(fs::exists(terrain));
    const auto built = fs::last_write_time(terrain);
    const struct {
        const char* picture;
        const char* chunk;
    } cases[] = {
        {"height.png", "tEXt"}, {"weights.png", "zTXt"}, {"grass0.png", "iTXt"}, {"grass1.png", "sPLT"}};
    // One picture is damaged per round, each with a different chunk type, and put back at the end.
    // Without the restore, a later round could fail on an earlier picture and name the wrong file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const fs::path picture = garden / c.picture;
        const fs::path kept = folder / "kept.png";
        fs::copy_file(picture, kept, fs::copy_options::overwrite_existing);
        const auto bomb = LengthBomb(c.chunk);
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the command starts.
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));

        const LevelsRun hostile = Levels({"build", "Jardin de Nuit", "--content", content}, folder);
        EXPECT_EQ(hostile.exitCode, 1);
        EXPECT_NE(hostile.errors.find(std::string(c.picture) + " is not a readable picture"),
                  std::string::npos)
            << hostile.errors;
        EXPECT_NE(hostile.errors.find("declares 2147483647 bytes"), std::string::npos) << hostile.errors;
        // The margin is 100 MiB over the intact build, far below the nearly 2 GiB the chunk
        // declares.
        EXPECT_LT(hostile.peakMemoryKb, intact.peakMemoryKb + 100 * 1024);
        EXPECT_EQ(fs::last_write_time(terrain), built);
        fs::copy_file(kept, picture, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(folder);
}

// The frogs' hop graph is checked when the garden is built: a link to no node, an id used twice or
// a file that is no graph stops the build before the terrain file is written.
TEST(LevelsBinaryTest, AWaypointGraphWithALinkToNoNodeStopsTheBuild) {
    const fs::path folder = fs::temp_directory_path() / ("lumiwing-levels-wp-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string content = (folder / "content").string();
    ASSERT_EQ(Levels({"generate", "Golden Pond", "--content", content}, folder).exitCode, 0);
    const fs::path garden = folder / "content" / "levels" / "GoldenPond";
    const fs::path terrain = garden / "terrain.lwt";
    // The links text is pasted in unquoted, so a case can pass valid ids, nothing, or a wrong
    // type: node(1, "2") ends in "links": [2], while "\"two\"" puts a string in the list.
    const auto node = [](int id, const char* links) {
        return "{\"id\": " + std::to_string(id) + ", \"position\": [0, 55, 0], \"links\": [" + links + "]}";
    };
    const struct {
        std::string file;
        const char* reason;  // nullptr: builds
    } cases[] = {
        {"{\"nodes\": [" + node(1, "2") + ", " + node(2, "1") + "], \"frogs\": [{\"position\": [0, 55, 0]}]}",
         nullptr},
        {"{\"nodes\": [" + node(1, "2") + ", " + node(2, "3") + "]}", "node 2 links to 3, which is not a node"},
        {"{\"nodes\": [" + node(1, "") + ", " + node(1, "") + "]}", "node id 1 is used twice"},
        {"{\"nodes\": [" + node(1, "\"two\"") + "]}", "node 1 has bad links"},
        {"{\"nodes\": [], \"frogs\": [{\"position\": [0, 55, 0]}]}", "frogs without a graph"},
        {"[1, 2, 3]", "not a waypoint graph"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Removed before each case, so that the file's presence afterwards tells whether this very
        // run wrote it. Removing a file that is already absent is no error.
        fs::remove(terrain);
        std::ofstream(garden / "waypoints.json") << c.file;
        const LevelsRun run = Levels({"build", "Golden Pond", "--content", content}, folder);
        // The valid case has to leave here, since the message check below appends reason to a
        // string and a null pointer must not reach it.
        if (!c.reason) {
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_TRUE(fs::exists(terrain));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(std::string("waypoints.json: ") + c.reason), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(terrain)) << "nothing is written";
    }
    fs::remove_all(folder);
}

}  // namespace
