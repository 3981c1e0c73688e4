// The sprite render engine, textures and fonts on the real OpenGL device (headless), checked
// by reading the pixels back.
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/GlGfxDevice.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opaque, with three different colour channels (0x30, 0x60, 0x90), so a swapped or lost channel
// changes the value. Several tests compare whole pixels with it, alpha included.
constexpr uint32_t kBackground = 0xFF306090u;

// The shift picks the byte: 24 alpha, 16 red, 8 green, 0 blue. Channel(0x80C04020, 16) gives 0xC0,
// which is 192.
int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

class SpriteEngineGlTest : public ::testing::Test {
protected:
    // Loading the GL driver costs more than most tests here; a window held for the whole suite
    // keeps it loaded, while each test still gets a window and a device of its own.
    static void SetUpTestSuite() { s_keeper = plat::GameWindow::Create(L"sprites keeper", 0, 0, 1, 1, nullptr); }
    static void TearDownTestSuite() { s_keeper.reset(); }
    static inline std::unique_ptr<plat::GameWindow> s_keeper;

    // A failed ASSERT here leaves SetUp early. GoogleTest then skips the test body but still runs
    // TearDown, so m_device and m_engine may still be null there.
    void SetUp() override
    {
        // Reset here and again in TearDown, so a test neither inherits screen geometry nor passes
        // it on to the next one.
        cScreenGeometry::Reset();
        std::string error;
        m_window = plat::GameWindow::Create(L"sprites", 0, 0, 1024, 768, &error);
        ASSERT_TRUE(m_window) << "headless SDL video (SDL_VIDEODRIVER=offscreen) is needed: " << error;
        plat::PresentParams params;
        params.backBufferWidth = 1024;
        params.backBufferHeight = 768;
        // The resource manager is given the address of these parameters, so they are kept in the
        // fixture rather than in a local that ends with SetUp.
        m_params = params;
        m_device = plat::GlGfxDevice::Create(*m_window, params, &error);
        ASSERT_TRUE(m_device) << "no OpenGL 3.3 context: " << error;
        // The game's projection and camera for a 1024 x 768 game area.
        m_device->SetTransform(plat::TransformType::Projection,
                               plat::MatrixPerspectiveFovLH(1.0471976f, 1024.0f / 768.0f, 0.5f, 2.0f));
        // The same matrix is handed to DrawBatch in Draw, so the device and the engine agree on
        // the camera.
        m_device->SetTransform(plat::TransformType::View, m_view);
        resourceManager::Instance().SetDevice(m_device.get(), &m_params);
        m_engine = resourceManager::Instance().CreateSpriteRenderEngine();
        m_engine->Reserve(cSpriteRenderEngine::kInitialQuads);
        // The text test relies on this black start: it counts any pixel with a non-zero colour as
        // ink.
        ASSERT_TRUE(m_device->Clear(0xFF000000u));
    }
    // The order matters: the resource manager was given a raw pointer to the device, so it goes
    // first, while the device still exists. The window goes last, with the fixture's members.
    void TearDown() override
    {
        resourceManager::DestroyInstance();
        m_device.reset();
        cScreenGeometry::Reset();
    }

    // A texture of the given pixels (ARGB, top row first).
    cTexture* Texture(int width, int height, const std::vector<uint32_t>& argb)
    {
        cTexture* t = resourceManager::Instance().CreateTexture();
        EXPECT_TRUE(t->Create(width, height, plat::PixelFormat::A8R8G8B8));
        // The last argument is the row pitch in bytes, four per pixel. The vector must hold width
        // * height values, because only its data pointer is passed and no size is checked here.
        EXPECT_TRUE(t->UpdatePixels({0, 0, width, height}, argb.data(), width * 4));
        return t;
    }
    // A record covering logical pixels x..x+w-1, y..y+h-1.
    static cSpriteQuad Quad(cTexture* texture, int x, int y, int w, int h, uint32_t colour = 0xFFFFFFFF)
    {
        const Vec2 tl = pixelToWorld(x, y);
        // The far corner is the start of the first pixel outside, so neighbours share an edge: x =
        // 100 with w = 16 runs from 100 to 116 and covers pixels 100 to 115.
        const Vec2 br = pixelToWorld(x + w, y + h);
        // Fields not set below keep the record's defaults. Tests change blend, filter, address
        // mode, coordinates or rotation on the returned copy.
        cSpriteQuad q;
        q.texture = texture;
        q.left = tl.x;
        q.top = tl.y;
        q.right = br.x;
        q.bottom = br.y;
        q.colour = colour;
        return q;
    }
    // Draws the quads in the order given, so a backdrop must come before what blends over it. The
    // engine is given pointers, so the quads, and any matrix their ownRotation points to, must
    // live until this returns.
    void Draw(std::initializer_list<const cSpriteQuad*> quads)
    {
        for (const cSpriteQuad* q : quads)
            m_engine->Queue(q);
        m_engine->DrawBatch(plat::Vec3{}, m_view);
        // The queued pointers refer to the caller's locals, so they are dropped before those go
        // out of scope. The run data stays readable: tests call GetRun(0) after Draw.
        m_engine->ClearQueue();
        m_engine->ResetStateCache();
    }
    // Returns the pixels row by row, so (i, j) within the area is at index j * w + i. The
    // rectangle's right and bottom are exclusive.
    std::vector<uint32_t> Read(int x, int y, int w, int h)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->ReadPixels(m_device->GetBackBuffer(), {x, y, x + w, y + h}, pixels));
        return pixels;
    }
    // at(0) throws if the read-back returned nothing, so a failed read ends the test instead of
    // reading past an empty vector.
    uint32_t Pixel(int x, int y) { return Read(x, y, 1, 1).at(0); }

    // Declared first, so it is built before the window and device and destroyed after them.
    ErrorLogCapture m_log;
    std::unique_ptr<plat::GameWindow> m_window;
    // Created on the window, so it must go before it. TearDown resets it, and the declaration
    // order gives the same result otherwise.
    std::unique_ptr<plat::GlGfxDevice> m_device;
    plat::PresentParams m_params;
    // The eye is at the origin looking along +z with y up, so world y grows upwards while pixel
    // rows grow downwards.
    plat::Matrix m_view = plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    cSpriteRenderEngine* m_engine = nullptr;
};

TEST_F(SpriteEngineGlTest, BlendModesFollowTheirFormulas)
{
    // A white texel leaves the vertex colour unchanged by the texture, so the source colour in the
    // formulas is exactly the constant below.
    cTexture* white = Texture(1, 1, {0xFFFFFFFFu});
    // The source: vertex colour (r, g, b) = (0xC0, 0x40, 0x20) at alpha 0x80 on a white texel.
    const uint32_t source = 0x80C04020u;
    struct Case {
        const char* name;
        int srcBlend;
        int destBlend;
        // Works on values from 0 to 1. The lambdas capture nothing, which is what lets them
        // convert to a plain function pointer.
        double (*formula)(double src, double alpha, double dst);
    };
    // The formulas give each pair of blend numbers its meaning. For red, source 192 at alpha 128
    // over 48: normal gives 96.4 + 23.9 = 120.3, additive 96.4 + 48 = 144.4, screen 155.9 + 48 =
    // 203.9 and multiply 36.1.
    const Case cases[] = {
        {"normal", 5, 6, [](double s, double a, double d) { return s * a + d * (1 - a); }},
        {"additive", 5, 2, [](double s, double a, double d) { return std::min(1.0, s * a + d); }},
        {"screen", 10, 2, [](double s, double, double d) { return std::min(1.0, s * (1 - d) + d); }},
        {"multiply", 1, 3, [](double s, double, double d) { return d * s; }},
    };
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null texture gives a flat quad in its vertex colour, so this lays down a known
        // destination colour for the blend.
        cSpriteQuad back = Quad(&GetNullTexture(), x, 100, 16, 16, kBackground);
        cSpriteQuad front = Quad(white, x, 100, 16, 16, source);
        front.srcBlend = c.srcBlend;
        front.destBlend = c.destBlend;
        Draw({&back, &front});
        // Sampled in the middle of the 16 x 16 square, away from its edges.
        const uint32_t got = Pixel(x + 8, 108);
        // Red, green and blue are compared; the alpha left in the back buffer is not.
        for (int shift : {16, 8, 0}) {
            const double expected =
                c.formula(Channel(source, shift) / 255.0, Channel(source, 24) / 255.0, Channel(kBackground, shift) / 255.0);
            // The tolerance of 1.5 steps out of 255 leaves room for rounding in the blend and in
            // the 8-bit target.
            EXPECT_NEAR(Channel(got, shift), expected * 255.0, 1.5) << "channel at bit " << shift;
        }
        // Moves to a fresh square, 16 pixels clear of the last, so the cases need no screen clear
        // between them.
        x += 32;
    }
}

TEST_F(SpriteEngineGlTest, WrapRepeatsAndClampStretchesTheEdgeBeyondOne)
{
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
    cTexture* stripes = Texture(2, 1, {red, blue});
    // 1 is wrap and 3 is clamp, as the two expected rows show.
    for (int address : {1, 3}) {
        SCOPED_TRACE(address);
        cSpriteQuad q = Quad(stripes, 200, 300, 8, 2);
        q.addressMode = address;
        // Corners 2 and 3 are the right-hand ones, so raising their u stretches the range across
        // the quad. Eight pixels over 0 to 2 put pixel i at u = (i + 0.5) / 4, so pixels 0 and 1
        // fall in the red half and 2 and 3 in the blue.
        q.uv[2].x = 2.0f; // u runs from 0 to 2 across the quad
        q.uv[3].x = 2.0f;
        Draw({&q});
        const std::vector<uint32_t> row = Read(200, 300, 8, 1);
        // Pixel 5 samples u = 1.375 and pixel 6 u = 1.625: around u = 1.5 the wrap repeats the
        // picture, the clamp keeps its last texel.
        const std::vector<uint32_t> expected = address == 1
                                                   ? std::vector<uint32_t>{red, red, blue, blue, red, red, blue, blue}
                                                   : std::vector<uint32_t>{red, red, blue, blue, blue, blue, blue, blue};
        EXPECT_EQ(row, expected);
    }
}

TEST_F(SpriteEngineGlTest, TransparentTexelChangesNothingUnderTheScreenBlend)
{
    // White but fully transparent: without the alpha test the screen blend would brighten.
    cTexture* clear = Texture(1, 1, {0x00FFFFFFu});
    cSpriteQuad back = Quad(&GetNullTexture(), 400, 400, 8, 8, kBackground);
    cSpriteQuad front = Quad(clear, 400, 400, 8, 8);
    // These factors ignore source alpha: white would give 1 * (1 - d) + d = 1, a pure white pixel,
    // even at alpha 0. An unchanged background therefore proves that the texel was dropped before
    // blending.
    front.srcBlend = 10;
    front.destBlend = 2;
    Draw({&back, &front});
    EXPECT_EQ(Pixel(404, 404), kBackground);
}

TEST_F(SpriteEngineGlTest, PictureDrawnAtItsTextureSizeIsPixelExact)
{
    // 32 x 16 pixels (a picture that fills its texture unscaled), every one different.
    constexpr int kWidth = 32, kHeight = 16;
    plat::CpuImage picture = plat::CpuImage::Make(kWidth, kHeight);
    // Red encodes the column and green the row, up to 217 and 165, so both fit in a byte and a
    // shift by one texel is noticed. Blue is masked because x * y reaches 465. Pixel (2, 3)
    // becomes 0xFF0E2106.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetArgb(x, y, 0xFF000000u | (uint32_t(x * 7) << 16) | (uint32_t(y * 11) << 8) | uint32_t((x * y) & 0xFF));
    TempDir dir;
    const std::string file = dir.Write("data/Scene1/even.png", testsupport::AsString(testsupport::MakePng(picture)));
    // Widens the path one char at a time, which is right only for plain ASCII paths.
    const std::wstring path(file.begin(), file.end());
    cTextureGroup group;
    ASSERT_TRUE(group.Load(path.c_str()));
    cTexture* texture = FindTexture(path.c_str());
    ASSERT_NE(texture->GetD3DTexture(), 0u);

    // Point filtering, then linear. Linear gives exact texels only when pixel centres fall on
    // texel centres, so the second pass would expose a fraction of a pixel of offset as blended
    // neighbours.
    for (int filter : {1, 2}) {
        SCOPED_TRACE(filter);
        // A window of the texture's own size with the whole texture on it.
        const Vec2 topLeft = pixelToWorld(101, 57);
        const Vec2 size = texture->GetWorldSize();
        // Covers pixels 95 to 174 across and 50 to 99 down, more than the area read back, so the
        // border around the picture has a known colour.
        cSpriteQuad back = Quad(&GetNullTexture(), 95, 50, 80, 50, kBackground);
        cSpriteQuad q;
        q.texture = texture;
        q.left = topLeft.x;
        q.top = topLeft.y;
        q.right = topLeft.x + size.x;
        // World y points up, so the bottom edge is the top minus the height.
        q.bottom = topLeft.y - size.y;
        q.filter = filter;
        Draw({&back, &q});
        // One extra pixel on each side: the picture starts at (101, 57) and the read at (100, 56),
        // so a picture drawn too large or out of place also fails on the border.
        constexpr int kReadWidth = kWidth + 2, kReadHeight = kHeight + 2;
        const std::vector<uint32_t> shown = Read(100, 56, kReadWidth, kReadHeight);
        for (int y = 0; y < kReadHeight; ++y) {
            for (int x = 0; x < kReadWidth; ++x) {
                // Back to picture coordinates; the border gives -1 or the picture's size, which
                // Contains rejects, and the background is expected there.
                const int px = x - 1, py = y - 1;
                const uint32_t expected = picture.Contains(px, py) ? picture.GetArgb(px, py) : kBackground;
                ASSERT_EQ(shown[static_cast<size_t>(y * kReadWidth + x)], expected) << "pixel " << px << ", " << py;
            }
        }
    }
    group.ReleaseAll();
}

// A whole picture wholly off the screen, or flat, is not drawn; one that reaches a single
// pixel onto the screen still is.
TEST_F(SpriteEngineGlTest, OnlyPicturesThatCanShowAreDrawn)
{
    cTexture* solid = Texture(4, 4, std::vector<uint32_t>(16, 0xFFFF8000u));
    struct Case {
        const char* what;
        int x, y, w, h;
        float turn;
        bool shows;
    };
    // The limits are a pixel apart: x = -63 with width 64 ends on column 0, and y = 767 is the
    // last row. The turned square spans -40 to -5 when upright; turned about 45 degrees around its
    // centre at -22, its corner reaches 25.5 pixels out, to about x = 3.
    const Case cases[] = {
        {"inside", 100, 100, 64, 64, 0, true},
        {"left of the screen", -80, 100, 64, 64, 0, false},
        {"right of the screen", 1030, 100, 64, 64, 0, false},
        {"above the screen", 100, -80, 64, 64, 0, false},
        {"below the screen", 100, 780, 64, 64, 0, false},
        {"one pixel over the left edge", -63, 100, 64, 64, 0, true},
        {"one pixel over the bottom edge", 100, 767, 64, 64, 0, true},
        {"flat", 300, 300, 0, 64, 0, false},
        {"turned onto the screen from the left", -40, 300, 36, 36, 0.785f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the if because the quad keeps only a pointer to it, which must stay
        // valid through Draw.
        const plat::Matrix turn = plat::MatrixRotationZ(c.turn);
        cSpriteQuad q = Quad(solid, c.x, c.y, c.w, c.h);
        q.addressMode = 3;
        if (c.turn != 0.0f)
            q.ownRotation = &turn;
        ASSERT_TRUE(m_device->Clear(kBackground));
        Draw({&q});
        const cSpriteRenderEngine::sRun& run = m_engine->GetRun(0);
        // A skipped picture still has a run; it shows up as a clipped run whose clip rectangle has
        // no area.
        const bool skipped = run.clipped && run.clip.Width() * run.clip.Height() == 0;
        EXPECT_EQ(skipped, !c.shows);
        const std::vector<uint32_t> screen = Read(0, 0, 1024, 768);
        // Fewer background pixels than the screen holds means at least one was drawn. This checks
        // the real result beside the engine's own decision above, so a picture wrongly skipped
        // fails here too.
        EXPECT_EQ(std::count(screen.begin(), screen.end(), kBackground) < 1024 * 768, c.shows);
    }
}

TEST_F(SpriteEngineGlTest, PicturesDrawTheSamePixelsWithTheirTransparentMarginsLeftOut)
{
    // 60 x 40 pictures, stretched to 64 x 64 textures when loaded. Transparent texels keep a
    // colour, which must never show.
    const auto picture = [](plat::Rect visible) {
        plat::CpuImage image = plat::CpuImage::Make(60, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The visible rectangle is half-open: {13, 9, 41, 27} shows columns 13 to 40 and
                // rows 9 to 26.
                const bool shows = x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom;
                // Visible alpha runs from 40 to 255, never 0, so the visible area is exactly the
                // rectangle passed in. At (13, 9) it is 40 + 232 % 216 = 56.
                const uint32_t alpha = shows ? uint32_t(40 + (x * 13 + y * 7) % 216) : 0u;
                image.SetArgb(x, y, (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 6) << 8) | 0xC0u);
            }
        return image;
    };
    TempDir dir;
    cTextureGroup group;
    const auto load = [&](const char* name, const plat::CpuImage& image) {
        const std::string file =
            dir.Write(std::string("data/Scene1/") + name, testsupport::AsString(testsupport::MakePng(image)));
        const std::wstring path(file.begin(), file.end());
        EXPECT_TRUE(group.Load(path.c_str()));
        return FindTexture(path.c_str());
    };
    // The same texels in a texture whose margins are not known, drawn whole.
    const auto twin = [&](cTexture* loaded) {
        // Copied from the loaded texture rather than from the source image, so both textures hold
        // the same stretched texels and any difference on screen comes from leaving out the
        // margins.
        const plat::CpuImage& texels = loaded->GetPixels();
        std::vector<uint32_t> argb;
        for (int y = 0; y < texels.height; ++y)
            for (int x = 0; x < texels.width; ++x)
                argb.push_back(texels.GetArgb(x, y));
        return Texture(texels.width, texels.height, argb);
    };
    cTexture* inner = load("inner.png", picture({13, 9, 41, 27}));
    cTexture* edge = load("edge.png", picture({0, 22, 35, 40})); // touches the left and bottom edges
    ASSERT_TRUE(inner && edge);
    // 28 of 60 columns become about 30 of 64 texels after the stretch. A wider result would mean
    // that the margins were not found, and the comparisons below would prove little.
    ASSERT_LT(inner->GetVisibleTexels().Width(), 32);
    cTexture* innerWhole = twin(inner);
    cTexture* edgeWhole = twin(edge);

    struct Case {
        const char* what;
        bool edgePicture;
        int x, y, w, h;
        int filter, address;
        float u0, u1, v0, v1;
        float turn;
        uint32_t colour;
        int destBlend;
        // Whether the loaded picture is expected to be drawn with its margins cut off. The twin
        // must be unclipped in each case.
        bool clipped;
    };
    const Case cases[] = {
        {"at its texture's size", false, 100, 100, 64, 64, 2, 3, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"stretched, point filter", false, 300, 80, 150, 90, 1, 3, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"shrunk", false, 500, 100, 40, 25, 2, 3, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"turned", false, 200, 300, 128, 100, 2, 3, 0, 1, 0, 1, 0.4f, 0xFFFFFFFF, 6, true},
        {"coordinates flipped", false, 400, 300, 100, 70, 2, 3, 1, 0, 1, 0, 0, 0xFFFFFFFF, 6, true},
        {"a part of the picture", false, 600, 300, 120, 90, 2, 3, 0.25f, 0.6f, 0.1f, 0.5f, 0, 0xFFFFFFFF, 6, true},
        {"clamped beyond one", false, 100, 500, 150, 60, 2, 3, 0, 1.5f, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"faded", false, 300, 500, 90, 90, 2, 3, 0, 1, 0, 1, 0, 0x80FFFFFF, 6, true},
        {"wrapped inside one", false, 500, 500, 90, 90, 2, 1, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"clamped at the edges", true, 700, 500, 90, 90, 2, 3, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        {"mirrored at the edges", true, 800, 100, 90, 90, 2, 2, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, true},
        // Wrapping, each edge's texels filter into the other edge: nothing can be left out.
        {"wrapped at the edges", true, 800, 300, 90, 90, 2, 1, 0, 1, 0, 1, 0, 0xFFFFFFFF, 6, false},
        {"wrapped twice across", false, 600, 600, 150, 60, 2, 1, 0, 2, 0, 1, 0, 0xFFFFFFFF, 6, false},
        {"additive", false, 850, 600, 90, 90, 2, 3, 0, 1, 0, 1, 0, 0xFFFFFFFF, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const plat::Matrix turn = plat::MatrixRotationZ(c.turn);
        std::vector<uint32_t> shown[2];
        // Pass 0 draws the loaded picture, pass 1 its twin, with otherwise identical settings.
        for (int pass = 0; pass < 2; ++pass) {
            cTexture* texture = pass == 0 ? (c.edgePicture ? edge : inner) : (c.edgePicture ? edgeWhole : innerWhole);
            cSpriteQuad q = Quad(texture, c.x, c.y, c.w, c.h, c.colour);
            q.filter = c.filter;
            q.addressMode = c.address;
            q.destBlend = c.destBlend;
            // Corner order is bottom left, top left, bottom right, top right, so v1 belongs to the
            // bottom edge. Swapped values, as in the flipped case, mirror the picture.
            q.uv[0] = {c.u0, c.v1};
            q.uv[1] = {c.u0, c.v0};
            q.uv[2] = {c.u1, c.v1};
            q.uv[3] = {c.u1, c.v0};
            if (c.turn != 0.0f)
                q.ownRotation = &turn;
            ASSERT_TRUE(m_device->Clear(kBackground));
            Draw({&q});
            const cSpriteRenderEngine::sRun& run = m_engine->GetRun(0);
            if (pass == 0) {
                EXPECT_EQ(run.clipped, c.clipped);
                if (run.clipped) {
                    EXPECT_LT(run.clip.Width() * run.clip.Height(), c.w * c.h) << "the margins are left out";
                }
            } else {
                EXPECT_FALSE(run.clipped) << "a picture whose margins are unknown is drawn whole";
            }
            // The whole screen is kept, so stray pixels outside the quad count as differences too.
            shown[pass] = Read(0, 0, 1024, 768);
        }
        // Fatal, because the loop below indexes both vectors by the first one's size.
        ASSERT_EQ(shown[0].size(), shown[1].size());
        int differing = 0;
        for (size_t i = 0; i < shown[0].size(); ++i)
            differing += shown[0][i] != shown[1][i];
        EXPECT_EQ(differing, 0);
        // Two blank screens would also be equal, so this makes sure that something was drawn.
        EXPECT_TRUE(std::count(shown[1].begin(), shown[1].end(), kBackground) < 1024 * 768) << "the picture shows";
    }

    // Released, the picture's texture draws a flat quad in the vertex colour, margins and all.
    inner->Release();
    cSpriteQuad flat = Quad(inner, 100, 100, 64, 64, 0xFF00FF00u);
    ASSERT_TRUE(m_device->Clear(kBackground));
    Draw({&flat});
    EXPECT_FALSE(m_engine->GetRun(0).clipped);
    // One pixel inside the corner, where the picture had a transparent margin about 14 texels
    // wide. Margins remembered after the release would leave the background here.
    EXPECT_EQ(Pixel(101, 101), 0xFF00FF00u);
    group.ReleaseAll();
}

TEST_F(SpriteEngineGlTest, WrappedCentredTextStaysInsideItsMeasuredRectangle)
{
    cFont* font = resourceManager::Instance().CreateFont();
    font->Create(101013, 23, L"Times New Roman", false);
    ASSERT_TRUE(font->HasFace());
    const wchar_t* text = L"Here will be displayed\nthe tasks for the level";
    const int format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    const Vec2 p = pixelToWorld(300, 200);
    const Vec2 s = pixelSizeToWorld(133, 233);
    plat::Rect measured;
    // With DT_CALCRECT the call is used to measure; the drawing call below repeats the same text,
    // position and flags, so its ink can be held against this rectangle.
    font->DrawText(measured, text, p.x, p.y, s.x, s.y, format | DT_CALCRECT, 0, false);
    plat::Rect box;
    font->DrawText(box, text, p.x, p.y, s.x, s.y, format, 0xFFFFFFFFu, true);
    // Reads 20 pixels beyond the 133 x 233 text area on each side, so ink that spills out is seen
    // rather than cut off by the read.
    const std::vector<uint32_t> pixels = Read(280, 180, 173, 273);
    int lit = 0;
    // Starts inside out, so the first lit pixel sets all four edges through min and max.
    plat::Rect ink{10000, 10000, -1, -1};
    for (int y = 0; y < 273; ++y) {
        for (int x = 0; x < 173; ++x) {
            if ((pixels[static_cast<size_t>(y * 173 + x)] & 0xFFFFFF) == 0)
                continue;
            ++lit;
            // Right and bottom are exclusive, hence one more than the pixel's own position: a
            // single lit pixel at x = 25 gives left 305 and right 306.
            ink = {std::min(ink.left, 280 + x), std::min(ink.top, 180 + y), std::max(ink.right, 281 + x),
                   std::max(ink.bottom, 181 + y)};
        }
    }
    // Also guards the checks below: with no ink the rectangle would still hold its starting
    // values.
    ASSERT_GT(lit, 100);
    EXPECT_GE(ink.left, measured.left - 1);
    EXPECT_LE(ink.right, measured.right + 1);
    EXPECT_GE(ink.top, measured.top);
    EXPECT_LE(ink.bottom, measured.bottom);
    // The newline alone makes two lines, so a height of three needs at least one more break from
    // wrapping at the 133 pixel width.
    EXPECT_GE(measured.Height(), 3 * font->GetFace()->Metrics().lineHeight) << "the line break and the wrap";
    EXPECT_EQ(m_log.ErrorsFrom("cFont"), 0);
}

} // namespace
