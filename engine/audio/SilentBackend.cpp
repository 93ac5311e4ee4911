// SilentBackend: voices as virtual play heads driven by game time.
#include "engine/audio/SilentBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace eng {

// Simulates playback by bookkeeping alone: each voice stores an offset and the game time at which
// it was right. Advance brings the pair up to date, and the queries, Pause, Resume, Set and
// SetOffset call it before they read or change a voice. Ids index a table whose freed slots are
// reused. Find yields null for an id that is out of range or not in use, which turns calls on it
// into no-ops.
SilentBackend::Voice* SilentBackend::Find(int voice) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[voice].used) return nullptr;
    return &voices_[voice];
}

int SilentBackend::CreateVoice() {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].used) {
            voices_[i] = Voice{};
            voices_[i].used = true;
            return static_cast<int>(i);
        }
    // Growing the table can move the voices, so a pointer from Find must not be kept across this
    // call.
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size()) - 1;
}

void SilentBackend::DestroyVoice(int voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

void SilentBackend::Advance(Voice& v) {
    // Game time read here rather than only in Update, so a query in the middle of a frame sees the
    // frame's own time (Time::time is the time at the start of the frame).
    now_ = Time::time;
    if (v.playing && !v.paused && v.clip) {
        // With a 2 s clip at offset 1.5 and pitch 2, 0.5 s of game time gives 2.5: a loop wraps to
        // 0.5, otherwise the voice ends at 0. Time running backwards counts as zero.
        v.offset += std::max(0.0, now_ - v.stamp) * v.params.pitch;
        const double length = v.clip->length();
        if (v.offset >= length) {
            if (v.params.loop && length > 0)
                v.offset = std::fmod(v.offset, length);
            else {
                v.playing = false;
                v.offset = 0;
            }
        }
    }
    // Moves on even while paused, so paused time is not added later.
    v.stamp = now_;
}

void SilentBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds,
                          const VoiceParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    now_ = Time::time;
    v->clip = clip;
    v->params = params;
    v->offset = std::max(0.0f, offsetSeconds);
    v->stamp = now_;
    v->paused = false;
    // No clip, or an offset at or past its end, leaves the voice not playing, even if it loops.
    v->playing = clip && v->offset < clip->length();
}

void SilentBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) {
        v->playing = false;
        v->paused = false;
        v->offset = 0;
    }
}

void SilentBackend::Pause(int voice) {
    if (Voice* v = Find(voice)) {
        // First, so that a clip which has already run out ends instead of being paused.
        Advance(*v);
        if (v->playing) v->paused = true;
    }
}

void SilentBackend::Resume(int voice) {
    if (Voice* v = Find(voice)) {
        // Must come before the flag is cleared, or the whole pause would count as played time.
        Advance(*v);
        v->paused = false;
    }
}

void SilentBackend::Set(int voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) {
        Advance(*v);  // time so far ran at the old pitch
        v->params = params;
    }
}

bool SilentBackend::IsPlaying(int voice) {
    Voice* v = Find(voice);
    if (!v) return false;
    Advance(*v);
    return v->playing && !v->paused;
}

bool SilentBackend::IsPaused(int voice) {
    Voice* v = Find(voice);
    if (!v) return false;
    Advance(*v);
    return v->playing && v->paused;
}

float SilentBackend::Offset(int voice) {
    Voice* v = Find(voice);
    if (!v) return 0;
    Advance(*v);
    return static_cast<float>(v->offset);
}

void SilentBackend::SetOffset(int voice, float seconds) {
    if (Voice* v = Find(voice)) {
        // Restamps the voice, so time before the seek is not added to the new offset.
        Advance(*v);
        if (v->clip) v->offset = std::clamp<double>(seconds, 0.0, v->clip->length());
    }
}

void SilentBackend::Update(double /*gameTime*/) {
    for (Voice& v : voices_)
        if (v.used) Advance(v);
}

}  // namespace eng
