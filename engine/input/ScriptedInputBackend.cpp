// The --input script parser and player.
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace eng {
namespace {

// A line's fields up to its comment; a quoted text stays one field, still quoted.
struct Line {
    // Views into the text given to SplitFields, valid only while that text lives; the parsers copy
    // whatever an event keeps.
    std::vector<std::string_view> fields;
    // Empty when the line split cleanly. Otherwise the fields found before the fault are still in
    // the list, so this has to be checked first.
    std::string error;
};

// Load cuts lines at '\n' only, so a file with CRLF line ends leaves a '\r' on each line; it
// counts as blank here and in SplitFields.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

Line SplitFields(std::string_view text) {
    Line line;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::size_t j = i + 1;
            // A backslash skips the character after it too, so \" does not close the text. That
            // jump can land one past the end, which is why the test below uses >= and not ==.
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            if (j >= text.size()) {
                line.error = "unterminated text (missing closing \")";
                return line;
            }
            // The length j + 1 - i takes in both quotes; Unquote and WordOrText recognise a quoted
            // field by them.
            line.fields.push_back(text.substr(i, j + 1 - i));
            i = j + 1;
        } else {
            // A bare word also ends at # or a quote, so no space is needed before either:
            // down#note yields just down.
            std::size_t j = i;
            while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r' &&
                   text[j] != '#' && text[j] != '"')
                ++j;
            line.fields.push_back(text.substr(i, j - i));
            i = j;
        }
    }
    return line;
}

// The whole field must be a number, so "1.5s" fails. from_chars accepts "inf" and "nan", hence the
// isfinite test; a NaN time would break the ordering that Load's sort relies on.
std::optional<double> ParseNumber(std::string_view s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Whole decimal integers only: "1.0" leaves characters unread and a value too large for int sets
// ec, and both give nullopt.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A quoted field without its quotes, escapes resolved; nullopt with `error` set when malformed.
std::optional<std::string> Unquote(std::string_view quoted, std::string& error) {
    // The size test comes first so that a lone quote cannot pass as both the opening and the
    // closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        error = "text must be in double quotes";
        return std::nullopt;
    }
    std::string out;
    // Starts after the opening quote and stops before the closing one.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        // For a field cut by SplitFields this is still inside the quotes, because an escaped quote
        // never ends the field there.
        const char e = quoted[++i];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'b':
                out += '\b';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                error = std::string("unknown escape \\") + e + " in text";
                return std::nullopt;
        }
    }
    return out;
}

// Writes to out only when both numbers parse; the message quotes both fields as they were written.
bool ParseXY(std::string_view xs, std::string_view ys, Vector2& out, std::string& error) {
    const auto x = ParseNumber(xs);
    const auto y = ParseNumber(ys);
    if (!x || !y) {
        error = "bad position \"" + std::string(xs) + " " + std::string(ys) + "\"";
        return false;
    }
    out = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
}

// True means the count is wrong and error is set, so callers return false on it. The expected
// count includes the time and the event word: "key down|up NAME" is 4 fields with TIME. Callers
// run it before indexing the later fields.
bool WrongCount(const std::vector<std::string_view>& f, std::size_t expected, std::string_view usage,
                std::string& error) {
    if (f.size() == expected) return false;
    error = "expected \"TIME " + std::string(usage) + "\"";
    return true;
}

bool ParseKey(const std::vector<std::string_view>& f, InputEvent& e, std::string& error) {
    if (WrongCount(f, 4, "key down|up NAME", error)) return false;
    if (f[2] != "down" && f[2] != "up") {
        error = "key action must be down or up, not \"" + std::string(f[2]) + "\"";
        return false;
    }
    e.type = f[2] == "down" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = KeyCodeFromName(f[3]);
    // None doubles as the lookup's failure value, so a script cannot name it as a key.
    if (e.key == KeyCode::None) {
        error = "unknown key name \"" + std::string(f[3]) + "\"";
        return false;
    }
    return true;
}

// A word, or a quoted text for one with spaces.
std::optional<std::string> WordOrText(std::string_view field, std::string& error) {
    if (!field.empty() && field.front() == '"') return Unquote(field, error);
    return std::string(field);
}

// The action in f[2] picks the branch, and each branch then checks its own field count so the
// message shows the matching usage. Every test looks at the size before reading f[2], so a bare
// "mouse" falls through to the last error.
bool ParseMouse(const std::vector<std::string_view>& f, ScriptedInputEvent& out, std::string& error) {
    InputEvent& e = out.event;
    if (f.size() >= 3 && f[2] == "at") {
        if (WrongCount(f, 4, "mouse at NAME", error)) return false;
        auto name = WordOrText(f[3], error);
        if (!name) return false;
        out.kind = ScriptedInputEvent::Kind::MouseAt;
        out.key = std::move(*name);
        // The position stays at its default here, since the control's place is known only when the
        // line fires; Passes fills it in.
        e.type = InputEvent::Type::MouseMove;
        return true;
    }
    if (f.size() >= 3 && f[2] == "move") {
        if (WrongCount(f, 5, "mouse move X Y", error)) return false;
        e.type = InputEvent::Type::MouseMove;
        return ParseXY(f[3], f[4], e.position, error);
    }
    if (f.size() >= 3 && (f[2] == "down" || f[2] == "up")) {
        if (WrongCount(f, 4, "mouse down|up BUTTON", error)) return false;
        e.type = f[2] == "down" ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
        const auto button = ParseInt(f[3]);
        if (!button || *button < 0 || *button > 2) {
            error = "mouse button must be 0, 1 or 2, not \"" + std::string(f[3]) + "\"";
            return false;
        }
        e.index = *button;
        // Marks the missing position, which Load fills from earlier moves and Collect replaces as
        // the line fires.
        out.atPointer = true;
        return true;
    }
    error = "mouse action must be move, at, down or up";
    return false;
}

bool ParseTouch(const std::vector<std::string_view>& f, InputEvent& e, std::string& error) {
    if (WrongCount(f, 6, "touch down|move|up ID X Y", error)) return false;
    if (f[2] == "down")
        e.type = InputEvent::Type::TouchDown;
    else if (f[2] == "move")
        e.type = InputEvent::Type::TouchMove;
    else if (f[2] == "up")
        e.type = InputEvent::Type::TouchUp;
    else {
        error = "touch action must be down, move or up, not \"" + std::string(f[2]) + "\"";
        return false;
    }
    const auto id = ParseInt(f[3]);
    if (!id || *id < 0) {
        error = "finger id must be a whole number >= 0, not \"" + std::string(f[3]) + "\"";
        return false;
    }
    e.index = *id;
    return ParseXY(f[4], f[5], e.position, error);
}

// Needs at least one field, which Load ensures by skipping lines without any. The event word then
// picks the parser, and out may be half filled when this returns false, so the caller must drop
// it.
bool ParseEvent(const std::vector<std::string_view>& f, ScriptedInputEvent& out, std::string& error) {
    const auto time = ParseNumber(f[0]);
    if (!time || *time < 0) {
        error = "time must be a number of seconds >= 0, not \"" + std::string(f[0]) + "\"";
        return false;
    }
    out.time = *time;
    if (f.size() < 2) {
        error = "missing event after the time";
        return false;
    }
    if (f[1] == "key") return ParseKey(f, out.event, error);
    if (f[1] == "mouse") return ParseMouse(f, out, error);
    if (f[1] == "wait") {
        if (WrongCount(f, 4, "wait KEY VALUE", error)) return false;
        auto value = WordOrText(f[3], error);
        if (!value) return false;
        out.kind = ScriptedInputEvent::Kind::Wait;
        // The key is taken as written, without unquoting; only the value may be a quoted text.
        out.key = std::string(f[2]);
        out.value = std::move(*value);
        return true;
    }
    if (f[1] == "touch") return ParseTouch(f, out.event, error);
    if (f[1] == "text") {
        if (WrongCount(f, 3, "text \"...\"", error)) return false;
        out.event.type = InputEvent::Type::Text;
        auto text = Unquote(f[2], error);
        if (!text) return false;
        out.event.text = std::move(*text);
        return true;
    }
    error = "unknown event \"" + std::string(f[1]) + "\" (key, mouse, text, touch or wait)";
    return false;
}

}  // namespace

// Parses into a local list and touches the members only after the last line has passed, which is
// what keeps a running script intact when a new one is bad. The first bad line ends the parse.
bool ScriptedInputBackend::Load(std::string_view text, std::string_view sourceName, std::string& error) {
    std::vector<ScriptedInputEvent> parsed;
    int lineNumber = 0;
    std::size_t start = 0;
    // With <= the piece after the last '\n' is visited as well, even when empty. A missing '\n'
    // makes find return npos, which min turns into the text's size, and start = end + 1 then ends
    // the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the source.
        ++lineNumber;
        if (Trim(raw).empty()) continue;
        Line line = SplitFields(raw);
        std::string what = line.error;
        ScriptedInputEvent event;
        event.line = lineNumber;
        if (what.empty() && line.fields.empty()) continue;  // a comment line
        if (what.empty() && ParseEvent(line.fields, event, what)) {
            parsed.push_back(std::move(event));
            continue;
        }
        std::ostringstream message;
        message << sourceName << ":" << lineNumber << ": " << what;
        error = message.str();
        return false;
    }
    // Lines may be written out of time order. The sort must be stable: a move and a press at the
    // same time have to fire in the order they were written.
    std::stable_sort(
        parsed.begin(), parsed.end(),
        [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.time < b.time; });
    // Button lines carry no position: they press where the pointer last moved to (known here unless
    // a "mouse at" line moved it; Collect sets it again as the events fire).
    Vector2 pointer;
    for (ScriptedInputEvent& e : parsed) {
        // Only plain moves count, as a "mouse at" event still holds a default position. A move to
        // 10 20 at 0.5 gives a button line at 1.0 the position 10 20.
        if (e.kind == ScriptedInputEvent::Kind::Input && e.event.type == InputEvent::Type::MouseMove)
            pointer = e.event.position;
        if (e.atPointer) e.event.position = pointer;
    }
    // Playback restarts from the first event with no waiting carried over. The functions given to
    // SetQueries are kept, so they may be set before or after loading.
    events_ = std::move(parsed);
    next_ = 0;
    sourceName_ = std::string(sourceName);
    waited_ = 0;
    stopped_ = false;
    lastSeen_.clear();
    pointer_ = {};
    return true;
}

bool ScriptedInputBackend::LoadFile(const std::filesystem::path& file, std::string& error) {
    // Checked before opening: opening a FIFO without a writer would block, and a directory or a
    // device would read as an empty or endless script.
    std::error_code ec;
    // The error_code overloads report failure through ec instead of throwing, so each failure here
    // ends as a message and false.
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = file.string() + ": cannot be read (no such file)";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        error = file.string() + ": too large for an input script (at most " + std::to_string(kMaxFileBytes) +
                " bytes)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Never more than the limit, even when the file grows after the size was taken.
    std::string text(static_cast<std::size_t>(kMaxFileBytes) + 1, '\0');
    // Asks for one byte more than the limit, so an oversized file shows up as 1048577 bytes read.
    // A shorter file ends the read early, and gcount tells how much of the buffer is real.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        error = file.string() + ": too large for an input script (at most " + std::to_string(kMaxFileBytes) +
                " bytes)";
        return false;
    }
    return Load(text, file.string(), error);
}

void ScriptedInputBackend::SetQueries(StateValue stateValue, ControlCentre controlCentre) {
    stateValue_ = std::move(stateValue);
    controlCentre_ = std::move(controlCentre);
}

// The event keeps the position it was given, because atPointer stays false, and its time is script
// time, so it is delayed by earlier waits like any line.
void ScriptedInputBackend::Add(double time, InputEvent event) {
    ScriptedInputEvent e;
    e.time = time;
    e.event = std::move(event);
    // After every pending event of the same or an earlier time, and never before one already fired.
    auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), time,
                               [](double t, const ScriptedInputEvent& other) { return t < other.time; });
    events_.insert(at, std::move(e));
}

// Collect calls this again every frame while the line is next and has not passed, so it must add
// nothing to out on failure.
bool ScriptedInputBackend::Passes(const ScriptedInputEvent& e, std::vector<InputEvent>& out) {
    if (e.kind == ScriptedInputEvent::Kind::Wait) {
        const std::optional<std::string> now = stateValue_ ? stateValue_(e.key) : std::nullopt;
        // Recorded before any comparison, so waitingFor can show the value that failed to match.
        lastSeen_ = now ? *now : "absent";
        if (!now) return false;
        if (*now == e.value) return true;
        // Numbers match by value, so "1" waits for 1.0 too.
        double a = 0, b = 0;
        const auto [endA, ecA] = std::from_chars(now->data(), now->data() + now->size(), a);
        const auto [endB, ecB] = std::from_chars(e.value.data(), e.value.data() + e.value.size(), b);
        // Both texts must be numbers from end to end: "1" matches "1.0", but "1" does not match
        // "1a".
        return ecA == std::errc() && ecB == std::errc() && endA == now->data() + now->size() &&
               endB == e.value.data() + e.value.size() && a == b;
    }
    const std::optional<Vector2> centre = controlCentre_ ? controlCentre_(e.key) : std::nullopt;
    if (!centre) return false;
    InputEvent move = e.event;
    move.position = *centre;
    // Remembered so that later button lines press on this control.
    pointer_ = *centre;
    out.push_back(std::move(move));
    return true;
}

void ScriptedInputBackend::Collect(double gameTime, std::vector<InputEvent>& out) {
    // The script clock is gameTime - waited_. After 3 seconds of waiting, a line at 2.5 fires once
    // the game time reaches 5.5.
    while (next_ < events_.size() && events_[next_].time <= gameTime - waited_ + kTimeSlack) {
        const ScriptedInputEvent& e = events_[next_];
        if (e.kind != ScriptedInputEvent::Kind::Input) {
            // Returning leaves next_ on this line, so nothing after it fires before it passes,
            // however late those lines become.
            if (!Passes(e, out)) {
                stopped_ = true;  // the script clock stands at e.time until it passes
                return;
            }
            // Times after the line count from now.
            if (stopped_) waited_ = std::max(waited_, gameTime - e.time);
            stopped_ = false;
            ++next_;
            continue;
        }
        // Works on a copy because the position may change below, while events() still shows the
        // list as loaded.
        InputEvent event = e.event;
        if (event.type == InputEvent::Type::MouseMove) pointer_ = event.position;
        // Replaces the position worked out in Load, which could not know where a "mouse at" line
        // would move the pointer.
        if (e.atPointer) event.position = pointer_;
        out.push_back(std::move(event));
        ++next_;
    }
}

std::string ScriptedInputBackend::waitingFor() const {
    // Collect sets stopped_, so a wait whose time has not come yet also gives "".
    if (!stopped_ || next_ >= events_.size()) return "";
    const ScriptedInputEvent& e = events_[next_];
    std::ostringstream message;
    message << sourceName_ << ":" << e.line << ": ";
    if (e.kind == ScriptedInputEvent::Kind::Wait)
        message << "still waiting for " << e.key << " to be \"" << e.value << "\" (last seen: " << lastSeen_
                << ")";
    else
        message << "still waiting for a control named \"" << e.key << "\" to be shown";
    return message.str();
}

}  // namespace eng
