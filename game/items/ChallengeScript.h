// ChallengeScript: a route of ring checkpoints, started by flying into its trigger (tag "challenge").
// In recording mode a designer flies the route: a checkpoint is dropped every 2 seconds and releasing
// Space writes the route to the log as text, to be stored with the level. In play mode the stored
// route becomes checkpoints that vanish with fireworks as the butterfly reaches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

class CheckPointScript;

class ChallengeScript : public eng::Component {
  public:
    static constexpr const char* kCheckPointPrefab = "Prefabs/CheckPointPrefab";
    static constexpr float kDropEvery = 2;

    bool pRecord = true;
    float pTimer = 100;
    std::string pChallengeRoute;
    std::vector<eng::Vector3> pCheckPointsRoute;

    // The butterfly entered the trigger.
    void Init();
    // One full set of checkpoints from the route text, every one turned to face the last.
    void SetupChallenge();
    // The recorded points as route text, also written to the log.
    void SaveChallenge();

    void Update() override;

    // Route text <-> points: "x,y,z;" per point in the numbers' shortest round-trip form. Reading
    // skips empty parts and stops at the first part that is not three numbers (a truncated route
    // keeps the points before it).
    static std::string WriteRoute(const std::vector<eng::Vector3>& points);
    static std::vector<eng::Vector3> ReadRoute(std::string_view route);

    // Hands the butterfly's challenge trigger to Init; once per process.
    static void Install();

    // Whether Init has run (recording drops points only after it).
    bool started() const { return started_; }
    // Checkpoints of this challenge still in the world.
    int CheckpointsLeft() const;

  private:
    eng::GameObject* MakeCheckPoint(const eng::Vector3& position, const eng::Quaternion& rotation);
    bool started_ = false;
};

}  // namespace game
