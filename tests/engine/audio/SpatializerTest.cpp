// Tests of the per-voice mix: attenuation, 2D versus 3D, panning side and Doppler direction.
#include <gtest/gtest.h>

#include "engine/audio/Spatializer.h"

namespace eng {
namespace {

TEST(SpatializerTest, AttenuationIsInverseDistanceClamped) {
    struct Case {
        float distance, expected;
    };
    for (Case c : {Case{0, 1}, Case{2, 1}, Case{4, 0.5f}, Case{20, 0.1f}, Case{1000, 0.04f}})
        EXPECT_NEAR(Spatializer::Attenuation(c.distance, 2, 50), c.expected, 1e-6f) << c.distance;
}

TEST(SpatializerTest, BlendMovesFromFlatCentredToAttenuatedAndPanned) {
    ListenerPose ears;  // at the origin looking down +z
    SourceMix s;
    s.position = Vector3(10, 0, 0);  // to the right
    s.volume = 0.8f;
    s.minDistance = 1;

    s.spatialBlend = 0;
    VoiceParams flat = Spatializer::Mix(s, ears);
    EXPECT_FLOAT_EQ(flat.gain, 0.8f);
    EXPECT_EQ(flat.position, Vector3::zero());

    s.spatialBlend = 1;
    VoiceParams full = Spatializer::Mix(s, ears);
    EXPECT_NEAR(full.gain, 0.08f, 1e-6f);
    EXPECT_NEAR(full.position.x, 1.0f, 1e-5f);

    s.spatialBlend = 0.5f;
    VoiceParams half = Spatializer::Mix(s, ears);
    EXPECT_NEAR(half.gain, 0.44f, 1e-6f);
    EXPECT_GT(half.position.x, 0.1f);
    EXPECT_LT(half.position.x, full.position.x);

    // Turn the listener to face +x: the sound is now straight ahead.
    ears.rotation = Quaternion::Euler(0, 90, 0);
    VoiceParams ahead = Spatializer::Mix(s, ears);
    EXPECT_NEAR(ahead.position.z, 1.0f, 1e-4f);
}

TEST(SpatializerTest, DopplerRaisesApproachingLowersReceding2DNeverShifts) {
    ListenerPose ears;
    SourceMix s;
    s.position = Vector3(0, 0, 100);
    s.spatialBlend = 1;
    s.pitch = 2;
    s.velocity = Vector3(0, 0, -30);  // coming closer
    EXPECT_GT(Spatializer::Mix(s, ears).pitch, 2.1f);
    s.velocity = Vector3(0, 0, 30);
    EXPECT_LT(Spatializer::Mix(s, ears).pitch, 1.9f);
    s.dopplerLevel = 0;  // as the game's attached one-shots use
    EXPECT_FLOAT_EQ(Spatializer::Mix(s, ears).pitch, 2.0f);
    s.dopplerLevel = 1;
    s.spatialBlend = 0;
    EXPECT_FLOAT_EQ(Spatializer::Mix(s, ears).pitch, 2.0f);
}

}  // namespace
}  // namespace eng
