// GUIScript: the in-game heads-up display, drawn on the immediate-mode interface in every pass while
// a local creature exists: the death screen, the touch pad, the upvote counter and its score table,
// the nectar or leaf bar, the leaf counter with its compass, the message lines, the chat, and the
// name, upvote and heart buttons over nearby players. It also keeps the level's ambience playing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class AudioClip;
class Texture2D;
}  // namespace eng

namespace game {

class BaddyScript;

class GUIScript : public eng::Component {
  public:
    using TextureRef = std::shared_ptr<eng::Texture2D>;

    // Names of the display's controls, for input scripts and the interface snapshot.
    static constexpr const char* kUpvoteCounter = "UpvoteCounter";
    static constexpr const char* kChatButton = "ChatButton";
    static constexpr const char* kChatField = "MyTextField";
    static constexpr const char* kChatSend = "ChatSend";
    static constexpr const char* kChatCancel = "ChatCancel";
    static constexpr const char* kScoreTable = "ScoreTable";
    static constexpr const char* kTouchPad = "TouchPad";
    static std::string UpvoteButtonName(const std::string& player) { return "Upvote:" + player; }
    static std::string HeartButtonName(const std::string& player) { return "Heart:" + player; }

    static constexpr float kButtonReach = 30;
    static constexpr float kUpvoteCoolDown = 60;
    static constexpr float kLoveCoolDown = 20;
    static constexpr float kCompassFade = 2000;
    static constexpr const char* kRudeReplacement = "rudeness detected";

    struct Player {
        std::string pName;
        std::int32_t pUpvotes = 0;
    };
    // What the caterpillar's bar shows; set by the caterpillar while one exists.
    struct LeafBar {
        float pLeaf = 0;
        float pMaxLeaf = 1;
        bool eating = false;
    };

    static std::string gDeathReason;
    static bool gGUIActive;
    static std::function<std::optional<LeafBar>()> gCaterpillarBar;
    // The level's display while it exists (the snapshot reads it).
    static GUIScript* gThis;

    TextureRef pTexBar, pTexBarBk, pTexNectar, pTexLeaf, pTickTex, pCrossTex, pTexUpvote, pLoveTex, pJoyTex,
        pCompassTex, pCompassArrowTex, pChatTex, pRainBowTex;
    std::string pInputText;
    eng::Vector2 pScroller;
    bool pShowScores = false;
    std::vector<std::shared_ptr<eng::AudioClip>> pOmbionce;

    static void ResetStatics();

    // ---- the rules, apart from drawing ----
    static bool ShowsDeathScreen();
    // The reason and the seconds left, whole.
    static std::string DeathText();
    // The typed line as it is shown and sent, or nothing when it is too short to send.
    static std::optional<std::string> ChatLine(std::string text);
    // The upvote and heart buttons are offered for this remote creature.
    static bool OffersButtons(const BaddyScript& baddy);
    // Every remote player and this one, most upvotes first.
    static std::vector<Player> ScoreTable();
    // The compass arrow's turn about its pivot, in degrees, for a leaf at `toLeaf` from the creature
    // seen by a camera turned `cameraYaw` degrees; and its opacity (gone at kCompassFade units).
    static float CompassAngle(const eng::Vector3& toLeaf, float cameraYaw);
    static float CompassAlpha(float distance);
    // The top-left corner of a remote player's name label on a screen `screenHeight` pixels high; its
    // upvote button sits 42 pixels below it, the heart 43 pixels to the left of that.
    static eng::Vector2 NameCorner(const BaddyScript& baddy, float screenHeight);

    // The actions of the buttons.
    void SendChat();
    static void GiveUpvote(BaddyScript& baddy);
    static void GiveHeart(BaddyScript& baddy);

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

  private:
    void DrawDeathScreen(float w, float h);
    void DrawTouchPad();
    void DrawUpvoteCounter(float w);
    void DrawBar(float w);
    void DrawCompass(float w);
    void DrawMessages(float h);
    void DrawChat(float w, float h);
    void DrawNames(float scale);  // scale: screen pixels per skin unit
    void DrawScores(float w, float h);
};

}  // namespace game
