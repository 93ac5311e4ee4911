// Audio: chooses the sound device (default, loopback, silent) and installs the AudioSystem.
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Picks a sound device by trying candidates in order of preference and wraps the winner in the one
// AudioSystem the World holds. The silent device ends the chain, so there is a backend even when
// both OpenAL attempts give null. The name lookup goes through the World too and keeps no state
// here.
std::unique_ptr<AudioBackend> OpenDevice(bool headless) {
    if (!headless) {
        if (auto device = OpenALBackend::Open(OpenALBackend::Kind::Device)) return device;
        if (auto loopback = OpenALBackend::Open(OpenALBackend::Kind::Loopback)) return loopback;
    }
    return std::make_unique<SilentBackend>();
}

}  // namespace

AudioSystem& Audio::Init(bool headless) {
    World& world = World::Get();
    // A second call returns here without opening a device, whatever its headless argument says.
    if (AudioSystem* existing = world.GetSystem<AudioSystem>()) return *existing;
    auto system = std::make_shared<AudioSystem>(OpenDevice(headless));
    Log::Info("audio: using the " + system->deviceName() + " device");
    // Taken before the move below empties the pointer.
    AudioSystem& ref = *system;
    world.AddSystem(std::move(system));
    return ref;
}

std::string Audio::deviceName() {
    AudioSystem* system = World::Get().GetSystem<AudioSystem>();
    return system ? system->deviceName() : std::string();
}

}  // namespace eng
