// The gallery page as a browser shows it: headless Chromium opens lumiwing-wings' /gallery, and
// both its screenshot and its rendered page must show the saved wings, newest first, with names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "server/wings/WingService.h"
#include "tests/server/HeadlessBrowser.h"

namespace {

namespace fs = std::filesystem;
using browsertest::FindChromium;
using browsertest::RunBrowser;

// Builds an opaque square of a single colour, so that each saved wing can be found again in the
// screenshot by its colour alone.
std::vector<std::uint8_t> SolidPng(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    eng::PixelImage image;
    image.width = image.height = side;
    // Four bytes a pixel: a side of 64 needs 64 * 64 * 4 = 16384 bytes.
    image.rgba.resize(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return eng::PngCodec::Encode(image);
}

// A file that is missing gives an empty string, which then fails in the search or the decoding
// that follows.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GalleryBrowserTest, ChromiumShowsTheSavedWingsNewestFirstWithTheirPlayersNames) {
    const fs::path browser = FindChromium();
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup --tests installs it)";
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("lumiwing-gallery-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    wings::WingsSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = dir / "data";
    // The service runs inside the test process, so the wings can be put straight into its store,
    // without an upload, while the browser reads them over HTTP.
    wings::WingService service(settings);
    ASSERT_TRUE(service.Open());
    service.Start();
    // Bob saved first (a green wing), Ann later (magenta).
    ASSERT_NE(service.store().Save("Bob", 2, "60", false, "png", SolidPng(64, 0, 200, 0), 20), 0);
    ASSERT_NE(service.store().Save("Ann", 3, "60", false, "png", SolidPng(64, 255, 0, 255), 20), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(service.Port()) + "/gallery";

    const fs::path shot = dir / "gallery.png";
    // The same page is fetched twice, once as pixels and once as its document. Each run has a
    // profile of its own inside the test folder, apart from the user's own browser profile.
    ASSERT_EQ(RunBrowser(browser,
                         {"--user-data-dir=" + (dir / "profile-shot").string(), "--window-size=800,500",
                          "--hide-scrollbars", "--screenshot=" + shot.string(), url},
                         dir / "shot.txt"),
              0);
    ASSERT_EQ(RunBrowser(browser, {"--user-data-dir=" + (dir / "profile-dom").string(), "--dump-dom", url},
                         dir / "dom.html"),
              0);
    // Both browser runs are over by now; what follows reads only the files they left.
    service.Stop();

    // The page as rendered: Ann's figure (newer) before Bob's, each with name and wing shape.
    const std::string dom = Slurp(dir / "dom.html");
    // The name and the wing shape are matched as one piece, so a name shown beside another
    // player's shape would not be found.
    const auto ann = dom.find("<span class=\"name\">Ann</span><br>wing shape 3");
    const auto bob = dom.find("<span class=\"name\">Bob</span><br>wing shape 2");
    ASSERT_NE(ann, std::string::npos) << dom;
    ASSERT_NE(bob, std::string::npos) << dom;
    // Positions in the text stand for the order on the page: the smaller one comes first.
    EXPECT_LT(ann, bob);

    // The screenshot: Ann's magenta wing left of Bob's green one, the names' light text under them.
    const std::string png = Slurp(shot);
    eng::PixelImage image;
    std::string error;
    ASSERT_TRUE(
        eng::PngCodec::Decode({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, image, error))
        << error;
    // The sums of x divided by the counts give each colour's middle column, and magentaBottom is
    // the lowest row of Ann's wing, where the search for her caption starts.
    long magenta = 0, green = 0, magentaX = 0, greenX = 0, magentaBottom = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Compared with some slack, because scaling a picture up may blend the pixels along
            // its edges.
            if (p[0] > 240 && p[1] < 20 && p[2] > 240) {
                ++magenta;
                magentaX += x;
                magentaBottom = std::max<long>(magentaBottom, y);
            } else if (p[0] < 20 && p[1] > 180 && p[2] < 20) {
                ++green;
                greenX += x;
            }
        }
    // Each picture is drawn 192 pixels square.
    EXPECT_GT(magenta, 150 * 150);
    // A full picture has 192 * 192 = 36864 pixels, so the 22500 asked for allow for lost edges but
    // not for a picture that is missing or much too small.
    EXPECT_GT(green, 150 * 150);
    // The checks above do not stop the test, so a colour that was not found would lead to a
    // division by zero here.
    if (magenta > 0 && green > 0) {
        EXPECT_LT(magentaX / magenta, greenX / green);
    }
    long light = 0;
    // Looks at up to 39 rows below the wing, within the image, and only at the left third: 266 of
    // 800 columns, room enough for the first picture.
    for (int y = static_cast<int>(magentaBottom) + 1; y < std::min<int>(image.height, magentaBottom + 40);
         ++y)
        for (int x = 0; x < image.width / 3; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 180) ++light;
        }
    EXPECT_GT(light, 30) << "no caption text under the wing";
    // Reached only if no assertion has ended the test before, so after such a failure the
    // screenshot and the page stay in the folder.
    fs::remove_all(dir);
}

}  // namespace
