// One frame of a hand-built scene on the headless OpenGL device at 1366 x 768: the garden of
// the magic tree (scene 14: the sky, mist and background layers across the whole width, the
// tree, its flowers and shadows, the lights, the dust and the butterflies) built by its real
// code on placeholder pictures from the data generator, drawn through the GUI manager and the
// sprite engine, side by side with a minimal raw OpenGL loop that draws the very same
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

// The four calls of SDL's that the raw loop needs for a context of its own (SDL's headers
// bring a lerp that clashes with the engine's).
extern "C" {
struct SDL_Window;
typedef void* SDL_GLContext;
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window);
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context);
SDL_GLContext SDL_GL_GetCurrentContext(void);
void SDL_GL_DeleteContext(SDL_GLContext context);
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

// The same triangles in plain OpenGL, in a context of its own.
class RawLoop {
public:
    bool Init(SDL_Window* window, const std::vector<plat::RecordedDraw>& draws,
              const std::map<plat::TextureId, const cTexture*>& textures)
    {
        m_context = SDL_GL_CreateContext(window);
        if (!m_context)
            return false;
        SDL_GL_MakeCurrent(window, m_context);
        static const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uTransform;
uniform vec2 uPixel;
out vec4 vColour;
out vec2 vUv;
void main()
{
    vec4 c = uTransform * vec4(aPosition, 1.0);
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vColour = aColour;
    vUv = aUv;
})";
        // Transparent pixels are skipped as the game's alpha test does; where nothing is
        // blended the test cannot fire and is left out.
        static const char* fsTextured = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main()
{
    vec4 c = texture(uTexture, vUv) * vColour;
#ifdef TEST
    if (c.a < 0.5 / 255.0)
        discard;
#endif
    oColour = c;
})";
        static const char* fsFlat = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main()
{
#ifdef TEST
    if (vColour.a < 0.5 / 255.0)
        discard;
#endif
    oColour = vColour;
})";
        for (int test = 0; test < 2; ++test) {
            m_textured[test] = Program(vs, fsTextured, test);
            m_flat[test] = Program(vs, fsFlat, test);
            if (!m_textured[test] || !m_flat[test])
                return false;
        }

        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(plat::Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(plat::Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(plat::Vertex), reinterpret_cast<void*>(16));

        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DITHER);

        // Textures from the engine's CPU copies; opaque when every alpha is 255.
        std::map<plat::TextureId, std::pair<unsigned, bool>> made;
        for (const auto& [id, texture] : textures) {
            const plat::CpuImage& image = texture->GetPixels();
            if (image.Empty())
                continue;
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         image.pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            bool opaque = true;
            for (size_t i = 3; i < image.pixels.size() && opaque; i += 4)
                opaque = image.pixels[i] == 255;
            made[id] = {name, opaque};
            m_names.push_back(name);
        }

        uint32_t first = 0;
        for (const plat::RecordedDraw& d : draws) {
            Draw draw;
            draw.first = first;
            draw.count = static_cast<uint32_t>(d.vertices.size());
            first += draw.count;
            m_vertices.insert(m_vertices.end(), d.vertices.begin(), d.vertices.end());
            const bool flat = d.state.colourOp == plat::TextureOp::Disable || d.state.texture == 0;
            auto it = made.find(d.state.texture);
            if (!flat && it == made.end())
                ++m_unknownTextures;
            draw.texture = flat || it == made.end() ? 0 : it->second.first;
            draw.linear = d.state.filter == plat::TextureFilter::Linear;
            draw.wrap = d.state.address == plat::TextureAddress::Wrap;
            draw.src = GlBlend(d.state.srcBlend);
            draw.dst = GlBlend(d.state.destBlend);
            bool solid = true;
            for (const plat::Vertex& v : d.vertices)
                solid = solid && (v.colour >> 24) == 0xFF;
            const bool normal = d.state.srcBlend == plat::BlendFactor::SrcAlpha
                                && d.state.destBlend == plat::BlendFactor::InvSrcAlpha;
            draw.blend = !(normal && solid && (flat || (it != made.end() && it->second.second)));
            m_draws.push_back(draw);
        }
        const plat::Matrix all = draws.empty() ? plat::Matrix{}
                                               : draws.front().world * draws.front().view * draws.front().projection;
        for (unsigned program : {m_textured[0], m_textured[1], m_flat[0], m_flat[1]}) {
            glUseProgram(program);
            glUniformMatrix4fv(glGetUniformLocation(program, "uTransform"), 1, GL_FALSE, &all.m[0][0]);
            glUniform2f(glGetUniformLocation(program, "uPixel"), 1.0f / kWidth, 1.0f / kHeight);
            glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        }
        return glGetError() == GL_NO_ERROR;
    }

    void Frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(plat::Vertex)),
                     m_vertices.data(), GL_STREAM_DRAW);
        unsigned program = 0;
        int blend = -1;
        for (const Draw& d : m_draws) {
            const unsigned want = d.texture ? m_textured[d.blend] : m_flat[d.blend];
            if (want != program)
                glUseProgram(program = want);
            if (d.texture) {
                glBindTexture(GL_TEXTURE_2D, d.texture);
                const GLint filter = d.linear ? GL_LINEAR : GL_NEAREST;
                const GLint wrap = d.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            }
            if (int(d.blend) != blend) {
                if (d.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                blend = d.blend;
            }
            if (d.blend)
                glBlendFunc(d.src, d.dst);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        }
    }

    void Finish(std::vector<uint32_t>* all = nullptr)
    {
        std::vector<uint32_t> pixels(all ? size_t(kWidth) * kHeight : 1);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glReadPixels(0, 0, all ? kWidth : 1, all ? kHeight : 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        if (all)
            *all = std::move(pixels);
    }

    SDL_GLContext Context() const { return m_context; }
    int UnknownTextures() const { return m_unknownTextures; }
    size_t DrawCount() const { return m_draws.size(); }

private:
    struct Draw {
        uint32_t first = 0;
        uint32_t count = 0;
        unsigned texture = 0;
        bool linear = false;
        bool wrap = false;
        bool blend = true;
        GLenum src = GL_SRC_ALPHA;
        GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    };

    static GLenum GlBlend(plat::BlendFactor f)
    {
        switch (f) {
        case plat::BlendFactor::Zero: return GL_ZERO;
        case plat::BlendFactor::One: return GL_ONE;
        case plat::BlendFactor::SrcColour: return GL_SRC_COLOR;
        case plat::BlendFactor::InvSrcColour: return GL_ONE_MINUS_SRC_COLOR;
        case plat::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case plat::BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case plat::BlendFactor::DestAlpha: return GL_DST_ALPHA;
        case plat::BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case plat::BlendFactor::DestColour: return GL_DST_COLOR;
        case plat::BlendFactor::InvDestColour: return GL_ONE_MINUS_DST_COLOR;
        case plat::BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
        }
        return GL_ONE;
    }

    static unsigned Program(const char* vs, const char* fs, bool alphaTest)
    {
        auto compile = [alphaTest](GLenum type, const char* source) {
            // The version line first, then the switch.
            const std::string text(source);
            const size_t eol = text.find('\n') + 1;
            const std::string full = text.substr(0, eol) + (alphaTest ? "#define TEST 1\n" : "") + text.substr(eol);
            const char* p = full.c_str();
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &p, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            return ok ? s : 0u;
        };
        GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
        if (!v || !f)
            return 0;
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        return ok ? p : 0;
    }

    SDL_GLContext m_context = nullptr;
    unsigned m_textured[2] = {}, m_flat[2] = {};
    unsigned m_vao = 0, m_vbo = 0, m_fbo = 0, m_target = 0;
    std::vector<unsigned> m_names;
    std::vector<plat::Vertex> m_vertices;
    std::vector<Draw> m_draws;
    int m_unknownTextures = 0;
};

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

    RawLoop raw;
    if (!raw.Init(sdlWindow, recorder.Draws(), textures)) {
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
        raw.Frame();
        raw.Finish();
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
    raw.Frame();
    raw.Finish(&rawPixels);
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
    SDL_GL_DeleteContext(raw.Context());
    cDirect3D9Graphics::DestroyInstance();
    resourceManager::DestroyInstance();
    plat::SetGfxAdapter(nullptr);
    return 0;
}
