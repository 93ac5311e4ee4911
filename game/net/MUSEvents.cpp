// The game events players exchange through their room: the raising operations and the receiving
// dispatcher of MUSScript.
#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/net/Protocol.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

// Turns local actions into room events and applies the events of other players to their creatures
// here. The sending methods fill a table and go through Raise, which drops the event while there
// is no client. Incoming events enter at OnEvent, which checks their origin, splits off the room
// lists and unpacks payload and sender number; HandleGameEvent then looks up the sender's creature
// and picks the receiver. Leaf, pickup, brain and wing picture work is plugged in through four
// static callbacks, which may be empty and are tested before use.
std::function<void(const eng::net::Hashtable&)> MUSScript::gLeafReceiver;
std::function<void(const std::string&, bool, eng::Transform&)> MUSScript::gPickUpReceiver;
std::function<void(const eng::net::Hashtable&)> MUSScript::gBrainReceiver;
std::function<std::shared_ptr<eng::Texture2D>()> MUSScript::gWingPicture;

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};
constexpr eng::Color kPink{1, 0.733f, 0.733f, 1};
constexpr eng::Color kLightCyan{0.733f, 1, 1, 1};
constexpr float kHotForYouSeconds = 30;

// Sent as the event's row of the protocol table says; `reliable` can only make it less reliable.
void Raise(std::uint8_t code, const eng::net::Hashtable& payload,
           const std::vector<std::int32_t>& targets = {}) {
    if (!MUSScript::Peer) return;
    const GameEventRow* row = FindGameEvent(code);
    // A code without a table row counts as reliable, so MUSScript::reliable alone decides for it.
    // A row with another delivery stays unreliable even while that switch is on.
    const bool reliable = MUSScript::reliable && (!row || row->delivery == Delivery::Reliable);
    MUSScript::Peer->OpRaiseEvent(code, payload, reliable, eng::net::kEventChannel, targets);
}

// Skips the sound when there is no local creature to play it at.
void PlayAtLocalCreature(const GameScript::SoundRef& sound) {
    if (GoodyScript::gTrans) GameScript::PlaySoundSimple(sound, *GoodyScript::gTrans, false);
}

void PlayAt(const GameScript::SoundRef& sound, BaddyScript& baddy) {
    GameScript::PlaySoundSimple(sound, baddy.transform(), false);
}

// The painting component's picture when there is one, else the main texture of the local
// butterfly's body material.
std::shared_ptr<eng::Texture2D> LocalWingPicture() {
    // Once set, the callback decides alone: a null result from it means no picture, without
    // falling back to the material.
    if (MUSScript::gWingPicture) return MUSScript::gWingPicture();
    if (!GoodyScript::gThis) return nullptr;
    for (eng::MeshRenderer* renderer :
         GoodyScript::gThis->gameObject().GetComponentsInChildren<eng::MeshRenderer>()) {
        const auto material = renderer->sharedMaterial();
        // The search text leaves out the first letter, so "Butterfly" and "butterfly" both match.
        // A matching material without a main texture does not end the search; the next renderer is
        // tried.
        if (material && material->name.find("utterfly") != std::string::npos && material->mainTexture())
            return material->mainTexture();
    }
    return nullptr;
}

// An empty result means there was no texture or the encoder gave no bytes; SubmitInfo then leaves
// the image key out.
std::string WingPictureText() {
    const std::shared_ptr<eng::Texture2D> picture = LocalWingPicture();
    if (!picture) return {};
    const std::vector<std::uint8_t> jpeg = picture->EncodeToJPG();
    return jpeg.empty() ? std::string() : eng::Base64::Encode(jpeg);
}

// ---- receivers, one per event code ----

void OnPickUp(BaddyScript* sender, const eng::net::Hashtable& nData) {
    // The receiver is handed the sender's transform, so a pickup by a player without a creature
    // here is dropped.
    if (!sender) return;
    const std::string& id = payload::Text(nData, key::id);
    // The modus key counts by being present; its value is not read, which is why SubmitPickUp can
    // send an empty text.
    if (MUSScript::gPickUpReceiver)
        MUSScript::gPickUpReceiver(id, payload::Has(nData, key::modus), sender->transform());
}

// The placer a leaf event names is the sender the service stamped, whatever the payload claims:
// otherwise any player could make the room's leaf someone else's.
void OnLeaf(std::int32_t nSender, const eng::net::Hashtable& nData) {
    if (!MUSScript::gLeafReceiver || nSender == 0) return;
    // The received table is const, so the number is stamped into a copy, replacing any id the
    // payload carried.
    eng::net::Hashtable stamped = nData;
    stamped.Set(key::id, nSender);
    MUSScript::gLeafReceiver(stamped);
}

// The message is shown even when the speaker has no creature here; only the creature's own
// reaction needs the sender.
void OnTalk(BaddyScript* sender, const eng::net::Hashtable& nData) {
    if (GoodyScript::gThis)
        GoodyScript::Feedback(payload::Text(nData, key::talk),
                              MUSScript::StringToColor(payload::Text(nData, key::team)));
    if (sender) sender->Talk();
}

// A known sender is refreshed from the payload and an unknown one gets a new creature, so repeated
// events from one player do not pile up creatures.
void OnWhere(BaddyScript* sender, std::int32_t nSender, const eng::net::Hashtable& nData) {
    if (sender) {
        sender->NewStuff(nData);
        return;
    }
    if (nSender == 0) {
        // Without the service's sender stamp every such event would make another creature.
        eng::Log::Warning("event 19 without a sender number: ignored");
        return;
    }
    // The title scene has no garden to fill, so newcomers are ignored there; known senders were
    // already handled above.
    if (eng::World::Get().activeSceneName() == GameScript::kTitleScene) return;
    // The new creature gets the number stamped by the service, not one claimed in the payload.
    eng::net::Hashtable withId = nData;
    withId.Set(key::id, nSender);
    BaddyScript::NewBaddy(withId, true);
}

// The client compares the upvoted id with its own. If player 3 upvotes player 5, the client of 5
// raises gUpvotes by one, while another client only shows a message, and only if it has a local
// creature and knows a creature for 5.
void OnUpvote(BaddyScript* sender, const eng::net::Hashtable& nData) {
    if (!sender) return;
    const std::int32_t id = payload::Int32(nData, key::id);
    if (id == GameScript::gID) {
        GameScript::gUpvotes += 1;
        GoodyScript::Feedback(sender->pName + " just upvoted you :)", kLightCyan);
        PlayAtLocalCreature(GameScript::gAudioUpvote);
    } else if (BaddyScript* target = BaddyScript::FindBaddy(id); target && GoodyScript::gThis) {
        GoodyScript::Feedback(sender->pName + " upvoted by " + target->pName, kWhite);
    }
}

// One event code carries two gestures: with the baby key it is a caterpillar, without it a
// wriggle. In both cases the sender's creature reacts at the end, whether or not this player was
// the one meant.
void OnLove(BaddyScript* sender, const eng::net::Hashtable& nData) {
    if (!sender) return;
    const std::int32_t id = payload::Int32(nData, key::id);
    BaddyScript* target = BaddyScript::FindBaddy(id);
    const bool toMe = id == GameScript::gID;
    // This does not rule out the local player, so toMe has to be tested first in both branches
    // below.
    const bool thirdParty = GoodyScript::gThis && target;
    if (payload::Has(nData, key::baby)) {
        if (toMe) {
            // Only a butterfly takes part. In another modus the request has no effect on the local
            // creature, but the sender's creature still plays its part below.
            if (GameScript::gModus == "butterfly" && GoodyScript::gThis) {
                GoodyScript::gThis->MakeLove(sender->pID);
                GoodyScript::Feedback("You have made a catepillar with " + sender->pName, kRed);
                PlayAtLocalCreature(GameScript::gAudioCheekyAccept);
            }
        } else if (thirdParty) {
            GoodyScript::Feedback(sender->pName + " makes a caterpillar with " + target->pName, kPink);
            PlayAt(GameScript::gAudioCheekyAccept, *sender);
        }
        sender->Love("begg");
        return;
    }
    if (toMe) {
        GoodyScript::Feedback(sender->pName + " gives you a cheeky wriggle", kRed);
        // Set again to the full 30 on each wriggle, so repeated ones do not add up.
        sender->pHotForYou = kHotForYouSeconds;
        PlayAtLocalCreature(GameScript::gAudioCheekyGiven);
    } else if (thirdParty) {
        GoodyScript::Feedback(sender->pName + " gives " + target->pName + "a cheeky wriggle", kPink);
        PlayAt(GameScript::gAudioCheekyGiven, *sender);
    }
    sender->Love("bwriggle");
}

// GetInfo names no target player, so each receiver compares the id with its own number, and only
// the one asked for answers.
void OnGetInfo(const eng::net::Hashtable& nData) {
    if (payload::TextInt(nData, key::id) != GameScript::gID) return;
    MUSScript::SubmitInfo(payload::TextInt(nData, key::asker));
}

void OnMe(BaddyScript* sender, const eng::net::Hashtable& nData) {
    if (!sender) return;
    sender->pTime = payload::TextInt(nData, key::age);
    sender->pName = payload::Text(nData, key::name);
}

void OnLeaveRoom(BaddyScript* sender) {
    if (!sender) return;
    // The farewell reads the creature's name, so it comes before Die.
    if (GoodyScript::gThis) GoodyScript::Feedback(sender->pName + " exits", kWhite);
    sender->Die();
}

}  // namespace

// Called from ResetStatics. Afterwards leaf, pickup and brain events are dropped until receivers
// are set again, and the wing picture comes from the body material.
void MUSScript::ResetEventStatics() {
    gLeafReceiver = nullptr;
    gPickUpReceiver = nullptr;
    gBrainReceiver = nullptr;
    gWingPicture = nullptr;
}

void MUSScript::SubmitPickUp(const std::string& nID, bool nModus) {
    eng::net::Hashtable data;
    data.Set(key::id, nID);
    if (nModus) data.Set(key::modus, "");
    Raise(PICKUP, data);
}

// Sent as given, but receivers overwrite the id with the sender's number in OnLeaf.
void MUSScript::SubmitLeaf(const eng::net::Hashtable& nData) {
    Raise(LEAF, nData);
}

// The colour travels as text under the team key; OnTalk turns it back with StringToColor.
void MUSScript::SubmitTalk(const std::string& nMessage, const eng::Color& nCol) {
    eng::net::Hashtable data;
    data.Set(key::talk, nMessage);
    data.Set(key::team, ColorToString(nCol));
    Raise(TALK, data);
}

// Receivers use this payload either to refresh a known creature or to make a new one, so it has to
// hold what both need.
void MUSScript::SubmitWhere(const eng::net::Hashtable& nData) {
    Raise(WHERE, nData);
}

void MUSScript::SubmitState(const std::string& nStr) {
    eng::net::Hashtable data;
    data.Set(key::state, nStr);
    Raise(STATECHANGE, data);
}

// The id is sent as an integer, the form OnUpvote reads with Int32.
void MUSScript::SubmitUpvote(std::int32_t nID) {
    eng::net::Hashtable data;
    data.Set(key::id, nID);
    Raise(UPVOTE, data);
}

void MUSScript::SendTeleport(const eng::Vector3& nPos, const eng::Quaternion& nRot) {
    eng::net::Hashtable data;
    VecToHash(data, nPos, key::teleportPos);
    QuatToHash(data, nRot, key::teleportRot);
    Raise(TELE, data);
}

void MUSScript::SubmitBrain(const eng::net::Hashtable& nData) {
    Raise(BRAIN, nData);
}

void MUSScript::SubmitLove(std::int32_t nID, bool nBaby) {
    eng::net::Hashtable data;
    data.Set(key::id, nID);
    if (nBaby) data.Set(key::baby, "");
    Raise(LOVE, data);
}

// Answers a GETINFO request with the local creature's full description, sent to the asker alone.
// Without a local creature no answer goes out.
void MUSScript::SubmitInfo(std::int32_t nAsker) {
    if (!GoodyScript::gThis || !GoodyScript::gTrans) return;
    eng::net::Hashtable data;
    VecToHash(data, GoodyScript::gTrans->position(), key::pos);
    QuatToHash(data, GoodyScript::gTrans->localRotation(), key::rot);
    data.Set(key::name, GameScript::GetName());
    data.Set(key::age, IntToString(GameScript::gTime));
    data.Set(key::upvotes, IntToString(GameScript::gUpvotes));
    data.Set(key::type, GameScript::gModus);
    data.Set(key::wing, IntToString(GameScript::gWing));
    // A creature without any wing picture still tells who it is.
    if (std::string picture = WingPictureText(); !picture.empty()) data.Set(key::image, std::move(picture));
    Raise(SETINFO, data, {nAsker});
}

// Both numbers go as text because OnGetInfo reads them with TextInt. SubmitUpvote and SubmitLove
// send integers instead, so the forms must not be mixed.
void MUSScript::GetInfo(std::int32_t nID) {
    eng::net::Hashtable data;
    data.Set(key::id, IntToString(nID));
    data.Set(key::asker, IntToString(GameScript::gID));
    Raise(GETINFO, data);
}

void MUSScript::OnEvent(const eng::net::EventData& event) {
    const GameEventRow* row = FindGameEvent(event.code);
    // Codes the table reserves for the service are taken only from the service; otherwise a
    // player's event could pass for one of its own.
    if (row && row->sender == Sender::Server && !IsFromService(event)) {
        eng::Log::Warning("event " + IntToString(event.code) + " carries a player's stamp: ignored");
        return;
    }
    // Room lists carry no player action and end here. One without a table leaves the counts as
    // they were.
    if (event.code == RLSTART || event.code == RLUPDATE) {
        if (const eng::net::Hashtable* rooms =
                event.parameters.FindHashtable(static_cast<std::uint8_t>(LiteLobbyEventKey::RoomsArray)))
            RoomsToLists(*rooms);
        return;
    }
    // An event without a payload is handled with an empty table, so the receivers need no null
    // check.
    eng::net::Hashtable data;
    if (const eng::net::Hashtable* carried = event.parameters.FindHashtable(eng::net::ParamKey::Data))
        data = *carried;
    const std::int32_t* sender = event.parameters.FindInt(eng::net::ParamKey::ActorNr);
    HandleGameEvent(event.code, sender ? *sender : 0, data);
}

void MUSScript::HandleGameEvent(std::uint8_t nCode, std::int32_t nSender, const eng::net::Hashtable& nData) {
    // Player numbers start at 1: 0 is "no sender", which has no creature.
    BaddyScript* sender = nSender != 0 ? BaddyScript::FindBaddy(nSender) : nullptr;
    // Text from the wire may fail to parse. Catching here gives up this one event and lets the
    // pump go on with the next; whatever a receiver changed before the exception stays changed.
    try {
        switch (nCode) {
            case PICKUP:
                OnPickUp(sender, nData);
                break;
            case LEAF:
                OnLeaf(nSender, nData);
                break;
            case TALK:
                OnTalk(sender, nData);
                break;
            case WHERE:
                OnWhere(sender, nSender, nData);
                break;
            case STATECHANGE:
                if (sender) sender->StateChange(payload::Text(nData, key::state));
                break;
            case UPVOTE:
                OnUpvote(sender, nData);
                break;
            case TELE:
                if (sender)
                    sender->Teleport(payload::Vector(nData, key::teleportPos),
                                     payload::Rotation(nData, key::teleportRot));
                break;
            case BRAIN:
                // The receiver gets the payload alone, without the sender's number or creature.
                if (gBrainReceiver) gBrainReceiver(nData);
                break;
            case LOVE:
                OnLove(sender, nData);
                break;
            case SETINFO:
                // Unlike WHERE, this only updates an existing creature; it does not make one.
                if (sender) sender->NewStuff(nData);
                break;
            case GETINFO:
                OnGetInfo(nData);
                break;
            case ME:
                OnMe(sender, nData);
                break;
            case LEAVEROOM:
                OnLeaveRoom(sender);
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        eng::Log::Warning("event " + IntToString(nCode) + " from player " + IntToString(nSender) +
                          " abandoned: " + error.what());
    }
}

}  // namespace game
