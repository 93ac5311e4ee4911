// The life cycle's templates: the local and remote caterpillar (head) and pupa, the caterpillar's
// body segment, and the pupa's wing-shape buttons. Sized for the gardens: the caterpillar is about
// as long as a butterfly's wings are wide.
#pragma once

#include <memory>

namespace eng {
class Texture2D;
}

namespace content {

// The stand-alone caterpillar of the test scene: the same head and body, no player behind it.
inline constexpr const char* kTestCaterpillarPrefab = "Prefabs/CaterpillarTestPrefab";

// Replaces "Prefabs/CaterpillarPrefab", "Prefabs/BaddyCaterpillarPrefab",
// "Prefabs/CaterpillarSegmentPrefab", "Prefabs/PupaPrefab", "Prefabs/BaddyPupaPrefab" and the test
// caterpillar.
void RegisterLifeCycleTemplates();

// The button picture of wing shape 1..5: the four wings seen from above, on a soft disc.
std::shared_ptr<eng::Texture2D> MakeWingButton(int shape);

}  // namespace content
