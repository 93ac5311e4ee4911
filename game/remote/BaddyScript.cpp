// The remote creature registry, state updates, smoothing, silence removal and wing pictures.
#include "game/remote/BaddyScript.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registered.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/math/Mathf.h"
#include "engine/net/Value.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/net/PHPScript.h"
#include "game/net/WingForms.h"
#include "game/player/GoodyScript.h"
#include "game/player/PlayerSnapshot.h"

namespace game {

// Keeps the list of other players' creatures and runs what their kinds share. NewBaddy picks a
// template, lets the kind's InitBaddy read the payload and lists the result; NewStuff feeds in
// later payloads, moving the targets rather than the model. Update calls the kind's Move, which
// closes in on the targets through Interpolate, and removes a creature that has gone silent. Wing
// pictures arrive by payload or from the service and land in pTexture before PaintMe shows them.
// The list holds plain pointers, so OnDestroy must take a creature out.
std::vector<BaddyScript*> BaddyScript::gBaddies;

namespace {

bool IsKnownKind(const std::string& kind) {
    return kind == "butterfly" || kind == "caterpillar" || kind == "pupa";
}

// The first camera to draw (Camera::allCameras().front()), found without making the list.
const eng::Camera* FirstCamera() {
    // Lowest depth wins, and on equal depths the camera registered first stays. The result is null
    // when no camera is active, which Update checks for.
    const eng::Camera* first = nullptr;
    for (const eng::Camera* camera : eng::Registered<eng::Camera>::All())
        if (camera->isActiveAndEnabled() && (!first || camera->depth < first->depth)) first = camera;
    return first;
}

const GameScript::PrefabRef& TemplateFor(const std::string& kind) {
    if (kind == "caterpillar") return GameScript::gBaddyCaterpillarPrefab;
    if (kind == "pupa") return GameScript::gBaddyPupaPrefab;
    return GameScript::gBaddyButterflyPrefab;
}

}  // namespace

// A type that is missing, not text or unknown falls back to "butterfly". Returns null when the
// template or its creature component is missing, and passes on whatever InitBaddy throws. It does
// not check whether the id is already listed.
BaddyScript* BaddyScript::NewBaddy(const eng::net::Hashtable& nData, bool nNew) {
    std::string kind = "butterfly";
    if (const eng::net::Value* type = nData.Find(key::type))
        if (const std::string* text = type->AsText(); text && IsKnownKind(*text)) kind = *text;
    const GameScript::PrefabRef& prefab = TemplateFor(kind);
    if (!prefab) {
        eng::Log::Warning("no template for a remote " + kind + ": the player is not shown");
        return nullptr;
    }
    eng::GameObject* made =
        eng::World::Get().Instantiate(*prefab, eng::Vector3::zero(), eng::Quaternion::identity());
    BaddyScript* baddy = made ? made->GetComponent<BaddyScript>() : nullptr;
    if (!baddy) {
        eng::Log::Warning("the remote " + kind + " template has no remote creature component");
        if (made) eng::World::Get().Destroy(made);
        return nullptr;
    }
    // Remembers the kind actually built, since the payload may not have named one; NewStuff
    // compares against it when the type arrives later.
    baddy->builtAs_ = kind;
    try {
        baddy->InitBaddy(nData, nNew);
    } catch (...) {
        // A half-read creature would stay in the scene unlisted, never updated nor removed.
        eng::World::Get().Destroy(made);
        throw;
    }
    // Listed after InitBaddy succeeds, so lookups never meet a creature whose id has not been
    // read.
    gBaddies.push_back(baddy);
    return baddy;
}

BaddyScript* BaddyScript::FindBaddy(std::int32_t nID) {
    for (BaddyScript* baddy : gBaddies)
        if (baddy->pID == nID) return baddy;
    return nullptr;
}

// The index holds until the list next changes; -1 means the id is not listed.
std::int32_t BaddyScript::GetBadNumber(std::int32_t nID) {
    for (std::size_t i = 0; i < gBaddies.size(); ++i)
        if (gBaddies[i]->pID == nID) return static_cast<std::int32_t>(i);
    return -1;
}

// Unlists first, so lookups by id miss the creature from here on, and then destroys its object.
// OnDestroy's own erase finds nothing left to do, which is harmless.
void BaddyScript::RemoveMe(BaddyScript* nBaddy) {
    if (!nBaddy) return;
    const std::int32_t index = GetBadNumber(nBaddy->pID);
    if (index >= 0) gBaddies.erase(gBaddies.begin() + index);
    nBaddy->gameObject().world().Destroy(&nBaddy->gameObject());
}

// Empties the list without destroying the objects in it.
void BaddyScript::ResetBaddies() {
    gBaddies.clear();
}

BaddyScript* BaddyScript::GetOldestBaddy() {
    BaddyScript* oldest = nullptr;
    // The smallest pTime counts as oldest, so it works like a starting time: 100 beats 250.
    // Creatures without an age are passed over, ties go to the one listed first, and the result
    // can be null.
    for (BaddyScript* baddy : gBaddies)
        if (baddy->pTime != kNoAge && (!oldest || baddy->pTime < oldest->pTime)) oldest = baddy;
    return oldest;
}

void BaddyScript::Awake() {
    pTrans = &transform();
    PHP = PHPScript::Find(gameObject().world());
    pTeam = eng::Color::white();
    // Runs before pTexture exists, so an override may use pTrans and PHP but not the texture.
    ChildAwake();
    pTexture = std::make_shared<eng::Texture2D>(256, 256);
    // White until a picture arrives, so an unpainted model shows its own colours.
    std::fill(pTexture->pixels32().begin(), pTexture->pixels32().end(), eng::Color32(255, 255, 255, 255));
    pTexture->Apply();
}

void BaddyScript::Start() {
    pFullTime = 1.0f / MUSScript::gMUSSteps;
    // A creature placed in a scene by hand, for single-player previews.
    if (!GameScript::gMultiplayer && std::find(gBaddies.begin(), gBaddies.end(), this) == gBaddies.end())
        gBaddies.push_back(this);
}

void BaddyScript::Update() {
    Move();
    // NewStuff sets pMUSTime back to pFullTime, so removal comes after one step plus five seconds
    // of silence: at 10 steps a second, 5.1 seconds. The return matters because this object has
    // just been given up for destruction.
    if (pMUSTime < -5) {
        RemoveMe(this);
        return;
    }
    if (const eng::Camera* camera = FirstCamera()) pScreenPos = camera->WorldToScreenPoint(pPos);
    // Once per identity that the room events carried: the service may hold a newer wing.
    if (!pUID.empty() && pUID != pRequestedUID && PHP && PHP->HasService()) GetWing();
}

void BaddyScript::GetWing() {
    // Noted before the request goes out, so a failed or empty reply is not asked for again each
    // frame; a different uid starts a new request.
    pRequestedUID = pUID;
    if (!PHP) return;
    // The reply may come after the creature is gone. The reference then yields null and the reply
    // is dropped, where a captured plain pointer would dangle.
    PHP->Request(WingForms::Render(pUID), [ref = eng::Ref<BaddyScript>(this)](const WWW& www) {
        if (BaddyScript* b = ref.Get()) b->RenderReply(www);
    });
}

void BaddyScript::RenderReply(const WWW& nWWW) {
    const std::string text = nWWW.text();
    if (!nWWW.error().empty()) {
        eng::Log::Info("baddy image request failed for " + pName + ": " + nWWW.error());
        return;
    }
    // The service answers "0" when it has no picture; the present one stays.
    if (text == "0") {
        eng::Log::Info("baddy imgage not found of: " + pName + " >" + text);
        return;
    }
    std::vector<std::uint8_t> bytes;
    // The order counts: the text must decode before the bytes can load. A failure in either leaves
    // the model unpainted by this reply.
    if (!pTexture || !eng::Base64::Decode(text, bytes) || !pTexture->LoadImage(bytes)) {
        eng::Log::Info("baddy image from the service is not a picture: " + pName);
        return;
    }
    pTexture->Apply();
    pServiceWingHash = PlayerSnapshot::WingHash(*pTexture);
    PaintMe();
}

void BaddyScript::PreSaveReply(const WWW& nWWW) {
    if (!nWWW.error().empty()) {
        eng::Log::Info("tis> " + nWWW.error());
        return;
    }
    // Any answer other than exactly "1" paints the model again from pTexture; a failed request is
    // just logged.
    if (nWWW.text() != "1") PaintMe();
}

void BaddyScript::ImageGetReply(const WWW& nWWW) {
    std::string why;
    auto tex = nWWW.texture(&why);
    if (!tex) {
        eng::Log::Info("baddy image load failed" + pName);
        PaintMe();
        return;
    }
    // This swaps the texture object instead of loading into it, so materials still point to the
    // old one until PaintMe sets them again.
    pTexture = std::move(tex);
    eng::Log::Info("baddy jpg loaded " + pName);
    PaintMe();
}

void BaddyScript::OnDestroy() {
    // Erases by pointer, which also covers creatures destroyed without going through RemoveMe.
    std::erase(gBaddies, this);
}

void BaddyScript::Interpolate(bool nWithRotation) {
    const float frame = eng::Time::deltaTime;
    pMUSTime -= frame;
    // The share of the remaining gap closed in this frame: 0.02 s at 10 steps a second gives 0.2,
    // so a gap of 10 shrinks to 8, then 6.4. The cap keeps a long frame from overshooting the
    // target.
    const float t = std::min(frame * MUSScript::gMUSSteps, 1.0f);
    pTrans->SetPosition(eng::Vector3::Lerp(pTrans->position(), pTarPos, t));
    pPos = pTrans->position();
    // Before the first rotation arrives the target is the zero quaternion, which has no direction.
    if (nWithRotation && eng::Quaternion::Dot(pTarRot, pTarRot) > 0)
        pTrans->SetLocalRotation(eng::Quaternion::Slerp(pTrans->localRotation(), pTarRot, t));
}

// The shared first reading for caterpillar and pupa; the butterfly has its own. The id is read
// without a presence test, unlike the other fields.
void BaddyScript::InitFromFirstState(const eng::net::Hashtable& nData, bool nNew,
                                     const std::string& nArrival) {
    using namespace payload;
    if (const std::string* name = OptionalText(nData, key::name)) pName = *name;
    if (const std::string* uid = OptionalText(nData, key::uid)) pUID = *uid;
    // The kind is not set yet: a picture here is only kept, and shown once the full state comes.
    if (const std::string* img = OptionalText(nData, key::image)) StateChange(*img);
    if (Has(nData, key::posx)) pPos = Vector(nData, key::pos);
    if (Has(nData, key::rotx)) pRot = Rotation(nData, key::rot);
    // Target and pose start equal, so the creature appears in place instead of gliding there.
    pTarPos = pPos;
    pTarRot = pRot;
    pFullTime = 1.0f / MUSScript::gMUSSteps;
    pID = Int32(nData, key::id);
    if (const std::string* anim = OptionalText(nData, key::animation); anim && *anim != pAnimName)
        pAnimName = *anim;
    if (const std::string* type = OptionalText(nData, key::type)) pType = *type;
    pTrans->SetPosition(pPos);
    if (GoodyScript::gThis && nNew) GoodyScript::Feedback(pName + " " + nArrival, eng::Color::white());
    MUSScript::GetInfo(pID);
}

void BaddyScript::ApplyWing(const eng::net::Hashtable& nData) {
    if (!payload::Has(nData, key::wing)) return;
    pWing = payload::TextInt(nData, key::wing);
    // WingChange runs only when the number differs from the last one applied, so repeated payloads
    // with the same wing cost nothing.
    if (pWing != pOldWing) {
        GameScript::WingChange(pWing, gameObject());
        pOldWing = pWing;
    }
}

// Takes a partial update: most keys that are absent leave their value as it was. When the kind
// changes, this creature is replaced, so a caller must not use its old pointer afterwards and
// should look it up again by id.
void BaddyScript::NewStuff(const eng::net::Hashtable& nData) {
    using namespace payload;
    if (const std::string* name = OptionalText(nData, key::name)) pName = *name;
    if (const std::string* uid = OptionalText(nData, key::uid)) pUID = *uid;
    if (Has(nData, key::age)) pTime = TextInt(nData, key::age);
    if (Has(nData, key::upvotes)) pUpvotes = TextInt(nData, key::upvotes);
    pMUSTime = pFullTime;
    // Only the target moves; the model catches up through Interpolate over the next frames.
    if (Has(nData, key::posx)) pTarPos = Vector(nData, key::pos);
    if (Has(nData, key::rotx)) pTarRot = Rotation(nData, key::rot);
    ApplyWing(nData);
    // Presence alone decides, whatever the value, so a payload without the key puts the flames
    // out.
    pBurning = Has(nData, key::burning);
    if (const std::string* anim = OptionalText(nData, key::animation); anim && *anim != pAnimName)
        pAnimName = *anim;
    if (const std::string* img = OptionalText(nData, key::image)) StateChange(*img);

    const std::string* type = OptionalText(nData, key::type);
    if (!type || *type == pType) return;
    // A creature whose kind was never given was made as the default kind: if that is the kind
    // now given, it is already the right model.
    if (pType.empty() && *type == builtAs_) {
        pType = *type;
        return;
    }
    // A new kind is a new model: the creature is made again from what is known of it.
    eng::net::Hashtable changed;
    changed.Set(key::id, pID);
    // The position shown now, not the target, so the new model appears where the old one was.
    MUSScript::VecToHash(changed, pPos, key::pos);
    MUSScript::QuatToHash(changed, pRot, key::rot);
    // Written as text because ApplyWing reads the wing back with TextInt.
    if (Has(nData, key::wing)) changed.Set(key::wing, MUSScript::IntToString(pWing));
    changed.Set(key::name, pName);
    if (Has(nData, key::uid)) changed.Set(key::uid, pUID);
    if (const std::string* img = OptionalText(nData, key::image)) changed.Set(key::image, *img);
    changed.Set(key::age, MUSScript::IntToString(pTime));
    changed.Set(key::upvotes, MUSScript::IntToString(pUpvotes));
    changed.Set(key::animation, pAnimName);
    changed.Set(key::type, *type);
    // The old creature goes first, or two with the same id would be listed. Nothing after NewBaddy
    // may touch this object's members.
    RemoveMe(this);
    NewBaddy(changed, false);
}

// Loads a received picture into the existing texture. PaintMe in each kind checks pType first, so
// before the type is known the picture is stored but not shown.
void BaddyScript::StateChange(const std::string& nState) {
    std::vector<std::uint8_t> bytes;
    if (!eng::Base64::Decode(nState, bytes)) {
        eng::Log::Warning("wing picture of player " + MUSScript::IntToString(pID) +
                          " is not base64: ignored");
        return;
    }
    // LoadImage refuses damaged data and pictures above the size limit, leaving the texture as it was.
    if (!pTexture->LoadImage(bytes)) {
        eng::Log::Warning("wing picture of player " + MUSScript::IntToString(pID) +
                          " is not a usable image: ignored");
        return;
    }
    pTexture->Apply();
    PaintMe();
    pUpvoteTimer = 0;
    // pFireworks counts fireworks that were really made, not pictures received.
    if (GameScript::gFireworkPrefab &&
        gameObject().world().Instantiate(*GameScript::gFireworkPrefab, pTrans->position(),
                                         eng::Quaternion::identity()))
        ++pFireworks;
}

// Sets target and pose together; moving the model alone would let the next Interpolate drag it
// back towards the old target.
void BaddyScript::Teleport(const eng::Vector3& nPos, const eng::Quaternion& nRot) {
    pTarPos = nPos;
    pTarRot = nRot;
    pTrans->SetPosition(nPos);
    pTrans->SetRotation(nRot);
}

}  // namespace game
