// The --input script parser: every event kind, comments and escapes, and bad lines named by number.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/ScriptedInputBackend.h"

namespace eng {
namespace {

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
    const Case cases[] = {
        {"0 key down w\n1 key down banana\n", "unknown key name \"banana\"", 2},
        {"0 key press w\n", "key action must be down or up", 1},
        {"0 key down\n", "expected \"TIME key down|up NAME\"", 1},
        {"# c\n\n0 mouse down 3\n", "mouse button must be 0, 1 or 2", 3},
        {"0 mouse move 10\n", "expected \"TIME mouse move X Y\"", 1},
        {"0 mouse move 10 y\n", "bad position", 1},
        {"0 mouse click 0\n", "mouse action must be move, down or up", 1},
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
    };
    for (const Case& c : cases) {
        ScriptedInputBackend backend;
        std::string ok;
        ASSERT_TRUE(backend.Load("0 key down a\n", "f.txt", ok));
        std::string error;
        EXPECT_FALSE(backend.Load(c.script, "f.txt", error)) << c.script;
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

TEST(ScriptedInputBackend, EventsFireInTheFirstFrameThatReachesTheirTime) {
    ScriptedInputBackend backend;
    std::string error;
    ASSERT_TRUE(backend.Load("0.5 key down a\n0.5 key up a\n1.0 key down b\n", "s", error));
    std::vector<InputEvent> out;
    // Sums of 1/60 fall just short of 0.5; the slack keeps the event in frame 30.
    double t = 0;
    for (int frame = 0; frame < 29; ++frame)
        t += 1.0 / 60;
    backend.Collect(t, out);
    EXPECT_TRUE(out.empty());
    t += 1.0 / 60;
    backend.Collect(t, out);
    EXPECT_EQ(out.size(), 2u);
    backend.Collect(0.99, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_FALSE(backend.finished());
    backend.Collect(5.0, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(backend.finished());
}

TEST(ScriptedInputBackend, EventsAddedFromCodeFireInTimeOrder) {
    ScriptedInputBackend backend;
    std::string error;
    ASSERT_TRUE(backend.Load("1 key down a\n3 key down c\n", "s", error));
    std::vector<InputEvent> out;
    backend.Collect(1, out);
    InputEvent b;
    b.type = InputEvent::Type::KeyDown;
    b.key = KeyCode::B;
    backend.Add(2, b);
    b.key = KeyCode::Z;
    backend.Add(0.5, b);  // already past: fires with the next collect, before later events
    backend.Collect(2, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].key, KeyCode::Z);
    EXPECT_EQ(out[2].key, KeyCode::B);
    backend.Collect(3, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].key, KeyCode::C);
}

}  // namespace
}  // namespace eng
