// Shared fixture: every process-wide piece of the core starts fresh, so no test sees another's state.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        eng::World::Reset();
        eng::Time::Reset();
        eng::Resources::Reset();
        eng::Random::Reset();
        eng::Screen::Reset();
    }
    static eng::World& world() { return eng::World::Get(); }
};
