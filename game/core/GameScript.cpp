// The game core: the state machine that loads levels and makes the local butterfly, resources by
// path, and the shared sound, angle and wing helpers.
#include "game/core/GameScript.h"

#include <cstdlib>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/GUISkin.h"
#include "game/hazards/TheBrain.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

// Keeps the game's progress in static fields and moves it on once a frame. Awake claims gThis,
// keeps its object across scene loads and loads the resources; Update then acts on gState.
// "LoadLevel" reloads the resources, asks for the scene gLevel and goes to "wait"; "Make Goody"
// makes the butterfly once that scene is in and goes to "Play". The step from "wait" to "Make
// Goody" is set from outside this class. BackToRoomList and BackToTitle break off that path: they
// end the connection, change gState and load the title scene.
GameScript* GameScript::gThis = nullptr;
std::string GameScript::gState;
std::string GameScript::gName;
std::string GameScript::gUID;
std::int32_t GameScript::gID = 0;
std::string GameScript::gModus;
std::int32_t GameScript::gWing = 1;
std::string GameScript::gLevel = "butterfly";
std::int32_t GameScript::gUpvotes = 0;
std::int32_t GameScript::gTime = 0;
std::int32_t GameScript::gLeaves = 0;
bool GameScript::gAndroid = false;
bool GameScript::gMultiplayer = true;
std::string GameScript::gRoomNotice;
eng::Ref<eng::GameObject> GameScript::gGoody;
std::shared_ptr<eng::GUISkin> GameScript::gGUISkin;
GameScript::PrefabRef GameScript::gPickUpPrefab, GameScript::gLeafPrefab, GameScript::gFireworkPrefab,
    GameScript::gButterflyPrefab, GameScript::gCaterpillarPrefab, GameScript::gPupaPrefab,
    GameScript::gMunchHole, GameScript::gCaterpillarSegment, GameScript::gBaddyButterflyPrefab,
    GameScript::gBaddyCaterpillarPrefab, GameScript::gBaddyPupaPrefab, GameScript::gSpiderPrefab;
GameScript::SoundRef GameScript::gAudioCheekyAccept, GameScript::gAudioCheekyGiven, GameScript::gAudioUpvote;

namespace {

// A failed load comes back as an empty pointer and is stored as such, so code that uses these
// prefabs and sounds checks them first.
template <class T>
std::shared_ptr<T> LoadLogged(const char* path) {
    auto loaded = eng::Resources::Load<T>(path);
    // Once per path: the reset runs before every level.
    static std::set<std::string> reported;
    // A path enters the set only after its load failed, and insert reports true only the first
    // time. The set is a static of the template, so each type T has its own.
    if (!loaded && reported.insert(path).second)
        eng::Log::Warning(std::string("resource not found: ") + path);
    return loaded;
}

}  // namespace

// Repeats the start values of the definitions above, so a changed default has to be changed in
// both places. The core object itself is not destroyed, only forgotten, and the creature, pick-up
// and brain registries are left to ResetAll.
void GameScript::ResetStatics() {
    gThis = nullptr;
    gState.clear();
    gName.clear();
    gUID.clear();
    gID = 0;
    gModus.clear();
    gWing = 1;
    gLevel = "butterfly";
    gUpvotes = 0;
    gTime = 0;
    gLeaves = 0;
    gAndroid = false;
    gMultiplayer = true;
    gRoomNotice.clear();
    gGoody = nullptr;
    gGUISkin.reset();
    for (PrefabRef* p : {&gPickUpPrefab, &gLeafPrefab, &gFireworkPrefab, &gButterflyPrefab,
                         &gCaterpillarPrefab, &gPupaPrefab, &gMunchHole, &gCaterpillarSegment,
                         &gBaddyButterflyPrefab, &gBaddyCaterpillarPrefab, &gBaddyPupaPrefab, &gSpiderPrefab})
        p->reset();
    for (SoundRef* s : {&gAudioCheekyAccept, &gAudioCheekyGiven, &gAudioUpvote})
        s->reset();
}

void GameScript::ResetAll() {
    gGUISkin = LoadLogged<eng::GUISkin>("BSkin");
    gPickUpPrefab = LoadLogged<eng::Prefab>("Prefabs/PickUpPrefab");
    gLeafPrefab = LoadLogged<eng::Prefab>("Prefabs/LeafPrefab");
    gFireworkPrefab = LoadLogged<eng::Prefab>("Prefabs/FireworkPrefab");
    gButterflyPrefab = LoadLogged<eng::Prefab>("Prefabs/ButterflyPrefab");
    gCaterpillarPrefab = LoadLogged<eng::Prefab>("Prefabs/CaterpillarPrefab");
    gPupaPrefab = LoadLogged<eng::Prefab>("Prefabs/PupaPrefab");
    gMunchHole = LoadLogged<eng::Prefab>("Prefabs/MunchHolePrefab");
    gCaterpillarSegment = LoadLogged<eng::Prefab>("Prefabs/CaterpillarSegmentPrefab");
    gBaddyButterflyPrefab = LoadLogged<eng::Prefab>("Prefabs/BaddyButterflyPrefab");
    gBaddyCaterpillarPrefab = LoadLogged<eng::Prefab>("Prefabs/BaddyCaterpillarPrefab");
    gBaddyPupaPrefab = LoadLogged<eng::Prefab>("Prefabs/BaddyPupaPrefab");
    gSpiderPrefab = LoadLogged<eng::Prefab>("Prefabs/SpiderPrefab");
    gAudioCheekyAccept = LoadLogged<eng::AudioClip>("Sounds/CheekyAccept");
    gAudioCheekyGiven = LoadLogged<eng::AudioClip>("Sounds/CheekyGiven");
    gAudioUpvote = LoadLogged<eng::AudioClip>("Sounds/Upvote");
    // RunStateMachine calls this before it asks for the next level, so whatever that level
    // registers goes into emptied registries and is not wiped afterwards.
    BaddyScript::ResetBaddies();
    PickUpScript::ResetPickUps();
    TheBrain::ResetBrains();
}

void GameScript::Awake() {
    if (gThis && gThis != this) {
        // The core already lives on from an earlier "splash"; a second one would fight over the statics.
        eng::Log::Warning("a second game core was made; it removes itself");
        // Leaving here keeps gThis, the loaded resources and gState as the first core set them.
        gameObject().world().Destroy(&gameObject());
        return;
    }
    gLeaves = 0;
    gAndroid = false;  // desktop builds only so far
    eng::World& world = gameObject().world();
    world.DontDestroyOnLoad(&gameObject());
    // A core that wakes in any scene but the splash leaves that scene in place.
    if (world.activeSceneName() == kSplashScene) world.LoadScene(kTitleScene);
    gThis = this;
    ResetAll();
    // An empty state matches no branch of RunStateMachine, so no level loads until a state is set.
    gState.clear();
}

void GameScript::OnDestroy() {
    // The duplicate that Awake removes ends up here too. Without the test it would clear the
    // pointer to the living core, and WingChange would then strip wings instead of setting them.
    if (gThis == this) gThis = nullptr;
}

void GameScript::Update() {
    RunStateMachine();
}

void GameScript::BackToRoomList(std::string notice) {
    // Logged before the move on the next line, which leaves the string's content unspecified.
    eng::Log::Info("back to the room list: " + notice);
    gRoomNotice = std::move(notice);
    // Often called from inside the client's own callbacks: only asked to go here, pumped no more
    // once the title connects afresh.
    if (MUSScript::Peer) MUSScript::Peer->Disconnect();
    MUSScript::STATE_CURRENT = "disconnecting";
    MUSScript::gMUSConnected = false;
    // No branch of RunStateMachine handles "Waiting", so a level load or creature still pending is
    // dropped.
    gState = "Waiting";
    eng::World::Get().LoadScene(kTitleScene);
}

// Ends differently from BackToRoomList: no notice and an empty gState, where that one leaves a
// reason and "Waiting".
void GameScript::BackToTitle() {
    MUSScript::ForceQuit();
    gRoomNotice.clear();
    gState.clear();
    eng::World::Get().LoadScene(kTitleScene);
}

void GameScript::RunStateMachine() {
    // A garden still being entered has no creature to read Escape: it always leads back out.
    const bool entering = gState == "wait" || gState == "Make Goody";
    if (entering && !LocalCreatureExists() && eng::Input::GetKeyDown(eng::KeyCode::Escape)) {
        BackToTitle();
        return;
    }
    if (gState == "LoadLevel") {
        ResetAll();
        gameObject().world().LoadScene(gLevel);
        // "wait" has no branch below, so the load is asked for once and not every frame.
        gState = "wait";
    } else if (gState == "Make Goody") {
        // Tried again each frame until the scene is in. MakeGoody ends by setting "Play", so it
        // runs once per level.
        if (gameObject().world().IsSceneLoaded(gLevel)) MakeGoody();
    }
    // "Play" and every menu marker: nothing to do here.
}

void GameScript::MakeGoody() {
    eng::World& world = gameObject().world();
    eng::GameObject* goody = nullptr;
    if (gButterflyPrefab)
        goody = world.Instantiate(*gButterflyPrefab, kGoodyStart, eng::Quaternion::identity());
    if (goody) {
        goody->SetName("GoodyButterfly");
        gGoody = goody;
        // From the start point to a spawn point of the level.
        if (auto* creature = goody->GetComponent<GoodyScript>()) creature->ReposMe(false);
    } else {
        eng::Log::Error("Make Goody: no butterfly template (Prefabs/ButterflyPrefab)");
    }
    gTime = AgeStamp(MUSScript::GetServerTime());
    LeafScript::NewLeaf();
    // Set even when no butterfly could be made, so that the error is logged once and not on every
    // frame.
    gState = "Play";
}

std::int32_t GameScript::AgeStamp(std::int32_t serverTimeMs) {
    // Dividing first keeps abs in range: the lowest value, -2147483648, becomes -2147483, while
    // its own absolute value does not fit 32 bits. For example, 7999 and -7999 both give 7.
    return std::abs(serverTimeMs / 1000);
}

eng::GameObject* GameScript::PlaySound(const SoundRef& nSound, eng::Transform& nTrans, bool nPitchRand) {
    if (!nSound) {
        eng::Log::Warning("PlaySound: no sound clip");
        return nullptr;
    }
    eng::World& world = nTrans.gameObject().world();
    eng::GameObject* temp = world.CreateObject("tempsound");
    auto* source = temp->AddComponent<eng::AudioSource>();
    source->SetClip(nSound);
    source->SetDopplerLevel(0);
    // Range takes whole numbers here and leaves out its upper end, so a draw of 13 gives pitch 1.3
    // and 1.9 is the highest.
    source->SetPitch(nPitchRand ? static_cast<float>(eng::Random::Range(10, 20)) * 0.1f : 1.0f);
    temp->transform().SetParent(&nTrans);
    // Placed after SetParent, so the sound sits right on nTrans and keeps that spot as nTrans
    // moves.
    temp->transform().SetPosition(nTrans.position());
    source->Play();
    // The pitch is never below 1, so the clip is over by its own length: a 2 second clip lasts 2
    // seconds at pitch 1.0, about 1.05 at 1.9, and the object goes after 2.1. The returned pointer
    // must not be used beyond that.
    world.Destroy(temp, nSound->length() + 0.1f);
    return temp;
}

// Reads only the world and the present position of nTrans and does not become its child, so later
// moves of nTrans do not carry the sound along.
eng::GameObject* GameScript::PlaySoundSimple(const SoundRef& nSound, eng::Transform& nTrans,
                                             bool nPitchRand) {
    if (!nSound) {
        eng::Log::Warning("PlaySoundSimple: no sound clip");
        return nullptr;
    }
    eng::World& world = nTrans.gameObject().world();
    eng::GameObject* temp = world.CreateObject("tempsound");
    auto* source = temp->AddComponent<eng::AudioSource>();
    source->SetClip(nSound);
    source->SetDopplerLevel(0);
    source->SetVolume(1.5f);
    source->SetSpatialBlend(1);
    source->SetPitch(nPitchRand ? static_cast<float>(eng::Random::Range(10, 20)) * 0.1f : 1.0f);
    temp->transform().SetPosition(nTrans.position());
    source->Play();
    world.Destroy(temp, nSound->length() + 0.1f);
    return temp;
}

// The fold has to come before the clamp: with limits -60 and 60, an angle of 400 becomes 40, where
// clamping alone would give 60. Exactly 360 is not folded and so ends at 60.
float GameScript::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return eng::Mathf::Clamp(angle, min, max);
}

namespace {

// Walks the whole tree below part. kParts and meshes share one order, so index 2 is the right
// front wing in both. An empty mesh is set as well, which is how a wing is cleared; a part without
// a MeshFilter is passed over.
void ApplyWing(eng::Transform& part, const std::array<std::shared_ptr<eng::Mesh>, 4>& meshes) {
    static constexpr std::array<const char*, 4> kParts = {"leftwing", "leftwingrear", "rightwing",
                                                          "rightwingrear"};
    const std::string& name = part.gameObject().name();
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        if (name != kParts[i]) continue;
        if (auto* filter = part.gameObject().GetComponent<eng::MeshFilter>())
            filter->SetSharedMesh(meshes[i]);
    }
    // Goes on below a matching part too, so a rear wing hung under a front wing is still found.
    for (eng::Transform* child : part.children())
        ApplyWing(*child, meshes);
}

}  // namespace

void GameScript::WingChange(std::int32_t nWing, eng::GameObject& nGO) {
    std::array<std::shared_ptr<eng::Mesh>, 4> meshes{};
    // Shape 1 reads pW[0] and shape 5 reads pW[4]. For 0, 6 or a missing core the four meshes stay
    // empty, and ApplyWing then clears the wings.
    if (nWing >= 1 && nWing <= 5 && gThis) {
        const auto& list = gThis->pW[static_cast<std::size_t>(nWing - 1)];
        // A short list is allowed: with two meshes the left wings are set and the right ones
        // cleared.
        for (std::size_t i = 0; i < meshes.size() && i < list.size(); ++i)
            meshes[i] = list[i];
    }
    ApplyWing(nGO.transform(), meshes);
}

}  // namespace game
