// Players seeing each other through a real lumiwing-rooms: a newcomer is listed after its first
// broadcast and sends its full state when asked, a leave is announced, a player who goes quiet is
// dropped, a jump is not smoothed over, a change of kind re-makes the remote creature, and hostile
// wing pictures from another player cost the receiver nothing it would notice.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/image/Base64.h"
#include "engine/render/Texture2D.h"
#include "game/net/EventPayload.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;
using players::ForkedClient;
using players::HasMessage;
using players::RemoteNamed;

// A local pupa that only sits there, and the remote one that shows it.
class SittingPupaScript : public game::GoodyScript {
  public:
    void Start() override { game::GameScript::gModus = "pupa"; }
};

class RemotePupaScript : public game::BaddyScript {
  public:
    void InitBaddy(const eng::net::Hashtable& nData, bool) override {
        pID = game::payload::Int32(nData, "id");
        pName = game::payload::Text(nData, "name");
        pType = game::payload::Text(nData, "type");
        pPos = pTarPos = game::payload::Vector(nData, "pos");
        pTrans->SetPosition(pPos);
        game::MUSScript::GetInfo(pID);
    }
    void Move() override { Interpolate(false); }
};

void RegisterPupae() {
    eng::Resources::RegisterPrefab("Prefabs/PupaPrefab", [](eng::World& w) {
        eng::GameObject* pupa = w.CreateObject("Pupa");
        pupa->AddComponent<SittingPupaScript>();
        return pupa;
    });
    eng::Resources::RegisterPrefab("Prefabs/BaddyPupaPrefab", [](eng::World& w) {
        eng::GameObject* pupa = w.CreateObject("BaddyPupa");
        pupa->AddComponent<RemotePupaScript>();
        return pupa;
    });
}

std::string UnpaintedWingHash() {
    eng::Texture2D blank(256, 256);
    std::fill(blank.pixels32().begin(), blank.pixels32().end(), eng::Color32(255, 255, 255, 255));
    return game::PlayerSnapshot::WingHash(blank);
}

// The 141-byte picture that made libpng allocate and zero 2 GB: a valid 256x256 header, then a text
// chunk declaring 2^31 - 1 bytes that holds 100.
std::string LengthBombText() {
    std::vector<std::uint8_t> png = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,    0,
                                     13,   'I',  'H',  'D',  'R',  0,    0,    1,    0,    0,    0,
                                     1,    0,    8,    6,    0,    0,    0,    0x5c, 0x72, 0xa8, 0x66,
                                     0x7f, 0xff, 0xff, 0xff, 't',  'E',  'X',  't'};
    png.resize(png.size() + 100, 'A');
    return eng::Base64::Encode(png);
}

// A frame that handled a picture must not stand out. The bound is on the CPU time the frame
// used, which other programs on a busy machine do not lengthen (a plain frame takes a few ms;
// decoding a picture that unpacks 2 GB takes seconds). Sanitized games do several times the work per
// frame, so there the bound is wider; a freeze still shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kFrameLimitMs = 150;
#else
constexpr double kFrameLimitMs = 50;
#endif
constexpr int kPictures = 12;

// CPU time this process has used so far, in ms (every thread, user and system).
double ProcessCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Peak resident memory of this process in kB.
long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

class PlayersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(rooms_.Port(), 0) << rooms_.Log(); }
    // The peer time-out is long so that a frozen client is not dropped by the service during a test.
    roomtest::RoomsProcess rooms_{{"--peer-timeout-ms", "60000"}};
};

TEST_F(PlayersTest, ANewcomerIsListedSendsItsStateWhenAskedAndItsLeaveIsAnnounced) {
    // The steps follow Ann's snapshots, not the clock: Bob quits once Ann has his answer, and Ann
    // once she has seen him go. The run lengths only bound a failing run.
    gametest::GameProcess ann(gametest::TestFolder("ann"),
                              {"--headless", "--server", rooms_.Address(), "--name", "Ann", "--room", "0",
                               "--seconds", "120", "--state-every", "0.5"});
    gametest::GameProcess bob(gametest::TestFolder("bob"),
                              {"--headless", "--server", rooms_.Address(), "--name", "Bob", "--room", "0",
                               "--seconds", "120", "--state-every", "0.5"});
    // Bob's answer has come when Ann shows his age and a painted wing; by then Bob lists Ann too.
    const std::string unpainted = UnpaintedWingHash();
    EXPECT_TRUE(ann.WaitForLines(
        [&](const std::vector<json>& lines) {
            const json bobNow = bob.Snapshot();
            if (!bobNow.contains("age") || !RemoteNamed(bobNow, "Ann")) return false;
            for (const json& line : lines) {
                const json* remote = RemoteNamed(line, "Bob");
                if (remote && (*remote)["age"] == bobNow["age"] && (*remote)["wingHash"] != unpainted)
                    return true;
            }
            return false;
        },
        std::chrono::seconds(90)))
        << "Ann never had Bob's answer";
    ASSERT_EQ(bob.Terminate(), 0) << bob.errors();
    EXPECT_TRUE(ann.WaitForLine([](const json& line) { return HasMessage(line, "Bob exits"); },
                                std::chrono::seconds(60)))
        << "Bob's leave was never announced";
    ASSERT_EQ(ann.Terminate(), 0) << ann.errors();
    const json bobEnd = bob.Snapshot();
    ASSERT_TRUE(RemoteNamed(bobEnd, "Ann")) << bobEnd.dump();

    bool listed = false, answered = false;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (!remote) continue;
        listed = true;
        EXPECT_EQ((*remote)["id"], bobEnd["playerNumber"]);
        // Until Bob's first broadcast with his kind arrives his kind is not known yet.
        if ((*remote)["kind"] != "") {
            EXPECT_EQ((*remote)["kind"], "butterfly");
        }
        // Only the answer to the newcomer's question carries the age and the wing picture.
        if ((*remote)["age"] == bobEnd["age"] && (*remote)["wingHash"] != UnpaintedWingHash())
            answered = true;
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(answered);
    const json annEnd = ann.Snapshot();
    EXPECT_TRUE(HasMessage(annEnd, "Bob has joined "));
    EXPECT_TRUE(HasMessage(annEnd, "Bob exits"));
    EXPECT_TRUE(annEnd["remotes"].empty()) << annEnd.dump();
}

// When Bob falls quiet is read from Ann's own snapshots (each remote's "silence"), so the two
// programs' clocks need not agree.
TEST_F(PlayersTest, APlayerWhoGoesQuietIsDroppedAfterAboutFiveSecondsWithoutAnExitLine) {
    ForkedClient ann(players::Folder("quiet-ann"), rooms_.Address(), "Ann", 20);
    // Bob's client hangs once it has seen Ann for a second: no broadcast, no goodbye.
    ForkedClient bob(players::Folder("quiet-bob"), rooms_.Address(), "Bob", 40,
                     [sawAnnAt = -1.0](double playTime) mutable {
                         if (game::BaddyScript::gBaddies.empty()) return;
                         if (sawAnnAt < 0) sawAnnAt = playTime;
                         if (playTime > sawAnnAt + 1) std::this_thread::sleep_for(std::chrono::hours(1));
                     });
    ann.Wait();
    bob.Kill();
    bool listedLate = false, droppedAfter = false;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (remote) {
            const double silence = (*remote)["silence"];
            EXPECT_LT(silence, 5.5) << "still listed at " << line["time"];
            if (silence > 3.5) listedLate = true;
        } else if (listedLate) {
            droppedAfter = true;
        }
        EXPECT_FALSE(HasMessage(line, "Bob exits"));
    }
    EXPECT_TRUE(listedLate);
    EXPECT_TRUE(droppedAfter);
}

TEST_F(PlayersTest, AJumpMovesTheRemoteAtOnceWithoutASlide) {
    ForkedClient ann(players::Folder("tele-ann"), rooms_.Address(), "Ann", 14);
    // Bob jumps once he has seen Ann for a second, so she sees him before and after.
    ForkedClient bob(players::Folder("tele-bob"), rooms_.Address(), "Bob", 12,
                     [jumped = false, sawAnnAt = -1.0](double playTime) mutable {
                         if (jumped || game::BaddyScript::gBaddies.empty()) return;
                         if (sawAnnAt < 0) sawAnnAt = playTime;
                         if (playTime < sawAnnAt + 1) return;
                         jumped = true;
                         eng::Transform& me = *game::GoodyScript::gTrans;
                         me.SetPosition(me.position() + eng::Vector3(0, 0, 200));
                         game::MUSScript::SendTeleport(me.position(), me.rotation());
                     });
    ann.Wait();
    bob.Wait();
    std::vector<double> zs;
    for (const json& line : ann.Lines())
        if (const json* remote = RemoteNamed(line, "Bob")) zs.push_back((*remote)["position"][2]);
    ASSERT_FALSE(zs.empty());
    // Between two snapshots the remote either stays put or has jumped the whole way: a slide would
    // show steps of a part of the distance. (The jump may take Bob over the edge of the world tile,
    // which wraps him round; that is a jump too.)
    int jumps = 0;
    for (std::size_t i = 1; i < zs.size(); ++i) {
        const double step = std::abs(zs[i] - zs[i - 1]);
        EXPECT_TRUE(step < 2 || step > 150) << "caught sliding from z " << zs[i - 1] << " to " << zs[i];
        jumps += step > 150 ? 1 : 0;
    }
    EXPECT_GE(jumps, 1);
}

TEST_F(PlayersTest, AChangeOfKindRemakesTheRemoteCreature) {
    // Ann stays until she has seen Bob as a pupa for a second, then tells him through a file and
    // leaves; the run lengths only bound a failing run on a busy machine.
    const auto sawPupaFile = players::Folder("kind-ann-saw-pupa");
    std::filesystem::remove(sawPupaFile);
    ForkedClient ann(
        players::Folder("kind-ann"), rooms_.Address(), "Ann", 90,
        [sawPupaFile, sawPupaAt = -1.0](double playTime) mutable {
            // The remote that first takes the new kind is remade at once: the pupa counts once it has
            // been listed for a second in a row.
            bool pupa = false;
            for (const game::BaddyScript* b : game::BaddyScript::gBaddies)
                pupa |= b->pName == "Bob" && b->pType == "pupa";
            if (!pupa) sawPupaAt = -1;
            else if (sawPupaAt < 0) sawPupaAt = playTime;
            if (sawPupaAt >= 0 && playTime > sawPupaAt + 1) {
                std::ofstream(sawPupaFile) << "1";
                eng::Application::RequestQuit();
            }
        },
        RegisterPupae);
    // Bob becomes a pupa once he has seen Ann for two seconds, so she has seen his butterfly, and
    // stays until she has seen the pupa.
    ForkedClient bob(
        players::Folder("kind-bob"), rooms_.Address(), "Bob", 90,
        [sawPupaFile, sawAnnAt = -1.0](double playTime) mutable {
            if (std::filesystem::exists(sawPupaFile)) eng::Application::RequestQuit();
            if (game::BaddyScript::gBaddies.empty()) return;
            if (sawAnnAt < 0) sawAnnAt = playTime;
            if (playTime > sawAnnAt + 2) game::GoodyScript::ChangeModus("pupa");
        },
        RegisterPupae);
    ann.Wait();
    bob.Wait();
    std::vector<std::string> kinds;
    json id;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (!remote) continue;
        if (id.is_null()) id = (*remote)["id"];
        EXPECT_EQ((*remote)["id"], id);
        // A snapshot taken between the remote's first update and the one naming its kind shows no kind yet.
        if ((*remote)["kind"] == "") continue;
        if (kinds.empty() || kinds.back() != (*remote)["kind"]) kinds.push_back((*remote)["kind"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"butterfly", "pupa"}));
    const std::vector<json> annLines = ann.Lines();
    ASSERT_FALSE(annLines.empty());
    const json& annEnd = annLines.back();
    int welcomes = 0;
    for (const auto& line : annEnd["messages"])
        welcomes += line == "Bob has joined " ? 1 : 0;
    EXPECT_EQ(welcomes, 1) << annEnd.dump();
}

TEST_F(PlayersTest, HostileWingPicturesDoNotFreezeTheReceiver) {
    // Ann watches her own frames: how much work (CPU time of her process, not the wall clock, which
    // a busy machine stretches) each frame that refused a picture took, and how far her peak memory
    // grew since she started playing. She tells Bob through a file when she knows him, and leaves
    // once every picture has been refused.
    static int refused = 0;
    const auto watchFile = players::Folder("bomb-ann-watch.txt");
    const auto knowsBobFile = players::Folder("bomb-ann-knows-bob");
    std::filesystem::remove(knowsBobFile);
    auto watchRefusals = [] {
        eng::Log::SetSink([](eng::Log::Level, std::string_view line) {
            if (line.find("is not a usable image") != std::string_view::npos) ++refused;
        });
    };
    auto watch = [watchFile, knowsBobFile](double) {
        static double last = ProcessCpuMs();
        static const long startPeakKb = PeakMemoryKb();
        static int seen = 0;
        static double worstMs = 0;
        static bool toldBob = false;
        if (!toldBob && !game::BaddyScript::gBaddies.empty()) {
            std::ofstream(knowsBobFile) << "1";
            toldBob = true;
        }
        const double now = ProcessCpuMs();
        const double frameMs = now - last;
        last = now;
        if (refused == seen) return;
        seen = refused;
        worstMs = std::max(worstMs, frameMs);
        std::ofstream(watchFile) << refused << " " << worstMs << " "
                                 << (PeakMemoryKb() - startPeakKb) / 1024.0;
        if (refused >= kPictures) eng::Application::RequestQuit();
    };
    // The run lengths only bound a failing run: both leave as soon as the exchange is over.
    ForkedClient ann(players::Folder("bomb-ann"), rooms_.Address(), "Ann", 90, watch, watchRefusals);

    // Bob sends the picture as his wing, alternately as a state change and as the answer to a
    // question, twelve times, a quarter of a second apart, starting once Ann knows him, and leaves
    // after Ann has gone.
    const std::string bomb = LengthBombText();
    ForkedClient bob(
        players::Folder("bomb-bob"), rooms_.Address(), "Bob", 90, [bomb, knowsBobFile](double playTime) {
            static double startAt = -1;
            static int sent = 0;
            if (startAt < 0) {
                if (game::BaddyScript::gBaddies.empty() || !std::filesystem::exists(knowsBobFile)) return;
                startAt = playTime;
            }
            if (sent >= kPictures) {
                if (game::BaddyScript::gBaddies.empty()) eng::Application::RequestQuit();
                return;
            }
            if (playTime < startAt + sent * 0.25) return;
            if (sent % 2 == 0) {
                game::MUSScript::SubmitState(bomb);
            } else {
                eng::net::Hashtable info;
                game::MUSScript::VecToHash(info, game::GoodyScript::gTrans->position(), "pos");
                game::MUSScript::QuatToHash(info, game::GoodyScript::gTrans->localRotation(), "rot");
                info.Set("name", std::string("Bob"));
                info.Set("type", std::string("butterfly"));
                info.Set("img", bomb);
                game::MUSScript::Peer->OpRaiseEvent(game::MUSScript::SETINFO, info, true);
            }
            ++sent;
        });
    ASSERT_EQ(bob.Wait(), 0);
    ASSERT_EQ(ann.Wait(), 0);

    int count = 0;
    double worstMs = 0, peakGrowthMb = 0;
    std::ifstream(watchFile) >> count >> worstMs >> peakGrowthMb;
    EXPECT_EQ(count, kPictures) << "every picture reached Ann and was refused";
    EXPECT_LT(worstMs, kFrameLimitMs) << "CPU time of a frame that refused a picture";
    EXPECT_LT(peakGrowthMb, 100);
    const json annEnd = ann.Lines().back();
    EXPECT_TRUE(RemoteNamed(annEnd, "Bob") || HasMessage(annEnd, "Bob exits")) << "Ann stayed in the room";
}

}  // namespace
