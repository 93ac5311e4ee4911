// Fixture of the hazards' tests: a garden-like world with a main camera, the sun and a local
// creature that stands still (its own frame is held, so it neither regenerates nor reads keys),
// one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/hazards/SeaScript.h"
#include "game/player/GoodyScript.h"
#include "tests/game/GameFixture.h"

class HazardsTest : public GameTest {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        GameTest::SetUp();
        ResetHazards();
        eng::Time::SetFixedFrameTime(kStep);
        eng::GameObject* camera = world().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<eng::Camera>();
        eng::GameObject* sun = world().CreateObject("Directional light");
        sun_ = sun->AddComponent<eng::Light>();
        sun_->color = eng::Color(1, 0.9f, 0.8f, 1);
        // Not "Play": the creature's own frame (input, regeneration, death view) is held still.
        game::GameScript::gState = "Hold";
        game::GameScript::gModus = "caterpillar";
        creature_ = world().CreateObject("Creature");
        creature_->AddComponent<game::GoodyScript>();
    }
    void TearDown() override {
        GameTest::TearDown();
        ResetHazards();
    }
    static void ResetHazards() {
        game::GoodyScript::ResetStatics();
        game::SeaScript::ResetStatics();
        eng::Physics::Reset();
        eng::RenderSettings::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
    static eng::Transform& camera() { return eng::Camera::main()->transform(); }

    eng::GameObject* creature_ = nullptr;
    eng::Light* sun_ = nullptr;
};
