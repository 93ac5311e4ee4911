// Wing painting benchmarks on a 256 x 256 wing: one stamp, a flood fill of a one-colour wing (and
// OpenCV's 4-connected floodFill on the same picture when built with LUMIWING_BENCH_OPENCV), fill-all,
// an undo save, the palette at each nectar step, and the broadcast and storage encodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/render/Texture2D.h"
#include "game/paint/Paint3D.h"

#ifdef LUMIWING_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

using eng::Color32;
using eng::Texture2D;
using game::Paint3D;

constexpr int kSide = 256;

std::shared_ptr<Texture2D> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h, false);
    std::fill(t->pixels32().begin(), t->pixels32().end(), c);
    return t;
}

// A soft round brush like the content's: full in the middle, fading to the rim.
std::shared_ptr<Texture2D> RoundBrush(int side) {
    auto t = std::make_shared<Texture2D>(side, side, false);
    const float r = side * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            t->pixels32()[static_cast<std::size_t>(x + y * side)] =
                Color32(255, 255, 255, static_cast<std::uint8_t>(255 * std::clamp(1.0f - d, 0.0f, 1.0f)));
        }
    return t;
}

// A painter on a wing with the default brush prepared as at creation (0.3 of a 256 brush: 76 x 76).
struct Painter {
    Painter() {
        eng::Log::SetQuiet(true);
        eng::World::Reset();
        paint = eng::World::Get().CreateObject("painter")->AddComponent<Paint3D>();
        paint->pTexture = Solid(kSide, kSide, Color32(20, 40, 200, 255));
        const auto brush = RoundBrush(256);
        paint->pBrush = Paint3D::RotateTexture(*Paint3D::ScaleTexture(*brush, 76, 76), 0);
        for (int i = 0; i < paint->pMaxUndos; ++i)
            paint->pUndoTextures.push_back(Solid(kSide, kSide, Color32()));
        paint->pColorPickerTex = Solid(128, 128, Color32(200, 100, 50, 255));
        paint->pColorPicked = eng::Color(1, 0.5f, 0, 1);
    }
    ~Painter() { eng::World::Reset(); }
    Paint3D* paint;
};

void BM_Stamp(benchmark::State& state) {
    Painter p;
    for (auto _ : state) {
        p.paint->Paint(128, 128);
        benchmark::DoNotOptimize(p.paint->pTexture->pixels32().data());
    }
    state.counters["brush"] = p.paint->pBrush->width();
}
BENCHMARK(BM_Stamp);

// Two alternating colours so every run fills the whole one-colour wing.
void BM_FloodFill(benchmark::State& state) {
    auto wing = Solid(kSide, kSide, Color32(20, 40, 200, 255));
    const eng::Color colours[2] = {eng::Color(1, 0, 0, 1), eng::Color(20 / 255.0f, 40 / 255.0f, 200 / 255.0f, 1)};
    int turn = 0;
    for (auto _ : state) {
        Paint3D::FloodFill(*wing, 100, 100, colours[turn]);
        turn ^= 1;
        benchmark::DoNotOptimize(wing->pixels32().data());
    }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMicrosecond);

#ifdef LUMIWING_BENCH_OPENCV
// floodFill takes one- or three-channel pictures; one 32-bit channel per pixel holds the same RGBA
// bytes, and a zero tolerance makes it the same exact-match fill.
void BM_FloodFillOpenCV(benchmark::State& state) {
    const auto pack = [](Color32 c) {
        std::int32_t v;
        std::memcpy(&v, &c, sizeof v);
        return v;
    };
    cv::Mat wing(kSide, kSide, CV_32SC1, cv::Scalar(pack(Color32(20, 40, 200, 255))));
    const cv::Scalar colours[2] = {cv::Scalar(pack(Color32(255, 0, 0, 255))), cv::Scalar(pack(Color32(20, 40, 200, 255)))};
    int turn = 0;
    for (auto _ : state) {
        cv::floodFill(wing, cv::Point(100, 100), colours[turn], nullptr, cv::Scalar(), cv::Scalar(), 4);
        turn ^= 1;
        benchmark::DoNotOptimize(wing.data);
    }
}
BENCHMARK(BM_FloodFillOpenCV)->Unit(benchmark::kMicrosecond);
#endif

void BM_FillAll(benchmark::State& state) {
    Painter p;
    for (auto _ : state) {
        p.paint->FillAll();
        benchmark::DoNotOptimize(p.paint->pTexture->pixels32().data());
    }
}
BENCHMARK(BM_FillAll)->Unit(benchmark::kMicrosecond);

void BM_SaveUndo(benchmark::State& state) {
    Painter p;
    for (auto _ : state)
        p.paint->SaveUndo();
}
BENCHMARK(BM_SaveUndo)->Unit(benchmark::kMicrosecond);

// Every nectar step a feeding butterfly passes through, 0 to 127.
void BM_PaletteAllNectarSteps(benchmark::State& state) {
    Painter p;
    for (auto _ : state)
        for (int nectar = 0; nectar <= Paint3D::kFullPaletteNectar; ++nectar)
            p.paint->SetPalette(nectar);
}
BENCHMARK(BM_PaletteAllNectarSteps)->Unit(benchmark::kMicrosecond);

// A painted wing, so the codecs see something like real content rather than one flat colour.
std::shared_ptr<Texture2D> PaintedWing() {
    Painter p;
    for (int i = 0; i < 40; ++i) {
        p.paint->pColorPicked = eng::Color((i * 37 % 255) / 255.0f, (i * 91 % 255) / 255.0f, (i * 13 % 255) / 255.0f, 1);
        p.paint->Paint(45 + (i * 29) % 166, 45 + (i * 53) % 166);
    }
    auto wing = Solid(kSide, kSide, Color32());
    wing->pixels32() = p.paint->pTexture->pixels32();
    return wing;
}

void BM_BroadcastEncode(benchmark::State& state) {
    const auto wing = PaintedWing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = eng::Base64::Encode(wing->EncodeToJPG(Paint3D::kBroadcastJpegQuality));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BroadcastEncode)->Unit(benchmark::kMicrosecond);

void BM_StoreEncode(benchmark::State& state) {
    const auto wing = PaintedWing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = eng::Base64::Encode(wing->EncodeToPNG());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreEncode)->Unit(benchmark::kMillisecond);

}  // namespace
