// Shared fixture: a fresh world, clock and physics settings per test, and helpers to build objects
// and run fixed steps the way the frame does (PhysicsStep, then trigger callbacks).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

class PhysicsTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        eng::World::Reset();
        eng::Time::Reset();
        eng::Resources::Reset();
        eng::Physics::Reset();
    }
    static eng::World& world() { return eng::World::Get(); }
    static eng::PhysicsSystem& physics() { return eng::PhysicsSystem::Of(world()); }

    static eng::GameObject* Make(const std::string& name, const eng::Vector3& position = {},
                                 const eng::Quaternion& rotation = eng::Quaternion::identity()) {
        eng::GameObject* o = world().CreateObject(name);
        o->transform().SetPositionAndRotation(position, rotation);
        return o;
    }

    static void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            physics().PhysicsStep(kDt);
            physics().AfterPhysicsStep();
        }
    }
};
