// lumiwing-wings' limits and paging over real HTTP, and its command line.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "server/wings/WingService.h"
#include "tests/integration/RoomsProcess.h"

namespace {

namespace fs = std::filesystem;

// Makes an 8 by 8 picture with all four channels of every pixel set to shade, so different shades
// give different files. The string is built from a range, since PNG data contains zero bytes that
// would cut a C string short.
std::string Png(std::uint8_t shade) {
    eng::PixelImage image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, shade);
    const auto bytes = eng::PngCodec::Encode(image);
    return std::string(bytes.begin(), bytes.end());
}

class WingServiceLimitsTest : public ::testing::Test {
  protected:
    // Brings up a service on an empty data directory and a client for it. The process id in the
    // path keeps parallel runs apart, and leftovers are removed first because old pictures would
    // upset the counts. The client is made last, since port 0 lets the system choose and the real
    // port is known only once the service runs.
    void Start(wings::WingsSettings settings) {
        dir_ = fs::temp_directory_path() / ("lumiwing-wings-limits-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        settings.bindAddress = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = dir_;
        service_ = std::make_unique<wings::WingService>(settings);
        ASSERT_TRUE(service_->Open());
        service_->Start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->Port());
    }
    // The client goes first, then the service stops, and only then is the directory it works in
    // deleted. The check covers a test that ended before a service was made.
    void TearDown() override {
        client_.reset();
        if (service_) service_->Stop();
        fs::remove_all(dir_);
    }
    // Uploads one picture as a multipart form and returns the HTTP status, or -1 if no response
    // came, which matches no status the tests expect.
    int Save(const std::string& name, const std::string& file, const std::string& wing = "1") {
        const httplib::MultipartFormDataItems items = {
            {"action", "save", "", ""}, {"fps", "60", "", ""},  {"file", file, name + ".png", "image/png"},
            {"name", name, "", ""},     {"droid", "0", "", ""}, {"wing", wing, "", ""}};
        auto res = client_->Post("/butterfly/butterfly.php", items);
        return res ? res->status : -1;
    }

    fs::path dir_;
    std::unique_ptr<wings::WingService> service_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(WingServiceLimitsTest, KeepsTheNewestWingsPerIdentityAndPagesThemNewestFirst) {
    wings::WingsSettings s;
    s.wingsPerIdentity = 2;
    s.galleryPageSize = 2;
    Start(s);
    ASSERT_EQ(Save("Ann", Png(10), "1"), 200);
    ASSERT_EQ(Save("Ann", Png(20), "2"), 200);
    ASSERT_EQ(Save("Bob", Png(30), "3"), 200);
    ASSERT_EQ(Save("ANN", Png(40), "4"), 200);  // the same player: names are case-folded
    // Four saves with two kept per player: ANN's shape 4 is Ann's third, so her shape 1 is
    // dropped, and shapes 2, 3 and 4 remain.
    EXPECT_EQ(service_->store().PictureCount(), 3);

    // With two per page, the first page holds 4 and 3 and the second holds only 2.
    const std::string one = client_->Get("/gallery")->body;
    const std::string two = client_->Get("/gallery?page=2")->body;
    EXPECT_NE(one.find("wing shape 4"), std::string::npos);
    EXPECT_LT(one.find("wing shape 4"), one.find("wing shape 3"));
    EXPECT_NE(one.find("?page=2\">older"), std::string::npos);
    EXPECT_NE(two.find("wing shape 2"), std::string::npos);
    EXPECT_NE(two.find("?page=1\">newer"), std::string::npos);
    // find returns npos when the text is absent, so the sum equals twice npos, with the same
    // unsigned wraparound on both sides, when neither page shows shape 1.
    EXPECT_EQ(one.find("wing shape 1") + two.find("wing shape 1"), 2 * std::string::npos)
        << "the oldest went";

    // Bad saves: no name, a wing shape out of range, a name with a line break.
    EXPECT_EQ(Save("", Png(1)), 400);
    EXPECT_EQ(Save("Ann", Png(1), "6"), 400);
    EXPECT_EQ(Save("Ann\nwings: saved", Png(1)), 400);
    EXPECT_EQ(client_->Get("/gallery/wing/999")->status, 404);
}

TEST_F(WingServiceLimitsTest, RefusesRequestsAboveTheRateOfAnAddress) {
    wings::WingsSettings s;
    // At 0.01 per second a new request is earned only every 100 seconds, so nothing refills during
    // the test: the burst of 3 passes and the last two get 429.
    s.requestsPerSecond = 0.01;
    s.requestsBurst = 3;
    Start(s);
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.push_back(client_->Get("/gallery")->status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    EXPECT_EQ(client_->Get("/metrics")->status, 200) << "scrapes are not limited";
    // The counter matches the two 429 answers; the request for the metrics page added nothing.
    EXPECT_NE(service_->MetricsText().find("lumiwing_wings_refused_total{reason=\"rate\"} 2"),
              std::string::npos);
}

// Runs the real program and checks its exit code and output. Every case must end by itself before
// serving, or the run would not return.
TEST(WingsProgramTest, HelpAndBadFlags) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // Help exits with 0 and bad usage with 2. 70000 is refused because ports end at 65535.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "--wings-per-identity N"},
        {{"--colour", "red"}, 2, "unknown flag --colour"},
        {{"--port"}, 2, "missing value for --port"},
        {{"--port", "70000"}, 2, "bad value '70000' for --port"},
        {{"--max-upload-bytes", "10"}, 2, "bad value '10' for --max-upload-bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {LUMIWING_WINGS_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out;
        // The first flag of the case is printed on failure, since all cases share this one loop.
        EXPECT_EQ(roomtest::RunProgram(args, &out), c.exitCode) << c.args.front();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
