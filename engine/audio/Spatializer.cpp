// Spatializer: distance attenuation, panning direction and Doppler shift per voice.
#include "engine/audio/Spatializer.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Spatializer::Attenuation(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    return lo / std::clamp(distance, lo, hi);
}

VoiceParams Spatializer::Mix(const SourceMix& s, const ListenerPose& l) {
    VoiceParams p;
    p.loop = s.loop;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const Vector3 toSource = s.position - l.position;
    const float distance = toSource.magnitude();

    const float attenuation = Attenuation(distance, s.minDistance, s.maxDistance);
    p.gain = std::max(0.0f, s.volume) * (1.0f + (attenuation - 1.0f) * blend);

    if (blend > 0.0f && distance > 1e-4f) {
        const Vector3 local = Quaternion::Inverse(l.rotation) * (toSource / distance);
        // Leaning the direction towards straight ahead narrows the panning as the blend falls.
        const Vector3 leaned = Vector3::Lerp(Vector3::forward(), local, blend);
        p.position = leaned.sqrMagnitude() > 1e-8f ? leaned.normalized() : local;
    }

    float shift = 1.0f;
    const float doppler = std::max(0.0f, s.dopplerLevel) * blend;
    if (doppler > 0.0f && distance > 1e-4f) {
        // OpenAL's formula, with velocities along the line from source to listener.
        const Vector3 sourceToListener = -toSource / distance;
        const float limit = kSpeedOfSound / doppler * 0.99f;
        const float vl = std::min(Vector3::Dot(l.velocity, sourceToListener), limit);
        const float vs = std::min(Vector3::Dot(s.velocity, sourceToListener), limit);
        shift = (kSpeedOfSound - doppler * vl) / (kSpeedOfSound - doppler * vs);
    }
    p.pitch = std::max(kMinPitch, s.pitch * shift);
    return p;
}

}  // namespace eng
