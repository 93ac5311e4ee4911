// The room connection: client set-up, connect and join, the per-frame pump, the listener callbacks
// and the room list with its display texts.
#include "game/net/MUSScript.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/net/Protocol.h"
#include "game/core/GameScript.h"
#include "game/core/GameStartup.h"
#include "game/net/EmbeddedRoomService.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/player/GoodyScript.h"

namespace game {

// Runs the single connection to the room service and keeps the room list. ConnectToServer makes a
// client, Pump sends and dispatches for it each frame, and the dispatch calls back into this
// listener: OnStatusChanged joins the lobby or the chosen room, and OnJoinResponse takes the
// player number and moves the game state on. STATE_CURRENT records how far this has come and
// decides how a join answer is understood, so it must be kept in step with the requests. The state
// is static; the one live object, gMUS, only receives the callbacks.
MUSScript* MUSScript::gMUS = nullptr;
std::unique_ptr<LiteLobbyPeer> MUSScript::Peer;
std::string MUSScript::STATE_CURRENT;
bool MUSScript::gMUSConnected = false;
std::string MUSScript::gRoomName;
std::array<std::string, MUSScript::pMaxRooms> MUSScript::pRoomIDs;
std::array<std::string, MUSScript::pMaxRooms> MUSScript::pRoomType;
std::array<std::int32_t, MUSScript::pMaxRooms> MUSScript::pRoomCounts{};
bool MUSScript::gRoomCountsKnown = false;
bool MUSScript::gReconnecting = false;
float MUSScript::lastSend = 0;
bool MUSScript::reliable = true;
bool MUSScript::sendInstantly = true;
float MUSScript::gMUSSteps = 3;
std::string MUSScript::pServer = MUSScript::kEmbedded;

namespace {

// A client replaced while its own callbacks run (a callback that connects again) must outlive
// that dispatch; it is freed at the next pump.
std::vector<std::unique_ptr<LiteLobbyPeer>>& RetiredPeers() {
    static std::vector<std::unique_ptr<LiteLobbyPeer>> retired;
    return retired;
}
// True while Pump is inside a dispatch; RetirePeer reads it to choose between parking the client
// and freeing it.
bool gDispatching = false;

void RetirePeer() {
    if (!MUSScript::Peer) return;
    // Say goodbye, so the service frees the player's place at once instead of counting a silent
    // player in its room until the time-out.
    if (MUSScript::Peer->State() != eng::net::ConnectionState::Disconnected) MUSScript::Peer->Disconnect();
    // Peer is null afterwards on both paths, since moving from a unique_ptr empties it.
    if (gDispatching)
        RetiredPeers().push_back(std::move(MUSScript::Peer));
    else
        MUSScript::Peer.reset();
}

}  // namespace

// Frees the current and the retired clients at once, so it must not be called from one of their
// callbacks.
void MUSScript::ResetStatics() {
    gMUS = nullptr;
    Peer.reset();
    RetiredPeers().clear();
    STATE_CURRENT.clear();
    gMUSConnected = false;
    gRoomName.clear();
    pRoomIDs = {};
    pRoomType = {};
    pRoomCounts = {};
    gRoomCountsKnown = false;
    gReconnecting = false;
    lastSend = 0;
    reliable = true;
    sendInstantly = true;
    gMUSSteps = 3;
    pServer = kEmbedded;
    ResetEventStatics();
}

void MUSScript::BuildRooms() {
    for (int i = 0; i < pMaxRooms; ++i) {
        // The three levels alternate and the number rises after each round: index 0 gives the
        // first level with 1, index 4 the second level with 4 / 3 + 1 = 2.
        pRoomType[i] = kLevels[static_cast<std::size_t>(i % 3)];
        pRoomIDs[i] = pRoomType[i] + IntToString(i / 3 + 1);
        pRoomCounts[i] = 0;
    }
    // The zeros just written are placeholders; until a list arrives, ShowRooms1 shows a question
    // mark instead.
    gRoomCountsKnown = false;
}

void MUSScript::LoadServerSetting() {
    if (eng::Prefs::HasKey(kServerKey)) pServer = eng::Prefs::GetString(kServerKey, kEmbedded);
}

// The embedded setting is a marker, not an address, and is looked up at each call. The result can
// be empty, so messages fall back to pServer.
std::string MUSScript::ResolveServerAddress() {
    if (pServer == kEmbedded) return EmbeddedRoomService::Address();
    return pServer;
}

void MUSScript::SetupMUS() {
    // The old client goes first, so when there is no gMUS, Peer ends up null and ConnectToServer
    // can stop on that.
    RetirePeer();
    if (!gMUS) {
        eng::Log::Error("no room connection object: cannot make a room service client");
        return;
    }
    Peer = std::make_unique<LiteLobbyPeer>(*gMUS);
    Peer->SetTimeoutMs(kSilenceLimitMs);
    gRoomCountsKnown = false;  // a new lobby visit sends them again
    STATE_CURRENT = "noname";
}

void MUSScript::ConnectToServer() {
    SetupMUS();
    if (!Peer) return;
    const std::string address = ResolveServerAddress();
    eng::Log::Info("connecting to the room service at " + (address.empty() ? pServer : address));
    // A refused address is reported through the status callback (connect failed) at the next pump.
    Peer->Connect(address, kApplication);
    STATE_CURRENT = "connecting";
}

// Only records the choice. The join itself is sent by LoadJoinRoom, which uses gRoomName.
void MUSScript::LoadLevel(std::int32_t nRoomNum) {
    if (nRoomNum < 0 || nRoomNum >= pMaxRooms) {
        eng::Log::Warning("LoadLevel: no room " + IntToString(nRoomNum));
        return;
    }
    gRoomName = pRoomIDs[static_cast<std::size_t>(nRoomNum)];
    GameScript::gLevel = pRoomType[static_cast<std::size_t>(nRoomNum)];
    GameScript::gState = "LoadLevel";
}

void MUSScript::LoadJoinRoom() {
    if (Peer) Peer->OpJoinFromLobby(gRoomName, LobbyForGame, nullptr, false);
    // OnJoinResponse needs this value to tell a refused garden from a refused lobby.
    STATE_CURRENT = "joining";
}

// Only asks to leave; the connection is closed when the answer reaches OnOperationResponse.
void MUSScript::LeaveRoom() {
    if (!Peer) return;
    Peer->OpLeave();
    STATE_CURRENT = "leaving";
}

void MUSScript::DisconnectFromServer() {
    // The state goes first: the service call below may already deliver the disconnect status, whose
    // "disconnected" must not be overwritten afterwards.
    STATE_CURRENT = "disconnecting";
    if (Peer) {
        Peer->Disconnect();
        Peer->Service();
        // The client has no thread of its own to stop.
    }
}

// Does not wait for the leave answer, since no later pump may come to deliver it.
void MUSScript::ForceQuit() {
    LeaveRoom();
    DisconnectFromServer();
}

std::int32_t MUSScript::GetServerTime() {
    return Peer ? Peer->ServerTimeInMilliSeconds() : 0;
}

std::vector<std::string> MUSScript::ShowRooms1() {
    std::vector<std::string> texts;
    texts.reserve(pMaxRooms);
    for (int i = 0; i < pMaxRooms; ++i) {
        const std::int32_t count = pRoomCounts[static_cast<std::size_t>(i)];
        const std::string& id = pRoomIDs[static_cast<std::size_t>(i)];
        // If pMaxPlayers were 10, a count of 4 would end in "4/10", and 10 or more in "FULL".
        if (!gRoomCountsKnown)
            texts.push_back(id + "_____?/" + IntToString(pMaxPlayers));
        else if (count < pMaxPlayers)
            texts.push_back(id + "_____" + IntToString(count) + "/" + IntToString(pMaxPlayers));
        else
            texts.push_back(id + "_____FULL");
    }
    return texts;
}

std::vector<std::string> MUSScript::ShowRooms(std::int32_t nIndex, std::int32_t nHowmany) {
    if (nHowmany <= 0) return {};
    // Moves a window that runs past the end back to the last rooms. With 12 rooms, index 10 and 5
    // wanted, it starts at 7 and shows 7 to 11. The sum is made in 64 bits so that a large index
    // cannot overflow.
    if (static_cast<std::int64_t>(nIndex) + nHowmany > pMaxRooms) nIndex = pMaxRooms - nHowmany;
    const std::vector<std::string> all = ShowRooms1();
    std::vector<std::string> window;
    window.reserve(static_cast<std::size_t>(nHowmany));
    for (std::int32_t k = 0; k < nHowmany; ++k) {
        const std::int64_t room = static_cast<std::int64_t>(nIndex) + k;
        // Places outside the list become empty texts, so the caller gets exactly nHowmany entries.
        // With 12 rooms and 15 wanted, the start is -3 and the first three are empty.
        window.push_back(room >= 0 && room < pMaxRooms ? all[static_cast<std::size_t>(room)] : std::string());
    }
    return window;
}

// Keys are room names and values are player counts, as integer or text. Unknown names are ignored
// and rooms not mentioned keep their count, so a partial update works too. On a bad count, entries
// already read stay applied, but the counts are not newly marked as known.
void MUSScript::RoomsToLists(const eng::net::Hashtable& table) {
    for (std::size_t e = 0; e < table.Count(); ++e) {
        const std::string& id = table.KeyAt(e);
        const eng::net::Value& value = table.ValueAt(e);
        std::int32_t count = 0;
        if (const std::int32_t* n = value.AsInt()) {
            count = *n;
        } else if (const std::string* text = value.AsText()) {
            try {
                count = StringToInt(*text);
            } catch (const WireFormatError& error) {
                eng::Log::Warning(std::string("room list: ") + error.what() + "; rest of the list dropped");
                return;
            }
        } else {
            eng::Log::Warning("room list: count of " + id + " is not a number; rest of the list dropped");
            return;
        }
        for (int i = 0; i < pMaxRooms; ++i)
            if (pRoomIDs[static_cast<std::size_t>(i)] == id) pRoomCounts[static_cast<std::size_t>(i)] = count;
    }
    gRoomCountsKnown = true;
}

void MUSScript::Awake() {
    // The first object wins. Start, Update, quitting and destruction compare with gMUS, so a
    // second one does nothing until it is gone.
    if (gMUS && gMUS != this) {
        eng::Log::Warning("a second room connection was made; it removes itself");
        gameObject().world().Destroy(&gameObject());
        return;
    }
    gMUS = this;
    GameStartup::ApplyServerSetting();
}

void MUSScript::Start() {
    if (gMUS == this) BuildRooms();
}

void MUSScript::Update() {
    if (gMUS == this) Pump();
}

void MUSScript::Pump() {
    // No dispatch is running at this point, so clients parked during the last one can be freed.
    RetiredPeers().clear();
    // "joined" lasts only until the next pump, even one that returns early below.
    if (STATE_CURRENT == "joined") STATE_CURRENT = "recieving";
    if (!Peer) return;
    const float now = static_cast<float>(eng::Time::time);
    // Without sendInstantly at least 0.1 seconds must pass, and the return holds back receiving as
    // well as sending. After a pump at 2.0, one at 2.05 is skipped and one at 2.2 runs.
    if (!sendInstantly && !(now - lastSend > 0.1f)) return;
    lastSend = now;
    // Kept to notice a replaced client. A client retired during the dispatch stays allocated until
    // the next pump, so the loop does not run on a freed object.
    LiteLobbyPeer* peer = Peer.get();
    peer->SendOutgoingCommands();
    gDispatching = true;
    // A callback that replaces the client ends this client's dispatching; the new one is pumped next frame.
    while (Peer.get() == peer && peer->DispatchIncomingCommand()) {
    }
    gDispatching = false;
}

void MUSScript::OnApplicationQuit() {
    if (gMUS == this) ForceQuit();
}

void MUSScript::OnDestroy() {
    // A duplicate that removes itself must leave the shared client alone.
    if (gMUS != this) return;
    // The client refers to this listener: it cannot outlive it.
    Peer.reset();
    gMUS = nullptr;
}

void MUSScript::OnStatusChanged(int statusCode) {
    namespace sc = eng::net::StatusCode;
    switch (statusCode) {
        case sc::Connect:
            // Clears only the notice written by OnConnectionLost, recognised by its opening words;
            // a notice about a full room stays.
            if (GameScript::gRoomNotice.rfind("Cannot reach", 0) == 0) GameScript::gRoomNotice.clear();
            // The scene decides what to join: the lobby from the title, otherwise the room in
            // gRoomName. This is also how a reconnect gets back into the same garden.
            if (gameObject().world().activeSceneName() == GameScript::kTitleScene) {
                if (Peer) Peer->OpJoin(LobbyForGame);
                STATE_CURRENT = "joininglobby";
            } else {
                LoadJoinRoom();
            }
            break;
        case sc::Disconnect:
            STATE_CURRENT = "disconnected";
            gMUSConnected = false;
            break;
        case sc::SecurityExceptionOnConnect:
        case sc::ExceptionOnConnect:
        case sc::Exception:
        case sc::TimeoutDisconnect:
        case sc::DisconnectByServer:
        case sc::DisconnectByServerUserLimit:
        case sc::DisconnectByServerLogic:
            eng::Log::Info("room service status " + IntToString(statusCode));
            // Must run before the flag is cleared: OnConnectionLost reads gMUSConnected to tell a
            // lost game from a connection that never came about.
            OnConnectionLost();
            gMUSConnected = false;
            break;
        default:
            break;
    }
}

void MUSScript::OnOperationResponse(const eng::net::OperationResponse& response) {
    if (response.operationCode == eng::net::OpCode::Join) {
        OnJoinResponse(response);
    } else if (response.operationCode == eng::net::OpCode::Leave) {
        DisconnectFromServer();
    }
}

void MUSScript::OnJoinResponse(const eng::net::OperationResponse& response) {
    const std::int32_t* number = response.parameters.FindInt(eng::net::ParamKey::ActorNr);
    // A missing player number is what marks a refusal; the return code only chooses the text. With
    // a living creature the player stays in the garden.
    if (!number) {
        eng::Log::Info("join refused (return code " + IntToString(response.returnCode) + ")");
        // Refused on the way into a garden: back to the list, saying why, rather than an empty garden.
        if (STATE_CURRENT == "joining" && !GameScript::LocalCreatureExists())
            GameScript::BackToRoomList(response.returnCode == eng::net::ReturnCode::RoomFull
                                           ? "That room is full: choose another one"
                                           : "That room did not let you in (code " +
                                                 IntToString(response.returnCode) + ")");
        return;
    }
    // Lobby and room joins both set the number, so the one from the room replaces the one from the
    // lobby.
    GameScript::SetID(*number);
    if (STATE_CURRENT == "joininglobby") {
        // A room chosen before the lobby answered must still load.
        if (GameScript::gState != "LoadLevel") GameScript::gState = "Choose Room";
        return;
    }
    // After a reconnect the creature is still there and is kept, not made a second time.
    if (!GameScript::LocalCreatureExists()) GameScript::gState = "Make Goody";
    gMUSConnected = true;
    STATE_CURRENT = "joined";
    if (gReconnecting) {
        gReconnecting = false;
        GoodyScript::Feedback(kReconnected, eng::Color::green());
    }
}

// Separates three cases: a running game that drops, a reconnect attempt that fails, and a first
// connection that never succeeded. Only the last leads to a "Cannot reach" notice.
void MUSScript::OnConnectionLost() {
    const bool inTitle = gameObject().world().activeSceneName() == GameScript::kTitleScene;
    if (gMUSConnected && GameScript::LocalCreatureExists()) {
        // The creature's broadcast connects again every 91 frames while the connection is down.
        if (!gReconnecting) GoodyScript::Feedback(kConnectionLost, eng::Color(1, 0.85f, 0.4f, 1));
        // Stays set until a room join succeeds, so the loss is announced once however many
        // attempts fail.
        gReconnecting = true;
        return;
    }
    if (gReconnecting) return;  // a reconnect attempt that failed: already said
    const std::string address = ResolveServerAddress();
    const std::string notice = "Cannot reach " + (address.empty() ? pServer : address);
    if (inTitle)
        GameScript::gRoomNotice = notice;
    else if (GameScript::gState == "wait")
        GameScript::BackToRoomList(notice);
}

// Drops the client's debug texts, including the join message from LiteLobbyPeer.
void MUSScript::DebugReturn(eng::net::DebugLevel, std::string_view) {}

}  // namespace game
