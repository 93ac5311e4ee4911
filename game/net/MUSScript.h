// MUSScript: the game's connection to the room service. One lives on a persistent object; it owns
// the client, the sixteen rooms with their player counts and the connection state, listens to the
// client's callbacks and pumps it once a frame. The text encodings of payload values are here too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/RoomPeer.h"
#include "game/net/GameProtocol.h"
#include "game/net/WireEncoding.h"

namespace eng {
class Texture2D;
class Transform;
}  // namespace eng

namespace game {

class LiteLobbyPeer;

// The event codes (MUSScript::WHERE and the rest) come from the one table in GameProtocol.h.
class MUSScript : public eng::Component, public eng::net::RoomPeerListener, public GameEventCodes {
  public:
    static constexpr const char* LobbyForGame = "Butterfly_lobby";
    static constexpr const char* kApplication = "LiteLobby";
    static constexpr int pMaxPlayers = 16;
    static constexpr int pMaxRooms = 16;
    static constexpr std::array<const char*, 3> kLevels = {"Old Sycamore", "Golden Pond", "Jardin de Nuit"};
    // The server address used when no setting or command line names one.
    static constexpr const char* kEmbedded = "embedded";
    // Stored setting holding the server address ("embedded" or HOST:PORT).
    static constexpr const char* kServerKey = "RoomServer";
    // A service that has not answered for this long is gone (and a connect attempt has failed).
    static constexpr std::uint32_t kSilenceLimitMs = 4000;
    // The message lines of a lost and a recovered connection while playing.
    static constexpr const char* kConnectionLost = "connection lost \u2014 reconnecting";
    static constexpr const char* kReconnected = "reconnected";

    static MUSScript* gMUS;
    static std::unique_ptr<LiteLobbyPeer> Peer;
    static std::string STATE_CURRENT;
    static bool gMUSConnected;
    static std::string gRoomName;
    static std::array<std::string, pMaxRooms> pRoomIDs;
    static std::array<std::string, pMaxRooms> pRoomType;
    static std::array<std::int32_t, pMaxRooms> pRoomCounts;
    // The lobby has sent counts since the rooms were built or the last connect; until then the
    // room list shows "?" rather than counts it has not received.
    static bool gRoomCountsKnown;
    // The connection was lost while playing and is being made again.
    static bool gReconnecting;
    static float lastSend;
    static bool reliable;
    static bool sendInstantly;
    static float gMUSSteps;
    // "embedded" (the room service inside this process) or "host:port".
    static std::string pServer;

    // Fills the sixteen rooms: room i is level i mod 3 with the number i div 3 + 1.
    static void BuildRooms();

    // A fresh client listening to gMUS; the previous one says goodbye and is no longer pumped.
    static void SetupMUS();
    static void ConnectToServer();
    static void LoadLevel(std::int32_t nRoomNum);
    static void LoadJoinRoom();
    static void LeaveRoom();
    static void DisconnectFromServer();
    static void ForceQuit();
    static std::int32_t GetServerTime();

    // "Golden Pond2_____3/16", or "Golden Pond2_____FULL" at 16 players or more; "Golden Pond2_____?/16"
    // before the lobby has sent counts.
    static std::vector<std::string> ShowRooms1();
    // A window of nHowmany display texts from nIndex, moved back to end at the last room.
    static std::vector<std::string> ShowRooms(std::int32_t nIndex, std::int32_t nHowmany);
    // Takes room id → player count into pRoomCounts. Unknown ids are ignored; a count that is not a
    // number abandons the rest of the list.
    static void RoomsToLists(const eng::net::Hashtable& table);

    // The server address the next connect goes to: the embedded service's address for "embedded".
    static std::string ResolveServerAddress();
    // pServer from the stored setting when there is one; the command line overrides it afterwards.
    static void LoadServerSetting();

    // The text encodings of payload values.
    static std::string IntToString(std::int32_t nNum) { return WireEncoding::IntToString(nNum); }
    static std::int32_t StringToInt(std::string_view nNum) { return WireEncoding::StringToInt(nNum); }
    static std::string FloatToString(float nNum) { return WireEncoding::FloatToString(nNum); }
    static float StringToFloat(std::string_view nNum) { return WireEncoding::StringToFloat(nNum); }
    static eng::net::Hashtable& VecToHash(eng::net::Hashtable& nData, const eng::Vector3& nVec,
                                          std::string_view nString) {
        return WireEncoding::VecToHash(nData, nVec, nString);
    }
    static eng::net::Hashtable& QuatToHash(eng::net::Hashtable& nData, const eng::Quaternion& nQuat,
                                           std::string_view nString) {
        return WireEncoding::QuatToHash(nData, nQuat, nString);
    }
    static eng::Vector3 StringToVector3(std::string_view nX, std::string_view nY, std::string_view nZ) {
        return WireEncoding::StringToVector3(nX, nY, nZ);
    }
    static eng::Quaternion StringToQuat(std::string_view nX, std::string_view nY, std::string_view nZ,
                                        std::string_view nW) {
        return WireEncoding::StringToQuat(nX, nY, nZ, nW);
    }
    static std::string ColorToString(const eng::Color& nCol) { return WireEncoding::ColorToString(nCol); }
    static eng::Color StringToColor(std::string_view nStr) { return WireEncoding::StringToColor(nStr); }

    static void ResetStatics();

    // ---- Game events between players (MUSEvents.cpp) ----------------------------------------
    // Each raise goes to every other player of the room unless stated; nothing is sent while there
    // is no client, and the client queues it until the next pump.
    static void SubmitPickUp(const std::string& nID, bool nModus);
    static void SubmitLeaf(const eng::net::Hashtable& nData);
    static void SubmitTalk(const std::string& nMessage, const eng::Color& nCol);
    static void SubmitWhere(const eng::net::Hashtable& nData);
    static void SubmitState(const std::string& nStr);
    static void SubmitUpvote(std::int32_t nID);
    static void SendTeleport(const eng::Vector3& nPos, const eng::Quaternion& nRot);
    static void SubmitBrain(const eng::net::Hashtable& nData);
    static void SubmitLove(std::int32_t nID, bool nBaby);
    // The local player's full state, to the asker only.
    static void SubmitInfo(std::int32_t nAsker);
    static void GetInfo(std::int32_t nID);
    // Handles one received game event. A payload value of the wrong form abandons the handling at
    // that point (what was done stays done) with one log line naming the code and the reason.
    static void HandleGameEvent(std::uint8_t nCode, std::int32_t nSender, const eng::net::Hashtable& nData);
    // Receivers that live in other parts of the game register here while they exist: the level's
    // leaf, the pickups, the shared brains and the painting component's wing picture (without it
    // the main texture of the local butterfly's body material is sent).
    static std::function<void(const eng::net::Hashtable&)> gLeafReceiver;
    static std::function<void(const std::string& id, bool modus, eng::Transform& towards)> gPickUpReceiver;
    static std::function<void(const eng::net::Hashtable&)> gBrainReceiver;
    static std::function<std::shared_ptr<eng::Texture2D>()> gWingPicture;
    static void ResetEventStatics();
    // ---- end of game events ---------------------------------------------------------------------

    // The pump: sends what is queued and dispatches everything received. Every listener callback runs
    // inside it, on the main thread.
    void Pump();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Listener callbacks (only from inside Pump).
    void OnStatusChanged(int statusCode) override;
    void OnOperationResponse(const eng::net::OperationResponse& response) override;
    void OnEvent(const eng::net::EventData& event) override;
    void DebugReturn(eng::net::DebugLevel level, std::string_view message) override;

  private:
    void OnJoinResponse(const eng::net::OperationResponse& response);
    // The connection went (or never came): tells the player and leaves a garden being entered.
    void OnConnectionLost();
};

}  // namespace game
