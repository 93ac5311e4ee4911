// AudioListener: registers with the audio system so it need not search for the ears each frame.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace eng {

void AudioListener::Awake() {
    if (AudioSystem* system = AudioSystem::Find()) system->Register(*this);
}

}  // namespace eng
