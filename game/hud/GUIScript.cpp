// The heads-up display: layout and actions of each piece, in the order they are drawn.
#include "game/hud/GUIScript.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIUtility.h"
#include "game/core/GameScript.h"
#include "game/items/FlowerScript.h"
#include "game/items/LeafScript.h"
#include "game/net/MUSScript.h"
#include "game/paint/Paint3D.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"
#include "game/title/FrontMenuScript.h"

namespace game {

// Draws the in-game display and acts on presses in the same pass. OnGUI chooses between the death
// screen and the living display; the living branch draws the touch pad first, in screen pixels,
// then the other pieces in skin units. The rule functions work out text, order, angles and
// positions without drawing, and the Draw methods and button actions build on them. State passes
// between passes through statics: gGUIActive tells the butterfly's camera drag that the pad is
// held, while GoodyScript's gDead and gTalkTog select what appears.
std::string GUIScript::gDeathReason;
bool GUIScript::gGUIActive = false;
std::function<std::optional<GUIScript::LeafBar>()> GUIScript::gCaterpillarBar;
GUIScript* GUIScript::gThis = nullptr;

namespace {

using eng::Color;
using eng::GUI;
using eng::Rect;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kPink{1, 0.733f, 0.733f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kChatTitle{1, 0.6f, 0, 1};
constexpr Color kScoresTitle{0.73f, 1, 1, 1};
constexpr float kDeathScreenEnd = 8;
constexpr float kRadToDeg = 57.29578f;

// Pulses while something is being drunk or eaten.
float Pulse() {
    // Swings between 0.3 and 1.0, so the tinted piece never vanishes. The absolute value doubles
    // the beat: one pulse takes pi/5, about 0.63 seconds of game time.
    return std::abs(std::sin(5 * static_cast<float>(eng::Time::time)) * 0.7f) + 0.3f;
}

// The name attaches to the next control drawn, so call this directly before that control.
void Named(const char* name) {
    GUI::SetNextControlName(name);
}

}  // namespace

void GUIScript::ResetStatics() {
    gDeathReason.clear();
    gGUIActive = false;
    gCaterpillarBar = nullptr;
    gThis = nullptr;
}

void GUIScript::Awake() {
    gThis = this;
    // The flight's camera drag leaves the pointer alone while it presses the touch pad.
    ButterflyScript::gLinks.touchPadPressed = [] { return gGUIActive; };
}

void GUIScript::OnDestroy() {
    // When a newer display has already taken over gThis, the old one must leave the pointer and
    // the link alone, or it would cut off its successor.
    if (gThis != this) return;
    gThis = nullptr;
    ButterflyScript::gLinks.touchPadPressed = nullptr;
}

void GUIScript::Update() {
    if (pOmbionce.empty()) return;
    auto* source = gameObject().GetComponent<eng::AudioSource>();
    // Waiting for the current clip to end lets a new pick follow it instead of restarting the
    // sound every frame.
    if (!source || source->isPlaying()) return;
    // One clip needs no draw (and leaves the shared random sequence alone).
    const std::size_t pick =
        pOmbionce.size() == 1
            ? 0
            : static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(pOmbionce.size())));
    source->SetClip(pOmbionce[pick]);
    source->Play();
}

// ---- rules ----

bool GUIScript::ShowsDeathScreen() {
    // Both bounds are strict: 0 means alive, and at 8 or above the normal display is still drawn.
    return GoodyScript::gDead > 0 && GoodyScript::gDead < kDeathScreenEnd;
}

std::string GUIScript::DeathText() {
    // Rounds to the nearest whole number, so 7.6 shows as 8 and 0.4 as 0.
    return gDeathReason + "\n" + std::to_string(std::lround(GoodyScript::gDead));
}

std::optional<std::string> GUIScript::ChatLine(std::string text) {
    // Enter ends the line: its line break is not part of what was said.
    std::erase(text, '\n');
    // The replacement comes before the length test, so that test judges the text that would really
    // be shown.
    if (FrontMenuScript::IsRude(text)) text = kRudeReplacement;
    if (!FrontMenuScript::LongEnough(text)) return std::nullopt;
    return text;
}

bool GUIScript::OffersButtons(const BaddyScript& baddy) {
    // The remote type needs "butterfly" somewhere in it, while the local mode must equal it
    // exactly; a caterpillar player gets no buttons.
    return GoodyScript::IsCloser(baddy.pPos, kButtonReach) &&
           baddy.pType.find("butterfly") != std::string::npos && GameScript::gModus == "butterfly";
}

std::vector<GUIScript::Player> GUIScript::ScoreTable() {
    std::vector<Player> rows;
    for (const BaddyScript* baddy : BaddyScript::gBaddies)
        rows.push_back({baddy->pName, baddy->pUpvotes});
    // The local player is not in gBaddies and is added last. As the sort is stable, it lands below
    // others with the same score: remote 5 and 3 with own 5 gives 5, own 5, 3.
    rows.push_back({GameScript::gName, GameScript::gUpvotes});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Player& a, const Player& b) { return a.pUpvotes > b.pUpvotes; });
    return rows;
}

float GUIScript::CompassAngle(const eng::Vector3& toLeaf, float cameraYaw) {
    // Zero points along +z and 90 along +x; height is ignored. A leaf due +x with the camera at
    // yaw 30 gives 90 - 30 = 60. The result isn't wrapped to one turn, which a rotation doesn't
    // mind.
    return std::atan2(toLeaf.x, toLeaf.z) * kRadToDeg - cameraYaw;
}

float GUIScript::CompassAlpha(float distance) {
    // Falls in a straight line: 1 at distance 0, 0.75 at 500, 0 at 2000. The min stops it going
    // negative further out.
    return (kCompassFade - std::min(distance, kCompassFade)) / kCompassFade;
}

eng::Vector2 GUIScript::NameCorner(const BaddyScript& baddy, float screenHeight) {
    // Screen positions count up from the bottom and the interface counts down from the top, hence
    // the flip. Subtracting 50 centres a label 100 wide: a creature at (400, 300) on a screen 600
    // high gives (350, 299.8).
    return eng::Vector2(baddy.pScreenPos.x - 50, screenHeight - (baddy.pScreenPos.y + 0.2f));
}

// ---- actions ----

void GUIScript::SendChat() {
    // The chat closes even if the line turns out too short to send.
    GoodyScript::gTalkTog = false;
    if (const std::optional<std::string> line = ChatLine(pInputText)) {
        const std::string shown = GameScript::GetName() + "> " + *line;
        GoodyScript::Feedback(shown, kWhite);
        if (GameScript::gMultiplayer) MUSScript::SubmitTalk(shown, kWhite);
    }
    // Cleared for rejected lines too; a line break left behind would trigger a send as soon as the
    // chat reopened.
    pInputText.clear();
}

void GUIScript::GiveUpvote(BaddyScript& baddy) {
    // DrawNames hides the button while this timer is above zero, which is what spaces out upvotes
    // to one player.
    baddy.pUpvoteTimer = kUpvoteCoolDown;
    MUSScript::SubmitUpvote(baddy.pID);
    GoodyScript::Feedback("You upvoted " + baddy.pName, kWhite);
}

void GUIScript::GiveHeart(BaddyScript& baddy) {
    baddy.pLoveTimer = kLoveCoolDown;
    // Read once, so the message to the room, the sound, the reward and the animation all follow
    // the same answer.
    const bool mating = baddy.pHotForYou > 0;
    MUSScript::SubmitLove(baddy.pID, mating);
    if (mating) {
        GameScript::PlaySoundSimple(GameScript::gAudioCheekyAccept, baddy.transform(), false);
        GameScript::gUpvotes += 2;
    } else {
        GoodyScript::Feedback("You gave " + baddy.pName + " a cheeky wriggle", kPink);
        GameScript::PlaySoundSimple(GameScript::gAudioCheekyGiven, baddy.transform(), false);
    }
    if (GoodyScript::gButterfly) GoodyScript::gButterfly->AnimPlay(mating ? "begg" : "bwriggle", 1);
}

// ---- the pass ----

void GUIScript::OnGUI() {
    if (!GoodyScript::gThis || Paint3D::gPhoto) return;
    // DrawTouchPad can only set this flag, so it has to be cleared first or it would stay on after
    // the finger lifts. It also stays false on the death screen and while painting.
    gGUIActive = false;
    GUI::skin = GameScript::gGUISkin;
    const bool dead = ShowsDeathScreen();
    // The touch pad in pixels, where the joystick reads the finger; the rest in the skin's units.
    if (!dead && !Paint3D::gPainting) DrawTouchPad();
    const eng::Vector2 units = eng::GUIUtility::ScaleToSkin();
    const float w = units.x, h = units.y;
    if (dead) {
        DrawDeathScreen(w, h);
    } else {
        if (!Paint3D::gPainting) {
            DrawUpvoteCounter(w);
            DrawBar(w);
            DrawCompass(w);
        }
        DrawMessages(h);
        DrawChat(w, h);
        DrawNames(static_cast<float>(eng::Screen::height) / h);
        // DrawUpvoteCounter refreshes pShowScores earlier in the pass; drawing the table last puts
        // it over the other pieces.
        if (pShowScores) DrawScores(w, h);
    }
    // Undoes the skin scaling, so the next pass can draw the touch pad in plain pixels again.
    GUI::matrix = eng::Matrix4x4::identity();
}

void GUIScript::DrawDeathScreen(float w, float h) {
    // The picture fades as the count runs down, from just under 0.8 opacity to nothing; the text
    // is drawn at full opacity.
    GUI::color = Color(1, 1, 1, GoodyScript::gDead / 10);
    GUI::DrawTexture(Rect(0, 0, w, h), pRainBowTex);
    GUI::color = kWhite;
    GUI::Label(Rect(w * 0.5f - 128, h * 0.5f, 256, 500), DeathText(), "big");
}

void GUIScript::DrawTouchPad() {
    if (!GameScript::gAndroid || !GoodyScript::gThis) return;
    const Rect pad = GoodyScript::gThis->pJoyRect;
    GUI::DrawTexture(pad, pJoyTex);
    GUI::NameArea(kTouchPad, pad);
    const eng::Vector3 mouse = eng::Input::mousePosition();
    // Input counts y from the bottom but the pad's rectangle from the top: on a screen 1080 high,
    // a pointer at y 100 is tested at 980.
    const eng::Vector2 pointer(mouse.x, static_cast<float>(eng::Screen::height) - mouse.y);
    bool pressed = eng::Input::GetMouseButton(0) && pad.Contains(pointer);
    // Looks through the touches until one is on the pad, so a finger elsewhere on the screen
    // doesn't hide the one steering.
    for (int i = 0; i < eng::Input::touchCount() && !pressed; ++i) {
        const eng::Vector2 touch = eng::Input::GetTouch(i).position;
        pressed = pad.Contains(eng::Vector2(touch.x, static_cast<float>(eng::Screen::height) - touch.y));
    }
    if (pressed) gGUIActive = true;
}

void GUIScript::DrawUpvoteCounter(float w) {
    const float half = std::floor(w / 2);
    Named(kUpvoteCounter);
    // A repeat button reports true for as long as it is held, so the score table shows during the
    // hold and goes on release.
    pShowScores = GUI::RepeatButton(Rect(half - 32, 20, 64, 64), pTexUpvote);
    GUI::Label(Rect(half - 64, 80, 128, 50), std::to_string(GameScript::gUpvotes), "big");
}

void GUIScript::DrawBar(float w) {
    const float length = std::floor(w * 0.2f);
    if (GameScript::gModus == "butterfly" && GoodyScript::gButterfly) {
        const ButterflyScript& b = *GoodyScript::gButterfly;
        const FlowerScript* flower = b.pFlowerScript.Get();
        // This tint stays in force for both the icon and the nectar fill, so the two pulse
        // together until white is restored.
        GUI::color = flower && flower->pNectar > 0 ? Color(1, 1, 1, Pulse()) : kWhite;
        GUI::DrawTexture(Rect(20, 10, 40, 40), pTexNectar);
        const TextureRef palette =
            Paint3D::gThis && Paint3D::gThis->pPalette ? Paint3D::gThis->pPalette : pTexBar;
        // The filled part is the share of the full length: on a display 960 wide the length is
        // 192, and nectar 3 of 10 fills 57.6. The backing strip lies directly beneath it.
        GUI::DrawTexture(Rect(65, 28, b.pNectar / b.pMaxNectar * length, 4), palette);
        GUI::color = kWhite;
        GUI::DrawTexture(Rect(65, 32, length, 4), pTexBarBk);
    } else if (GameScript::gModus == "caterpillar" && gCaterpillarBar) {
        const std::optional<LeafBar> bar = gCaterpillarBar();
        // An empty answer means there is nothing to show; leaving here keeps the colour untouched.
        if (!bar) return;
        GUI::color = Color(0, 1, 0, bar->eating ? Pulse() : 1.0f);
        GUI::DrawTexture(Rect(65, 28, bar->pLeaf / bar->pMaxLeaf * length, 4), pTexBar);
        GUI::color = kWhite;
        GUI::DrawTexture(Rect(20, 10, 40, 40), pTexLeaf);
        GUI::DrawTexture(Rect(65, 32, length, 4), pTexBarBk);
    }
}

void GUIScript::DrawCompass(float w) {
    if (!LeafScript::gLeaf || !GoodyScript::gTrans) return;
    const eng::Vector3 d = LeafScript::gLeaf->transform().position() - GoodyScript::gTrans->position();
    const eng::Vector2 pivot(std::floor(w / 2), 50);
    GUI::DrawTexture(Rect(20, 60, 40, 40), pCompassTex);
    GUI::Label(Rect(20, 70, 128, 50), std::to_string(std::max(GameScript::gLeaves, 0)), "big");
    const eng::Camera* camera = eng::Camera::main();
    const float yaw = camera ? camera->transform().eulerAngles().y : 0;
    // The matrix already holds the skin scaling. Putting back this copy, not the identity, removes
    // the turn and keeps the scaling for the pieces drawn next.
    const eng::Matrix4x4 before = GUI::matrix;
    eng::GUIUtility::RotateAroundPivot(CompassAngle(d, yaw), pivot);
    GUI::color = Color(1, 1, 1, CompassAlpha(d.magnitude()));
    // The arrow's centre lies 30 left of and 30 above the pivot, so the turn carries it round a
    // circle as well as spinning it.
    GUI::DrawTexture(Rect(pivot.x - 40, pivot.y - 40, 20, 20), pCompassArrowTex, eng::ScaleMode::ScaleToFit,
                     true);
    GUI::color = kWhite;
    GUI::matrix = before;
}

void GUIScript::DrawMessages(float h) {
    for (int i = 0; i < GoodyScript::kFeedbackLines; ++i) {
        const auto line = static_cast<std::size_t>(i);
        const float y = h - 200 + 20.0f * static_cast<float>(i);
        GUI::color = kBlack;
        GUI::Label(Rect(10, y - 1, 450, 30), GoodyScript::gFeedback[line]);
        GUI::color = GoodyScript::gFeedbackColor[line];
        GUI::Label(Rect(10, y, 450, 30), GoodyScript::gFeedback[line]);
    }
    GUI::color = kWhite;
}

void GUIScript::DrawChat(float w, float h) {
    const float half = std::floor(w / 2);
    if (!GoodyScript::gTalkTog) {
        Named(kChatButton);
        if (GUI::Button(Rect(half - 0.05f * h, h - 0.11f * h, 0.1f * h, 0.1f * h), pChatTex))
            GoodyScript::gTalkTog = true;
        return;
    }
    GUI::color = kChatTitle;
    GUI::Label(Rect(half - 160, h - 160, 150, 40), "Chat");
    GUI::color = kWhite;
    Named(kChatField);
    pInputText = GUI::TextArea(Rect(half - 150, h - 100, 300, 30), pInputText);
    // Focus is taken again in every pass while the chat is open, so typing goes to the field
    // without a click.
    GUI::FocusControl(kChatField);
    Named(kChatSend);
    const bool send = GUI::Button(Rect(half + 160, h - 100, 50, 50), pTickTex);
    Named(kChatCancel);
    const bool cancel = GUI::Button(Rect(half + 220, h - 100, 50, 50), pCrossTex);
    // Enter reaches the text area as a line break, which serves as the send key. Both buttons are
    // drawn before either result is tested, and sending wins over cancelling.
    if (pInputText.find('\n') != std::string::npos || send) {
        SendChat();
    } else if (cancel) {
        GoodyScript::gTalkTog = false;
        pInputText.clear();
    }
}

void GUIScript::DrawNames(float scale) {
    const float w = static_cast<float>(eng::Screen::width), h = static_cast<float>(eng::Screen::height);
    const eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    const eng::Vector3 eye = camera->transform().position();
    const eng::Vector3 forward = camera->transform().forward();
    // The list can change under a press (a mating remakes creatures): walk a copy.
    const std::vector<BaddyScript*> baddies = BaddyScript::gBaddies;
    for (BaddyScript* baddy : baddies) {
        // Between unit vectors this length is 2 sin(angle / 2), so 0.9 is about 53 degrees.
        // Creatures further off the view direction, including those behind the camera, get no
        // label.
        if ((forward - (baddy->pPos - eye).normalized()).magnitude() >= 0.9f) continue;
        // From the pixels the creature is seen at to the skin's units, the label still centred on it,
        // and kept where its buttons (43 units left of it, 82 below its top) stay inside the screen.
        const eng::Vector2 corner = NameCorner(*baddy, h);
        // The centre is scaled, not the corner: corner 850 at scale 2 gives 900 / 2 - 50 = 400.
        // The inner max keeps the upper bound from dropping below the lower on a narrow screen,
        // which std::clamp doesn't allow.
        const float x = std::clamp((corner.x + 50) / scale - 50, 45.0f, std::max(45.0f, w / scale - 102));
        const float y = std::clamp(corner.y / scale, 2.0f, std::max(2.0f, h / scale - 84));
        GUI::color = kBlack;
        GUI::Label(Rect(x, y - 1, 100, 30), baddy->pName);
        GUI::color = baddy->pTeam;
        GUI::Label(Rect(x, y, 100, 30), baddy->pName);
        GUI::color = kWhite;
        if (!OffersButtons(*baddy)) continue;
        if (baddy->pUpvoteTimer <= 0) {
            GUI::SetNextControlName(UpvoteButtonName(baddy->pName));
            if (GUI::Button(Rect(x, y + 42, 40, 40), pTexUpvote)) GiveUpvote(*baddy);
        }
        if (baddy->pLoveTimer <= 0) {
            // Red marks the same condition GiveHeart tests, so the player can see beforehand that
            // a press will count as mating.
            if (baddy->pHotForYou > 0) GUI::color = kRed;
            GUI::SetNextControlName(HeartButtonName(baddy->pName));
            if (GUI::Button(Rect(x - 43, y + 42, 40, 40), pLoveTex)) GiveHeart(*baddy);
            GUI::color = kWhite;
        }
    }
}

void GUIScript::DrawScores(float w, float h) {
    GUI::Box(Rect(w * 0.33f, 0, w * 0.33f, h), "");
    const std::vector<Player> rows = ScoreTable();
    // Rows are 30 high, and the content is at least as tall as the view. With h at 600 the view is
    // 360: 12 rows fit, and 13 need 390 and scroll.
    const float content = std::max(h * 0.6f, 30.0f * static_cast<float>(rows.size()));
    Named(kScoreTable);
    // The returned position must be kept and passed back in the next pass, or the table would jump
    // back. Rows up to EndScrollView are placed relative to the content, so they move with it.
    pScroller = GUI::BeginScrollView(Rect(w * 0.33f, 90, w * 0.33f - 30, h * 0.6f), pScroller,
                                     Rect(0, 0, w * 0.33f - 100, content), eng::ScrollBarMode::Never,
                                     eng::ScrollBarMode::Always);
    GUI::color = kWhite;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = 30.0f * static_cast<float>(i);
        if (rows[i].pName == GameScript::gName) GUI::DrawTexture(Rect(10, y, 30, 30), pTexUpvote);
        // Ranks are plain row numbers, so players with equal upvotes still get different ones.
        GUI::Label(Rect(w * 0.06f, y + 10, 100, 30), std::to_string(i + 1) + ".");
        GUI::Label(Rect(w * 0.11f, y + 10, 200, 30), rows[i].pName);
        GUI::Label(Rect(w * 0.21f, y + 10, 100, 30), std::to_string(rows[i].pUpvotes));
    }
    GUI::EndScrollView();
    GUI::color = kScoresTitle;
    // Drawn after the scroll view has ended, so the title stays put while the rows move.
    GUI::Label(Rect(w * 0.5f - 120, 10, 240, 40), "Most Upvotes", "big");
    GUI::color = kWhite;
}

}  // namespace game
