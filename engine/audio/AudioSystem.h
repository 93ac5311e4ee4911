// AudioSystem: the frame's hook into the sound device. It owns the device (an AudioBackend), keeps
// the listener and every source's voices up to date once a frame, and lets finished one-shots go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Spatializer.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace eng {

class AudioBackend;
class AudioSource;

class AudioSystem : public System, public std::enable_shared_from_this<AudioSystem> {
  public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    std::string deviceName() const;

    // Step 1: the loopback device renders the time that passed since the last frame.
    void PollInput() override;
    // Step 8: everything has moved this frame; voices follow their objects.
    void EndOfFrame() override;

    void Register(AudioSource& source);
    const ListenerPose& listener() const { return listener_; }

    // The AudioSystem of World::Get(), or nullptr.
    static AudioSystem* Find();

  private:
    void UpdateListener(float deltaTime);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    ListenerPose listener_;
    Vector3 lastListenerPosition_{0, 0, 0};
    bool hasListenerPosition_ = false;
};

}  // namespace eng
