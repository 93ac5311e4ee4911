// Tests of AudioClip creation: shape checks, 16-bit conversion and sample sanitising.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Builds clips from float or 16-bit samples and checks what Create accepts, how it converts and
// cleans values, and how SetData changes a finished clip. Samples are interleaved, and samples()
// counts frames: 44100 values in stereo are 22050 frames, or 0.5 s at 44100 Hz. A refused Create
// gives a null pointer, so the tests assert the clip before using it.
TEST(AudioClipTest, LengthAndSamplesComeFromFramesAndRate) {
    auto mono = AudioClip::Create("mono", std::vector<float>(22050, 0.0f), 1, 44100);
    auto stereo = AudioClip::Create("stereo", std::vector<float>(44100, 0.0f), 2, 44100);
    ASSERT_TRUE(mono && stereo);
    EXPECT_EQ(mono->samples(), 22050);
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);
    EXPECT_EQ(stereo->samples(), 22050);
    EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
    EXPECT_EQ(stereo->name(), "stereo");
}

TEST(AudioClipTest, RefusesShapesItCannotPlay) {
    Log::SetQuiet(true);
    // Six values divide evenly by three, so it is the channel count itself that is refused here,
    // not a leftover sample.
    EXPECT_FALSE(AudioClip::Create("c", std::vector<float>(6, 0.0f), 3, 44100));
    EXPECT_FALSE(AudioClip::Create("f", std::vector<float>(6, 0.0f), 1, 0));
    EXPECT_FALSE(AudioClip::Create("f", std::vector<float>(6, 0.0f), 1, AudioClip::kMaxFrequency + 1));
    EXPECT_FALSE(AudioClip::Create("odd", std::vector<float>(5, 0.0f), 2, 44100));
    EXPECT_FALSE(AudioClip::Create("odd16", std::vector<std::int16_t>(5, 0), 2, 44100));
    Log::SetQuiet(false);
}

TEST(AudioClipTest, SixteenBitRoundTripAndSanitising) {
    // Values are divided by 32768, so -32768 becomes -1 and 16384 becomes 0.5.
    auto clip = AudioClip::Create("pcm", std::vector<std::int16_t>{-32768, 0, 16384, 32767}, 1, 8000);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->data()[0], -1.0f);
    EXPECT_FLOAT_EQ(clip->data()[2], 0.5f);
    EXPECT_EQ(clip->To16Bit()[2], 16384);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto wild = AudioClip::Create("wild", std::vector<float>{nan, 3.0f, -7.0f, 0.25f}, 1, 8000);
    ASSERT_TRUE(wild);
    // NaN turns into silence, and values outside -1 to 1 are clamped.
    EXPECT_EQ(wild->data(), (std::vector<float>{0.0f, 1.0f, -1.0f, 0.25f}));
}

TEST(AudioClipTest, SetDataWritesOnlyWhatFits) {
    Log::SetQuiet(true);
    auto clip = AudioClip::Create("s", std::vector<float>(8, 0.0f), 2, 8000);
    ASSERT_TRUE(clip);
    // The offset counts frames: frame 3 of a stereo clip starts at index 6, and the clip ends at
    // index 7.
    EXPECT_TRUE(clip->SetData({0.5f, -0.5f}, 3));
    EXPECT_EQ(clip->data()[6], 0.5f);
    EXPECT_EQ(clip->version(), 1u);
    EXPECT_FALSE(clip->SetData({1, 1, 1, 1}, 3));  // runs past the end
    EXPECT_FALSE(clip->SetData({1}, 0));           // half a frame
    // A refused write leaves the data and the version untouched; the first frame of the overlong
    // data would have fitted here.
    EXPECT_EQ(clip->data()[7], -0.5f);
    EXPECT_EQ(clip->version(), 1u);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace eng
