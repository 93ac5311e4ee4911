// The challenges of the gardens: the checkpoint template ("Prefabs/CheckPointPrefab") and each
// garden's challenge trigger with the route stored beside the garden's terrain
// (content/levels/<Garden>/challenge.txt). A garden without that file has its challenge in
// recording mode, for a designer to fly a new route.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

enum class Garden;

inline constexpr const char* kChallengeFile = "challenge.txt";
inline constexpr float kChallengeTriggerRadius = 30;

void RegisterChallengeTemplates();

// The stored route of a garden, or none when the file is missing (recording mode).
std::optional<std::string> StoredChallengeRoute(Garden garden);

// The challenge trigger, tagged "challenge", with its 3D label: play mode with `route`, recording
// mode without one.
eng::GameObject* AddChallenge(eng::World& world, const eng::Vector3& position,
                              const std::optional<std::string>& route);

}  // namespace content
