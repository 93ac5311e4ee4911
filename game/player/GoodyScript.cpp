// The local creature's shared behaviour: input, life and death, respawn, kind changes, the state
// broadcast and the message lines.
#include "game/player/GoodyScript.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/net/Value.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameScript.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"

namespace game {

// Runs the local creature's frame and keeps its state in statics, so that it outlives the object
// when one kind replaces another. Update reads the input, moves, animates and heals while the
// creature lives, or counts down to the respawn while it is dead, and then broadcasts. Hurt starts
// the countdown, and its end moves the creature to a spawn point and makes it a butterfly. Each
// Awake claims gThis and gTrans. Escape and a change of kind clear them in mid-frame, so code that
// runs after such a call must compare gThis with this first.
GoodyScript* GoodyScript::gThis = nullptr;
eng::Transform* GoodyScript::gTrans = nullptr;
eng::Ref<eng::GameObject> GoodyScript::gCamObj;
eng::Ref<eng::Camera> GoodyScript::gCam;
ButterflyScript* GoodyScript::gButterfly = nullptr;
CatepillarScript* GoodyScript::gCaterpillar = nullptr;
float GoodyScript::gLives = 100;
float GoodyScript::gDead = 0;
eng::Ref<eng::GameObject> GoodyScript::gKiller;
float GoodyScript::gBurning = 0;
float GoodyScript::gFrame = 0;
bool GoodyScript::gLeft = false, GoodyScript::gRight = false, GoodyScript::gFwds = false,
     GoodyScript::gBwds = false;
std::string GoodyScript::gOldKey;
bool GoodyScript::gTalkTog = false;
std::array<std::string, GoodyScript::kFeedbackLines> GoodyScript::gFeedback;
std::array<eng::Color, GoodyScript::kFeedbackLines> GoodyScript::gFeedbackColor;
float GoodyScript::pMUSTime = 0;
std::int32_t GoodyScript::gMUSAllTime = 0;
bool GoodyScript::gMUSAll = false;
std::int32_t GoodyScript::gOldUpvotes = 0, GoodyScript::gOldWing = 0;
std::string GoodyScript::gOldType;
std::function<bool()> GoodyScript::gUnderWater;
std::function<void()> GoodyScript::gBeforeBroadcast;

namespace {

constexpr float kFullLife = 100;
constexpr float kDeathView = 8;
constexpr float kFieldOfView = 60;
constexpr float kRespawnAt = 0.1f;
// Without spawn points the creature is put high above the origin.
const eng::Vector3 kNoSpawn{0, 300, 0};

void ClearFeedback() {
    GoodyScript::gFeedback.fill(std::string());
    GoodyScript::gFeedbackColor.fill(eng::Color(0, 0, 0, 0));
}

// Adds the transform itself before its children, so a point that only groups others counts as a
// spawn too.
void CollectTransforms(eng::Transform& t, std::vector<eng::Transform*>& out) {
    out.push_back(&t);
    for (eng::Transform* child : t.children())
        CollectTransforms(*child, out);
}

}  // namespace

// No creature's end clears these values, so a new static has to be added here as well, with its
// starting value.
void GoodyScript::ResetStatics() {
    gThis = nullptr;
    gTrans = nullptr;
    gCamObj = nullptr;
    gCam = nullptr;
    gButterfly = nullptr;
    gCaterpillar = nullptr;
    gLives = kFullLife;
    gDead = 0;
    gKiller = nullptr;
    gBurning = 0;
    gFrame = 0;
    gLeft = gRight = gFwds = gBwds = false;
    gOldKey.clear();
    gTalkTog = false;
    ClearFeedback();
    pMUSTime = 0;
    gMUSAllTime = 0;
    gMUSAll = false;
    gOldUpvotes = gOldWing = 0;
    gOldType.clear();
    gUnderWater = nullptr;
    gBeforeBroadcast = nullptr;
}

// Life, the death countdown and gOldKey are left alone, so they carry over from one kind to the
// next. The message lines are wiped, so one written just before a change of kind is lost.
void GoodyScript::Awake() {
    gThis = this;
    gTalkTog = false;
    ClearFeedback();
    gTrans = &transform();
    gCam = eng::Camera::main();
    gCamObj = gCam ? &gCam->gameObject() : nullptr;
    pJoyRect = JoyRectFor(static_cast<float>(eng::Screen::width), static_cast<float>(eng::Screen::height));
}

void GoodyScript::OnDestroy() {
    // The creature being replaced may go after its successor has claimed these pointers; without
    // this test it would clear the new one's.
    if (gThis != this) return;
    gThis = nullptr;
    gTrans = nullptr;
}

void GoodyScript::Update() {
    // Set even outside play, since movement, healing, the countdown and the broadcast timer all
    // measure time by it.
    gFrame = eng::Time::deltaTime;
    if (GameScript::gState != "Play") return;
    if (gDead > 0) {
        RunDeathSequence();
    } else {
        ReadInput();
        // Escape has left the game: this creature is on its way out.
        if (gThis != this) return;
        Move();
        DoAnimations();
        Regenerate();
    }
    // A death or an action in this frame may have replaced this creature, and the old one must not
    // broadcast for the new.
    if (GameScript::gMultiplayer && gThis == this) GoodMUS();
}

// Life returns at 2 a second, so from 40 it takes 30 seconds to fill. The view widens as life
// falls: at 40 the target is 60 + 60 * 0.5 = 90 degrees, and the camera goes a tenth of the
// remaining way each frame.
void GoodyScript::Regenerate() {
    if (gLives < kFullLife) gLives += 2 * gFrame;
    const float target = kFieldOfView + (kFullLife - gLives) * 0.5f;
    if (gCam && gCam->fieldOfView != target)
        gCam->fieldOfView = eng::Mathf::Lerp(gCam->fieldOfView, target, 0.1f);
}

void GoodyScript::ReadInput() {
    ReadCommandKeys();
    if (gThis != this) return;
    ReadMovementFlags();
}

// Only one token comes back however many keys are held, so a key lower in the order goes unnoticed
// while a higher one is down.
std::string GoodyScript::ReadCommandToken() {
    using eng::Input;
    using eng::KeyCode;
    if (Input::GetKey(KeyCode::R)) return "r";
    if (Input::GetKey(KeyCode::M)) return "m";
    if (Input::GetKey(KeyCode::V)) return "v";
    if (Input::GetKey(KeyCode::B)) return "b";
    if (Input::GetKey(KeyCode::Tab)) return "tab";
    if (Input::GetKey(KeyCode::T)) return "t";
    if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)) return "shift";
    if (Input::GetMouseButton(1)) return "shift";
    if (Input::GetKey(KeyCode::Escape)) return "escape";
    return "";
}

void GoodyScript::ReadCommandKeys() {
    const std::string token = ReadCommandToken();
    // A token acts only in the frame it changes, so holding Tab toggles once. The old token is
    // stored before the early return, which lets a key count again after its release.
    const bool fresh = token != gOldKey;
    gOldKey = token;
    if (!fresh || token == "m" || token == "v" || token == "b") return;
    if (token == "t") {
        // T can only switch this on; Tab switches it both ways.
        if (!gTalkTog) gTalkTog = true;
    } else if (token == "tab") {
        gTalkTog = !gTalkTog;
    } else if (token == "escape") {
        // Die clears gThis, which is how ReadInput and Update learn that they must stop.
        Die();
        eng::World::Get().LoadScene(GameScript::kTitleScene);
    }
}

void GoodyScript::ReadMovementFlags() {
    using eng::Input;
    using eng::KeyCode;
    if (GameScript::gAndroid) {
        ReadTouchPad();
    } else {
        gRight = Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D);
        gLeft = Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A);
        gFwds = Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W);
        gBwds = Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S);
    }
    // Comes after both kinds of input, so water overrides keys and touch alike. The first test is
    // needed because calling an empty std::function throws.
    if (gUnderWater && gUnderWater()) gLeft = gRight = gFwds = gBwds = false;
}

eng::Rect GoodyScript::JoyRectFor(float width, float height) {
    // On a 1920 by 1080 screen the pad starts at (1488, 648) with side 378, which leaves 54 pixels
    // to the right and below.
    return eng::Rect(width - 0.4f * height, height - 0.4f * height, 0.35f * height, 0.35f * height);
}

void GoodyScript::ReadTouchPad() {
    const float height = static_cast<float>(eng::Screen::height);
    // Worked out again each frame, so the pad follows a change of screen size.
    pJoyRect = JoyRectFor(static_cast<float>(eng::Screen::width), height);
    gLeft = gRight = gFwds = gBwds = false;
    const eng::Vector2 centre = pJoyRect.center();
    // The middle square of side 2s/5 is a dead zone; outside it each axis decides on its own.
    const float reach = pJoyRect.width / 5;
    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        const eng::Touch touch = eng::Input::GetTouch(i);
        // Touches count y from the bottom and the pad from the top, so y is turned over before the
        // two are compared.
        const eng::Vector2 point(touch.position.x, height - touch.position.y);
        if (!pJoyRect.Contains(point)) continue;
        // The flags are assigned, not added up, so with several touches on the pad the last one
        // decides. For a side of 378 the reach is 75.6: a touch 100 above and 100 left of the
        // centre sets both forward and left.
        gFwds = point.y < centre.y - reach;
        gBwds = point.y > centre.y + reach;
        gLeft = point.x < centre.x - reach;
        gRight = point.x > centre.x + reach;
    }
}

// Hurt sets the countdown to 8, so the camera watches for about 7.9 seconds. The frame that
// reaches the threshold still returns, and the next one respawns.
void GoodyScript::RunDeathSequence() {
    if (gDead > kRespawnAt) {
        // Held at the threshold rather than run past it: a countdown that overshot to 0 or below
        // would leave the creature neither dead nor respawned, with no life left.
        gDead = std::max(gDead - gFrame, kRespawnAt);
        // With no killer set, the camera looks at the creature itself.
        if (!gKiller && gTrans) gKiller = &gTrans->gameObject();
        if (gCamObj && gKiller)
            gCamObj->transform().LookAt(gKiller->transform().position(), eng::Vector3::up());
        return;
    }
    // The move comes first because ChangeModus puts the new creature where the old one stands. It
    // also restores life, which is all a butterfly needs, as it keeps its object.
    ReposMe(false);
    if (GameScript::gModus != "butterfly") ChangeModus("butterfly");
}

std::vector<eng::Transform*> GoodyScript::SpawnPoints(eng::World& world) {
    std::vector<eng::Transform*> list;
    eng::GameObject* spawns = world.Find("Spawns");
    if (!spawns) return list;
    // Only the points: the "Spawns" parent stands wherever its builder put it (the gardens' is at
    // the origin, under the ground), so it is a spawn only when it has no points.
    for (eng::Transform* child : spawns->transform().children())
        CollectTransforms(*child, list);
    if (list.empty()) list.push_back(&spawns->transform());
    return list;
}

void GoodyScript::ReposMe(bool /*nFlag*/) {
    eng::Transform& me = transform();
    eng::Transform* spawn = nullptr;
    const std::vector<eng::Transform*> list = SpawnPoints(gameObject().world());
    if (!list.empty())
        spawn = list[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    if (spawn) {
        me.SetPositionAndRotation(spawn->position(), spawn->rotation());
        // Turning about its own position changes only the facing, 50 degrees from the spawn's.
        me.RotateAround(me.position(), eng::Vector3::up(), -50);
    } else {
        me.SetPosition(kNoSpawn);
    }
    // Otherwise the speed of the fall or blow before death would carry on at the spawn point.
    if (auto* body = gameObject().GetComponent<eng::Rigidbody>()) {
        body->SetVelocity(eng::Vector3::zero());
        body->SetAngularVelocity(eng::Vector3::zero());
    }
    gLives = kFullLife;
    if (gCam) gCam->fieldOfView = kFieldOfView;
    // Zero ends the death sequence: from the next Update the creature reads input again.
    gDead = 0;
    gBurning = 0;
}

void GoodyScript::Hurt(float amount) {
    gLives -= amount;
    if (gLives <= 0) gDead = kDeathView;
}

// The range itself is outside, and without a creature nothing is close.
bool GoodyScript::IsCloser(const eng::Vector3& position, float range) {
    if (!gThis || !gTrans) return false;
    return eng::Vector3::Distance(position, gTrans->position()) < range;
}

void GoodyScript::Feedback(const std::string& text, const eng::Color& colour) {
    // Copies from the oldest line down, so each is read before it is overwritten; the eighth drops
    // out. The fading below uses fixed places 5 to 7, so it needs at least eight lines.
    for (int i = kFeedbackLines - 1; i > 0; --i) {
        gFeedback[static_cast<std::size_t>(i)] = gFeedback[static_cast<std::size_t>(i - 1)];
        gFeedbackColor[static_cast<std::size_t>(i)] = gFeedbackColor[static_cast<std::size_t>(i - 1)];
    }
    gFeedback[0] = text;
    gFeedbackColor[0] = colour;
    // The three oldest lines fade out.
    gFeedbackColor[5].a = 0.8f;
    gFeedbackColor[6].a = 0.4f;
    gFeedbackColor[7].a = 0.2f;
}

void GoodyScript::ChangeModus(const std::string& kind) {
    if (GameScript::gModus == kind) return;
    if (!gThis || !gTrans) {
        eng::Log::Warning("ChangeModus(" + kind + "): there is no local creature");
        return;
    }
    const GameScript::PrefabRef* prefab = nullptr;
    if (kind == "butterfly") prefab = &GameScript::gButterflyPrefab;
    if (kind == "caterpillar") prefab = &GameScript::gCaterpillarPrefab;
    if (kind == "pupa") prefab = &GameScript::gPupaPrefab;
    // Checked before anything is destroyed, so a missing template leaves a working creature.
    if (!prefab || !*prefab) {
        eng::Log::Warning("ChangeModus: no template for \"" + kind + "\"; the creature stays as it is");
        return;
    }
    eng::World& world = gThis->gameObject().world();
    // Place and facing are read now because the pointers are cleared before the new creature is
    // made. A pupa drops the facing and stands upright.
    const eng::Vector3 position = gTrans->position();
    const eng::Quaternion rotation = kind == "pupa" ? eng::Quaternion::identity() : gTrans->rotation();
    world.Destroy(&gThis->gameObject());
    // Cleared before Instantiate, so that the new creature's Awake has the last word.
    gThis = nullptr;
    gTrans = nullptr;
    // gModus is not written here: the new kind sets it, as the plain butterfly does in its Start.
    GameScript::gGoody = world.Instantiate(**prefab, position + eng::Vector3(0, 1, 0), rotation);
    if (GameScript::gFireworkPrefab)
        world.Instantiate(*GameScript::gFireworkPrefab, position, eng::Quaternion::identity());
}

void GoodyScript::Die() {
    if (GameScript::gThis) GameScript::gThis->ResetAll();
    if (gThis) gThis->gameObject().world().Destroy(&gThis->gameObject());
    gThis = nullptr;
    gTrans = nullptr;
    if (GameScript::gMultiplayer) MUSScript::LeaveRoom();
}

// Goes through all hits because the nearest may be the creature's own collider. Triggers are left
// out, and hit keeps its old content when nothing is found.
bool GoodyScript::SurfaceBelow(const eng::Vector3& from, float length, eng::RaycastHit& hit) {
    bool found = false;
    for (const eng::RaycastHit& candidate :
         eng::Physics::RaycastAll(from, eng::Vector3::down(), length, eng::Physics::kAllLayers,
                                  eng::QueryTriggerInteraction::Ignore)) {
        eng::GameObject* object = candidate.gameObject();
        if (object && object->GetComponentInParent<GoodyScript>()) continue;
        // The first accepted hit is taken unseen, since the caller's hit may hold any distance.
        if (!found || candidate.distance < hit.distance) hit = candidate;
        found = true;
    }
    return found;
}

void GoodyScript::CamShake(float amount) {
    if (!gCamObj) return;
    // Each axis draws its own angle between -amount and amount, and the turns add to the camera's
    // present rotation.
    const eng::Vector3 turn(eng::Random::Range(-amount, amount), eng::Random::Range(-amount, amount),
                            eng::Random::Range(-amount, amount));
    gCamObj->transform().Rotate(turn, eng::Space::Self);
}

// The payload is complete before the hook runs, so what the hook changes shows only in a later
// broadcast.
void GoodyScript::GoodMUS() {
    std::optional<eng::net::Hashtable> data = NextBroadcast();
    if (!data) return;
    if (gBeforeBroadcast) gBeforeBroadcast();
    MUSScript::SubmitWhere(*data);
}

std::optional<eng::net::Hashtable> GoodyScript::NextBroadcast() {
    // The timer is due only below zero.
    pMUSTime -= gFrame;
    if (pMUSTime >= 0) return std::nullopt;
    if (!MUSScript::gMUSConnected) {
        // The interval is not reset here, so this counts frames: one reconnect every 91 frames.
        if (++gMUSAllTime > 90) {
            MUSScript::ConnectToServer();
            gMUSAllTime = 0;
        }
        return std::nullopt;
    }
    gMUSAll = false;
    // Every 31st broadcast carries all fields, so a receiver that missed a change gets it then.
    // While disconnected the same counter counts frames, so the first broadcast after a connection
    // may be a full one.
    if (++gMUSAllTime > 30) {
        gMUSAll = true;
        gMUSAllTime = 0;
    }
    pMUSTime = 1.0f / MUSScript::gMUSSteps;

    eng::net::Hashtable data;
    MUSScript::VecToHash(data, transform().position(), key::pos);
    MUSScript::QuatToHash(data, transform().localRotation(), key::rot);
    data.Set(key::name, GameScript::GetName());
    data.Set(key::uid, GameScript::gUID);
    // Upvotes, type and wing go out only when they differ from the last sent value. The old type
    // starts empty, so the first broadcast names the kind, while upvotes of 0 wait for a full one.
    if (GameScript::gUpvotes != gOldUpvotes || gMUSAll) {
        data.Set(key::upvotes, MUSScript::IntToString(GameScript::gUpvotes));
        gOldUpvotes = GameScript::gUpvotes;
    }
    if (GameScript::gModus != gOldType || gMUSAll) {
        data.Set(key::type, GameScript::gModus);
        gOldType = GameScript::gModus;
    }
    if (GameScript::gWing != gOldWing || gMUSAll) {
        data.Set(key::wing, MUSScript::IntToString(GameScript::gWing));
        gOldWing = GameScript::gWing;
    }
    // The kind adds its own fields last, so it can also replace a shared one.
    GoodMUSXtra(data);
    return data;
}

}  // namespace game
