// Shared fixture of the animation tests: a fresh world and fixed frame time for every case, and a
// few helpers to build clips and run frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(0.125f); }
    void TearDown() override {
        Reset(0.125f);
        eng::Time::ClearFixedFrameTime();
    }
    static void Reset(float frameTime) {
        eng::World::Reset();
        eng::Time::Reset();
        eng::Time::SetFixedFrameTime(frameTime);  // a power of two: times add up exactly
    }
    static eng::World& world() { return eng::World::Get(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }
    // A clip moving `path` along x from `from` to `to` over `length` seconds.
    static std::shared_ptr<eng::AnimationClip> SlideClip(const std::string& name, const std::string& path,
                                                         float from, float to, float length = 1.0f) {
        auto clip = std::make_shared<eng::AnimationClip>(name);
        clip->SetPositionCurve(
            path, eng::VectorCurve({{0, eng::Vector3(from, 0, 0)}, {length, eng::Vector3(to, 0, 0)}}));
        return clip;
    }
};
