// The game's sounds, synthesised in code (tones with envelopes, filtered noise, simple FM) and
// registered under "Sounds/<Name>". Every clip is mono at kSoundRate and the same on every run.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {
class AudioClip;
}

namespace content {

inline constexpr int kSoundRate = 22050;

// Names under "Sounds/": AmbienceDay, AmbienceEvening, AmbienceNight (seamless loops), WingFlutter,
// NectarDrink, CheekyAccept, CheekyGiven, Upvote, LeafChime, PickupPop, FireworkTinkles, Chew1,
// Chew2, Chew3, FrogCroak, FrogTongue, FlameCrackle, Splash, Shutter; and "Burn" (the flame
// crackle) and "Tinkles" (the fireworks), the names the creature templates use.
const std::vector<std::string>& SoundNames();
// A fresh clip named "Sounds/<name>", or nullptr for an unknown name.
std::shared_ptr<eng::AudioClip> MakeSound(const std::string& name);
void RegisterSounds();

}  // namespace content
