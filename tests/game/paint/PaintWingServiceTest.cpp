// Whole game runs with the wing service: Ann paints and saves, lumiwing-wings keeps her wing and
// shows it on its gallery page under her name, and Bob, who comes later, fetches it by "render".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/game/paint/PaintScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"
#include "tests/integration/WingsProcess.h"
#include "tests/server/HeadlessBrowser.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

TEST(PaintWingServiceTest, AnnsSavedWingShowsInTheGalleryAndBobFetchesItByRender) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    wingstest::WingsProcess wings(TestFolder("wings-service"));
    ASSERT_NE(wings.port(), 0);
    const std::string script = painttest::PaintScript(TestFolder("wings-paint-script"));
    GameProcess ann(
        TestFolder("wings-ann"),
        {"--headless", "--server", rooms.Address(), "--name", "Ann", "--room", "0", "--seconds", "240",
         "--input", script, "--state-every", "0.5", "--seed", "1", "--wing-service", wings.Endpoint()});

    // The gallery shows Ann's wing once she saved it. The runs end on what was seen, not after a
    // fixed time: the run lengths and time limits only bound a failing run.
    std::string gallery;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        gallery = wings.Get("/gallery");
        if (gallery.find("<span class=\"name\">Ann</span>") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_NE(gallery.find("<span class=\"name\">Ann</span><br>wing shape 1"), std::string::npos) << gallery;
    // And in a browser: the page as Chromium renders it names her under her wing's picture.
    if (const auto browser = browsertest::FindChromium(); !browser.empty()) {
        const std::filesystem::path dir = TestFolder("wings-browser");
        std::filesystem::create_directories(dir);
        const std::string url = "http://127.0.0.1:" + std::to_string(wings.port()) + "/gallery";
        ASSERT_EQ(browsertest::RunBrowser(
                      browser, {"--user-data-dir=" + (dir / "profile").string(), "--dump-dom", url},
                      dir / "dom.html"),
                  0);
        const std::string dom = gametest::Slurp(dir / "dom.html");
        EXPECT_NE(dom.find("<img src=\"/gallery/wing/1\" alt=\"wing of Ann\">"), std::string::npos) << dom;
        EXPECT_NE(dom.find("<span class=\"name\">Ann</span>"), std::string::npos) << dom;
    }

    GameProcess bob(TestFolder("wings-bob"),
                    {"--headless", "--server", rooms.Address(), "--name", "Bob", "--room", "0", "--seconds",
                     "120", "--state-every", "0.5", "--wing-service", wings.Endpoint()});
    EXPECT_TRUE(bob.WaitForLine(
        [](const nlohmann::json& s) {
            for (const auto& remote : s["remotes"])
                if (remote["name"] == "Ann" && remote["serviceWingHash"].is_string()) return true;
            return false;
        },
        std::chrono::seconds(60)))
        << bob.errors();
    ASSERT_EQ(bob.Terminate(), 0) << bob.errors();
    ASSERT_EQ(ann.Terminate(), 0) << ann.errors();

    // Bob's copy of Ann got the very picture she saved (lossless, unlike the room's JPEG).
    const std::string annWing = ann.Snapshot()["wingHash"].get<std::string>();
    std::string fetched;
    for (const auto& s : bob.Lines())
        for (const auto& remote : s["remotes"])
            if (remote["name"] == "Ann" && remote["serviceWingHash"].is_string())
                fetched = remote["serviceWingHash"];
    EXPECT_EQ(fetched, annWing) << bob.errors();

    const std::string metrics = wings.Get("/metrics");
    EXPECT_NE(metrics.find("lumiwing_wings_saved_total 1\n"), std::string::npos) << metrics;
    EXPECT_EQ(metrics.find("lumiwing_wings_rendered_total{found=\"yes\"} 0\n"), std::string::npos) << metrics;
    EXPECT_EQ(wings.Stop(), 0);
}

}  // namespace
