// FrontMenuScript: the legacy title menu, drawn with immediate-mode calls in every interface pass:
// one screen per game state (splash, help, chat room, options, resolution, quality, name entry, the
// waiting screens and the paged room list), driving the same state machine and room connection as
// the retained title. Its static text helpers (the name checks, a substring test and a length
// limit) serve both title menus, the chat and the room list; the offensive-word list is a setting.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace eng {
class GUISkin;
class GUIStyle;
class Texture2D;
}  // namespace eng

namespace game {

class WWW;

class FrontMenuScript : public eng::Component {
  public:
    using TextureRef = std::shared_ptr<eng::Texture2D>;

    // Stored setting: the chat-room invitation link the "DISCORD" entry opens.
    static constexpr const char* kChatRoomKey = "ChatRoomLink";
    static constexpr const char* kDefaultChatRoom = "https://www.example.com/lumiwing/chat";
    static constexpr const char* kVersionText = "#lumiwing\nv1.6.4";
    static constexpr int kRoomsPerPage = 6;
    static constexpr int kLastRoomPage = 6;
    static constexpr int kNameLimit = 15;

    // Set by the scene (any may be missing: a missing icon is not drawn, a missing background
    // falls back to the skin's button).
    TextureRef pCoverTex, pBackTex, pSettingsTex, pPlayTex, pInstructionsTex, pQualityTex, pResolutionTex,
        pTouchTex, pDiscordTex, pUpTex, pDownTex, pLockedTex, pSmallButtonTex, pSmallButtonOverTex,
        pSmallButtonDownTex, pRainbowTex;
    std::array<TextureRef, 4> pLevelPics;

    bool pDoItOnce = true;  // press latch: one press, one choice
    std::string vButChosen = "Null";
    std::string pInputText;
    std::vector<std::string> pChoices;
    std::vector<TextureRef> pChoicesPics;
    std::vector<bool> pAllowed;
    std::shared_ptr<eng::GUISkin> pGUISkin;
    int pRoomIndex = 0;
    int pRoomIndexChosen = 0;
    bool pMouseOver = false, pIsOver = false;
    // The screen text of the last pass (the snapshot shows it).
    std::string pScreenText;

    void Awake() override;
    void OnGUI() override;

    // A button of the menu's look; true in every pass while it is held.
    bool MakeButton(const eng::Rect& nRect, std::string_view nLabel, const TextureRef& nTex,
                    const TextureRef& nTexRoomOver, const TextureRef& nTexPreview);
    // The control name an entry's button is listed under (the label up to "::", so a quality
    // entry keeps its name while its level changes).
    static std::string ControlName(std::string_view label);
    // The room tile's control name: "Room" and the room's index.
    static std::string RoomControlName(int room);

    // Stored setting that replaces the built-in word list: lower-case words separated by ",".
    static constexpr const char* kRudeWordsKey = "RudeWords";

    // Substring test that, after a mismatch, restarts only at the current character; so "aaab" is
    // not found to contain "aab". An empty key is never found.
    static bool ContainsString(std::string_view nString, std::string_view nKey);
    // At least two characters other than the space character (tabs count as characters).
    static bool LongEnough(std::string_view nString);
    // The lower-cased text contains a listed word (as a substring: "class" holds "ass").
    static bool IsRude(std::string_view nString);
    // The first nNum characters (UTF-8 code points) with line feeds removed; the removed line feeds
    // still use up places.
    static std::string LimitTheString(std::string_view nString, int nNum);

    // The words IsRude looks for: the stored setting when present, else the built-in 17.
    static const std::vector<std::string>& RudeWords();
    static void SetRudeWords(std::vector<std::string> words);
    // Reads the stored setting again (start-up and tests).
    static void LoadRudeWords();
    static const std::vector<std::string>& DefaultRudeWords();

    // Reply handlers of the wing service. SetUID keeps the identity the service gave for the name
    // (in the game core and under "ButterflyID"); an error or a reply that is not an identity
    // leaves the old one.
    static void SetUID(const WWW& nWWW);
    // Letters and digits only, 1 to 64 of them: identities travel in every state broadcast.
    static bool IsIdentity(std::string_view nText);

  private:
    void ScreenStep(bool android);
    void SetEntries(std::vector<std::pair<std::string, TextureRef>> entries);
    void NameEntry(float x0, float y, float bw, float bh);
    void DrawList(float x0, float ystart, float bw, float bh, float pitch, float m);
    void DrawRooms(float bw, float bh, float pitch, float m);
    // The screen text above the entries, sized by the skin's label style.
    void ScreenTextAbove(float x0, float ystart, float bw, float m);
    void Choose(std::string_view label, int room);
    const eng::GUIStyle& TextStyle() const;

    std::string lastState_;
    int chosenRoom_ = -1;      // the tile pressed in the last pass (position + page)
    bool playChosen_ = false;  // "PLAY" was pressed on the name screen
    int labelSize_ = 0;        // the list's common label size while it is drawn; 0: each its own
};

}  // namespace game
