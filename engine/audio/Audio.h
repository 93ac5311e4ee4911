// Audio: opens the sound device once at start-up and registers the AudioSystem with the World.
#pragma once

#include <string>

namespace eng {

class AudioSystem;

class Audio {
  public:
    // Headless always uses the silent device. Otherwise the default OpenAL device, then the OpenAL
    // loopback device (renders and discards; no sound card), then the silent device, with one log
    // line saying which. Calling it again returns the system already registered.
    static AudioSystem& Init(bool headless);
    // The name of the device in use: "openal", "openal-loopback", "silent" or "" before Init.
    static std::string deviceName();
};

}  // namespace eng
