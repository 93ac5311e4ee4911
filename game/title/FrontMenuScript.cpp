// The legacy title menu's screens and the title menus' text helpers.
#include "game/title/FrontMenuScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Event.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIStyle.h"
#include "game/core/GameScript.h"
#include "game/items/LeafScript.h"
#include "game/net/MUSScript.h"
#include "game/net/PHPScript.h"
#include "game/options/GV_Quality.h"
#include "game/title/BrowserLink.h"
#include "game/title/TitleMenuChoice.h"

namespace game {
namespace {

// The one mutable list behind RudeWords, SetRudeWords and LoadRudeWords. It is created on first
// use with the default words, so a name can be checked before any list was loaded.
std::vector<std::string>& Words() {
    static std::vector<std::string> words = FrontMenuScript::DefaultRudeWords();
    return words;
}

// Lower-cases ASCII letters; other bytes (the rest of UTF-8) are kept, so a multi-byte character
// is never split.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsContinuationByte(char c) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. For the two bytes C3 A9
    // of one accented letter, C3 & C0 is C0 (a first byte) and A9 & C0 is 80 (a continuation).
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool FrontMenuScript::ContainsString(std::string_view nString, std::string_view nKey) {
    // An empty key matches nothing. The test also protects the code below, which reads nKey[0] and
    // takes size() - 1.
    if (nKey.empty()) return false;
    std::size_t k = 0;
    for (char c : nString) {
        if (c == nKey[k]) {
            // k is the number of key characters matched so far, so the hit on the last one ends
            // the search; a key of one character returns at its first hit.
            if (k >= nKey.size() - 1) return true;
            ++k;
        } else {
            k = (c == nKey[0]) ? 1 : 0;
        }
    }
    return false;
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes, and leaves spaces out. At
// least two must remain: "a b" passes with 2, while "a" or a lone accented letter stored in two
// bytes gives 1 and fails.
bool FrontMenuScript::LongEnough(std::string_view nString) {
    int count = 0;
    for (std::size_t i = 0; i < nString.size(); ++i)
        if (nString[i] != ' ' && !IsContinuationByte(nString[i])) ++count;
    return count > 1;
}

bool FrontMenuScript::IsRude(std::string_view nString) {
    // Only the name is lowered here, so the listed words must already be lower case. A word also
    // counts inside a longer one: "Grass" is refused because it contains "ass".
    const std::string lowered = Lower(nString);
    for (const std::string& word : RudeWords())
        if (ContainsString(lowered, word)) return true;
    return false;
}

// Copies at most nNum whole characters. A line break is left out of the result but still uses up
// one of them: "a\nb" limited to 2 gives "a". Zero or a negative limit gives an empty string.
std::string FrontMenuScript::LimitTheString(std::string_view nString, int nNum) {
    std::string out;
    int taken = 0;
    for (std::size_t i = 0; i < nString.size();) {
        // end moves past the continuation bytes, so the cut can fall only between characters and
        // the result stays valid when the input was.
        std::size_t end = i + 1;
        while (end < nString.size() && IsContinuationByte(nString[end]))
            ++end;
        if (taken >= nNum) break;
        ++taken;
        if (nString[i] != '\n') out.append(nString.substr(i, end - i));
        i = end;
    }
    return out;
}

const std::vector<std::string>& FrontMenuScript::RudeWords() {
    return Words();
}

// Replaces the whole list. Words are lowered to suit IsRude, and empty ones are dropped so that an
// empty list really means no words, which LoadRudeWords tests.
void FrontMenuScript::SetRudeWords(std::vector<std::string> words) {
    std::vector<std::string> kept;
    for (std::string& w : words) {
        w = Lower(w);
        if (!w.empty()) kept.push_back(std::move(w));
    }
    Words() = std::move(kept);
}

void FrontMenuScript::LoadRudeWords() {
    // Without a stored list the defaults come back, even if another list was set before.
    if (!eng::Prefs::HasKey(kRudeWordsKey)) {
        Words() = DefaultRudeWords();
        return;
    }
    std::vector<std::string> words;
    const std::string stored = eng::Prefs::GetString(kRudeWordsKey);
    std::size_t start = 0;
    // The comparison includes size() so that a trailing comma ends in one last empty word: "foo,
    // bar," yields "foo", "bar" and "", and SetRudeWords drops the last.
    while (start <= stored.size()) {
        const std::size_t end = stored.find(',', start);
        std::string word = stored.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // isspace is defined only for unsigned char values and EOF, hence the cast for bytes above
        // 127.
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front())))
            word.erase(0, 1);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
            word.pop_back();
        words.push_back(std::move(word));
        // The last word has no comma after it; leaving here also keeps start from being computed
        // from npos.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    SetRudeWords(std::move(words));
    // A stored list replaces the defaults instead of adding to them, so one without words switches
    // the check off.
    if (RudeWords().empty()) eng::Log::Warning("stored offensive-word list is empty: names are not checked");
}

const std::vector<std::string>& FrontMenuScript::DefaultRudeWords() {
    // Keep these in lower case: Words() takes them as they are, without the lowering that
    // SetRudeWords does.
    static const std::vector<std::string> words = {
        "fuck",  "shit",    "cunt",    "bitch", "wank",  "twat", "piss", "cock", "dick",
        "prick", "bollock", "bastard", "slut",  "whore", "arse", "fag",  "ass",
    };
    return words;
}

// Accepts 1 to 64 ASCII letters and digits. The ranges are spelled out, so the result does not
// depend on the locale. SetUID applies it to the service's reply and Awake to the stored value.
bool FrontMenuScript::IsIdentity(std::string_view nText) {
    if (nText.empty() || nText.size() > 64) return false;
    return std::all_of(nText.begin(), nText.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void FrontMenuScript::SetUID(const WWW& nWWW) {
    const std::string text = nWWW.text();
    // A failed request or a malformed reply leaves both the current and the stored identity as
    // they were.
    if (!nWWW.error().empty() || !IsIdentity(text)) {
        eng::Log::Info("wing service identity not set: " +
                       (nWWW.error().empty() ? "bad reply" : nWWW.error()));
        return;
    }
    GameScript::gUID = text;
    // Awake reads this key, so the identity survives a restart.
    eng::Prefs::SetString(PHPScript::kIdentityKey, text);
}

// ---- the legacy menu ----

namespace {

#if defined(__ANDROID__)
// Fixed when building, unlike GameScript::gAndroid, which the Options screen can flip while
// running. It decides whether that screen offers the touch switch and the new menu at all.
constexpr bool kAndroidPlatform = true;
#else
constexpr bool kAndroidPlatform = false;
#endif

// ScreenStep shows this or the touch text below, depending on the android flag it is given.
constexpr const char* kKeyHelp =
    "ARROW KEYS to FLY/WALK\n\nWHEN LANDED BRUSH BUTTON TO OPEN PAINT\n\nCOLLECT NECTAR FOR COLOURS\n\n"
    "CLICK OTHER BUTTERFLY HEART TO MAKE CATERPILLAR\n\nFIND LEAVES TO UNLOCK NEW WINGS AS PUPA\n\n"
    "TRY NOT TO GET EATEN";
constexpr const char* kTouchHelp =
    "TOUCH PAD to FLY/WALK\n\nWHEN LANDED BRUSH BUTTON TO OPEN PAINT\n\nCOLLECT NECTAR FOR COLOURS\n\n"
    "CLICK OTHER BUTTERFLY HEART TO MAKE CATERPILLAR\n\nFIND LEAVES TO UNLOCK NEW WINGS AS PUPA\n\n"
    "TRY NOT TO GET EATEN";
// The entry that switches back to the retained title (the Settings screen there offers this menu).
constexpr const char* kNewMenuEntry = "NEW MENU";

struct Size {
    int width, height;
};
// ScreenStep builds the button labels from this table and compares the chosen label against it
// again, so a new size needs only an entry here and a larger bound.
constexpr Size kResolutions[3] = {{640, 480}, {800, 600}, {1024, 768}};

bool PointerHeld() {
    return eng::Input::GetMouseButton(0) || eng::Input::touchCount() > 0;
}

// The skin's style with its font made smaller where the text would not fit the width.
eng::GUIStyle Fitted(const eng::GUIStyle& style, std::string_view text, float width) {
    // Works on a copy; the skin's own style keeps its size.
    eng::GUIStyle fitted = style;
    const float needed = style.CalcSize(text).x;
    if (needed > width && needed > 0) {
        // Padding does not shrink with the font, so it is taken off both widths first. With a
        // width of 100, a needed width of 180 and 20 of padding the scale is 80 / 160 = 0.5, and
        // size 24 becomes 12. The two max calls rule out a negative scale and a division by zero.
        const float scale = std::max(0.0f, width - static_cast<float>(style.padding.left + style.padding.right)) /
                            std::max(1.0f, needed - static_cast<float>(style.padding.left + style.padding.right));
        // Rounded down so the text does not end up slightly too wide. Below size 6 it stops
        // shrinking, so a very long text can still overrun.
        fitted.fontSize = std::max(6, static_cast<int>(std::floor(static_cast<float>(style.fontSize) * scale)));
    }
    return fitted;
}

// A style that draws only its text (the button backgrounds are drawn apart).
eng::GUIStyle TextOnly(const eng::GUIStyle& style, const eng::Color& color, eng::TextAnchor anchor) {
    eng::GUIStyle text = style;
    // All four states are changed, otherwise the text would get a background or another colour
    // when hovered, pressed or focused.
    for (eng::GUIStyleState* state : {&text.normal, &text.hover, &text.active, &text.focused}) {
        state->background = nullptr;
        state->backgroundColor = eng::Color(0, 0, 0, 0);
        state->textColor = color;
    }
    text.alignment = anchor;
    // The label stays on one line; Fitted shrinks the font instead of wrapping.
    text.wordWrap = false;
    return text;
}

}  // namespace

// Cuts a label before "::", so "Shadows:: High" gives "Shadows". The quality entries carry their
// current value after the mark, and this gives them a name that stays the same when the value
// changes. Without the mark npos is passed on and the whole label is returned.
std::string FrontMenuScript::ControlName(std::string_view label) {
    const auto cut = label.find("::");
    return std::string(label.substr(0, cut));
}

// Takes the room's number in the full list, not its place on the page, so the name stays with the
// room while the list scrolls.
std::string FrontMenuScript::RoomControlName(int room) {
    return "Room" + std::to_string(room);
}

void FrontMenuScript::Awake() {
    LoadRudeWords();
    pGUISkin = GameScript::gGUISkin;
    // If neither source has a skin, pGUISkin stays null and the drawing methods fall back to
    // GUISkin::Default().
    if (!pGUISkin && eng::Resources::Has("BSkin")) pGUISkin = eng::Resources::Load<eng::GUISkin>("BSkin");
    if (eng::Prefs::HasKey("ButterflyName")) {
        pInputText = eng::Prefs::GetString("ButterflyName");
        if (eng::Prefs::HasKey(LeafScript::kLeavesKey))
            GameScript::gLeaves = std::max(0, eng::Prefs::GetInt(LeafScript::kLeavesKey));
    } else {
        pInputText.clear();
    }
    if (eng::Prefs::HasKey(PHPScript::kIdentityKey)) {
        const std::string id = eng::Prefs::GetString(PHPScript::kIdentityKey);
        // The stored text is checked again, since it may not have come from SetUID; a bad one
        // leaves gUID unchanged.
        if (IsIdentity(id)) GameScript::gUID = id;
    }
    GameScript::gState = "Splash";
    pChoices.clear();
    pChoicesPics.clear();
    pAllowed.clear();
    // Defaults first, then the stored settings on top; the other order would wipe out the player's
    // choices.
    GV_Quality::ToDefaults();
    GV_Quality::FromPrefs();
    // Back from a garden that could not be entered: straight to the room list, saying why.
    if (!GameScript::gRoomNotice.empty() && !GameScript::gName.empty()) {
        // Overrides the "Splash" set above. The name has to be known already, because this path
        // skips the name screen.
        GameScript::gState = "Waiting";
        MUSScript::ConnectToServer();
    }
}

// The text style for entries: the skin's "menu" style, or its "button" style when there is none.
// The reference points into the skin, so copy it before changing anything, as TextOnly and Fitted
// do.
const eng::GUIStyle& FrontMenuScript::TextStyle() const {
    const eng::GUISkin& skin = pGUISkin ? *pGUISkin : *eng::GUISkin::Default();
    if (const eng::GUIStyle* menu = skin.FindStyle("menu")) return *menu;
    return skin.GetStyle("button");
}

void FrontMenuScript::SetEntries(std::vector<std::pair<std::string, TextureRef>> entries) {
    pChoices.clear();
    pChoicesPics.clear();
    // Keeps the three lists equally long and unlocks each entry. The Choose Room screen sets its
    // locks after this call.
    pAllowed.assign(entries.size(), true);
    for (auto& [label, icon] : entries) {
        pChoices.push_back(std::move(label));
        pChoicesPics.push_back(std::move(icon));
    }
}

// Records a press for the next ScreenStep. MakeButton reports true on each pass while the pointer
// is held, so the pDoItOnce latch lets one press through; without it a held pointer would also
// press whatever the next screen puts in the same place. OnGUI opens the latch again on release.
void FrontMenuScript::Choose(std::string_view label, int room) {
    if (!pDoItOnce) return;
    pDoItOnce = false;
    // Stored as a copy because label may refer to an element of pChoices, which ScreenStep
    // replaces.
    vButChosen = std::string(label);
    chosenRoom_ = room;
}

// One pass of the menu's state machine. It first applies the choice recorded by Choose to the
// current screen, then fills text and entries for the screen that results, so a change shows in
// the same pass. OnGUI draws afterwards and records the next choice.
void FrontMenuScript::ScreenStep(bool android) {
    // A reference, so a state change made by a call further down, or by other code between passes,
    // is seen here as well.
    std::string& state = GameScript::gState;
    const std::string chosen = vButChosen;
    const int chosenRoom = chosenRoom_;
    // The choice is used up at once; otherwise it would be applied again on the next pass,
    // possibly on another screen.
    vButChosen = "Null";
    chosenRoom_ = -1;
    auto go = [&state](const char* next) { state = next; };

    // The choice of the previous pass, on the screen it was made on.
    if (state == "Awake") {
        if (chosen == "Play") go("Splash");
    } else if (state == "Splash") {
        if (chosen == "PLAY") go("Choose name");
        else if (chosen == "HELP") go("Help");
        else if (chosen == "OPTIONS") go("Options");
        else if (chosen == "DISCORD") go("Discord");
    } else if (state == "Help") {
        if (chosen == "BACK") go("Splash");
    } else if (state == "Discord") {
        if (chosen == "DISCORD") {
            BrowserLink::Open(eng::Prefs::GetString(kChatRoomKey, kDefaultChatRoom));
            go("Splash");
        } else if (chosen == "BACK") {
            go("Splash");
        }
    } else if (state == "Options") {
        // The touch entry shows the present setting, so its label is either "TOUCH ON" or "TOUCH
        // OFF" and both flip the flag.
        if (chosen == "RESOLUTION") go("Resolution");
        else if (chosen == "QUALITY") go("Quality");
        else if (chosen == "BACK") go("Splash");
        else if (chosen == "TOUCH ON" || chosen == "TOUCH OFF") GameScript::gAndroid = !GameScript::gAndroid;
        else if (chosen == kNewMenuEntry) {
            // The choice is stored before the title scene is loaded again.
            TitleMenuChoice::Store(false);
            eng::World::Get().LoadScene(GameScript::kTitleScene);
        }
    } else if (state == "Resolution") {
        for (const Size& size : kResolutions)
            if (chosen == std::to_string(size.width) + "x" + std::to_string(size.height)) {
                eng::Screen::SetResolution(size.width, size.height, true);
                go("Options");
            }
        if (chosen == "BACK") go("Options");
    } else if (state == "Quality") {
        // Each change is applied at once and stored, so the next start shows the same picture.
        using Step = int (*)(int, int);
        // Each name must equal the part before "::" of the matching entry further down, since
        // ControlName strips the value before the comparison. A renamed entry would stop reacting.
        const std::pair<const char*, Step> options[] = {{"Anisotropic filtering", GV_Quality::GV_Aniso},
                                                        {"Texture Quality", GV_Quality::GV_TexQuality},
                                                        {"Antialiasing", GV_Quality::GV_Antialias},
                                                        {"Shader Quality", GV_Quality::GV_Shader_Quality},
                                                        {"Shadows", GV_Quality::GV_Shadows_Quality},
                                                        {"Level of Detail", GV_Quality::GV_Lod_Quality}};
        bool changed = false;
        for (const auto& [name, step] : options)
            if (ControlName(chosen) == name) {
                step(1, -1);
                changed = true;
            }
        if (chosen == "Defaults") {
            GV_Quality::ToDefaults();
            changed = true;
        }
        // Covers both a single step and the defaults, and writes nothing on passes without a
        // change.
        if (changed) GV_Quality::ToPrefs();
        // This screen and Pre-lobby spell the entry "Back", the others "BACK"; the Escape handling
        // in OnGUI looks up which one is shown.
        if (chosen == "Back") go("Options");
    } else if (state == "Choose name") {
        if (chosen == "BACK") go("Splash");
        // PLAY does not change the screen here. The flag hands the press to NameEntry, which OnGUI
        // calls later in the same pass and which checks the name first. On passes without PLAY it
        // is set to false.
        playChosen_ = chosen == "PLAY";
    } else if (state == "Waiting" || state == "WaitingRoom") {
        if (chosen == "STOP") {
            // Stopping must also drop the connection, not just leave the screen.
            MUSScript::DisconnectFromServer();
            go("Splash");
        }
    } else if (state == "moo") {
        // Choose Room switches to "moo" in a later branch of this chain, so the load starts one
        // pass afterwards, when the waiting text has been drawn.
        MUSScript::LoadLevel(pRoomIndexChosen);
    } else if (state == "Pre-lobby") {
        if (chosen == "Back") {
            MUSScript::DisconnectFromServer();
            go("Splash");
        }
    } else if (state == "Choose Room") {
        // A room is recognised by its number, not its label; BACK is recorded with -1.
        if (chosenRoom >= 0) {
            pRoomIndexChosen = chosenRoom;
            GameScript::gRoomNotice.clear();
            go("moo");
        } else if (chosen == "BACK") {
            go("Choose name");
        }
    }

    // Runs once per screen change, also when the state was changed outside this method. Going back
    // to Splash resets the room list to its start.
    if (state != lastState_) {
        if (state == "Splash") pRoomIndex = 0;
        if (state == "Resolution")
            for (const eng::Screen::Resolution& r : eng::Screen::resolutions())
                eng::Log::Info(std::to_string(r.width) + "x" + std::to_string(r.height));
        lastState_ = state;
    }

    // The entries and text of the screen now shown.
    pScreenText = "\n";
    // Tests the state afresh, because the chain above may have changed it.
    if (state == "Awake") {
        SetEntries({{"Play", pPlayTex}});
    } else if (state == "Splash") {
        SetEntries({{"PLAY", pPlayTex}, {"HELP", pInstructionsTex}, {"OPTIONS", pSettingsTex},
                    {"DISCORD", pDiscordTex}});
    } else if (state == "Help") {
        pScreenText = android ? kTouchHelp : kKeyHelp;
        SetEntries({{"BACK", pBackTex}});
    } else if (state == "Discord") {
        pScreenText = "Lumiwing Discord chat room. \n\nHappy Flapping :)";
        SetEntries({{"DISCORD", pDiscordTex}, {"BACK", pBackTex}});
    } else if (state == "Options") {
        pScreenText.clear();
        // An Android build has no touch switch and no way to the new menu on this screen.
        if (kAndroidPlatform)
            SetEntries({{"RESOLUTION", pResolutionTex}, {"QUALITY", pQualityTex}, {"BACK", pBackTex}});
        else
            SetEntries({{"RESOLUTION", pResolutionTex},
                        {"QUALITY", pQualityTex},
                        {GameScript::gAndroid ? "TOUCH ON" : "TOUCH OFF", pTouchTex},
                        {kNewMenuEntry, pSettingsTex},
                        {"BACK", pBackTex}});
    } else if (state == "Resolution") {
        pScreenText.clear();
        std::vector<std::pair<std::string, TextureRef>> entries;
        for (const Size& size : kResolutions)
            entries.emplace_back(std::to_string(size.width) + "x" + std::to_string(size.height), pResolutionTex);
        entries.emplace_back("BACK", pBackTex);
        SetEntries(std::move(entries));
    } else if (state == "Quality") {
        // Rebuilt on each pass, so a value stepped above appears in its label at once.
        SetEntries({{"Anisotropic filtering:: " + GV_Quality::GV_AF_name, nullptr},
                    {"Texture Quality:: " + GV_Quality::GV_TQ_name, nullptr},
                    {"Antialiasing:: " + GV_Quality::GV_AA_name, nullptr},
                    {"Shader Quality:: " + GV_Quality::GV_Sh_name, nullptr},
                    {"Shadows:: " + GV_Quality::GV_Shadows_name, nullptr},
                    {"Level of Detail:: " + GV_Quality::GV_LOD_name, nullptr},
                    {"Defaults", nullptr},
                    {"Back", pBackTex}});
    } else if (state == "Choose name") {
        pScreenText = "BUTTERFLY NAME:";
        SetEntries({{"PLAY", pPlayTex}, {"BACK", pBackTex}});
    } else if (state == "Waiting") {
        pScreenText = "Please wait, finding rooms...";
        SetEntries({{"STOP", pBackTex}});
    } else if (state == "WaitingRoom") {
        pScreenText = "Please wait, building level...";
        SetEntries({{"STOP", pBackTex}});
    } else if (state == "moo") {
        pScreenText = "Please wait, game initialising...";
        // Without entries OnGUI places the list's start at the bottom edge, so the text stands at
        // the foot of the screen.
        SetEntries({});
    } else if (state == "Put stuff in") {
        pScreenText = "Please wait, populating extras...";
        SetEntries({});
    } else if (state == "Pre-lobby") {
        pScreenText = "Loading rooms";
        SetEntries({{"Back", pBackTex}});
    } else if (state == "Choose Room") {
        // Sixteen rooms, six a page: the last page starts at the eleventh, so every room is reachable.
        const int rooms = static_cast<int>(MUSScript::pRoomIDs.size());
        // The inner max keeps the upper bound from falling below 0 when there are fewer rooms than
        // fit a page, as std::clamp requires. Clamping on each pass also corrects the index after
        // the room list has shrunk.
        pRoomIndex = std::clamp(pRoomIndex, 0, std::max(0, rooms - kRoomsPerPage));
        std::vector<std::pair<std::string, TextureRef>> entries;
        for (std::string& label : MUSScript::ShowRooms(pRoomIndex, kRoomsPerPage))
            entries.emplace_back(std::move(label), nullptr);
        // BACK has to come last: the lock loop below and DrawRooms both treat the final entry as
        // not a room.
        entries.emplace_back("BACK", pBackTex);
        SetEntries(std::move(entries));
        // Written as i + 1 < size() so that an empty list cannot wrap the unsigned subtraction. A
        // room with no label is locked just like a full one.
        for (std::size_t i = 0; i + 1 < pChoices.size(); ++i)
            pAllowed[i] = !pChoices[i].empty() && !ContainsString(pChoices[i], "FULL");
        pScreenText = GameScript::gRoomNotice.empty() ? "\n" : GameScript::gRoomNotice;
    } else {
        // A state without a screen in this menu, such as the "waiting" that FrontCanvas sets,
        // shows no entries.
        SetEntries({});
    }
}

// Draws one button and returns true on each pass while the pointer is held over it, not once per
// click. Callers therefore go through Choose or test pDoItOnce themselves.
bool FrontMenuScript::MakeButton(const eng::Rect& nRect, std::string_view nLabel, const TextureRef& nTex,
                                 const TextureRef& nTexRoomOver, const TextureRef& nTexPreview) {
    const eng::GUISkin& skin = pGUISkin ? *pGUISkin : *eng::GUISkin::Default();
    eng::GUIStyle background = skin.GetStyle("button");
    TextureRef texture = pSmallButtonTex;
    bool held = false;
    if (nRect.Contains(eng::Event::current().mousePosition)) {
        // Only set here and cleared at the start of OnGUI, so after the pass it tells whether the
        // pointer was over some button.
        pIsOver = true;
        texture = nTexRoomOver ? nTexRoomOver : pSmallButtonOverTex;
        if (PointerHeld()) {
            held = true;
            if (!nTexRoomOver) texture = pSmallButtonDownTex;
        }
    }
    // A texture wins over the skin's styles. Without one, the pressed or hover look of the skin is
    // used. The hover case tests the rectangle again because pIsOver may have been set by an
    // earlier button.
    if (texture)
        background.normal.background = texture;
    else if (held)
        background.normal = background.active;
    else if (pIsOver && nRect.Contains(eng::Event::current().mousePosition))
        background.normal = background.hover;
    // Drawn as a label because the press has already been worked out above.
    eng::GUI::Label(nRect, "", background);
    if (nTex) eng::GUI::DrawTexture(eng::Rect(nRect.x + 0.05f * nRect.width, nRect.y, nRect.height, nRect.height), nTex,
                                    eng::ScaleMode::ScaleToFit);
    // Comes after background and icon and fills the rectangle, so a preview covers both.
    if (nTexPreview) eng::GUI::DrawTexture(nRect, nTexPreview, eng::ScaleMode::ScaleAndCrop);
    if (!nLabel.empty()) {
        if (nTexPreview) {
            const eng::Rect at(nRect.x + 0.02f * nRect.width, nRect.y + std::trunc(0.3f * nRect.height),
                               0.96f * nRect.width, nRect.height - std::trunc(0.3f * nRect.height));
            // The fit is worked out once and copied to the white style, so the two copies line up.
            // The black one is drawn first, one pixel right and down, as a shadow that keeps the
            // text readable on a picture.
            const eng::GUIStyle black = Fitted(TextOnly(TextStyle(), eng::Color::black(), eng::TextAnchor::UpperLeft),
                                               nLabel, at.width);
            eng::GUIStyle white = black;
            for (eng::GUIStyleState* s : {&white.normal, &white.hover, &white.active, &white.focused})
                s->textColor = eng::Color::white();
            eng::GUI::Label(eng::Rect(at.x + 1, at.y + 1, at.width, at.height), nLabel, black);
            eng::GUI::Label(at, nLabel, white);
        } else {
            // The left fifth is kept for the icon. For list entries the width is 7 times the
            // height h, so the icon ends at 0.35h + h = 1.35h and the text starts at 1.4h. The
            // 0.78 must match the factor DrawList uses to find the common text size.
            const eng::Rect at(nRect.x + 0.2f * nRect.width, nRect.y + std::trunc(0.1f * nRect.height),
                               0.78f * nRect.width, nRect.height - 2 * std::trunc(0.1f * nRect.height));
            const eng::GUIStyle& base = TextStyle();
            eng::GUIStyle text = Fitted(TextOnly(base, base.normal.textColor, eng::TextAnchor::MiddleLeft), nLabel, at.width);
            // Above 0 only while DrawList runs; elsewhere a label keeps the size fitted to its own
            // width.
            if (labelSize_ > 0) text.fontSize = std::min(text.fontSize, labelSize_);
            eng::GUI::Label(at, nLabel, text);
        }
    }
    return held;
}

void FrontMenuScript::ScreenTextAbove(float x0, float ystart, float bw, float m) {
    // A lone line break is what ScreenStep sets for a screen without text.
    if (pScreenText.empty() || pScreenText == "\n") return;
    const eng::GUISkin& skin = pGUISkin ? *pGUISkin : *eng::GUISkin::Default();
    const eng::GUIStyle& label = skin.GetStyle("label");
    const float height = label.CalcHeight(pScreenText, bw);
    // The text stands on the entries; a text taller than the room above them starts at the top.
    const float y = std::max(m, ystart - m - height);
    eng::GUI::Label(eng::Rect(x0, y, bw, height), pScreenText, label);
}

void FrontMenuScript::NameEntry(float x0, float y, float bw, float bh) {
    // Letters and digits only: anything else typed this pass is dropped before it reaches the name.
    const std::string before = pInputText;
    // Names the field that follows, so the FocusControl call below can keep the keyboard on it.
    eng::GUI::SetNextControlName("MyTextField");
    const eng::GUISkin& skin = pGUISkin ? *pGUISkin : *eng::GUISkin::Default();
    // A skin without a "formz" style gets the field's standard look.
    const eng::GUIStyle* formz = skin.FindStyle("formz");
    std::string typed = formz ? eng::GUI::TextField(eng::Rect(x0, y, bw, bh), pInputText, -1, *formz)
                              : eng::GUI::TextField(eng::Rect(x0, y, bw, bh), pInputText);
    // Handles text added at the end, where the new string still begins with the old one: with
    // "Ann" before and "Ann!b" now, only "!b" is filtered and "Annb" is kept.
    if (typed.size() > before.size() && typed.compare(0, before.size(), before) == 0) {
        std::string kept = before;
        for (char c : std::string_view(typed).substr(before.size()))
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
        typed = std::move(kept);
    }
    // Applied after the filter, so dropped characters do not use up the limit.
    pInputText = LimitTheString(typed, kNameLimit);
    eng::GUI::FocusControl("MyTextField");

    // ScreenStep has set playChosen_ earlier in this pass. It is cleared straight away, so a
    // refused name needs a new press.
    const bool play = playChosen_ || eng::Input::GetKey(eng::KeyCode::Return);
    playChosen_ = false;
    // A name that is too short is not reported; the screen simply stays.
    if (!play || !LongEnough(pInputText)) return;
    if (IsRude(pInputText)) {
        pInputText = "rudeness is banned";
        return;
    }
    // Saved only once both checks have passed. Awake fills the field from this key at the next
    // start.
    eng::Prefs::SetString("ButterflyName", pInputText);
    GameScript::SetName(pInputText);
    // OnGUI goes on to draw the list in this same pass, so the name screen's buttons are removed
    // here; ScreenStep fills in the new ones on the next pass.
    pChoices.clear();
    pChoicesPics.clear();
    pAllowed.clear();
    GameScript::gState = "Waiting";
    MUSScript::ConnectToServer();
}

void FrontMenuScript::DrawList(float x0, float ystart, float bw, float bh, float pitch, float m) {
    // On the name screen the input field takes the row directly above the entries, so the text
    // moves up by one more row.
    ScreenTextAbove(x0, GameScript::gState == "Choose name" ? ystart - pitch : ystart, bw, m);
    // One text size for the whole list: the largest at which every label fits its button.
    labelSize_ = TextStyle().fontSize;
    // If three labels would fit at 20, 14 and 20, all are drawn at 14.
    for (const std::string& label : pChoices)
        labelSize_ = std::min(labelSize_, Fitted(TextStyle(), label, 0.78f * bw).fontSize);
    for (std::size_t i = 0; i < pChoices.size(); ++i) {
        const eng::Rect r(x0, ystart + static_cast<float>(i) * pitch, bw, bh);
        // A locked entry never reaches MakeButton, so it cannot be pressed; it shows the lock
        // picture, if there is one.
        if (i < pAllowed.size() && !pAllowed[i]) {
            if (pLockedTex) eng::GUI::DrawTexture(r, pLockedTex, eng::ScaleMode::ScaleToFit);
            continue;
        }
        eng::GUI::NameArea(ControlName(pChoices[i]), r);
        const TextureRef& icon = i < pChoicesPics.size() ? pChoicesPics[i] : nullptr;
        if (MakeButton(r, pChoices[i], icon, nullptr, nullptr)) Choose(pChoices[i], -1);
    }
    // Back to 0, so that MakeButton sizes labels on their own again, as the room tiles need.
    labelSize_ = 0;
}

void FrontMenuScript::DrawRooms(float bw, float bh, float pitch, float m) {
    const float ws = static_cast<float>(eng::Screen::width);
    const float hs = static_cast<float>(eng::Screen::height);
    // The tiles are twice the entries' width: they stand against the right edge, inside the screen.
    const float tileW = 2 * bw, tileH = 2 * bh;
    // On a narrow screen the tiles start at the margin instead of beyond the left edge.
    const float tx = std::max(m, ws - tileW - m);
    const float x0 = ws - bw - m;
    // The last entry is BACK, which is drawn apart below. The empty case is tested because size()
    // - 1 would wrap.
    const std::size_t rooms = pChoices.empty() ? 0 : pChoices.size() - 1;
    ScreenTextAbove(std::max(m, tx - bw - pitch), hs - pitch, bw, m);
    for (std::size_t i = 0; i < rooms; ++i) {
        const std::string& label = pChoices[i];
        // An unnamed room leaves its place blank, and the tiles after it do not move up.
        if (label.empty()) continue;
        const eng::Rect r(tx, (tileH + 2 * m) * static_cast<float>(i) + m, tileW, tileH);
        // A label with none of the known garden names keeps the first picture.
        std::size_t k = 0;
        if (ContainsString(label, "Old Sycamore")) k = 0;
        else if (ContainsString(label, "Golden Pond")) k = 1;
        else if (ContainsString(label, "Jardin de Nuit")) k = 2;
        else if (ContainsString(label, "Utopia")) k = 3;
        const TextureRef& picture = pLevelPics[k];
        // The number in the full list: with pRoomIndex at 6 the third tile, i = 2, is room 8. The
        // page buttons further down change pRoomIndex only after the tiles are done, so the
        // numbers here still fit the labels ScreenStep made.
        const int room = pRoomIndex + static_cast<int>(i);
        // A locked room shows its picture with the label in red and is left out of the press
        // handling.
        if (!pAllowed[i]) {
            if (picture) eng::GUI::DrawTexture(r, picture, eng::ScaleMode::ScaleAndCrop);
            const eng::Rect at(r.x + 0.05f * r.width, r.y + std::trunc(0.3f * r.height), 0.9f * r.width,
                               r.height - std::trunc(0.3f * r.height));
            eng::GUI::Label(at, label,
                            Fitted(TextOnly(TextStyle(), eng::Color(0.85f, 0.1f, 0.1f, 1), eng::TextAnchor::UpperLeft),
                                   label, at.width));
            continue;
        }
        eng::GUI::NameArea(RoomControlName(room), r);
        if (MakeButton(r, label, pChoicesPics[i], nullptr, picture)) Choose(label, room);
    }
    const eng::Rect back(x0, hs - pitch, bw, bh);
    eng::GUI::NameArea("BACK", back);
    if (MakeButton(back, "BACK", pBackTex, nullptr, nullptr)) Choose("BACK", -1);

    // Page buttons left of the tiles, level with the last tiles.
    const float px = std::max(m, tx - pitch);
    // For six rooms and BACK the factor is 7 - 2 = 5, the index of the last tile. Raising the size
    // to at least 2 before subtracting keeps the unsigned value from wrapping.
    const float upY = (tileH + m) * static_cast<float>(std::max<std::size_t>(pChoices.size(), 2) - 2) + m;
    const eng::Rect up(px, upY, bh, bh), down(px, upY + bh + m, bh, bh);
    eng::GUI::NameArea("RoomsUp", up);
    // MakeButton stands first in the condition because it also draws the button, which has to
    // happen even while the latch is closed. One press moves the list by a single room, not a
    // page.
    if (MakeButton(up, "", pUpTex, nullptr, nullptr) && pDoItOnce) {
        pDoItOnce = false;
        if (pRoomIndex > 0) --pRoomIndex;
    }
    eng::GUI::NameArea("RoomsDown", down);
    // The same upper bound as in ScreenStep: with 16 rooms, six a page, the index stops at 10.
    const int lastPage = std::max(0, static_cast<int>(MUSScript::pRoomIDs.size()) - kRoomsPerPage);
    if (MakeButton(down, "", pDownTex, nullptr, nullptr) && pDoItOnce) {
        pDoItOnce = false;
        if (pRoomIndex < lastPage) ++pRoomIndex;
    }
}

// Runs one pass: background, Escape, ScreenStep with the choice of the previous pass, then layout
// and drawing, which may record the next choice. ScreenStep must come before the layout, since the
// list's position depends on how many entries it produced.
void FrontMenuScript::OnGUI() {
    const int ws = eng::Screen::width, hs = eng::Screen::height;
    pIsOver = false;
    eng::GUI::skin = pGUISkin;

    // GUI::color tints whatever is drawn after it, so it is set back to white after each tinted
    // piece.
    eng::GUI::color = eng::Color(0.9f, 1, 0.3f, 1);
    if (pRainbowTex) eng::GUI::DrawTexture(eng::Rect(0, 0, static_cast<float>(ws), static_cast<float>(hs)), pRainbowTex);
    eng::GUI::color = eng::Color::white();

    const std::string& state = GameScript::gState;
    if (state != "Choose name") {
        const float side = static_cast<float>(hs);
        if (pCoverTex) {
            // A black copy one pixel right and down gives the cover a thin shadow.
            eng::GUI::color = eng::Color::black();
            eng::GUI::DrawTexture(eng::Rect(1, 1, side, side), pCoverTex, eng::ScaleMode::ScaleToFit);
            eng::GUI::color = eng::Color::white();
            eng::GUI::DrawTexture(eng::Rect(0, 0, side, side), pCoverTex, eng::ScaleMode::ScaleToFit);
        }
        const eng::GUISkin& skin = pGUISkin ? *pGUISkin : *eng::GUISkin::Default();
        const eng::GUIStyle& label = skin.GetStyle("label");
        eng::GUI::color = eng::Color(0.3f, 0.6f, 0.3f, 1);
        const eng::Vector2 size = label.CalcSize(kVersionText);
        eng::GUI::Label(eng::Rect(10, 10, size.x + 4, size.y), kVersionText, label);
        eng::GUI::color = eng::Color::white();
    }

    // Escape on a touch device is its back button.
    const bool android = GameScript::gAndroid;
    if (android && eng::Input::GetKey(eng::KeyCode::Escape)) {
        if (state == "Awake" || state == "Splash") {
            eng::Application::RequestQuit();
        } else if (vButChosen == "Null") {
            // pChoices still holds the entries drawn in the previous pass, which tells how this
            // screen spells its back entry. A press already recorded is not overwritten, as the
            // branch requires "Null".
            const bool capital = std::find(pChoices.begin(), pChoices.end(), "Back") != pChoices.end();
            vButChosen = capital ? "Back" : "BACK";
        }
    }

    ScreenStep(android);

    // Sizes follow the screen height, partly in whole-number division. At 1024 x 768 the margin is
    // 7, the button 51 high and 357 wide and the pitch 58; four entries then start at 768 - 4 * 58
    // = 536, with x0 at 660.
    const float m = std::trunc(0.1f * static_cast<float>(hs / 10));
    const float bh = static_cast<float>(hs / 15);
    const float bw = 7 * bh;
    const float x0 = static_cast<float>(ws) - bw - m;
    const float pitch = bh + m;
    const float ystart = static_cast<float>(hs) - static_cast<float>(pChoices.size()) * pitch;

    // NameEntry may move on to "Waiting", so gState is read again for the choice between tiles and
    // list.
    if (GameScript::gState == "Choose name") NameEntry(x0, ystart - pitch, bw, bh);
    if (GameScript::gState == "Choose Room")
        DrawRooms(bw, bh, pitch, m);
    else
        DrawList(x0, ystart, bw, bh, pitch, m);

    // Opens the latch for the next press once the pointer is up. It stands after the drawing, so
    // the buttons of this pass still saw the old latch.
    if (eng::Event::current().type == eng::EventType::MouseUp || eng::Input::GetMouseButtonUp(0) ||
        !PointerHeld())
        pDoItOnce = true;
    // Published at the end, when all buttons have been tested, so readers do not see a
    // half-finished value.
    pMouseOver = pIsOver;
}

}  // namespace game
