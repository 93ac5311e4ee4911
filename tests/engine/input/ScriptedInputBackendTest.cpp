// The --input script parser: every event kind, comments and escapes, and bad lines named by number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/input/ScriptedInputBackend.h"

namespace eng {
namespace {

// Checks how ScriptedInputBackend turns script text into timed events and hands them out. Load
// parses a whole script into events() sorted by time, or fails with a message naming file and
// line; LoadFile does the same from disk. Collect then adds the events due by the given time to
// the caller's vector, which these tests do not clear, so the sizes they expect are running
// totals. A wait or a named mouse target can hold the script back, in which case waitingFor() says
// why and later times shift by the delay. The lookups for both come from SetQueries.
TEST(ScriptedInputBackend, ParsesEveryEventKind) {
    const char* script =
        "# a comment line\n"
        "\n"
        "0.5  key down w          # trailing comment\n"
        "4.5  key up lshift\n"
        "5.0  mouse move 640 360\n"
        "5.1  mouse down 0\n"
        "5.3  mouse up 2\n"
        "6.0  text \"hi \\\"you\\\"\\n# not a comment\"\n"
        "7.0  touch down 1 100 620\n"
        "7.5  touch move 1 110.5 600\n"
        "8    touch up 1 110 600\r\n";
    ScriptedInputBackend backend;
    std::string error;
    ASSERT_TRUE(backend.Load(script, "s.txt", error)) << error;
    const auto& e = backend.events();
    ASSERT_EQ(e.size(), 9u);

    EXPECT_DOUBLE_EQ(e[0].time, 0.5);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].event.type, InputEvent::Type::KeyDown);
    EXPECT_EQ(e[0].event.key, KeyCode::W);
    EXPECT_EQ(e[1].event.type, InputEvent::Type::KeyUp);
    EXPECT_EQ(e[1].event.key, KeyCode::LeftShift);
    EXPECT_EQ(e[2].event.type, InputEvent::Type::MouseMove);
    EXPECT_EQ(e[2].event.position, Vector2(640, 360));
    // Button lines press where the pointer last moved to.
    EXPECT_EQ(e[3].event.type, InputEvent::Type::MouseDown);
    EXPECT_EQ(e[3].event.index, 0);
    EXPECT_EQ(e[3].event.position, Vector2(640, 360));
    EXPECT_EQ(e[4].event.type, InputEvent::Type::MouseUp);
    EXPECT_EQ(e[4].event.index, 2);
    EXPECT_EQ(e[5].event.type, InputEvent::Type::Text);
    // Inside quotes a # is plain text, and the escapes for quote and newline are resolved.
    EXPECT_EQ(e[5].event.text, "hi \"you\"\n# not a comment");
    EXPECT_EQ(e[6].event.type, InputEvent::Type::TouchDown);
    EXPECT_EQ(e[6].event.index, 1);
    EXPECT_EQ(e[6].event.position, Vector2(100, 620));
    EXPECT_EQ(e[7].event.type, InputEvent::Type::TouchMove);
    EXPECT_EQ(e[7].event.position, Vector2(110.5f, 600));
    EXPECT_EQ(e[8].event.type, InputEvent::Type::TouchUp);
    EXPECT_DOUBLE_EQ(e[8].time, 8.0);
}

TEST(ScriptedInputBackend, EventsOutOfOrderAreSortedKeepingOrderAmongEqualTimes) {
    ScriptedInputBackend backend;
    std::string error;
    // The two events at time 1 must keep their script order: if they were swapped, the key would
    // be released before it is pressed and stay held. The line field still gives the place in the
    // text, hence 2, 3, 1.
    ASSERT_TRUE(backend.Load("2 key down a\n1 key down b\n1 key up b\n", "s", error)) << error;
    ASSERT_EQ(backend.events().size(), 3u);
    EXPECT_EQ(backend.events()[0].line, 2);
    EXPECT_EQ(backend.events()[1].line, 3);
    EXPECT_EQ(backend.events()[2].line, 1);
}

TEST(ScriptedInputBackend, BadLinesAreErrorsNamingTheLine) {
    struct Case {
        const char* script;
        const char* expected;  // part of the message after "f.txt:LINE: "
        int line;
    };
    // The expected text is only a part of the message, so a row can stop at the words that matter.
    // The "nan" row needs its own care in the parser: nan reads as a number and compares false
    // with everything, so a plain "less than 0" test would let it through. The row with the
    // comment and the blank line shows that both count towards the line number.
    const Case cases[] = {
        {"0 key down w\n1 key down banana\n", "unknown key name \"banana\"", 2},
        {"0 key press w\n", "key action must be down or up", 1},
        {"0 key down\n", "expected \"TIME key down|up NAME\"", 1},
        {"# c\n\n0 mouse down 3\n", "mouse button must be 0, 1 or 2", 3},
        {"0 mouse move 10\n", "expected \"TIME mouse move X Y\"", 1},
        {"0 mouse move 10 y\n", "bad position", 1},
        {"0 mouse click 0\n", "mouse action must be move, at, down or up", 1},
        {"-1 key down a\n", "time must be a number of seconds >= 0", 1},
        {"nan key down a\n", "time must be a number", 1},
        {"soon key down a\n", "time must be a number", 1},
        {"1\n", "missing event after the time", 1},
        {"1 jump\n", "unknown event \"jump\"", 1},
        {"1 text hello\n", "text must be in double quotes", 1},
        {"1 text \"open\n", "unterminated text", 1},
        {"1 text \"a\\qb\"\n", "unknown escape \\q", 1},
        {"1 text \"a\" \"b\"\n", "expected \"TIME text", 1},
        {"1 touch down -1 0 0\n", "finger id must be a whole number >= 0", 1},
        {"1 touch tap 1 0 0\n", "touch action must be down, move or up", 1},
        {"1 wait gameState\n", "expected \"TIME wait KEY VALUE\"", 1},
        {"1 wait name \"Ann\n", "unterminated text", 1},
        {"1 mouse at\n", "expected \"TIME mouse at NAME\"", 1},
    };
    for (const Case& c : cases) {
        ScriptedInputBackend backend;
        std::string ok;
        // Loads one good event first, so that the failed load below has something it could wrongly
        // throw away.
        ASSERT_TRUE(backend.Load("0 key down a\n", "f.txt", ok));
        std::string error;
        EXPECT_FALSE(backend.Load(c.script, "f.txt", error)) << c.script;
        // With a start position of 0, rfind can match only at the very front, so this tests that
        // the message begins with file and line.
        EXPECT_EQ(error.rfind("f.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // A failed load keeps what was loaded before.
        EXPECT_EQ(backend.events().size(), 1u) << c.script;
    }
}

TEST(ScriptedInputBackend, MissingFileIsAnError) {
    ScriptedInputBackend backend;
    std::string error;
    EXPECT_FALSE(backend.LoadFile("/nonexistent/input.txt", error));
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

TEST(ScriptedInputBackend, OnlyASmallRegularFileIsReadAsAScript) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart, and the remove_all below clears what an
    // earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("script-files-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: opening it would block
    std::ofstream(dir / "big.txt").close();
    // One byte over the limit is the smallest size that must be refused; resizing gets there
    // without writing the data.
    fs::resize_file(dir / "big.txt", ScriptedInputBackend::kMaxFileBytes + 1);
    std::ofstream(dir / "ok.txt") << "0.5 key down w\n";

    // Each path is paired with the reason its message must give. /dev/zero never reaches an end,
    // so the file's kind has to be checked before reading.
    const std::pair<fs::path, const char*> refused[] = {
        {dir, "not a regular file"},
        {dir / "fifo", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "big.txt", "too large"},
        {dir / "missing.txt", "cannot be read"},
    };
    for (const auto& [file, why] : refused) {
        ScriptedInputBackend backend;
        std::string error;
        EXPECT_FALSE(backend.LoadFile(file, error)) << file;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // An ordinary file in the same directory loads, so the refusals above are due to the files and
    // not to the place.
    ScriptedInputBackend backend;
    std::string error;
    EXPECT_TRUE(backend.LoadFile(dir / "ok.txt", error)) << error;
    EXPECT_EQ(backend.events().size(), 1u);
    fs::remove_all(dir);
}

// "wait" stops the script clock until the state has the value; later times count from then.
TEST(ScriptedInputBackend, WaitStopsTheClockUntilTheStateHasTheValue) {
    ScriptedInputBackend backend;
    std::string error;
    // The 0.8 line is written last but sorts ahead of the waits, so it fires before them. Both
    // waits stand at time 1 and are taken in script order, one after the other.
    ASSERT_TRUE(
        backend.Load("0.5 key down a\n"
                     "1 wait gameState Play\n"
                     "1 wait creature.lives 3\n"
                     "1.5 key down w\n"
                     "0.8 key down b\n",
                     "s.txt", error))
        << error;
    // One key has another value and the other key does not exist yet, which covers both ways a
    // wait can be unmet.
    std::map<std::string, std::string> state{{"gameState", "wait"}};
    // The lookup holds state by reference, so changes made below are seen by the next Collect. An
    // empty optional means the key is absent. The second query is null because this script names
    // no control.
    backend.SetQueries(
        [&](std::string_view key) -> std::optional<std::string> {
            const auto it = state.find(std::string(key));
            if (it == state.end()) return std::nullopt;
            return it->second;
        },
        nullptr);
    std::vector<InputEvent> out;
    backend.Collect(1.0, out);
    ASSERT_EQ(out.size(), 2u);  // a and b, which come before the wait
    // Eight more seconds go by, yet the key at 1.5 does not fire: while a wait is unmet, time does
    // not move the script on.
    backend.Collect(9.0, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(backend.waitingFor(), "s.txt:2: still waiting for gameState to be \"Play\" (last seen: wait)");

    state["gameState"] = "Play";  // the next wait's key is absent yet
    backend.Collect(10.0, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_NE(backend.waitingFor().find(
                  "s.txt:3: still waiting for creature.lives to be \"3\" (last seen: absent)"),
              std::string::npos)
        << backend.waitingFor();
    state["creature.lives"] = "3.0";  // numbers match by value
    // The last wait, set for time 1, passes at 11, so later times shift by 10: the key at 1.5 is
    // now due at 11.5 and does not fire here, although 11 is past 1.5.
    backend.Collect(11.0, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(backend.waitingFor(), "");
    // Just short of the shifted time, so the slack Collect allows must be smaller than 0.01.
    backend.Collect(11.49, out);
    EXPECT_EQ(out.size(), 2u);
    backend.Collect(11.5, out);  // half a second after the wait passed, as 1.5 is after 1
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].key, KeyCode::W);
    EXPECT_TRUE(backend.finished());
}

TEST(ScriptedInputBackend, MouseAtAimsAtTheNamedControlAndButtonsPressThere) {
    ScriptedInputBackend backend;
    std::string error;
    // A control name may stand bare or in quotes, and quotes let it hold a space. The first move
    // to 5 5 gives the pointer a position other than the control's, so a press that used it would
    // be noticed.
    ASSERT_TRUE(
        backend.Load("0 mouse move 5 5\n"
                     "0.1 mouse at OkButton\n"
                     "0.2 mouse down 0\n"
                     "0.3 mouse up 0\n"
                     "0.4 mouse at \"Room 2\"\n",
                     "s.txt", error))
        << error;
    std::map<std::string, Vector2> shown;
    // An empty optional means that the control is not shown. The map starts empty and is filled
    // later, which makes the controls appear while the script runs.
    backend.SetQueries(nullptr, [&](std::string_view name) -> std::optional<Vector2> {
        const auto it = shown.find(std::string(name));
        if (it == shown.end()) return std::nullopt;
        return it->second;
    });
    std::vector<InputEvent> out;
    // Each line's time has passed by 2.0, but only the move ahead of the missing control comes
    // out.
    backend.Collect(2.0, out);  // OkButton is not shown yet: the script stops at it
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(backend.waitingFor(), "s.txt:2: still waiting for a control named \"OkButton\" to be shown");
    shown["OkButton"] = {640, 364};
    // The aim was due at 0.1 and happens at 3.0, so the rest shifts by 2.9: the press is due at
    // 3.1, the release at 3.2 and the next aim at 3.3. Only the move comes out now.
    backend.Collect(3.0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].type, InputEvent::Type::MouseMove);
    EXPECT_EQ(out[1].position, Vector2(640, 364));
    backend.Collect(3.2, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].type, InputEvent::Type::MouseDown);
    // The press takes the position found while the script ran; at load time the control's place
    // was not known.
    EXPECT_EQ(out[2].position, Vector2(640, 364));
    EXPECT_EQ(out[3].position, Vector2(640, 364));
    // This control is there before its line is due, so the script does not stop and the aim keeps
    // its time of 3.3.
    shown["Room 2"] = {100, 200};
    backend.Collect(3.3, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[4].position, Vector2(100, 200));
}

TEST(ScriptedInputBackend, EventsFireInTheFirstFrameThatReachesTheirTime) {
    ScriptedInputBackend backend;
    std::string error;
    ASSERT_TRUE(backend.Load("0.5 key down a\n0.5 key up a\n1.0 key down b\n", "s", error));
    std::vector<InputEvent> out;
    // Sums of 1/60 fall just short of 0.5; the slack keeps the event in frame 30.
    double t = 0;
    for (int frame = 0; frame < 29; ++frame)
        t += 1.0 / 60;
    // 29 frames make about 0.483, clearly before 0.5, so nothing may fire yet.
    backend.Collect(t, out);
    EXPECT_TRUE(out.empty());
    t += 1.0 / 60;
    backend.Collect(t, out);
    EXPECT_EQ(out.size(), 2u);
    // The slack must stay small: 0.01 short of the event is still too early. The unchanged count
    // also shows that events already handed out do not come again.
    backend.Collect(0.99, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_FALSE(backend.finished());
    // An event whose time was jumped over is handed out late rather than lost, and only then is
    // the script finished.
    backend.Collect(5.0, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(backend.finished());
}

TEST(ScriptedInputBackend, EventsAddedFromCodeFireInTimeOrder) {
    ScriptedInputBackend backend;
    std::string error;
    ASSERT_TRUE(backend.Load("1 key down a\n3 key down c\n", "s", error));
    std::vector<InputEvent> out;
    // Takes the first event, so the additions below go into a script that is already part way
    // through.
    backend.Collect(1, out);
    InputEvent b;
    b.type = InputEvent::Type::KeyDown;
    b.key = KeyCode::B;
    backend.Add(2, b);
    // The same variable is changed and added again. The check for B further down holds only if Add
    // took its own copy of the first event.
    b.key = KeyCode::Z;
    backend.Add(0.5, b);  // already past: fires with the next collect, before later events
    backend.Collect(2, out);
    // Added as 2 then 0.5, they come out by time: Z first, then B, with the script's own event at
    // 3 still to come.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].key, KeyCode::Z);
    EXPECT_EQ(out[2].key, KeyCode::B);
    backend.Collect(3, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].key, KeyCode::C);
}

}  // namespace
}  // namespace eng
