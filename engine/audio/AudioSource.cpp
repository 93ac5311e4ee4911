// AudioSource: voices for the main clip and one-shots, handed to the device through the AudioSystem.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// Plays one main clip and any number of overlapping one-shots, each on a voice borrowed from the
// audio device. Playing binds the source to the current AudioSystem, takes a voice and starts it
// with a mix computed for the listener; UpdateVoices then refreshes the mix and gives finished
// voices back. The system is held weakly, so when it has gone the other calls do nothing and the
// next play binds anew. Voice ids belong to one backend and are forgotten on rebinding.
AudioSource::~AudioSource() {
    ReleaseAll();
}

// The lock ends on return, so the raw pointer relies on the World keeping the system alive and is
// fetched afresh by each method.
AudioSystem* AudioSource::System() const {
    auto system = system_.lock();
    return system.get();
}

AudioSystem* AudioSource::SystemOrInstall() {
    if (AudioSystem* system = System()) return system;
    // Voices of a device that has gone (the world was reset) are not ours any more.
    if (bound_) {
        // Dropped without DestroyVoice: the device that issued these ids is gone, and the new one
        // could use the same numbers for other voices.
        main_.id = -1;
        oneShots_.clear();
    }
    AudioSystem* system = AudioSystem::Find();
    if (!system) {
        Log::Warning("audio: a source played before Audio::Init; using the silent device");
        system = &Audio::Init(true);
    }
    system_ = system->weak_from_this();
    bound_ = true;
    system->Register(*this);
    // The next update then starts from zero velocity instead of measuring a jump from an old
    // position.
    hasLastPosition_ = false;
    return system;
}

void AudioSource::StartVoice(Voice& voice, bool loop) {
    AudioSystem* system = SystemOrInstall();
    AudioBackend& backend = system->backend();
    // A voice still held is reused, so Play during playback restarts the main clip instead of
    // layering a second copy.
    if (voice.id < 0) voice.id = backend.CreateVoice();
    if (voice.id < 0) {
        Log::Warning("audio: no voice left for \"" + voice.clip->name() + "\"; the sound is dropped");
        return;
    }
    SourceMix mix{transform().position(),
                  velocity_,
                  volume_ * voice.volumeScale,
                  pitch_,
                  spatialBlend_,
                  dopplerLevel_,
                  minDistance_,
                  maxDistance_,
                  loop};
    // Mixed before starting, so the first moment already has the right gain and direction; the
    // velocity is the one from the last update.
    backend.Start(voice.id, voice.clip, 0.0f, Spatializer::Mix(mix, system->listener()));
}

void AudioSource::Play() {
    // Set even when there is no clip, so an explicit Play or Stop before Start keeps play-on-awake
    // from acting.
    commanded_ = true;
    if (!clip_) {
        Log::Warning("audio: Play on \"" + gameObject().name() + "\" without a clip");
        return;
    }
    SystemOrInstall();
    main_.clip = clip_;
    main_.volumeScale = 1;
    StartVoice(main_, loop_);
}

void AudioSource::Stop() {
    commanded_ = true;
    AudioSystem* system = System();
    if (!system) return;
    if (main_.id >= 0) system->backend().Stop(main_.id);
    // One-shots can't be resumed or replayed, so their voices go back at once, while the main
    // voice is kept for the next Play or update to deal with.
    for (Voice& v : oneShots_)
        system->backend().DestroyVoice(v.id);
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioSystem* system = System();
    if (!system) return;
    if (main_.id >= 0) system->backend().Pause(main_.id);
    for (Voice& v : oneShots_)
        system->backend().Pause(v.id);
}

void AudioSource::UnPause() {
    AudioSystem* system = System();
    if (!system) return;
    if (main_.id >= 0) system->backend().Resume(main_.id);
    for (Voice& v : oneShots_)
        system->backend().Resume(v.id);
}

bool AudioSource::isPlaying() const {
    return playingVoiceCount() > 0;
}

// Counts the main voice and one-shots that are sounding now; paused voices are left out, so
// isPlaying is false for a fully paused source.
int AudioSource::playingVoiceCount() const {
    AudioSystem* system = System();
    if (!system) return 0;
    int count = main_.id >= 0 && system->backend().IsPlaying(main_.id) ? 1 : 0;
    for (const Voice& v : oneShots_)
        if (system->backend().IsPlaying(v.id)) ++count;
    return count;
}

float AudioSource::time() const {
    AudioSystem* system = System();
    if (!system || main_.id < 0) return 0;
    return system->backend().Offset(main_.id);
}

void AudioSource::SetTime(float seconds) {
    AudioSystem* system = System();
    if (system && main_.id >= 0) system->backend().SetOffset(main_.id, seconds);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("audio: PlayOneShot on \"" + gameObject().name() + "\" without a clip");
        return;
    }
    SystemOrInstall();  // before taking a reference into oneShots_
    oneShots_.push_back(Voice{-1, std::move(clip), volumeScale});
    StartVoice(oneShots_.back(), false);
    // A voice id still at -1 means the device had none left. The entry is removed, since the loops
    // over oneShots_ pass each id to the device unchecked.
    if (oneShots_.back().id < 0) oneShots_.pop_back();
}

GameObject* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                         float volume) {
    if (!clip) {
        Log::Warning("audio: PlayClipAtPoint without a clip");
        return nullptr;
    }
    World& world = World::Get();
    GameObject* object = world.CreateObject("One shot audio");
    object->transform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    // Position, blend and volume are set before this, because Play computes the first mix from
    // them.
    source->Play();
    // Removal is timed by the clip's length at normal pitch, so the returned pointer should not be
    // kept beyond that.
    world.Destroy(object, clip->length());
    return object;
}

void AudioSource::Start() {
    if (playOnAwake_ && !commanded_ && clip_) Play();
}

void AudioSource::OnDestroy() {
    ReleaseAll();
}

// Runs from both OnDestroy and the destructor; resetting the id and clearing the list makes the
// second run find nothing to release.
void AudioSource::ReleaseAll() {
    AudioSystem* system = System();
    if (!system) return;
    if (main_.id >= 0) system->backend().DestroyVoice(main_.id);
    main_.id = -1;
    for (Voice& v : oneShots_)
        system->backend().DestroyVoice(v.id);
    oneShots_.clear();
}

void AudioSource::UpdateVoices(const ListenerPose& listener, float deltaTime) {
    AudioSystem* system = System();
    if (!system) return;
    AudioBackend& backend = system->backend();

    const Vector3 position = transform().position();
    // Speed from movement: 0.5 units in 0.02 s gives 25 units per second. The first update and a
    // zero time step give no velocity, which avoids a division by zero.
    velocity_ = hasLastPosition_ && deltaTime > 0 ? (position - lastPosition_) / deltaTime : Vector3::zero();
    lastPosition_ = position;
    hasLastPosition_ = true;

    // Both tests are needed: a paused voice isn't playing either, and would otherwise be destroyed
    // before UnPause.
    auto finished = [&](const Voice& v) { return !backend.IsPlaying(v.id) && !backend.IsPaused(v.id); };
    auto mixFor = [&](const Voice& v, bool loop) {
        SourceMix mix{position,     velocity_,     volume_ * v.volumeScale,
                      pitch_,       spatialBlend_, dopplerLevel_,
                      minDistance_, maxDistance_,  loop};
        return Spatializer::Mix(mix, listener);
    };

    if (main_.id >= 0) {
        if (finished(main_)) {
            backend.DestroyVoice(main_.id);
            main_.id = -1;
        } else {
            // Passes the current volume, pitch and loop setting, so changes made during playback
            // are heard from the next update.
            backend.Set(main_.id, mixFor(main_, loop_));
        }
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (finished(*it)) {
            backend.DestroyVoice(it->id);
            it = oneShots_.erase(it);
        } else {
            backend.Set(it->id, mixFor(*it, false));
            ++it;
        }
    }
}

}  // namespace eng
