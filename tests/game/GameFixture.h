// Shared fixture: the engine's process-wide pieces and the game's statics start fresh for each test,
// so no test sees the rooms, states or clients another one left behind.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/terrain/Terrain.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/hazards/TheBrain.h"
#include "game/hud/GUIScript.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"
#include "game/net/MUSScript.h"
#include "game/net/PHPScript.h"
#include "game/options/GV_Quality.h"
#include "game/title/FrontMenuScript.h"

// Every process-wide piece a game test can touch, back to its start; fixtures of game code call it in
// SetUp and TearDown (one list, so no fixture forgets a piece another test left dirty).
inline void ResetGameState() {
    eng::World::Reset();
    game::GameScript::ResetStatics();
    game::MUSScript::ResetStatics();
    game::PHPScript::ResetStatics();
    game::GameTile::ResetStatics();
    game::GUIScript::ResetStatics();
    game::LeafScript::ResetStatics();
    game::PickUpScript::ResetPickUps();
    game::TheBrain::ResetStatics();
    game::GV_Quality::Reset();
    game::FrontMenuScript::SetRudeWords(game::FrontMenuScript::DefaultRudeWords());
    eng::Terrain::ResetActive();
    eng::Input::Reset();
    eng::Time::Reset();
    eng::Resources::Reset();
    eng::Random::Reset();
    eng::Screen::Reset();
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        ResetAll();
        eng::Prefs::OpenInMemory();
    }
    void TearDown() override {
        ResetAll();
        eng::Prefs::Close();
    }
    static void ResetAll() { ResetGameState(); }
    static eng::World& world() { return eng::World::Get(); }
};
