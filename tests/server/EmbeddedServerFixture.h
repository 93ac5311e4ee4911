// Test support: a fixture owning one embedded room service on a free loopback port, with the log
// quiet while it runs.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "server/EmbeddedServer.h"

namespace roomtest {

class EmbeddedServerTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Log::SetQuiet(true); }
    void TearDown() override {
        server.Stop();
        eng::Log::SetQuiet(false);
    }
    void Start(rooms::ServerSettings settings = {}) { ASSERT_TRUE(server.Start(0, settings)); }

    rooms::EmbeddedServer server;
};

}  // namespace roomtest
