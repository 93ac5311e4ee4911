// GameScript: the process-wide core of the game. It lives on a persistent object of the first scene,
// holds the game state that drives level loading, the local player's identity and progress and the
// loaded resources, and offers the shared helpers for sounds, angles and wing meshes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace eng {
class AudioClip;
class GameObject;
class GUISkin;
class Mesh;
class Prefab;
class Texture2D;
class Transform;
}  // namespace eng

namespace game {

class GameScript : public eng::Component {
  public:
    using PrefabRef = std::shared_ptr<eng::Prefab>;
    using SoundRef = std::shared_ptr<eng::AudioClip>;

    static constexpr const char* kSplashScene = "splash";
    static constexpr const char* kTitleScene = "titles";
    // Where the local butterfly is first made, before it moves to a spawn point.
    static constexpr eng::Vector3 kGoodyStart{-165, 291, -500};

    static GameScript* gThis;
    static std::string gState;
    static std::string gName;
    static std::string gUID;
    static std::int32_t gID;
    static std::string gModus;
    static std::int32_t gWing;
    static std::string gLevel;
    static std::int32_t gUpvotes;
    static std::int32_t gTime;
    static std::int32_t gLeaves;
    static bool gAndroid;
    static bool gMultiplayer;
    // Why the last garden could not be entered (or the room service reached), shown on the room
    // list; "" when there is nothing to say.
    static std::string gRoomNotice;
    // The local creature made by "Make Goody"; empty once it is destroyed.
    static eng::Ref<eng::GameObject> gGoody;

    static std::shared_ptr<eng::GUISkin> gGUISkin;
    static PrefabRef gPickUpPrefab, gLeafPrefab, gFireworkPrefab, gButterflyPrefab, gCaterpillarPrefab,
        gPupaPrefab, gMunchHole, gCaterpillarSegment, gBaddyButterflyPrefab, gBaddyCaterpillarPrefab,
        gBaddyPupaPrefab, gSpiderPrefab;
    static SoundRef gAudioCheekyAccept, gAudioCheekyGiven, gAudioUpvote;

    // The five wing shapes: list n holds the meshes of shape n+1 in the order left front, left rear,
    // right front, right rear.
    std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5> pW;
    std::shared_ptr<eng::Texture2D> pMyTexture;
    std::shared_ptr<eng::Texture2D> pTheirTexture;
    std::shared_ptr<eng::Texture2D> pMyFinaltexture;

    static void SetName(std::string vName) { gName = std::move(vName); }
    static const std::string& GetName() { return gName; }
    static void SetID(std::int32_t vNum) { gID = vNum; }
    static std::int32_t GetID() { return gID; }

    // Reloads every resource by path and empties the shared registries. A path that cannot be
    // loaded leaves its field empty (logged).
    void ResetAll();

    // A one-shot sound that follows nTrans; with nPitchRand the pitch is one of 1.0, 1.1 … 1.9.
    static eng::GameObject* PlaySound(const SoundRef& nSound, eng::Transform& nTrans, bool nPitchRand);
    // A louder, fully 3D one-shot that stays where nTrans was.
    static eng::GameObject* PlaySoundSimple(const SoundRef& nSound, eng::Transform& nTrans, bool nPitchRand);
    // One fold into (-360, 360] (so -800 becomes -440), then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // Gives the parts "leftwing", "leftwingrear", "rightwing" and "rightwingrear" of nGO (and its
    // descendants) the meshes of wing shape nWing; any other number clears them.
    static void WingChange(std::int32_t nWing, eng::GameObject& nGO);

    // Whole seconds of server time, sign dropped, truncated toward zero.
    static std::int32_t AgeStamp(std::int32_t serverTimeMs);
    static bool LocalCreatureExists() { return static_cast<bool>(gGoody); }
    // Entering a garden failed: the connection is dropped and the title opens at the room list
    // (the name is kept) with `notice` saying why.
    static void BackToRoomList(std::string notice);
    // Leaves a garden that has no creature yet (Escape while it is still being entered) for the title.
    static void BackToTitle();

    // Everything static back to its start value (test fixtures).
    static void ResetStatics();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void RunStateMachine();
    void MakeGoody();
};

}  // namespace game
