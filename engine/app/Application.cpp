// Application: set-up, the paced or fixed-dt frame loop, and an orderly end (quit hooks, snapshot).
#include "engine/app/Application.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/app/DataFolder.h"
#include "engine/app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Drives the World from set-up to exit, where each pass pumps events, refreshes Screen, runs and
// presents a frame, then handles snapshots and pacing. Prepare opens the log and settings before
// the loop, and Shutdown closes them after world.Quit, so both are still open while the quit hooks
// run. Signals and RequestQuit set one process-wide flag that is tested between frames, so a frame
// under way is finished first.
volatile std::sig_atomic_t gQuitRequested = 0;

// Does no more than store to a volatile sig_atomic_t, one of the few things a signal handler may
// portably do.
extern "C" void OnQuitSignal(int) {
    gQuitRequested = 1;
}

// Installs SIGINT/SIGTERM handlers for the run and puts the old ones back after it.
class QuitSignals {
  public:
    QuitSignals() {
        oldInt_ = std::signal(SIGINT, OnQuitSignal);
        oldTerm_ = std::signal(SIGTERM, OnQuitSignal);
    }
    ~QuitSignals() {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

  private:
    void (*oldInt_)(int);
    void (*oldTerm_)(int);
};

// A margin for summed float frame times when comparing against --seconds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

Application::Application(LaunchOptions options, std::unique_ptr<Platform> platform)
    : options_(std::move(options)), platform_(std::move(platform)) {}

Application::~Application() = default;

void Application::RequestQuit() {
    gQuitRequested = 1;
}

void Application::Prepare() {
    dataFolder_ = DataFolder::Resolve(options_.dataDir);
    if (dataFolder_) {
        // With an error code, a failure here gives a warning instead of an exception, and the run
        // goes on.
        std::error_code ec;
        std::filesystem::create_directories(*dataFolder_, ec);
        if (ec) Log::Warning("cannot create the data folder " + dataFolder_->string() + ": " + ec.message());
        Log::OpenFile(*dataFolder_ / DataFolder::kLogFile);
        Prefs::Open(*dataFolder_ / DataFolder::kPrefsFile);
    } else {
        Log::Warning(
            "no data folder (neither --data-dir, $XDG_DATA_HOME nor $HOME): settings are kept in memory");
        Prefs::OpenInMemory();
    }

    Random::InitState(options_.seed ? *options_.seed : std::random_device{}());
    Screen::Set(platform_->ScreenWidth(), platform_->ScreenHeight(), platform_->ScreenDpi());
    // The else branch matters too: it clears a fixed frame time left by an earlier run in the same
    // process.
    if (options_.fixedDt)
        Time::SetFixedFrameTime(1.0f / static_cast<float>(options_.fps));
    else
        Time::ClearFixedFrameTime();
}

bool Application::LimitReached(int framesRun) const {
    if (options_.frames) return framesRun >= *options_.frames;
    // Sixty frames of 1/60 s may add up to just under 1; the margin avoids a sixty-first frame for
    // such a tiny shortfall.
    if (options_.seconds) return Time::time + kTimeTolerance >= *options_.seconds;
    return false;
}

int Application::Run() {
    Prepare();
    QuitSignals signals;
    // The flag outlives a run, so an old request would otherwise end this one before its first
    // frame.
    gQuitRequested = 0;

    std::optional<StateWriter> state;
    if (options_.stateOut) {
        state.emplace(*options_.stateOut, options_.stateEvery);
        state->Begin();
    }

    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.fps));
    auto nextFrame = Clock::now();
    World& world = World::Get();

    int framesRun = 0;
    while (!gQuitRequested && !LimitReached(framesRun)) {
        // A closed window leaves the loop without another frame, but the final snapshot and
        // shutdown below still happen.
        if (!platform_->PumpEvents()) {
            Log::Info("the window was closed");
            break;
        }
        Screen::Set(platform_->ScreenWidth(), platform_->ScreenHeight(), platform_->ScreenDpi());
        world.Frame();
        platform_->Present();
        ++framesRun;
        if (state) state->AfterFrame();

        if (!options_.fixedDt) {
            // Deadlines advance from the last deadline, not from now, so small delays are made up.
            // With a 10 ms period, a first frame of 14 ms skips its sleep, and a second of 3 ms
            // sleeps from 17 to 20.
            nextFrame += period;
            const auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else if (now - nextFrame > period)
                nextFrame = now;  // far behind: pace from here rather than rush to catch up
        }
    }

    // The last snapshot shows the game as it was playing, before OnApplicationQuit leaves rooms.
    const bool stateWritten = !state || state->Finish();
    world.Quit();
    Shutdown();
    return stateWritten ? 0 : 1;
}

void Application::Shutdown() {
    Prefs::Close();
    Log::CloseFile();
}

}  // namespace eng
