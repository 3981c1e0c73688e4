// One frame of a hand-built scene on the headless OpenGL device at 1366 x 768: the garden of
// the magic tree (scene 14: the sky, mist and background layers across the whole width, the
// tree, its flowers and shadows, the lights, the dust and the butterflies) built by its real
// code on placeholder pictures from the data generator, drawn through the GUI manager and the
// sprite engine, side by side with the fill floor (tools/playbench) that draws the very same
// triangles with the simplest shader for each draw and no blending where the picture is
// opaque and nothing fades it: the lower bound for this frame.
//
// The scene runs two seconds of logic first, then stands still, so both loops draw the same
// frame over and over. The two take turns frame by frame (each frame ends by reading a pixel
// back, so the rasteriser's work is inside the timing). Printed: the milliseconds per frame
// of both (minimum and median), how many pixels the two pictures differ in, how many
// allocations our code makes per drawn frame and per frame of the scene in motion (counted by
// this program's operator new), and last "ratio=<engine/raw>" of the medians.
//
// Run headless: SDL_VIDEODRIVER=offscreen ./SceneFrameBench [frames]
// SCENE_FRAME_PNG=path writes the engine's frame as a picture (to compare builds).
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/scenes/scene14/cScene14.h"
#include "platform/gfx/GfxAdapter.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
#include "platform/os/GameWindow.h"
#include "platform/os/Random.h"
#include "support/TempDir.h"
#include "support/scenekit/ProfileBuilder.h"
#include "tools/datagen/GreyboxGenerator.h"
#include "tools/datagen/Manifest.h"
#include "tools/playbench/cFillFloor.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Every allocation of our code goes through these; the frame loops count them.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// The calls of SDL's that switching between the two contexts needs (SDL's headers bring a
// lerp that clashes with the engine's).
extern "C" {
struct SDL_Window;
typedef void* SDL_GLContext;
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context);
SDL_GLContext SDL_GL_GetCurrentContext(void);
}

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// A 1920 x 1080 desktop: the game area becomes the 1366 x 768 widescreen mode.
class WideDesktop : public plat::SdlGfxAdapter {
public:
    bool GetDesktopMode(plat::DisplayMode& mode) override
    {
        mode = {1920, 1080, 0, plat::PixelFormat::X8R8G8B8};
        return true;
    }
    std::vector<plat::DisplayMode> ListDisplayModes() override { return {{1920, 1080, 0, plat::PixelFormat::X8R8G8B8}}; }
};

// The scene's pictures and what it loads from the shared folders.
bool MakeData(const std::string& folder)
{
    datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    std::vector<datagen::ManifestEntry> wanted;
    for (const datagen::ManifestEntry& e : manifest.entries) {
        std::string path = e.path;
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* prefix : {"data/scene14", "data/ui/", "data/common/", "data/inventory/", "data/fonts/",
                                   "data/text/"})
            if (path.rfind(prefix, 0) == 0) {
                wanted.push_back(e);
                break;
            }
    }
    datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
    const datagen::GenerateReport report = generator.Generate(wanted, folder);
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "data: %s\n", error.c_str());
    return report.files > 0;
}

cScene14* g_scene = nullptr;

void Forward(int eventId, void* data, int param)
{
    if (g_scene && g_scene->IsActive())
        g_scene->OnEvent(eventId, data, param);
}

struct Stats {
    double min = 0.0;
    double median = 0.0;
};

Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;

    TempDir tree;
    if (!MakeData(tree.Path().string())) {
        std::fprintf(stderr, "no placeholder data\n");
        return 1;
    }
    if (chdir(tree.Path().c_str()) != 0)
        return 1;
    plat::ClearDataPathCache();
    plat::SeedRandom(1234);
    plat::FakeClock clock;

    cScreenGeometry::Reset();
    plat::SetGfxAdapter(std::make_shared<WideDesktop>());
    std::wstring werror;
    cDirect3D9Graphics* graphics = cDirect3D9Graphics::TryInstance(&werror);
    std::string error;
    std::unique_ptr<plat::GameWindow> window =
        graphics ? plat::GameWindow::Create(L"scene frame", 0, 0, kWidth, kHeight, &error) : nullptr;
    if (!window || !graphics->TryInit(window.get(), false, &werror)) {
        std::fprintf(stderr, "no OpenGL device (SDL_VIDEODRIVER=offscreen needed) %s\n", error.c_str());
        return 1;
    }
    plat::GfxDevice* device = resourceManager::Instance().GetDevice();
    plat::RenderTargetDesc desc;
    device->GetRenderTargetDesc(device->GetBackBuffer(), desc);
    if (desc.width != kWidth || desc.height != kHeight) {
        std::fprintf(stderr, "back buffer is %d x %d, not %d x %d\n", desc.width, desc.height, kWidth, kHeight);
        return 1;
    }
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window->NativeHandle());
    SDL_GLContext engineContext = SDL_GL_GetCurrentContext();

    cGUIManager& gui = *cGUIManager::Instance();
    cEventQueue::Instance().AddListener(&Forward);
    cNPCDialogs::Instance().Reload();
    auto profile = std::make_unique<scenekit_test::ProfileBuilder>(tree / "profiles/");

    auto scene = std::make_unique<cScene14>();
    g_scene = scene.get();
    scene->Init();
    scene->SetActive(true);
    scene->Start();

    auto logicFrame = [&] {
        clock.Advance(1.0 / 60.0);
        GameClockTimer().Update();
        gui.Update();
        scene->Update();
        cEventQueue::Instance().ClearFrameLog();
    };
    auto engineFrame = [&] {
        device->Clear(0xFF000000u);
        gui.Render();
        gui.DrawSprites();
    };
    std::vector<uint32_t> pixel;
    auto engineFinish = [&] { device->ReadPixels(device->GetBackBuffer(), {0, 0, 1, 1}, pixel); };

    for (int i = 0; i < 120; ++i) {
        logicFrame();
        engineFrame();
        engineFinish();
    }

    // What the engine sends for this frame, and the textures behind the ids.
    std::map<plat::TextureId, const cTexture*> textures;
    plat::PresentParams params = device->GetPresentParams();
    plat::RecordingGfxDevice recorder(params);
    for (plat::TransformType t : {plat::TransformType::World, plat::TransformType::View, plat::TransformType::Projection})
        recorder.SetTransform(t, device->GetTransform(t));
    recorder.SetDrawState(device->GetDrawState());
    gui.Render();
    cSpriteRenderEngine* batch = gui.GetSpriteBatch();
    int quads = 0;
    for (int i = 0; i < batch->GetQueuedCount(); ++i)
        if (const cSpriteQuad* q = batch->GetQueued(i)) {
            ++quads;
            if (q->texture && q->texture->GetD3DTexture())
                textures[q->texture->GetD3DTexture()] = q->texture;
        }
    resourceManager::Instance().SetDevice(&recorder, &params);
    gui.DrawSprites();
    resourceManager::Instance().SetDevice(device, &device->GetPresentParams());

    auto floor = std::make_unique<cFillFloor>();
    cFillFloor& raw = *floor;
    if (!raw.Init(sdlWindow, kWidth, kHeight, recorder.Draws(), textures)) {
        std::fprintf(stderr, "raw OpenGL loop failed to set up\n");
        return 1;
    }
    SDL_GL_MakeCurrent(sdlWindow, engineContext);

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::vector<double> engineTimes, rawTimes;
    engineTimes.reserve(static_cast<size_t>(frames));
    rawTimes.reserve(static_cast<size_t>(frames));
    long drawAllocations = 0;
    for (int i = 0; i < frames + 5; ++i) {
        const long before = g_allocations.load();
        const Clock::time_point t0 = Clock::now();
        engineFrame();
        engineFinish();
        const Clock::time_point t1 = Clock::now();
        if (i >= 5)
            drawAllocations += g_allocations.load() - before;
        SDL_GL_MakeCurrent(sdlWindow, raw.Context());
        const Clock::time_point t2 = Clock::now();
        raw.Draw();
        raw.ReadBack();
        const Clock::time_point t3 = Clock::now();
        SDL_GL_MakeCurrent(sdlWindow, engineContext);
        if (i >= 5) {
            engineTimes.push_back(ms(t0, t1));
            rawTimes.push_back(ms(t2, t3));
        }
    }

    // The two pictures.
    std::vector<uint32_t> enginePixels, rawPixels;
    engineFrame();
    device->ReadPixels(device->GetBackBuffer(), {0, 0, kWidth, kHeight}, enginePixels);
    SDL_GL_MakeCurrent(sdlWindow, raw.Context());
    raw.Draw();
    raw.ReadBack(&rawPixels);
    SDL_GL_MakeCurrent(sdlWindow, engineContext);
    long differ = 0;
    for (size_t i = 0; i < enginePixels.size() && i < rawPixels.size(); ++i)
        differ += enginePixels[i] != rawPixels[i];
    if (const char* png = std::getenv("SCENE_FRAME_PNG")) {
        plat::CpuImage image = plat::CpuImage::Make(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.SetArgb(x, y, enginePixels[size_t(y) * kWidth + x]);
        plat::WritePngFile(image, png);
    }

    // The scene in motion once every creature has started (after the measured frame): what its
    // logic and drawing allocate.
    for (int i = 0; i < 600; ++i) {
        logicFrame();
        engineFrame();
        engineFinish();
    }
    const long allocationsBefore = g_allocations.load();
    constexpr int kCountedFrames = 300;
    for (int i = 0; i < kCountedFrames; ++i) {
        logicFrame();
        engineFrame();
        engineFinish();
    }
    const long movingAllocations = g_allocations.load() - allocationsBefore;

    const Stats e = Summary(engineTimes);
    const Stats r = Summary(rawTimes);
    std::printf("scene 14 at %d x %d: %d quads, %zu draws, %zu textures (%d draws without a known picture)\n", kWidth,
                kHeight, quads, raw.DrawCount(), textures.size(), raw.UnknownTextures());
    std::printf("pixels differing between engine and raw loop: %ld of %d\n", differ, kWidth * kHeight);
    std::printf("engine frame: min %.2f ms, median %.2f ms (%.1f fps)\n", e.min, e.median, 1000.0 / e.median);
    std::printf("raw GL frame: min %.2f ms, median %.2f ms\n", r.min, r.median);
    std::printf("allocations per frame: %.2f drawing, %.2f in motion (logic and drawing)\n",
                static_cast<double>(drawAllocations) / frames, static_cast<double>(movingAllocations) / kCountedFrames);
    std::printf("ratio=%.3f\n", e.median / r.median);
    std::fflush(stdout);

    // Shut down as the game does: the scene, its groups and textures, then the device.
    scene->Stop();
    scene->SetActive(false);
    scene->Release();
    g_scene = nullptr;
    scene.reset();
    profile.reset();
    cGUIManager::Destroy();
    floor.reset();
    cDirect3D9Graphics::DestroyInstance();
    resourceManager::DestroyInstance();
    plat::SetGfxAdapter(nullptr);
    return 0;
}
