// One GUI frame of 16384 textured quads from 8 textures on the headless OpenGL device: through
// the sprite render engine, and as a bare loop that uploads the very vertices the engine makes
// and issues the very same draws. Target: engine frame <= 1.25 x bare loop.
//
// Two quad sizes: 16 x 16 pixels (a busy screen of icons and particles) and 2 x 2 pixels, where
// filling costs next to nothing and the CPU side of both loops shows. Each frame ends by
// reading one pixel back, so the GPU work is inside the timing. EngineAgainstBareLoop runs the
// two frame by frame in turn and is the figure to read on a shared machine; the separate
// EngineFrame and BareLoop rows drift with whatever else the cores are doing.
// EngineAgainstOneDraw compares the engine with a single draw of all its vertices, the lower
// bound of batching; BatchingFloorAgainstOneDraw draws the frame as if every texture change had
// been batched away, leaving the filter and blend changes the frame cannot do without.
//
// Run headless: SDL_VIDEODRIVER=offscreen ./SpriteEngineBench
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GlGfxDevice.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/GameWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kQuads = 16384;
constexpr int kTextures = 8;

// The device, the textures and one frame's records, made once.
struct Scene {
    std::unique_ptr<plat::GameWindow> window;
    std::unique_ptr<plat::GlGfxDevice> device;
    plat::PresentParams params;
    plat::Matrix view = plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    cSpriteRenderEngine* engine = nullptr;
    std::vector<cTexture*> textures;

    struct Frame {
        std::vector<cSpriteQuad> quads;
        // What the bare loop replays: the vertices and (state, first vertex, triangles) per draw.
        std::vector<plat::Vertex> vertices;
        struct Draw {
            plat::DrawState state;
            uint32_t first;
            uint32_t triangles;
        };
        std::vector<Draw> draws;
        // The draws as perfect texture batching would leave them: one texture, so only the
        // filter and blend changes split the frame.
        std::vector<Draw> floorDraws;
    };
    Frame frames[2]; // 16 px, 2 px

    bool Init()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = plat::GameWindow::Create(L"bench", 0, 0, 1024, 768, &error);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            return false;
        }
        params.backBufferWidth = 1024;
        params.backBufferHeight = 768;
        device = plat::GlGfxDevice::Create(*window, params, &error);
        if (!device) {
            std::fprintf(stderr, "no OpenGL: %s\n", error.c_str());
            return false;
        }
        device->SetTransform(plat::TransformType::Projection,
                             plat::MatrixPerspectiveFovLH(1.0471976f, 1024.0f / 768.0f, 0.5f, 2.0f));
        device->SetTransform(plat::TransformType::View, view);
        resourceManager& rm = resourceManager::Instance();
        rm.SetDevice(device.get(), &params);
        for (int i = 0; i < kTextures; ++i) {
            cTexture* t = rm.CreateTexture();
            t->Create(64, 64, plat::PixelFormat::A8R8G8B8);
            t->Fill(0.9f, 0.3f + 0.08f * i, 0.5f, 0.9f - 0.1f * i);
            textures.push_back(t);
        }
        engine = rm.CreateSpriteRenderEngine();
        engine->Reserve(cSpriteRenderEngine::kInitialQuads);
        MakeFrame(frames[0], 16);
        MakeFrame(frames[1], 2);
        // The first frames of a process pay for the driver's buffers settling in memory (page
        // faults on every upload until the allocator keeps them); a game has long passed that.
        for (int i = 0; i < 60; ++i) {
            RunEngine(frames[i % 2]);
            RunBare(frames[i % 2]);
            Finish();
        }
        return true;
    }

    // Windows of groups drawn one group after another: each group of 64 records draws from two
    // of the textures in turn, every seventh group adds its light, and a few records are flat.
    void MakeFrame(Frame& frame, int size)
    {
        frame.quads.resize(kQuads);
        for (int i = 0; i < kQuads; ++i) {
            const int group = i / 64;
            const int x = (i * 37) % (1024 - size);
            const int y = (i * 53) % (768 - size);
            const Vec2 tl = pixelToWorld(x, y);
            const Vec2 br = pixelToWorld(x + size, y + size);
            cSpriteQuad& q = frame.quads[static_cast<size_t>(i)];
            q.texture = textures[static_cast<size_t>((group * 3 + (i % 64) / 32) % kTextures)];
            q.left = tl.x;
            q.top = tl.y;
            q.right = br.x;
            q.bottom = br.y;
            q.colour = 0xE0FFFFFFu;
            q.layer = 1;
            q.filter = (group % 2) ? 2 : 1;
            if (group % 7 == 3)
                q.destBlend = 2;
            if (i % 1024 == 1000)
                q.texture = nullptr;
        }
        // Capture what the engine sends to the device.
        plat::RecordingGfxDevice recorder(params);
        recorder.SetTransform(plat::TransformType::Projection, device->GetTransform(plat::TransformType::Projection));
        resourceManager::Instance().SetDevice(&recorder, &params);
        RunEngine(frame);
        resourceManager::Instance().SetDevice(device.get(), &params);
        uint32_t first = 0;
        for (const plat::RecordedDraw& d : recorder.Draws()) {
            frame.draws.push_back({d.state, first, static_cast<uint32_t>(d.vertices.size() / 3)});
            frame.vertices.insert(frame.vertices.end(), d.vertices.begin(), d.vertices.end());
            first += static_cast<uint32_t>(d.vertices.size());
        }
        for (Frame::Draw d : frame.draws) {
            d.state.texture = frame.draws.front().state.texture;
            d.state.colourOp = frame.draws.front().state.colourOp;
            Frame::Draw* last = frame.floorDraws.empty() ? nullptr : &frame.floorDraws.back();
            if (last && last->state == d.state)
                last->triangles += d.triangles;
            else
                frame.floorDraws.push_back(d);
        }
    }

    void RunEngine(const Frame& frame)
    {
        for (const cSpriteQuad& q : frame.quads)
            engine->Queue(&q);
        engine->DrawBatch(plat::Vec3{}, view);
        engine->ClearQueue();
        engine->ResetStateCache();
    }

    void RunBare(const Frame& frame)
    {
        device->SetVertices(frame.vertices.data(), static_cast<uint32_t>(frame.vertices.size()));
        for (const Frame::Draw& d : frame.draws) {
            device->SetDrawState(d.state);
            device->DrawTriangles(d.first, d.triangles);
        }
    }

    void RunFloor(const Frame& frame)
    {
        device->SetVertices(frame.vertices.data(), static_cast<uint32_t>(frame.vertices.size()));
        for (const Frame::Draw& d : frame.floorDraws) {
            device->SetDrawState(d.state);
            device->DrawTriangles(d.first, d.triangles);
        }
    }

    // The lower bound: the same vertices in a single draw with the first draw's states.
    void RunOneDraw(const Frame& frame)
    {
        device->SetVertices(frame.vertices.data(), static_cast<uint32_t>(frame.vertices.size()));
        device->SetDrawState(frame.draws.front().state);
        device->DrawTriangles(0, static_cast<uint32_t>(frame.vertices.size() / 3));
    }

    void Finish()
    {
        std::vector<uint32_t> pixel;
        device->ReadPixels(device->GetBackBuffer(), {0, 0, 1, 1}, pixel);
        benchmark::DoNotOptimize(pixel.data());
    }
};

Scene* g_scene = nullptr;

void EngineFrame(benchmark::State& state)
{
    const Scene::Frame& frame = g_scene->frames[state.range(0)];
    for (auto _ : state) {
        g_scene->device->Clear(0xFF000000u);
        g_scene->RunEngine(frame);
        g_scene->Finish();
    }
    state.counters["draws"] = static_cast<double>(frame.draws.size());
}

void BareLoop(benchmark::State& state)
{
    const Scene::Frame& frame = g_scene->frames[state.range(0)];
    for (auto _ : state) {
        g_scene->device->Clear(0xFF000000u);
        g_scene->RunBare(frame);
        g_scene->Finish();
    }
    state.counters["draws"] = static_cast<double>(frame.draws.size());
}

// Two ways of drawing the same frame, frame by frame in turn, so that both see the same load
// on the machine (the software rasteriser shares the cores with everything else); counters are
// milliseconds per frame and their ratio.
template <typename First, typename Second>
void Against(benchmark::State& state, const char* firstName, First first, const char* secondName, Second second)
{
    const Scene::Frame& frame = g_scene->frames[state.range(0)];
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto draw) {
        g_scene->device->Clear(0xFF000000u);
        g_scene->Finish();
        const Clock::time_point t0 = Clock::now();
        draw();
        g_scene->Finish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    double firstMs = 0.0, secondMs = 0.0;
    for (auto _ : state) {
        firstMs += timed([&] { first(frame); });
        secondMs += timed([&] { second(frame); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[firstName] = firstMs / n;
    state.counters[secondName] = secondMs / n;
    state.counters["ratio"] = secondMs > 0.0 ? firstMs / secondMs : 0.0;
}

void Engine(const Scene::Frame& frame)
{
    g_scene->RunEngine(frame);
}

void OneDraw(const Scene::Frame& frame)
{
    g_scene->RunOneDraw(frame);
}

void EngineAgainstBareLoop(benchmark::State& state)
{
    Against(state, "engine_ms", Engine, "bare_ms", [](const Scene::Frame& frame) { g_scene->RunBare(frame); });
}

// The engine against one draw of all its vertices.
void EngineAgainstOneDraw(benchmark::State& state)
{
    Against(state, "engine_ms", Engine, "one_draw_ms", OneDraw);
}

// What batching every texture change away would leave against one draw: the filter and blend
// changes of the frame alone.
void BatchingFloorAgainstOneDraw(benchmark::State& state)
{
    Against(state, "floor_ms", [](const Scene::Frame& frame) { g_scene->RunFloor(frame); }, "one_draw_ms", OneDraw);
    state.counters["floor_draws"] = static_cast<double>(g_scene->frames[state.range(0)].floorDraws.size());
}

// Argument 0: 16 x 16 pixel quads; 1: 2 x 2 pixel quads.
BENCHMARK(EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineAgainstBareLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(EngineAgainstOneDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BatchingFloorAgainstOneDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Scene scene;
    if (!scene.Init())
        return 1;
    g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resourceManager::DestroyInstance();
    return 0;
}
