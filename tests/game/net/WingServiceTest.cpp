// The game's web client and lumiwing-wings' service against each other over real HTTP on loopback:
// what a save stores comes back by "render", and every way a request can fail reaches its handler.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/image/Base64.h"
#include "engine/render/Texture2D.h"
#include "game/net/PHPScript.h"
#include "game/net/WingForms.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyScript.h"
#include "game/title/FrontMenuScript.h"
#include "server/wings/WingService.h"
#include "tests/game/GameFixture.h"

namespace {

using game::PHPScript;
using game::WingForms;
using game::WWW;

struct Reply {
    std::string error, text;
    std::shared_ptr<eng::Texture2D> texture;
    std::string why;
};

std::shared_ptr<eng::Texture2D> Picture(int side, eng::Color32 colour) {
    auto tex = std::make_shared<eng::Texture2D>(side, side, false);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            tex->pixels32()[static_cast<std::size_t>(y * side + x)] = eng::Color32(
                colour.r, static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5), 255);
    return tex;
}

// A port nothing listens on: bound, then closed again.
std::uint16_t ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

class WingServiceTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("lumiwing-wings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        wings::WingsSettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = dir_;
        settings.maxUploadBytes = 64 * 1024;
        service_ = std::make_unique<wings::WingService>(settings);
        ASSERT_TRUE(service_->Open());
        service_->Start();
        php_ = world().CreateObject("GameCore")->AddComponent<PHPScript>();
        php_->pURL = Url("/butterfly/butterfly.php");
    }
    void TearDown() override {
        // The client first: its kept-alive connections would hold the service's stop.
        GameTest::TearDown();
        service_->Stop();
        std::filesystem::remove_all(dir_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(service_->Port()) + path;
    }
    // Runs frames until the handler ran (bounded); the handler copies what it needs.
    Reply Send(const eng::WebForm& form) {
        std::optional<Reply> got;
        php_->Request(form, [&](const WWW& w) { got = Reply{w.error(), w.text(), nullptr, {}}; });
        RunUntil([&] { return got.has_value(); });
        return got.value_or(Reply{"no reply", "", nullptr, {}});
    }
    // Lets every started request finish; one frame first, so components send what they start in Update.
    void Settle() {
        world().Frame();
        RunUntil([&] { return php_->pDone == php_->pSent; });
    }
    Reply Download(const std::string& url) {
        std::optional<Reply> got;
        php_->RequestTexture(url, [&](const WWW& w) {
            Reply r{w.error(), w.text(), nullptr, {}};
            r.texture = w.texture(&r.why);
            got = std::move(r);
        });
        RunUntil([&] { return got.has_value(); });
        return got.value_or(Reply{"no reply", "", nullptr, {}});
    }
    template <class Done>
    int RunUntil(Done done) {
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world().Frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    std::filesystem::path dir_;
    std::unique_ptr<wings::WingService> service_;
    PHPScript* php_ = nullptr;
};

TEST_F(WingServiceTest, ASavedWingComesBackByRenderOfThatIdentityAndAnUnknownOneGetsZero) {
    // The identity the service gives for a name, kept by the legacy handler.
    php_->Request(WingForms::GetInfo("Ann"), &game::FrontMenuScript::SetUID);
    RunUntil([] { return !game::GameScript::gUID.empty(); });
    const std::string ann = game::GameScript::gUID;
    ASSERT_TRUE(game::FrontMenuScript::IsIdentity(ann)) << ann;
    EXPECT_EQ(eng::Prefs::GetString(PHPScript::kIdentityKey), ann);
    EXPECT_EQ(Send(WingForms::GetInfo("ann")).text, ann) << "names are kept case-folded";

    const auto wing = Picture(32, {200, 0, 0, 255});
    const Reply saved = Send(WingForms::SavePNG({"60", "Ann", ann, false, 3}, wing->EncodeToPNG()));
    EXPECT_EQ(saved.error, "");
    EXPECT_EQ(saved.text, "1");

    // A remote creature with Ann's identity fetches it; one with an unknown identity keeps its wing.
    auto* annRemote = world().CreateObject("Ann")->AddComponent<game::BaddyScript>();
    auto* stranger = world().CreateObject("Zed")->AddComponent<game::BaddyScript>();
    const std::string strangerBefore = game::PlayerSnapshot::WingHash(*stranger->pTexture);
    annRemote->pUID = ann;
    stranger->pUID = "nobody";
    Settle();
    EXPECT_EQ(annRemote->pServiceWingHash, game::PlayerSnapshot::WingHash(*wing));
    EXPECT_EQ(annRemote->pTexture->width(), 32);
    EXPECT_EQ(stranger->pServiceWingHash, "");
    EXPECT_EQ(game::PlayerSnapshot::WingHash(*stranger->pTexture), strangerBefore);
    EXPECT_EQ(Send(WingForms::Render("nobody")).text, "0");

    // The gallery lists it under Ann's name, and serves the very PNG that was sent.
    const Reply gallery = Download(Url("/gallery"));
    EXPECT_EQ(gallery.error, "");
    EXPECT_NE(gallery.text.find("<span class=\"name\">Ann</span>"), std::string::npos) << gallery.text;
    const Reply picture = Download(Url("/gallery/wing/1"));
    ASSERT_TRUE(picture.texture) << picture.error << picture.why;
    EXPECT_EQ(game::PlayerSnapshot::WingHash(*picture.texture), game::PlayerSnapshot::WingHash(*wing));
}

// Each failure ends the request with an error its handler sees, and frames go on meanwhile.
TEST_F(WingServiceTest, FailuresReachTheHandlerWithoutHoldingUpFrames) {
    // A reply that is not a picture: the gallery page fetched as a texture.
    const Reply notImage = Download(Url("/gallery"));
    EXPECT_EQ(notImage.error, "");
    EXPECT_FALSE(notImage.texture);
    EXPECT_EQ(notImage.why, "the reply is not a PNG or JPEG");

    // An upload above the service's limit is refused before it is stored.
    std::vector<std::uint8_t> big = Picture(16, {1, 2, 3, 255})->EncodeToPNG();
    big.resize(100 * 1024, 0);
    const Reply tooBig = Send(WingForms::SavePNG({"60", "Ann", "", false, 1}, big));
    EXPECT_EQ(tooBig.error, "HTTP 413");
    // A file part that is not a picture is refused too.
    const Reply junk =
        Send(WingForms::SavePNG({"60", "Ann", "", false, 1}, std::vector<std::uint8_t>(300, 7)));
    EXPECT_EQ(junk.error, "HTTP 400");
    EXPECT_EQ(junk.text, "0");
    EXPECT_EQ(service_->store().PictureCount(), 0);

    // A reply above the client's limit is cut off while it arrives, not held whole.
    ASSERT_EQ(
        Send(WingForms::SavePNG({"60", "Ann", "", false, 1}, Picture(64, {9, 9, 9, 255})->EncodeToPNG()))
            .text,
        "1");
    const std::string ann = Send(WingForms::GetInfo("Ann")).text;
    php_->pLimits.maxReplyBytes = 100;
    const Reply cut = Send(WingForms::Render(ann));
    EXPECT_NE(cut.error.find("reply larger than 100 bytes"), std::string::npos) << cut.error;
    EXPECT_EQ(cut.text, "");
    php_->pLimits = eng::WebLimits{};

    // Nobody listening.
    php_->pURL = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/butterfly/butterfly.php";
    EXPECT_NE(Send(WingForms::GetInfo("Ann")).error, "");

    // A service that never answers: the time-out ends the request while frames keep running.
    httplib::Server silent;
    silent.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        res.set_content("late", "text/plain");
    });
    const int port = silent.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { silent.listen_after_bind(); });
    php_->pURL = "http://127.0.0.1:" + std::to_string(port) + "/slow";
    php_->pLimits.timeoutSeconds = 1;
    std::optional<std::string> error;
    php_->Request(WingForms::GetInfo("Ann"), [&](const WWW& w) { error = w.error(); });
    const int frames = RunUntil([&] { return error.has_value(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("imeout"), std::string::npos) << *error;
    EXPECT_GT(frames, 20) << "frames ran while the request waited";
    silent.stop();
    serving.join();

    // No service set: the request ends at once with an error.
    php_->pURL.clear();
    EXPECT_NE(Send(WingForms::GetInfo("Ann")).error, "");
}

}  // namespace
