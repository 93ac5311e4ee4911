// AudioSystem: per-frame listener and voice updates, and the device's render pump.
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

std::string AudioSystem::deviceName() const {
    return backend_->name();
}

AudioSystem* AudioSystem::Find() {
    return World::Get().GetSystem<AudioSystem>();
}

void AudioSystem::Register(AudioSource& source) {
    for (const auto& s : sources_)
        if (s.Get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioSystem::PollInput() {
    backend_->Update(Time::time);
}

void AudioSystem::UpdateListener(float deltaTime) {
    AudioListener* active = nullptr;
    for (AudioListener* l : Registered<AudioListener>::All())
        if (l->isActiveAndEnabled()) {
            active = l;
            break;
        }
    if (!active) {
        listener_ = ListenerPose{};
        hasListenerPosition_ = false;
        return;
    }
    const Transform& t = active->transform();
    const Vector3 position = t.position();
    listener_.velocity = hasListenerPosition_ && deltaTime > 0
                             ? (position - lastListenerPosition_) / deltaTime
                             : Vector3::zero();
    listener_.position = position;
    listener_.rotation = t.rotation();
    lastListenerPosition_ = position;
    hasListenerPosition_ = true;
}

void AudioSystem::EndOfFrame() {
    UpdateListener(Time::deltaTime);
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    // By index: a source may start another while we walk (a one-shot from a destroyed object's
    // OnDestroy, say), and the new one joins the list at its end.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i].Get()) s->UpdateVoices(listener_, Time::deltaTime);
}

}  // namespace eng
