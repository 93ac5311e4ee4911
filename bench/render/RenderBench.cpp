// Frame time of the render test scene with 2,000 instanced shapes at 1280 x 720, the cost of
// Apply() plus upload of a 256 x 256 texture, PNG / JPEG encoding and decoding of 256 x 256, the
// cost of refusing hostile pictures, and a garden's frame at each shadow and shader level of the
// quality options.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "bench/OffscreenGl.h"
#include "content/gardens/Gardens.h"
#include "content/testscenes/RenderTestScene.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/image/PixelImage.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/options/GV_Quality.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

bench::OffscreenGl& Gl() { return bench::OffscreenGl::Shared("render bench", kWidth, kHeight); }

std::unique_ptr<eng::Texture2D> MakePattern(int size) {
    auto texture = std::make_unique<eng::Texture2D>(size, size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            texture->SetPixel(x, y, eng::Color(x / float(size), y / float(size), ((x ^ y) & 15) / 15.0f, 1));
    return texture;
}

void BM_RenderTestSceneFrame2000Instances(benchmark::State& state) {
    bench::OffscreenGl& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Screen::Set(kWidth, kHeight, 96);
    content::BuildRenderTestScene(eng::World::Get(), 2000);
    gl.renderer->Render();  // first frame uploads the meshes
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render();
        glFinish();  // count the GPU's (llvmpipe's) work, not just the submission
    }
    state.counters["draw_calls"] = gl.renderer->stats().drawCalls;
    state.counters["objects"] = gl.renderer->stats().objects;
    eng::World::Reset();
}
BENCHMARK(BM_RenderTestSceneFrame2000Instances)->Unit(benchmark::kMillisecond)->UseRealTime();

// Old Sycamore from its own camera, drawn with one quality option at each of its levels and the
// others at the desktop defaults (shadows off while the shader level is measured).
void GardenFrame(benchmark::State& state, int (*option)(int, int)) {
    bench::OffscreenGl& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Screen::Set(kWidth, kHeight, 96);
    content::BuildOldSycamore(eng::World::Get());
    game::GV_Quality::ToDefaults();
    if (option != game::GV_Quality::GV_Shadows_Quality) game::GV_Quality::GV_Shadows_Quality(0, 0);
    option(0, static_cast<int>(state.range(0)));
    gl.renderer->Render();  // the first frame uploads meshes and textures
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render();
        glFinish();
    }
    state.counters["draw_calls"] = gl.renderer->stats().drawCalls;
    state.counters["shadow_draw_calls"] = gl.renderer->stats().shadowDrawCalls;
    game::GV_Quality::Reset();
    eng::World::Reset();
}

void BM_GardenFrameByShadowLevel(benchmark::State& state) {
    GardenFrame(state, game::GV_Quality::GV_Shadows_Quality);
}
BENCHMARK(BM_GardenFrameByShadowLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GardenFrameByShaderLevel(benchmark::State& state) {
    GardenFrame(state, game::GV_Quality::GV_Shader_Quality);
}
BENCHMARK(BM_GardenFrameByShaderLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureApplyAndUpload256(benchmark::State& state) {
    bench::OffscreenGl& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    auto texture = std::make_shared<eng::Texture2D>(256, 256, state.range(0) != 0);
    eng::DrawList2D list;
    const eng::Vector2 corners[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};  // a tiny quad: the upload dominates
    list.AddQuad(corners, eng::Rect(0, 0, 1, 1), eng::Color::white(), texture, eng::Rect(0, 0, -1, -1));
    gl.renderer->device().BeginFrame(kWidth, kHeight);
    int i = 0;
    for (auto _ : state) {
        texture->SetPixel(i % 256, (i / 256) % 256, eng::Color::red());
        ++i;
        texture->Apply();
        gl.renderer->device().DrawInterface(list, kWidth, kHeight);
        glFinish();
    }
}
BENCHMARK(BM_TextureApplyAndUpload256)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mipmaps")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_EncodePng256(benchmark::State& state) {
    const auto texture = MakePattern(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(texture->EncodeToPNG());
}
BENCHMARK(BM_EncodePng256)->Unit(benchmark::kMillisecond);

void BM_EncodeJpg256(benchmark::State& state) {
    const auto texture = MakePattern(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(texture->EncodeToJPG(75));
}
BENCHMARK(BM_EncodeJpg256)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    eng::PixelImage image;
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::DecodeImage(bytes, image, error));
}

void BM_DecodePng256(benchmark::State& state) {
    Decode(state, MakePattern(256)->EncodeToPNG());
}
BENCHMARK(BM_DecodePng256)->Unit(benchmark::kMicrosecond);

void BM_DecodeJpg256(benchmark::State& state) {
    Decode(state, MakePattern(256)->EncodeToJPG(75));
}
BENCHMARK(BM_DecodeJpg256)->Unit(benchmark::kMicrosecond);

// A valid 256 x 256 header, then a text chunk that declares 2^31 - 1 bytes and holds 100.
void BM_RefuseLengthBombPng(benchmark::State& state) {
    std::vector<std::uint8_t> bomb = MakePattern(256)->EncodeToPNG();
    bomb.resize(33);
    bomb.insert(bomb.end(), {0x7f, 0xff, 0xff, 0xff, 't', 'E', 'X', 't'});
    bomb.resize(bomb.size() + 100, 'A');
    Decode(state, bomb);
}
BENCHMARK(BM_RefuseLengthBombPng)->Unit(benchmark::kMicrosecond);

// A real JPEG whose frame header is rewritten to 2048 x 2048 over its 256 x 256 of coded data.
void BM_RefuseInflatedJpg(benchmark::State& state) {
    std::vector<std::uint8_t> jpeg = MakePattern(256)->EncodeToJPG(75);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = jpeg[i + 7] = 2048 >> 8;
            jpeg[i + 6] = jpeg[i + 8] = 0;
            break;
        }
    Decode(state, jpeg);
}
BENCHMARK(BM_RefuseInflatedJpg)->Unit(benchmark::kMicrosecond);

}  // namespace
