// Sound recipes. Attacks are soft (never under 5 ms), pitches stay low enough never to be shrill, and
// the ambiences are cross-faded into themselves so they loop without a click.
#include "content/sounds/SoundBank.h"

#include <cmath>
#include <functional>
#include <map>

#include "content/textures/TileNoise.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"

namespace content {
namespace {

using eng::Envelope;
using eng::Synth;
using eng::Waveform;
using Buffer = Synth::Buffer;

// Builds mono sound clips from code: a table maps names to recipes, and a recipe returns a buffer
// of samples at kRate. Recipes stack small helpers: a tone, glide, FM or noise source goes through
// Shaped for its envelope, and Sequence or MixInto lays parts over one another at start times in
// seconds. MakeSound looks a recipe up, runs it, limits the peak and wraps the samples in a clip,
// while RegisterSounds gives Resources a factory per name that calls MakeSound. Random-looking
// values come from fixed seeds, so a recipe repeats exactly. The table and the name list are built
// once, on first use.
constexpr int kRate = kSoundRate;

// Takes the buffer by value and shapes that copy in place, so a freshly made source can be passed
// straight in and returned without touching the caller's data.
Buffer Shaped(Buffer b, Envelope e) {
    Synth::ApplyEnvelope(b, e, kRate);
    return b;
}

// White noise narrowed to a band by a low-pass at `high` and then a high-pass at `low`, both in
// Hz. A bound of zero or less skips its filter and leaves that side open.
Buffer Noise(float seconds, std::uint32_t seed, float low, float high, float amplitude = 1.0f) {
    Buffer b = Synth::WhiteNoise(seconds, kRate, seed, amplitude);
    if (high > 0) Synth::LowPass(b, high, kRate);
    if (low > 0) Synth::HighPass(b, low, kRate);
    return b;
}

// A short pitched note with a soft attack.
Buffer Note(Waveform wave, float frequency, float seconds, float amplitude, float release = 0.2f) {
    return Shaped(Synth::Tone(wave, frequency, seconds, kRate, amplitude), {0.008f, 0.05f, 0.6f, release});
}

Buffer Bell(float frequency, float seconds, float amplitude) {
    // The modulator runs at 1.41 times the carrier, not a whole-number ratio, so the overtones are
    // inharmonic and sound metallic. The release grows with the length: a 0.8 s bell gets 0.48 s.
    return Shaped(Synth::FM(frequency, frequency * 1.41f, 1.6f, seconds, kRate, amplitude),
                  {0.006f, 0.1f, 0.3f, seconds * 0.6f});
}

// Parts are pairs of start time in seconds and samples. Overlapping parts add up, so their
// amplitudes must leave room for each other; a part at 0.1 s starts at sample 2205. The output
// starts empty and relies on MixInto to lengthen it.
Buffer Sequence(std::initializer_list<std::pair<float, Buffer>> parts) {
    Buffer out;
    for (const auto& [at, part] : parts)
        Synth::MixInto(out, part, 1.0f, static_cast<int>(at * kRate));
    return out;
}

// Ambience: a bed of pink noise (breeze, water) plus scattered calls, cut to a seamless loop.
Buffer Ambience(float seconds, float bedLow, float bedHigh, float bedGain, std::uint32_t seed,
                const std::function<Buffer(int index)>& call, int calls) {
    // One second longer than asked for, to match the one-second cross-fade given to
    // MakeSeamlessLoop below. The swell runs two cycles over that full length, with a gain between
    // 0.4 and 1.0.
    Buffer bed = Synth::PinkNoise(seconds + 1.0f, kRate, seed, bedGain);
    Synth::LowPass(bed, bedHigh, kRate);
    Synth::HighPass(bed, bedLow, kRate);
    // A slow swell, so the breeze breathes.
    for (std::size_t i = 0; i < bed.size(); ++i)
        bed[i] *=
            0.7f + 0.3f * std::sin(6.2831853f * static_cast<float>(i) / (kRate * (seconds + 1.0f)) * 2.0f);
    for (int i = 0; i < calls; ++i) {
        // Start times stop half a second short of `seconds`, which keeps calls away from the end
        // of the bed. The hash of index and seed scatters them the same way on each run.
        const float at = (seconds - 0.5f) * Hash01(static_cast<std::uint32_t>(i), seed);
        Synth::MixInto(bed, call(i), 1.0f, static_cast<int>(at * kRate));
    }
    // The loop is made after the calls are mixed in, so a call lying in the cross-faded stretch is
    // blended together with the bed instead of being cut off.
    Synth::MakeSeamlessLoop(bed, 1.0f, kRate);
    // A peak of 0.5 puts the ambiences on one level whatever their bed gain and calls add up to.
    // It also lies under the 0.9 limit in MakeSound, which then leaves them alone.
    Synth::Normalize(bed, 0.5f);
    return bed;
}

// Three equal chirps, each gliding up by a factor of 1.35 from a base pitch picked by the call's
// index. They last 0.09 s and start 0.12 s apart, leaving 0.03 s of silence between them.
Buffer Birdsong(int i) {
    const float base = 1800.0f + 900.0f * Hash01(static_cast<std::uint32_t>(i), 3);
    Buffer b;
    for (int k = 0; k < 3; ++k)
        Synth::MixInto(b,
                       Shaped(Synth::Glide(Waveform::Sine, base, base * 1.35f, 0.09f, kRate, 0.25f),
                              {0.01f, 0.02f, 0.7f, 0.04f}),
                       1.0f, static_cast<int>(0.12f * k * kRate));
    return b;
}

// Even indices drip and odd ones buzz, so the 12 calls of the evening ambience are six of each.
Buffer PondCall(int i) {
    if (i % 2 == 0)  // a water drip
        return Shaped(Synth::Glide(Waveform::Sine, 900, 1500, 0.08f, kRate, 0.3f),
                      {0.005f, 0.02f, 0.5f, 0.05f});
    // a distant insect buzz
    return Shaped(Synth::FM(220, 110, 2.0f, 0.6f, kRate, 0.12f), {0.1f, 0.1f, 0.8f, 0.3f});
}

// Four pulses of 0.03 s, one every 0.05 s, on a single pitch per call. The 0.02 s gaps make the
// chirp; longer pulses would run together into one tone.
Buffer Cricket(int i) {
    Buffer b;
    const float pitch = 3800.0f + 400.0f * Hash01(static_cast<std::uint32_t>(i), 9);
    for (int k = 0; k < 4; ++k)
        Synth::MixInto(
            b, Shaped(Synth::Tone(Waveform::Sine, pitch, 0.03f, kRate, 0.12f), {0.005f, 0.01f, 0.8f, 0.01f}),
            1.0f, static_cast<int>(0.05f * k * kRate));
    return b;
}

// The single source of sound names: an entry added here also appears in SoundNames and gets
// registered by RegisterSounds. The map stores functions, so nothing is synthesised until a recipe
// is called.
const std::map<std::string, std::function<Buffer()>>& Recipes() {
    static const std::map<std::string, std::function<Buffer()>> recipes = {
        {"AmbienceDay", [] { return Ambience(8, 120, 900, 0.5f, 101, Birdsong, 9); }},
        {"AmbienceEvening", [] { return Ambience(8, 60, 500, 0.6f, 202, PondCall, 12); }},
        {"AmbienceNight", [] { return Ambience(8, 80, 400, 0.3f, 303, Cricket, 22); }},
        {"WingFlutter",
         [] {
             // The 24 Hz tremolo swings the gain between 0 and 1, about six wing beats in 0.25 s.
             // The envelope comes last so that it fades the beats as a whole.
             Buffer b = Noise(0.25f, 11, 200, 1200, 0.6f);
             for (std::size_t i = 0; i < b.size(); ++i)
                 b[i] *= 0.5f + 0.5f * std::sin(6.2831853f * 24.0f * i / kRate);
             return Shaped(std::move(b), {0.01f, 0.05f, 0.6f, 0.1f});
         }},
        {"NectarDrink",
         [] {
             // Two rising sips. The first ends at 0.12 s and the second starts at 0.16 s, so they
             // are heard apart.
             return Sequence({{0.0f, Shaped(Synth::Glide(Waveform::Sine, 320, 520, 0.12f, kRate, 0.5f),
                                            {0.01f, 0.02f, 0.8f, 0.05f})},
                              {0.16f, Shaped(Synth::Glide(Waveform::Sine, 360, 600, 0.12f, kRate, 0.45f),
                                             {0.01f, 0.02f, 0.8f, 0.05f})}});
         }},
        {"CheekyAccept",
         [] {  // a rising major arpeggio
             // Each note starts 0.06 s before the previous one ends, which ties the three
             // together; the last is held about twice as long.
             return Sequence({{0.0f, Note(Waveform::Triangle, 523.25f, 0.18f, 0.5f)},
                              {0.12f, Note(Waveform::Triangle, 659.25f, 0.18f, 0.5f)},
                              {0.24f, Note(Waveform::Triangle, 783.99f, 0.35f, 0.5f)}});
         }},
        {"CheekyGiven",
         [] {  // a playful two-note wink
             return Sequence({{0.0f, Note(Waveform::Triangle, 587.33f, 0.12f, 0.5f)},
                              {0.1f, Note(Waveform::Triangle, 440.0f, 0.22f, 0.5f)}});
         }},
        {"Upvote",
         [] {
             return Shaped(Synth::Glide(Waveform::Triangle, 440, 880, 0.25f, kRate, 0.5f),
                           {0.01f, 0.05f, 0.7f, 0.12f});
         }},
        {"LeafChime",
         [] {
             // The second bell is about 1.5 times the pitch of the first, a fifth higher, and
             // enters while the first still rings.
             return Sequence({{0.0f, Bell(659.25f, 0.8f, 0.4f)}, {0.15f, Bell(987.77f, 0.9f, 0.3f)}});
         }},
        {"PickupPop",
         [] {
             return Shaped(Synth::Glide(Waveform::Sine, 300, 900, 0.09f, kRate, 0.6f),
                           {0.005f, 0.02f, 0.6f, 0.05f});
         }},
        {"FireworkTinkles",
         [] {
             Buffer out;
             for (int k = 0; k < 10; ++k) {
                 const float f = 700.0f + 700.0f * Hash01(static_cast<std::uint32_t>(k), 44);
                 // A bell lasts 0.35 s but a new one enters every 0.09 s, so up to four sound
                 // together. The sum has no fixed peak, hence the Normalize after the loop.
                 Synth::MixInto(out, Bell(f, 0.35f, 0.2f), 1.0f, static_cast<int>(0.09f * k * kRate));
             }
             Synth::Normalize(out, 0.6f);
             return out;
         }},
        {"Chew1",
         [] {
             return Shaped(Noise(0.12f, 61, 300, 2000, 0.5f), {0.005f, 0.03f, 0.4f, 0.05f});
         }},
        {"Chew2",
         [] {
             return Shaped(Noise(0.10f, 62, 400, 1600, 0.5f), {0.005f, 0.03f, 0.4f, 0.04f});
         }},
        {"Chew3",
         [] {
             return Shaped(Noise(0.14f, 63, 250, 2400, 0.5f), {0.005f, 0.03f, 0.4f, 0.06f});
         }},
        {"FrogCroak",
         [] {
             // The modulator is half the carrier, which gives a deep harmonic buzz. An 18 Hz
             // tremolo between 0.2 and 1.0 then breaks it into about eight pulses.
             Buffer b = Synth::FM(110, 55, 3.0f, 0.45f, kRate, 0.6f);
             for (std::size_t i = 0; i < b.size(); ++i)
                 b[i] *= 0.6f + 0.4f * std::sin(6.2831853f * 18.0f * i / kRate);
             Synth::LowPass(b, 1200, kRate);
             return Shaped(std::move(b), {0.02f, 0.1f, 0.7f, 0.15f});
         }},
        {"FrogTongue",
         [] {
             return Shaped(Synth::Glide(Waveform::Sine, 600, 150, 0.18f, kRate, 0.6f),
                           {0.005f, 0.03f, 0.6f, 0.08f});
         }},
        {"FlameCrackle",
         [] {
             Buffer b = Noise(1.5f, 71, 400, 3000, 0.15f);
             for (int k = 0; k < 24; ++k) {
                 // A crackle lasts 0.02 s and starts no later than 1.45 s, so it ends inside the
                 // 1.5 s bed and does not lengthen the buffer.
                 const float at = 1.45f * Hash01(static_cast<std::uint32_t>(k), 72);
                 Synth::MixInto(b,
                                Shaped(Noise(0.02f, 73u + static_cast<std::uint32_t>(k), 800, 4000, 0.7f),
                                       {0.001f, 0.005f, 0.3f, 0.01f}),
                                1.0f, static_cast<int>(at * kRate));
             }
             Synth::MakeSeamlessLoop(b, 0.2f, kRate);
             return b;
         }},
        {"Splash",
         [] {
             return Sequence({{0.0f, Shaped(Noise(0.5f, 81, 150, 2500, 0.7f), {0.008f, 0.1f, 0.4f, 0.3f})},
                              {0.05f, Shaped(Synth::Glide(Waveform::Sine, 500, 200, 0.2f, kRate, 0.3f),
                                             {0.005f, 0.05f, 0.5f, 0.1f})}});
         }},
        {"Shutter",
         [] {
             return Sequence(
                 {{0.0f, Shaped(Noise(0.03f, 91, 1000, 5000, 0.6f), {0.001f, 0.01f, 0.3f, 0.01f})},
                  {0.07f, Shaped(Noise(0.04f, 92, 800, 4000, 0.5f), {0.001f, 0.01f, 0.3f, 0.02f})}});
         }},
    };
    return recipes;
}

}  // namespace

// Sorted by name, because the map is. The aliases "Burn" and "Tinkles" exist only as resource
// paths: they are not in this list, and MakeSound returns nullptr for them.
const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, recipe] : Recipes())
            out.push_back(name);
        return out;
    }();
    return names;
}

std::shared_ptr<eng::AudioClip> MakeSound(const std::string& name) {
    const auto& recipes = Recipes();
    const auto it = recipes.find(name);
    if (it == recipes.end()) return nullptr;
    // The recipe runs again on each call, so the samples belong to this call and can be moved into
    // the clip.
    Buffer samples = it->second();
    // A one-shot never clips, and ends on silence.
    if (Synth::Peak(samples) > 0.9f) Synth::Normalize(samples, 0.9f);
    return eng::AudioClip::Create("Sounds/" + name, std::move(samples), 1, kRate);
}

// The factories capture the name by value and so stay valid after the loop. A clip loaded through
// an alias carries the recipe's name: "Sounds/Burn" yields one called "Sounds/FlameCrackle".
void RegisterSounds() {
    for (const std::string& name : SoundNames())
        eng::Resources::Register<eng::AudioClip>("Sounds/" + name, [name] { return MakeSound(name); });
    // The names the creature templates load the flame and the fireworks sounds by.
    for (const auto& [alias, name] :
         {std::pair{"Burn", "FlameCrackle"}, std::pair{"Tinkles", "FireworkTinkles"}})
        eng::Resources::Register<eng::AudioClip>(std::string("Sounds/") + alias,
                                                 [name = std::string(name)] { return MakeSound(name); });
}

}  // namespace content
