// The log's sink and level filter: later tests assert on logged lines through the sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

TEST(Log, SinkSeesLinesAtOrAboveTheMinimumLevel) {
    std::vector<std::string> lines;
    eng::Log::SetQuiet(true);
    eng::Log::SetSink([&](eng::Log::Level, std::string_view m) { lines.emplace_back(m); });
    eng::Log::SetMinimumLevel(eng::Log::Level::Warning);
    eng::Log::Info("dropped");
    eng::Log::Warning("kept");
    eng::Log::Error("also kept");
    eng::Log::SetMinimumLevel(eng::Log::Level::Info);
    eng::Log::SetSink({});
    eng::Log::SetQuiet(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "also kept"}));
}
