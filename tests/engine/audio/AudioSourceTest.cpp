// Tests of AudioSource playback timing on the silent device (pitch, pause, loop, one-shots, clips at a
// point) and of the same timing on the OpenAL loopback device where OpenAL has one.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Plays short tones and steps the world by fixed frames of 1/8 s, so playback positions follow
// from game time and can be worked out exactly. Audio::Init(true) opens the silent device and has
// to run after the reset, which drops the previous world. MakeSource turns playOnAwake off so that
// sound starts on command alone. The last test repeats the timing on an OpenAL loopback device
// that it adds to the world itself.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        Time::ClearFixedFrameTime();
    }
    static void Reset() {
        World::Reset();
        Time::Reset();
        // Has to follow Time::Reset, so that the fixed step is what remains in force.
        Time::SetFixedFrameTime(0.125f);
    }
    static World& world() { return World::Get(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }
    // A mono tone at 8000 Hz, where 1/8 s is exactly 1000 samples.
    static std::shared_ptr<AudioClip> Tone(float seconds) {
        return AudioClip::Create("tone", Synth::Tone(Waveform::Sine, 440, seconds, 8000, 0.5f), 1, 8000);
    }
    static AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* source = world().CreateObject("speaker")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(std::move(clip));
        return source;
    }
};

TEST_F(AudioTest, HeadlessUsesTheSilentDevice) {
    // No device is open until Init is called, and the name is then empty.
    EXPECT_EQ(Audio::deviceName(), "");
    Audio::Init(true);
    EXPECT_EQ(Audio::deviceName(), "silent");
    EXPECT_EQ(&Audio::Init(true), AudioSystem::Find());  // a second call reuses the first
}

TEST_F(AudioTest, PitchTwoHalvesTheTimeAClipPlays) {
    Audio::Init(true);
    Frames(1);
    AudioSource* source = MakeSource(Tone(1.0f));
    source->SetPitch(2);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(3);  // 0.375 s of game time
    EXPECT_TRUE(source->isPlaying());
    // 0.375 s at pitch 2 is 0.75 s into the clip. The fourth frame brings it to 1.0, where the
    // source stops and its time returns to 0.
    EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
    Frames(1);  // 0.5 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, PauseHoldsTimeLoopNeverEndsStopEndsAll) {
    Audio::Init(true);
    AudioSource* source = MakeSource(Tone(0.5f));
    source->Play();
    Frames(2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A full second passes while paused. The position must still be 0.25 afterwards, so that two
    // more frames end the 0.5 s clip.
    Frames(8);
    source->UnPause();
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
    Frames(2);
    EXPECT_FALSE(source->isPlaying());

    source->SetLoop(true);
    source->Play();
    Frames(20);
    EXPECT_TRUE(source->isPlaying());
    // 20 frames are 2.5 s, exactly five rounds of the clip, so the expected position is 0.
    EXPECT_NEAR(source->time(), std::fmod(20 * 0.125f, 0.5f), 1e-4f);
    // Five seconds long, so it can be gone below only because Stop ends one-shots as well as the
    // main clip.
    source->PlayOneShot(Tone(5.0f));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingVoiceCount(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    Audio::Init(true);
    // One-shots bring their own clip, so the source needs none.
    AudioSource* source = MakeSource(nullptr);
    source->PlayOneShot(Tone(1.0f), 0.5f);
    Frames(2);
    source->PlayOneShot(Tone(1.0f));
    EXPECT_EQ(source->playingVoiceCount(), 2);
    // The second tone started two frames later and stands at 0.75 s, so it needs the last two
    // frames to finish.
    Frames(6);  // the first has played 1 s
    EXPECT_EQ(source->playingVoiceCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_EQ(source->playingVoiceCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeUnlessCommandedAndPlayWithoutClipIsLogged) {
    Audio::Init(true);
    auto* ambience = world().CreateObject("ambience")->AddComponent<AudioSource>();
    ambience->SetClip(Tone(1.0f));
    auto* flame = world().CreateObject("flame")->AddComponent<AudioSource>();
    flame->SetClip(Tone(1.0f));
    flame->Stop();  // stopped by game code before its first frame
    Frames(1);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_FALSE(flame->isPlaying());

    int warnings = 0;
    Log::SetQuiet(true);
    // The sink receives warnings even while the log is quiet. It holds a reference to the local
    // counter, so it has to be removed before the test returns.
    Log::SetSink([&](Log::Level level, std::string_view) { warnings += level == Log::Level::Warning; });
    MakeSource(nullptr)->Play();
    Log::SetSink({});
    Log::SetQuiet(false);
    EXPECT_EQ(warnings, 1);
}

TEST_F(AudioTest, ClipAtPointRemovesItsObjectAfterTheClip) {
    Audio::Init(true);
    GameObject* shot = AudioSource::PlayClipAtPoint(Tone(0.5f), Vector3(3, 0, 0), 1.5f);
    ASSERT_NE(shot, nullptr);
    // The raw pointer is of no use once the object is removed; the Ref turns false instead.
    Ref<GameObject> ref(shot);
    auto* source = shot->GetComponent<AudioSource>();
    EXPECT_EQ(source->spatialBlend(), 1.0f);
    // A volume above 1 is kept as given.
    EXPECT_EQ(source->volume(), 1.5f);
    Frames(3);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(source->isPlaying());
    // Six frames make 0.75 s, past the end of the 0.5 s clip, so the object has been removed by
    // then.
    Frames(3);
    EXPECT_FALSE(ref);
}

TEST_F(AudioTest, SourcesFollowTheListenerThroughTheFrame) {
    // A listener made before the device was opened is still found, and followed as it moves.
    GameObject* camera = world().CreateObject("camera");
    camera->AddComponent<AudioListener>();
    camera->transform().SetPosition(Vector3(0, 0, -10));
    Audio::Init(true);
    AudioSource* source = MakeSource(Tone(2.0f));
    source->SetSpatialBlend(1);
    source->transform().SetPosition(Vector3(10, 0, -10));
    source->Play();
    Frames(1);
    EXPECT_EQ(AudioSystem::Find()->listener().position, Vector3(0, 0, -10));
    camera->transform().SetPosition(Vector3(0, 0, -9));
    Frames(1);
    EXPECT_EQ(AudioSystem::Find()->listener().position, Vector3(0, 0, -9));
    // The velocity is taken from the change in position: z goes from -10 to -9 in 0.125 s, which
    // is 8 units per second.
    EXPECT_NEAR(AudioSystem::Find()->listener().velocity.z, 8.0f, 1e-3f);  // 1 unit in 1/8 s
}

TEST_F(AudioTest, LoopbackDeviceKeepsGameTime) {
    Log::SetQuiet(true);
    auto loopback = OpenALBackend::Open(OpenALBackend::Kind::Loopback);
    Log::SetQuiet(false);
    // Not every OpenAL build offers loopback, so its absence skips the test instead of failing it.
    if (!loopback) GTEST_SKIP() << "OpenAL has no loopback device here";
    // Takes the place of Audio::Init, which would open a device of its own choice.
    world().AddSystem(std::make_shared<AudioSystem>(std::move(loopback)));
    EXPECT_EQ(Audio::deviceName(), "openal-loopback");
    Frames(1);
    AudioSource* source = MakeSource(Tone(0.5f));
    source->SetPitch(2);
    source->Play();
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    // One frame at pitch 2 is 0.25 s of the clip; the tolerance is wider than the 1e-4 used with
    // the silent device.
    EXPECT_NEAR(source->time(), 0.25f, 0.01f);
    Frames(2);  // 0.375 s at pitch 2 is past the 0.5 s clip
    EXPECT_FALSE(source->isPlaying());

    // Overlapping one-shots on real OpenAL sources.
    source->PlayOneShot(Tone(0.5f));
    source->PlayOneShot(Tone(0.5f));
    Frames(1);
    EXPECT_EQ(source->playingVoiceCount(), 2);
    // Seven frames in all are 0.875 s, longer than the 0.5 s tones even at normal pitch.
    Frames(6);
    EXPECT_EQ(source->playingVoiceCount(), 0);
}

}  // namespace
