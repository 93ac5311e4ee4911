// Benchmarks of a whole client in a real garden: its headless frame alone and with 15 other players
// (a full room), what the embedded room service costs the game's process while it plays, and each
// garden's frame drawn with software GL at 1280 x 720. Each game runs in a child process of its own,
// as the lumiwing program would run it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EngineSystems.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/Value.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "game/core/GameScript.h"
#include "game/core/GameStartup.h"
#include "game/net/EmbeddedRoomService.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"
#include "server/EmbeddedServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::MUSScript;

constexpr int kOthers = 15;
constexpr int kWarmFrames = 120;
constexpr int kBroadcastEveryFrames = 20;  // three state broadcasts a second from each player at 60 fps
constexpr int kBlocksEach = 12;            // blocks alone and blocks in a full room, alternating
constexpr int kBlockFrames = 150;
constexpr int kBlockSettle = 30;  // first frames of a block not timed: the others join or leave
constexpr int kPacedFrames = 120;

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The calling thread's CPU seconds, to the nanosecond: unlike the wall clock, it does not count the
// time the thread waited for a core on a busy machine.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ThreadCpuMs() { return ThreadCpuSeconds() * 1e3; }

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

eng::net::Hashtable Where(int id, const eng::Vector3& around, float t) {
    eng::net::Hashtable data;
    const eng::Vector3 offset(static_cast<float>(id % 4) * 3 - 4.5f, 1 + 0.1f * t,
                              static_cast<float>(id / 4) * 3 + 6);
    MUSScript::VecToHash(data, around + offset, "pos");
    MUSScript::QuatToHash(data, eng::Quaternion::Euler(0, t * 10 + static_cast<float>(id) * 20, 0), "rot");
    data.Set("name", "Player" + std::to_string(id));
    data.Set("uid", "");
    data.Set("anim", (static_cast<int>(t) % 2) ? "flap1" : "idle");
    return data;
}

// Rides along in the game once it is playing. Paces two seconds at 60 fps alone to weigh the
// process's CPU against the main thread's; then alternates blocks of frames alone and with the room
// filled by 15 other players (they join with their first broadcast and leave as the room connection
// would tell, and broadcast three times a second meanwhile), so both meet the same load on the
// machine; then paces two seconds in the full room. Every frame is timed Update to Update in the
// main thread's CPU time (and wall time beside it). Writes its figures as JSON and quits.
class FrameProbe : public eng::Component {
  public:
    explicit FrameProbe(nlohmann::json& out) : out_(out) {}

    void Update() override {
        const Clock::time_point now = Clock::now();
        const double cpuMs = ThreadCpuMs();
        const double wallMs = std::chrono::duration<double, std::milli>(now - lastWall_).count();
        const double frameCpuMs = cpuMs - lastCpuMs_;
        lastWall_ = now;
        lastCpuMs_ = cpuMs;
        if (game::GameScript::gState != "Play" || !game::GoodyScript::gThis) return;
        ++frame_;
        if (frame_ == 1) around_ = game::GoodyScript::gThis->transform().position();
        if (frame_ <= kWarmFrames) return;  // the first frames of play settle (first draws, labels)
        const int frame = frame_ - kWarmFrames - 1;
        if (frame < kPacedFrames) {
            Pace(frame, now, "pacedProcessCore", "pacedMainCore");
            return;
        }
        const int blockFrame = frame - kPacedFrames;
        const int block = blockFrame / kBlockFrames, inBlock = blockFrame % kBlockFrames;
        if (block < 2 * kBlocksEach) {
            const bool full = block % 2 == 1;
            if (inBlock == 0) full ? Join() : Leave();
            if (full) Broadcast(inBlock);
            // The frame that just ended ran in this block once the block's first frame is behind.
            if (inBlock > kBlockSettle) (full ? full_ : alone_).Add(frameCpuMs, wallMs);
            if (full && inBlock == 1) joinCpuMs_.push_back(frameCpuMs);  // the frame the 15 joined in
            return;
        }
        // Last, paced in a full room.
        const int pacedFrame = blockFrame - 2 * kBlocksEach * kBlockFrames;
        if (pacedFrame == 0) Join();
        Broadcast(pacedFrame);
        if (pacedFrame < kBlockSettle) return;
        if (pacedFrame - kBlockSettle < kPacedFrames) {
            Pace(pacedFrame - kBlockSettle, now, "pacedFullProcessCore", "pacedFullMainCore");
            return;
        }
        out_["aloneMedianMs"] = Median(alone_.cpuMs);
        out_["fullMedianMs"] = Median(full_.cpuMs);
        out_["aloneWallMedianMs"] = Median(alone_.wallMs);
        out_["fullWallMedianMs"] = Median(full_.wallMs);
        out_["joinMedianMs"] = Median(joinCpuMs_);
        out_["remotes"] = game::BaddyScript::gBaddies.size();
        eng::Application::RequestQuit();
    }

  private:
    struct Samples {
        std::vector<double> cpuMs, wallMs;
        void Add(double cpu, double wall) {
            cpuMs.push_back(cpu);
            wallMs.push_back(wall);
        }
    };

    void Join() {
        const float t = static_cast<float>(broadcasts_) / 60.0f;
        for (int id = 2; id < 2 + kOthers; ++id)
            MUSScript::HandleGameEvent(MUSScript::WHERE, id, Where(id, around_, t));
    }

    void Leave() {
        for (int id = 2; id < 2 + kOthers; ++id)
            MUSScript::HandleGameEvent(MUSScript::LEAVEROOM, id, {});
    }

    void Broadcast(int inBlock) {
        const float t = static_cast<float>(broadcasts_++) / 60.0f;
        for (int id = 2; id < 2 + kOthers; ++id)
            if (inBlock > 0 && (inBlock + id) % kBroadcastEveryFrames == 0)
                MUSScript::HandleGameEvent(MUSScript::WHERE, id, Where(id, around_, t));
    }

    // Sleeps to 60 frames a second like a played game; after two seconds reports the share of a core
    // the whole process and its main thread used.
    void Pace(int frame, Clock::time_point now, const char* processKey, const char* mainKey) {
        if (frame == 0) {
            pacedStart_ = now;
            processCpu0_ = CpuSeconds(RUSAGE_SELF);
            mainCpu0_ = CpuSeconds(RUSAGE_THREAD);
        }
        if (frame + 1 == kPacedFrames) {
            const double wall = std::chrono::duration<double>(now - pacedStart_).count();
            out_[processKey] = (CpuSeconds(RUSAGE_SELF) - processCpu0_) / wall;
            out_[mainKey] = (CpuSeconds(RUSAGE_THREAD) - mainCpu0_) / wall;
            return;
        }
        std::this_thread::sleep_until(pacedStart_ + (frame + 1) * std::chrono::microseconds(16667));
    }

    nlohmann::json& out_;
    Clock::time_point lastWall_ = Clock::now();
    double lastCpuMs_ = ThreadCpuMs();
    int frame_ = 0;
    int broadcasts_ = 0;
    eng::Vector3 around_;
    Samples alone_, full_;
    std::vector<double> joinCpuMs_;
    Clock::time_point pacedStart_;
    double processCpu0_ = 0, mainCpu0_ = 0;
};

// The drawn frame's variants, compared in one run: each switches one of the renderer's savings off
// (the first switches nothing). Frames alternate between them in short blocks, so every variant
// meets the same load on the machine and the same view.
struct DrawnVariant {
    const char* name;
    void (*apply)(eng::Renderer& renderer, bool on);  // on: the variant's change in effect
};

// Where the screenshot variants keep their frame (never written: keeping stops before the end).
std::filesystem::path KeptFramePath() {
    return std::filesystem::temp_directory_path() /
           ("lumiwing-kept-frame-" + std::to_string(::getpid()) + ".png");
}

// LUMIWING_BENCH_SCREENSHOT=FILE: where a drawn run keeps its last frame, to see what was timed (the
// screenshot variants hand the frame back to it when they end).
std::optional<std::filesystem::path> BenchShot() {
    const char* shot = std::getenv("LUMIWING_BENCH_SCREENSHOT");
    return shot && *shot ? std::optional<std::filesystem::path>(shot) : std::nullopt;
}

const DrawnVariant kDrawnVariants[] = {
    {"as built", [](eng::Renderer&, bool) {}},
    {"frames run ahead",
     [](eng::Renderer&, bool on) { eng::RenderTuning::oneFrameAheadOnSoftware = !on; }},
    {"picture levels drawn",
     [](eng::Renderer&, bool on) { eng::RenderTuning::pictureLevelsOnCpuOnSoftware = !on; }},
    {"one set of shadow maps",
     [](eng::Renderer&, bool on) { eng::RenderTuning::twoShadowMapSetsOnSoftware = !on; }},
    {"shadows every frame",
     [](eng::Renderer&, bool on) { eng::RenderTuning::shadowsEveryOtherFrameOnSoftware = !on; }},
    {"one scene program", [](eng::Renderer&, bool on) { eng::RenderTuning::fixedScenePrograms = !on; }},
    {"material order", [](eng::Renderer&, bool on) { eng::RenderTuning::nearFirst = !on; }},
    {"cascade picked per pixel",
     [](eng::Renderer&, bool on) { eng::RenderTuning::shadowCascadePerDraw = !on; }},
    {"every light on every pixel",
     [](eng::Renderer&, bool on) { eng::RenderTuning::pointLightsPerDraw = !on; }},
    {"no view culling", [](eng::Renderer&, bool on) { eng::RenderTuning::viewCulling = !on; }},
    {"no far meshes", [](eng::Renderer&, bool on) { eng::RenderTuning::farMeshes = !on; }},
    {"no pictures", [](eng::Renderer&, bool on) { eng::RenderTuning::impostors = !on; }},
    {"coarsest copies only", [](eng::Renderer&, bool on) { eng::RenderTuning::finerFarMeshes = !on; }},
    {"trilinear", [](eng::Renderer&, bool on) { eng::RenderTuning::nearestMipOnSoftware = !on; }},
    {"all two-sided", [](eng::Renderer&, bool on) { eng::RenderTuning::backFaceCulling = !on; }},
    {"full ground", [](eng::Renderer&, bool on) { eng::RenderTuning::coarseFarGround = !on; }},
    {"ground by distance", [](eng::Renderer&, bool on) { eng::RenderTuning::groundLevelsByError = !on; }},
    {"shadows redrawn", [](eng::Renderer&, bool on) { eng::RenderTuning::reuseShadowMaps = !on; }},
    {"no caster culling", [](eng::Renderer&, bool on) { eng::RenderTuning::casterCulling = !on; }},
    {"ground casts", [](eng::Renderer&, bool on) { eng::RenderTuning::groundOutOfShadowMaps = !on; }},
    {"every cascade each frame",
     [](eng::Renderer&, bool on) { eng::RenderTuning::staggeredShadowCascades = !on; }},
    {"shadow savings off",
     [](eng::Renderer&, bool on) {
         eng::RenderTuning::groundOutOfShadowMaps = !on;
         eng::RenderTuning::bareSolidCasters = !on;
         eng::RenderTuning::staggeredShadowCascades = !on;
     }},
    // --screenshot: the last frame kept on the device, and the old way, read back every frame.
    {"screenshot kept",
     [](eng::Renderer& r, bool on) { r.KeepLastFrame(on ? std::optional(KeptFramePath()) : BenchShot()); }},
    {"screenshot read back",
     [](eng::Renderer& r, bool on) {
         eng::RenderTuning::keepFrameOnDevice = !on;
         r.KeepLastFrame(on ? std::optional(KeptFramePath()) : BenchShot());
     }},
    {"no glowing pictures", [](eng::Renderer&, bool on) { eng::RenderTuning::unlitPictures = !on; }},
    {"no fine pictures", [](eng::Renderer&, bool on) { eng::RenderTuning::finePictures = !on; }},
    {"pictures lit and coarse only",
     [](eng::Renderer&, bool on) {
         eng::RenderTuning::unlitPictures = !on;
         eng::RenderTuning::finePictures = !on;
     }},
};
// LUMIWING_BENCH_VARIANTS=N times only the first N variants (1: the renderer as built), for a quick run.
const int kDrawnVariantCount = [] {
    const int all = static_cast<int>(std::size(kDrawnVariants));
    const char* text = std::getenv("LUMIWING_BENCH_VARIANTS");
    const int n = text ? std::atoi(text) : all;
    return n >= 1 && n < all ? n : all;
}();
constexpr int kDrawnBlock = 8;   // frames per block of one variant
constexpr int kDrawnSettle = 2;  // first frames of a block not timed (the switch's own cost)
constexpr int kDrawnFramesPerVariant = 100;

// Rides along in a windowed game once it is playing: times frames (Update to Update, so the drawing,
// the swap and the wait for the rasteriser are all inside) under each variant in turn, with what the
// renderer handed the device, then writes the figures as JSON and quits.
class DrawnFrameProbe : public eng::Component {
  public:
    DrawnFrameProbe(nlohmann::json& out, eng::Renderer& renderer) : out_(out), renderer_(renderer) {}

    void Update() override {
        const Clock::time_point now = Clock::now();
        const double frameMs = std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        const double cpu = ThreadCpuSeconds();  // this (the main) thread's CPU, Update to Update
        const double frameCpuMs = (cpu - lastCpu_) * 1000;
        lastCpu_ = cpu;
        // The whole process: with a software rasteriser, its threads' fragment work is most of it.
        const double processCpu = ProcessCpuSeconds();
        const double frameProcessCpuMs = (processCpu - lastProcessCpu_) * 1000;
        lastProcessCpu_ = processCpu;
        if (game::GameScript::gState != "Play" || !game::GoodyScript::gThis) return;
        if (++frame_ <= kWarmFrames) return;
        // The frame that just ended ran under the variant set a frame earlier.
        if (timing_ >= 0) {
            Figures& f = figures_[static_cast<std::size_t>(timing_)];
            const eng::RenderStats& stats = renderer_.stats();
            f.ms.push_back(frameMs);
            f.mainCpuMs.push_back(frameCpuMs);
            f.processCpuMs.push_back(frameProcessCpuMs);
            f.triangles += static_cast<double>(stats.triangles);
            f.vertices += static_cast<double>(stats.vertices);
            f.shadowTriangles += static_cast<double>(stats.shadowTriangles);
            f.groundTriangles += static_cast<double>(stats.groundTriangles);
            f.wholeTriangles += static_cast<double>(stats.wholeTriangles);
            for (int level = 0; level < eng::RenderStats::kFarLevels; ++level)
                f.copyTriangles += static_cast<double>(stats.farTriangles[level]);
            f.pictureTriangles += static_cast<double>(stats.impostorTriangles);
            f.undoneShadowViews += static_cast<double>(stats.shadowViewsOnUndoneMaps);
            f.drawCalls += stats.drawCalls + stats.shadowDrawCalls;
            f.instances += stats.objects;
            f.culled += stats.culled;
        }
        const int block = (frame_ - kWarmFrames - 1) / kDrawnBlock;
        const int variant = block % kDrawnVariantCount;
        const int inBlock = (frame_ - kWarmFrames - 1) % kDrawnBlock;
        if (inBlock == 0) {
            for (const DrawnVariant& v : kDrawnVariants)
                v.apply(renderer_, false);
            kDrawnVariants[variant].apply(renderer_, true);
        }
        timing_ = inBlock >= kDrawnSettle ? variant : -1;
        if (figures_.back().ms.size() < kDrawnFramesPerVariant) return;
        for (const DrawnVariant& v : kDrawnVariants)
            v.apply(renderer_, false);
        nlohmann::json variants = nlohmann::json::array();
        for (int i = 0; i < kDrawnVariantCount; ++i) {
            const Figures& f = figures_[static_cast<std::size_t>(i)];
            const double n = static_cast<double>(f.ms.size());
            variants.push_back({{"name", kDrawnVariants[i].name},
                                {"medianMs", Median(f.ms)},
                                {"meanMs", std::accumulate(f.ms.begin(), f.ms.end(), 0.0) / n},
                                {"p99Ms", Percentile(f.ms, 0.99)},
                                {"slowestMs", *std::max_element(f.ms.begin(), f.ms.end())},
                                {"mainCpuMs", Median(f.mainCpuMs)},
                                {"processCpuMs", Median(f.processCpuMs)},
                                {"triangles", f.triangles / n},
                                {"vertices", f.vertices / n},
                                {"shadowTriangles", f.shadowTriangles / n},
                                {"groundTriangles", f.groundTriangles / n},
                                {"wholeTriangles", f.wholeTriangles / n},
                                {"copyTriangles", f.copyTriangles / n},
                                {"pictureTriangles", f.pictureTriangles / n},
                                {"drawCalls", f.drawCalls / n},
                                {"instances", f.instances / n},
                                {"culled", f.culled / n},
                                {"undoneShadowViews", f.undoneShadowViews / n}});
        }
        out_["variants"] = variants;
        eng::Application::RequestQuit();
    }

  private:
    struct Figures {
        std::vector<double> ms, mainCpuMs, processCpuMs;
        double triangles = 0, vertices = 0, shadowTriangles = 0, drawCalls = 0, instances = 0, culled = 0;
        double groundTriangles = 0, wholeTriangles = 0, copyTriangles = 0, pictureTriangles = 0;
        double undoneShadowViews = 0;
    };

    nlohmann::json& out_;
    eng::Renderer& renderer_;
    Clock::time_point last_ = Clock::now();
    int frame_ = 0;
    int timing_ = -1;
    double lastCpu_ = ThreadCpuSeconds();
    double lastProcessCpu_ = ProcessCpuSeconds();
    std::vector<Figures> figures_ = std::vector<Figures>(kDrawnVariantCount);
};

// The game as lumiwing runs it (embedded room service, title flow into room `room`), in this process:
// headless, or in an offscreen window drawn by software GL.
nlohmann::json PlayGarden(int room, bool window, const std::filesystem::path& data) {
    nlohmann::json out;
    // A fixed seed: where the butterfly starts decides what its camera looks through, and so much
    // of the frame's cost; every run of the benchmark plays the same game.
    const char* seed = std::getenv("LUMIWING_BENCH_SEED");
    std::vector<std::string> args = {"--fixed-dt",         "--name",     "Bench",       "--room",
                                     std::to_string(room), "--seconds",  "100000",      "--size",
                                     "1280x720",           "--data-dir", data.string(), "--seed",
                                     seed ? seed : "1"};
    if (!window) args.push_back("--headless");
    if (const auto shot = BenchShot(); shot && window) {
        args.push_back("--screenshot");
        args.push_back(shot->string());
    }
    const auto parsed = eng::CommandLine::Parse(args);
    if (!parsed.ok()) return out;
    eng::Log::SetQuiet(true);
    content::RegisterScenes();
    std::unique_ptr<eng::Platform> platform;
    if (window) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        platform = eng::SdlPlatform::Create(1280, 720, "client frame bench", error);
        if (!platform) return out;
    } else {
        platform = std::make_unique<eng::HeadlessPlatform>(1280, 720);
    }
    eng::Application app(parsed.options, std::move(platform));
    eng::EngineSystems systems;
    std::string error;
    if (!eng::InstallEngineSystems(eng::World::Get(), app.platform(), parsed.options, systems, error))
        return out;
    game::GameStartup::Prepare(parsed.options, true, *systems.input);
    eng::GameObject* probe = eng::World::Get().CreateObject("Frame probe");
    if (window)
        probe->AddComponent<DrawnFrameProbe>(out, *systems.renderer);
    else
        probe->AddComponent<FrameProbe>(out);
    eng::World::Get().DontDestroyOnLoad(probe);
    eng::World::Get().LoadScene(content::kSplashScene);
    app.Run();
    out["level"] = game::GameScript::gLevel;
    game::GameStartup::Shutdown();
    return out;
}

// Runs PlayGarden in a child and reads its figures back through a pipe.
nlohmann::json PlayGardenInChild(int room, bool window) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("lumiwing-full-room-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string text = PlayGarden(room, window, data).dump();
        [[maybe_unused]] const auto written = ::write(fds[1], text.data(), text.size());
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(data);
    return nlohmann::json::parse(text, nullptr, false);
}

// Arg: the room index (0 Old Sycamore, 1 Golden Pond, 2 Jardin de Nuit). Counters: the median
// headless frame alone and with 15 others in the main thread's CPU time, their ratio, the same
// medians in wall time, the frame in which the 15 join, and at 60 fps the cores used by the whole
// process and by its main thread, alone and in the full room (the difference is mostly the
// embedded room service).
void BM_FullRoomClientFrame(benchmark::State& state) {
    nlohmann::json figures;
    for (auto _ : state)
        figures = PlayGardenInChild(static_cast<int>(state.range(0)), false);
    if (figures.is_discarded() || !figures.contains("fullMedianMs") || !figures.contains("pacedMainCore")) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    const double alone = figures["aloneMedianMs"], full = figures["fullMedianMs"];
    state.SetLabel(figures["level"].get<std::string>());
    state.counters["alone_ms"] = alone;
    state.counters["full_ms"] = full;
    state.counters["full_vs_alone"] = alone > 0 ? full / alone : 0;
    state.counters["alone_wall_ms"] = figures["aloneWallMedianMs"].get<double>();
    state.counters["full_wall_ms"] = figures["fullWallMedianMs"].get<double>();
    state.counters["join_frame_ms"] = figures["joinMedianMs"].get<double>();
    state.counters["remotes"] = figures["remotes"].get<double>();
    state.counters["paced_process_core"] = figures["pacedProcessCore"].get<double>();
    state.counters["paced_main_core"] = figures["pacedMainCore"].get<double>();
    state.counters["paced_full_process_core"] = figures["pacedFullProcessCore"].get<double>();
    state.counters["paced_full_main_core"] = figures["pacedFullMainCore"].get<double>();
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1) state.counters["load"] = load[0];
}
BENCHMARK(BM_FullRoomClientFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// Arg: the room index. The game in an offscreen window at 1280 x 720 (llvmpipe unless a GPU driver
// is found), playing alone in that garden. Counters: the median, 99th percentile and slowest frame as
// built and their frame rates; per frame what went to the device (view triangles and vertices, shadow
// triangles, draw calls, instances, renderers culled, views on undone shadow maps), and the main
// thread's median CPU per frame (main_cpu_ms) and the whole process's (process_cpu_ms: with a
// software rasteriser its threads' fragment work); and for every other variant its median over the
// built one's ("<variant>_x": above 1 means the saving it switches off helps; "<variant>_main_cpu_x"
// the same for the main thread's CPU).
void BM_SoftwareGlGardenFrame(benchmark::State& state) {
    nlohmann::json figures;
    for (auto _ : state)
        figures = PlayGardenInChild(static_cast<int>(state.range(0)), true);
    if (figures.is_discarded() || !figures.contains("variants")) {
        state.SkipWithError("no window, or the game did not reach play");
        return;
    }
    const nlohmann::json& built = figures["variants"][0];
    const double median = built["medianMs"], p99 = built["p99Ms"];
    state.SetLabel(figures["level"].get<std::string>());
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["slowest_ms"] = built["slowestMs"].get<double>();
    state.counters["median_fps"] = median > 0 ? 1000 / median : 0;
    // Frames that run ahead of the device's pixels can be short while some later one waits for them
    // all: the mean is the frame rate over the run.
    state.counters["mean_ms"] = built["meanMs"].get<double>();
    state.counters["p99_fps"] = p99 > 0 ? 1000 / p99 : 0;
    state.counters["triangles"] = built["triangles"].get<double>();
    state.counters["main_cpu_ms"] = built["mainCpuMs"].get<double>();
    state.counters["process_cpu_ms"] = built["processCpuMs"].get<double>();
    state.counters["vertices"] = built["vertices"].get<double>();
    state.counters["shadow_triangles"] = built["shadowTriangles"].get<double>();
    // The view's triangles by what they belong to.
    state.counters["ground_triangles"] = built["groundTriangles"].get<double>();
    state.counters["whole_mesh_triangles"] = built["wholeTriangles"].get<double>();
    state.counters["copy_triangles"] = built["copyTriangles"].get<double>();
    state.counters["picture_triangles"] = built["pictureTriangles"].get<double>();
    state.counters["draw_calls"] = built["drawCalls"].get<double>();
    state.counters["instances"] = built["instances"].get<double>();
    state.counters["culled"] = built["culled"].get<double>();
    // The share of frames whose view read shadow maps drawn in that frame or not yet done: there a
    // software rasteriser waits for the frame before.
    state.counters["undone_shadow_views"] = built["undoneShadowViews"].get<double>();
    for (std::size_t i = 1; i < figures["variants"].size(); ++i) {
        const nlohmann::json& v = figures["variants"][i];
        std::string name = v["name"];
        std::replace(name.begin(), name.end(), ' ', '_');
        state.counters[name + "_x"] = median > 0 ? v["medianMs"].get<double>() / median : 0;
        state.counters[name + "_triangles"] = v["triangles"].get<double>();
        const double cpu = built["mainCpuMs"].get<double>();
        state.counters[name + "_main_cpu_x"] = cpu > 0 ? v["mainCpuMs"].get<double>() / cpu : 0;
        state.counters[name + "_main_cpu_ms"] = v["mainCpuMs"].get<double>();
        const double process = built["processCpuMs"].get<double>();
        state.counters[name + "_process_cpu_x"] = process > 0 ? v["processCpuMs"].get<double>() / process : 0;
    }
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1) state.counters["load"] = load[0];
}
BENCHMARK(BM_SoftwareGlGardenFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// An embedded room service with one joined client, idle as during play: the share of a core the
// service thread uses, for a service sized like lumiwing-rooms (4,095 peers) and like the game's own.
void BM_EmbeddedServiceIdleCost(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    MUSScript::ResetStatics();
    rooms::ServerSettings settings = game::EmbeddedRoomService::Settings();
    settings.maxPeers = static_cast<std::uint32_t>(state.range(0));
    rooms::EmbeddedServer server;
    if (!server.Start(0, settings)) {
        state.SkipWithError("no room service");
        return;
    }
    auto* mus = eng::World::Get().CreateObject("Core")->AddComponent<MUSScript>();
    MUSScript::pServer = "127.0.0.1:" + std::to_string(server.Port());
    MUSScript::gRoomName = "Bench1";
    MUSScript::ConnectToServer();
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!MUSScript::gMUSConnected && Clock::now() < end) {
        mus->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!MUSScript::gMUSConnected) state.SkipWithError("did not join");
    double serviceCore = 0;
    for (auto _ : state) {
        // Two seconds of frames at 60 a second in which the main thread only pumps the connection.
        const Clock::time_point start = Clock::now();
        const double process0 = CpuSeconds(RUSAGE_SELF), main0 = CpuSeconds(RUSAGE_THREAD);
        for (int frame = 1; frame <= 120; ++frame) {
            mus->Pump();
            std::this_thread::sleep_until(start + frame * std::chrono::microseconds(16667));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        serviceCore = ((CpuSeconds(RUSAGE_SELF) - process0) - (CpuSeconds(RUSAGE_THREAD) - main0)) / wall;
    }
    state.counters["service_core"] = serviceCore;
    MUSScript::ForceQuit();
    MUSScript::ResetStatics();
    eng::World::Reset();
}
BENCHMARK(BM_EmbeddedServiceIdleCost)
    ->Arg(4095)
    ->Arg(static_cast<int>(game::EmbeddedRoomService::Settings().maxPeers))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
