// Spatializer: turns a source's settings and the listener's pose into what a voice plays with:
// gain after distance attenuation, a direction in the listener's axes, and the Doppler-shifted pitch.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

struct ListenerPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::identity();
    Vector3 velocity{0, 0, 0};
};

struct SourceMix {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;  // 0 = 2D, 1 = fully 3D
    float dopplerLevel = 1;
    float minDistance = 1;
    float maxDistance = 500;
    bool loop = false;
};

class Spatializer {
  public:
    static constexpr float kSpeedOfSound = 343.3f;
    static constexpr float kMinPitch = 0.01f;

    // Attenuation is inverse distance clamped to [minDistance, maxDistance]: full volume inside
    // minDistance, minDistance / d beyond, constant past maxDistance. The spatial blend mixes between
    // no attenuation and centred (0) and that curve and the true direction (1); Doppler scales with
    // both the Doppler level and the blend, so 2D sounds never shift.
    static VoiceParams Mix(const SourceMix& source, const ListenerPose& listener);
    static float Attenuation(float distance, float minDistance, float maxDistance);
};

}  // namespace eng
