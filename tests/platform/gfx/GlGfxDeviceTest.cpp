/*
 * Draws into small real OpenGL windows through GlGfxDevice and compares the pixels read back with
 * values worked out beforehand. PixelSpace turns pixel positions into world positions, Quad builds
 * two triangles from them, and the fixture uploads, draws and reads back. Most fixture tests
 * follow the same path: clear, set a state, draw, then read from a target whose rows run from the
 * top down. The fixture gives each test a fresh window and device, so state left behind by one
 * does not reach the next.
 */
#include "platform/gfx/GlGfxDevice.h"
#include "platform/os/GameWindow.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// The game's projection for a kW x kH target and the inverse of it for whole pixels, so a quad
// can be put on exact pixels the way the engine does.
struct PixelSpace {
    plat::Matrix projection;

    PixelSpace()
    {
        // The field of view is 60 degrees. Width over 768 here and the factor 768 / kH below make
        // a pixel at depth 1 the same size in world units on both axes: with 64 x 48 the scales
        // are about 20.8 and 27.7, in the ratio 48 : 64.
        projection = plat::MatrixPerspectiveFovLH(1.0471976f, kW / 768.0f, 0.5f, 2.0f);
        projection.m[1][1] *= 768.0f / kH;
    }
    // World position (at depth 1) of the top-left corner of pixel (px, py).
    plat::Vec2 World(float px, float py) const
    {
        // Undoes the projection: pixel to the range -1..1, then divided by the matrix scale. The
        // half pixel follows the Direct3D 9 rule that pixel centres lie on whole coordinates, so
        // px = 32.5 is the exact middle of a 64 wide target. y is negated because rows count
        // downwards while world y points up.
        return {((px - 0.5f) * 2.0f / kW - 1.0f) / projection.m[0][0],
                -(((py - 0.5f) * 2.0f / kH - 1.0f) / projection.m[1][1])};
    }
};

// Six vertices covering pixels left..right-1, top..bottom-1; u and v from 0 to uMax, vMax.
std::vector<plat::Vertex> Quad(const PixelSpace& space, float left, float top, float right, float bottom,
                               uint32_t colour, float z = 1.0f, float uMax = 1.0f, float vMax = 1.0f)
{
    // The corners are always worked out for depth 1, whatever z is passed, so a larger z makes the
    // quad smaller on screen.
    plat::Vec2 lt = space.World(left, top);
    plat::Vec2 rb = space.World(right, bottom);
    plat::Vertex c0{lt.x, rb.y, z, colour, 0, vMax};
    plat::Vertex c1{lt.x, lt.y, z, colour, 0, 0};
    plat::Vertex c2{rb.x, rb.y, z, colour, uMax, vMax};
    plat::Vertex c3{rb.x, lt.y, z, colour, uMax, 0};
    // Bottom left, top left, bottom right, then bottom right, top left, top right: the two
    // triangles share the diagonal and have the same winding. Entries 1 and 4 are the same corner.
    return {c0, c1, c2, c2, c1, c3};
}

class GlDeviceTest : public ::testing::Test {
protected:
    // Loading the GL driver costs more than most tests here; a window held for the whole suite
    // keeps it loaded, while each test still gets a window and a device of its own.
    static void SetUpTestSuite() { s_keeper = plat::GameWindow::Create(L"gfx keeper", 0, 0, 1, 1, nullptr); }
    static void TearDownTestSuite() { s_keeper.reset(); }
    static inline std::unique_ptr<plat::GameWindow> s_keeper;

    // A failed assertion here ends the setup, and gtest then skips the test body, so tests may use
    // the window and device without checking them.
    void SetUp() override
    {
        std::string error;
        m_window = plat::GameWindow::Create(L"gfx test", 0, 0, kW, kH, &error);
        ASSERT_TRUE(m_window) << "no window for the GL tests (run with SDL_VIDEODRIVER=offscreen): " << error;
        plat::PresentParams params;
        params.backBufferWidth = kW;
        params.backBufferHeight = kH;
        m_device = plat::GlGfxDevice::Create(*m_window, params, &error);
        ASSERT_TRUE(m_device) << "no OpenGL 3.3 core context: " << error;
        m_device->SetTransform(plat::TransformType::Projection, m_space.projection);
        // Looking from the origin along +z with y up gives the identity, so the positions from
        // PixelSpace go straight to the projection.
        m_device->SetTransform(plat::TransformType::View,
                               plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    }

    // Returns 0xAARRGGBB values, the top row first. A failed read is reported but does not stop
    // the test, which is why single pixels are taken with at(0): an empty result throws instead of
    // being read past its end.
    std::vector<uint32_t> Read(plat::RenderTargetId target, plat::Rect area)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->ReadPixels(target, area, pixels));
        return pixels;
    }
    uint32_t Pixel(int x, int y) { return Read(m_device->GetBackBuffer(), {x, y, x + 1, y + 1}).at(0); }

    // Takes a plain triangle list, so the number of vertices has to be a multiple of three; a
    // quad's 6 make 2 triangles. The assertions leave only this helper, and the calling test goes
    // on after a failure.
    void Draw(const std::vector<plat::Vertex>& vertices, const plat::DrawState& state)
    {
        m_device->SetDrawState(state);
        ASSERT_TRUE(m_device->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size())));
        ASSERT_TRUE(m_device->DrawTriangles(0, static_cast<uint32_t>(vertices.size() / 3)));
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. On a little-endian
    // machine a 0xAARRGGBB value lies in memory as B, G, R, A, hence the BGRA layout, and the
    // pitch is four bytes a texel.
    plat::TextureId Texture(int width, int height, const std::vector<uint32_t>& argb)
    {
        plat::TextureId t = m_device->CreateTexture(width, height, plat::PixelFormat::A8R8G8B8);
        EXPECT_NE(t, 0u);
        EXPECT_TRUE(m_device->UpdateTexture(t, {0, 0, width, height}, argb.data(), width * 4, plat::PixelLayout::BGRA));
        return t;
    }

    PixelSpace m_space;
    // Declared before the device: members are destroyed in reverse order, so the device goes while
    // its window still exists.
    std::unique_ptr<plat::GameWindow> m_window;
    std::unique_ptr<plat::GlGfxDevice> m_device;
};

TEST_F(GlDeviceTest, ClearsTheBackBufferAndReadsItBack)
{
    ASSERT_TRUE(m_device->Clear(0xFF336699));
    std::vector<uint32_t> all = Read(m_device->GetBackBuffer(), {0, 0, kW, kH});
    // Without this check an empty result would pass the loop below unnoticed.
    ASSERT_EQ(all.size(), size_t(kW * kH));
    for (uint32_t p : all)
        ASSERT_EQ(p, 0xFF336699u);
    EXPECT_TRUE(m_device->Present());
}

TEST_F(GlDeviceTest, RenderTargetCopiedIntoADestinationRectangleIsPixelExact)
{
    plat::RenderTargetId rt = m_device->CreateRenderTarget(16, 12, plat::PixelFormat::A8R8G8B8);
    ASSERT_NE(rt, 0u);
    EXPECT_EQ(Read(rt, {0, 0, 1, 1}).at(0), 0xFF000000u) << "a new target is opaque black";
    ASSERT_TRUE(m_device->ColorFill(rt, nullptr, 0xFFFF0000));
    plat::Rect marker{0, 0, 4, 3}; // top-left corner, to catch a copy upside down
    ASSERT_TRUE(m_device->ColorFill(rt, &marker, 0xFF0000FF));
    ASSERT_TRUE(m_device->Clear(0xFF000000));

    plat::Rect dest{8, 10, 24, 22};
    // The destination is 16 x 12 like the source, so this is a copy without scaling and the 4 x 3
    // marker must land on x 8..11 and y 10..12.
    ASSERT_TRUE(m_device->StretchRect(rt, nullptr, m_device->GetBackBuffer(), &dest, plat::TextureFilter::Point));
    std::vector<uint32_t> all = Read(m_device->GetBackBuffer(), {0, 0, kW, kH});
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bool inDest = x >= 8 && x < 24 && y >= 10 && y < 22;
            bool inMarker = x >= 8 && x < 12 && y >= 10 && y < 13;
            uint32_t want = !inDest ? 0xFF000000u : inMarker ? 0xFF0000FFu : 0xFFFF0000u;
            ASSERT_EQ(all[y * kW + x], want) << "at " << x << "," << y;
        }
    }

    // Twice the size with point filtering: every source pixel becomes a 2 x 2 block.
    plat::Rect twice{0, 0, 32, 24};
    ASSERT_TRUE(m_device->StretchRect(rt, nullptr, m_device->GetBackBuffer(), &twice, plat::TextureFilter::Point));
    // The 4 x 3 marker has become 8 x 6, so (7, 5) is its last pixel, with (8, 5) just right of it
    // and (7, 6) just below.
    EXPECT_EQ(Pixel(7, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(8, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(7, 6), 0xFFFF0000u);

    // Reaches past 64 in x and past 48 in y; such a copy is refused as a whole and not cut to fit.
    plat::Rect outside{60, 40, 70, 50};
    EXPECT_FALSE(m_device->StretchRect(rt, nullptr, m_device->GetBackBuffer(), &outside, plat::TextureFilter::Point));
    m_device->DestroyRenderTarget(rt);
    // The back buffer has a target id as well but is not part of this count.
    EXPECT_EQ(m_device->LiveRenderTargetCount(), 0);
}

TEST_F(GlDeviceTest, TextureDrawnOneToOneLandsOnExactPixels)
{
    // 4 x 4 texels, each its own colour; top row first.
    std::vector<uint32_t> texels(16);
    // Red rises, green falls and blue rises slowly with the index, so a swapped channel or a
    // shifted texel shows up: texel 1 is 0xFF10EF05.
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 16) << 8 | uint32_t(i * 5);
    plat::TextureId tex = Texture(4, 4, texels);
    m_device->Clear(0xFF000000);
    plat::DrawState state;
    state.texture = tex;
    state.filter = plat::TextureFilter::Linear; // still exact: every pixel centre hits a texel centre
    Draw(Quad(m_space, 10, 6, 14, 10, 0xFFFFFFFF), state);

    // Reads one pixel more on every side of the 4 x 4 quad, so that ink spilling over its edges is
    // caught too.
    std::vector<uint32_t> area = Read(m_device->GetBackBuffer(), {9, 5, 15, 11});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            uint32_t want = inside ? texels[(y - 1) * 4 + (x - 1)] : 0xFF000000u;
            EXPECT_EQ(area[y * 6 + x], want) << "at " << x + 9 << "," << y + 5;
        }
    }

    // Doubled with point filtering.
    state.filter = plat::TextureFilter::Point;
    Draw(Quad(m_space, 20, 20, 28, 28, 0xFFFFFFFF), state);
    // Each texel now covers 2 x 2 pixels from (20, 20): x = 22 is the first of texel 1, (27, 27)
    // the last of texel 15, and (28, 28) lies just outside.
    EXPECT_EQ(Pixel(20, 20), texels[0]);
    EXPECT_EQ(Pixel(21, 21), texels[0]);
    EXPECT_EQ(Pixel(22, 21), texels[1]);
    EXPECT_EQ(Pixel(27, 27), texels[15]);
    EXPECT_EQ(Pixel(28, 28), 0xFF000000u);
}

TEST_F(GlDeviceTest, DiscardedDrawsAndClearsSucceedWithoutTouchingAPixel)
{
    ASSERT_TRUE(m_device->Clear(0xFF336699));
    plat::DrawState state;
    // From here on calls must still report success, because callers run their usual drawing code
    // while the device discards it.
    m_device->SetDrawsDiscarded(true);
    EXPECT_TRUE(m_device->Clear(0xFFFF0000));
    Draw(Quad(m_space, 0, 0, kW, kH, 0xFF00FF00), state);
    const std::vector<plat::Vertex> quad = Quad(m_space, 0, 0, kW, kH, 0xFF0000FF);
    EXPECT_TRUE(m_device->DrawUserTriangles(quad.data(), 2));
    // Read while draws are still discarded, so reading back is not affected by the switch.
    EXPECT_EQ(Pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(Pixel(kW - 1, kH - 1), 0xFF336699u);

    m_device->SetDrawsDiscarded(false);
    Draw(Quad(m_space, 0, 0, kW, kH, 0xFF00FF00), state);
    EXPECT_EQ(Pixel(kW / 2, kH / 2), 0xFF00FF00u);
}

// Covers both ways of drawing, from the shared stream and from the caller's own vertices, then the
// operations that ignore the clip. The whole area is compared, since a clip flipped top to bottom
// would still let the right number of pixels through.
TEST_F(GlDeviceTest, DrawClipLimitsDrawsButNeverClearsFillsOrCopies)
{
    const uint32_t kBack = 0xFF336699u, kGreen = 0xFF00FF00u;
    ASSERT_TRUE(m_device->Clear(kBack));
    // Right and bottom are exclusive, so 7 x 6 pixels can be drawn on.
    const plat::Rect clip {5, 3, 12, 9};
    m_device->SetDrawClip(&clip);
    Draw(Quad(m_space, 0, 0, kW, kH, kGreen), plat::DrawState {});
    const std::vector<plat::Vertex> user = Quad(m_space, 0, 0, kW, kH, kGreen);
    EXPECT_TRUE(m_device->DrawUserTriangles(user.data(), 2));
    const std::vector<uint32_t> all = Read(m_device->GetBackBuffer(), {0, 0, kW, kH});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            ASSERT_EQ(all[size_t(y * kW + x)], inside ? kGreen : kBack) << "at " << x << "," << y;
        }

    // With the clip still set, a clear, a fill and a copy reach the whole of their area.
    ASSERT_TRUE(m_device->Clear(0xFF000000u));
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
    plat::RenderTargetId rt = m_device->CreateRenderTarget(8, 8, plat::PixelFormat::A8R8G8B8);
    ASSERT_NE(rt, 0u);
    ASSERT_TRUE(m_device->ColorFill(rt, nullptr, 0xFFFF0000u));
    EXPECT_EQ(Read(rt, {7, 7, 8, 8}).at(0), 0xFFFF0000u);
    plat::Rect dest {20, 20, 28, 28};
    ASSERT_TRUE(m_device->StretchRect(rt, nullptr, m_device->GetBackBuffer(), &dest, plat::TextureFilter::Point));
    EXPECT_EQ(Pixel(27, 27), 0xFFFF0000u);
    // ... and the clip still holds for the next draw, until it is taken away.
    Draw(Quad(m_space, 0, 0, kW, kH, kGreen), plat::DrawState {});
    // The first pixel inside the clip and then the first one to the right of it.
    EXPECT_EQ(Pixel(5, 3), kGreen);
    EXPECT_EQ(Pixel(12, 3), 0xFF000000u);
    // A null pointer removes the clip, after which the far corner can be reached again.
    m_device->SetDrawClip(nullptr);
    Draw(Quad(m_space, 0, 0, kW, kH, kGreen), plat::DrawState {});
    EXPECT_EQ(Pixel(kW - 1, kH - 1), kGreen);
    m_device->DestroyRenderTarget(rt);
}

// Each result is source x its factor + destination x its factor, per channel with 255 as 1. For
// red over a background of 0x80: adding 0x10 gives 0x90, multiplying by 0x80 gives about 0x40, and
// screen gives 128 x (1 - 128 / 255) + 128, about 191.75.
TEST_F(GlDeviceTest, BlendFactorsFollowTheirFormulas)
{
    struct Case {
        plat::BlendFactor src;
        plat::BlendFactor dest;
        uint32_t quad;
        uint32_t want;
    };
    const uint32_t background = 0xFF804020;
    const Case cases[] = {
        {plat::BlendFactor::One, plat::BlendFactor::One, 0xFF102030, 0xFF906050},            // add
        {plat::BlendFactor::Zero, plat::BlendFactor::SrcColour, 0xFF808080, 0xFF402010},    // multiply
        {plat::BlendFactor::InvDestColour, plat::BlendFactor::One, 0xFF808080, 0xFFBF9F8F}, // screen
        {plat::BlendFactor::One, plat::BlendFactor::Zero, 0xFF123456, 0xFF123456},          // replace
    };
    for (const Case& c : cases) {
        m_device->Clear(background);
        plat::DrawState state;
        state.srcBlend = c.src;
        state.destBlend = c.dest;
        Draw(Quad(m_space, 0, 0, 8, 8, c.quad), state);
        uint32_t got = Pixel(4, 4);
        // Compares blue, green and red but not alpha, with a tolerance of 1 because drivers may
        // round a value such as 191.75 either way.
        for (int shift = 0; shift < 24; shift += 8) {
            int g = int(got >> shift & 0xFF), w = int(c.want >> shift & 0xFF);
            EXPECT_NEAR(g, w, 1) << "blend " << int(c.src) << "/" << int(c.dest) << " channel " << shift;
        }
    }
}

TEST_F(GlDeviceTest, AlphaTestSkipsFullyTransparentPixels)
{
    plat::DrawState state;
    // One and Zero replace the pixel outright, alpha included, so an unchanged pixel proves that
    // the test rejected it and not that blending hid it.
    state.srcBlend = plat::BlendFactor::One;
    state.destBlend = plat::BlendFactor::Zero;
    m_device->Clear(0xFF0000FF);
    Draw(Quad(m_space, 0, 0, 8, 8, 0x00FF0000), state); // alpha 0, would overwrite
    EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
    Draw(Quad(m_space, 0, 0, 8, 8, 0x01FF0000), state); // alpha 1/255 passes
    EXPECT_EQ(Pixel(4, 4), 0x01FF0000u);
    // With a reference of 0 even alpha 0 passes, and the pixel is overwritten.
    state.alphaRef = 0;
    Draw(Quad(m_space, 0, 0, 8, 8, 0x0000FF00), state);
    EXPECT_EQ(Pixel(4, 4), 0x0000FF00u);
}

TEST_F(GlDeviceTest, WrapRepeatsAndClampStretchesTheEdge)
{
    plat::TextureId tex = Texture(2, 1, {0xFFFF0000, 0xFF0000FF});
    m_device->Clear(0xFF000000);
    plat::DrawState state;
    state.texture = tex;
    state.filter = plat::TextureFilter::Point;
    state.address = plat::TextureAddress::Wrap;
    // Four pixels across u from 0 to 2 sample at 0.25, 0.75, 1.25 and 1.75. Wrapping gives red,
    // blue, red, blue; in the clamped row the last two stay on the blue edge texel.
    Draw(Quad(m_space, 0, 0, 4, 1, 0xFFFFFFFF, 1.0f, 2.0f), state);
    state.address = plat::TextureAddress::Clamp;
    Draw(Quad(m_space, 0, 1, 4, 2, 0xFFFFFFFF, 1.0f, 2.0f), state);
    std::vector<uint32_t> rows = Read(m_device->GetBackBuffer(), {0, 0, 4, 2});
    const uint32_t R = 0xFFFF0000, B = 0xFF0000FF;
    EXPECT_EQ(rows, (std::vector<uint32_t>{R, B, R, B, R, B, B, B}));
}

TEST_F(GlDeviceTest, ColourOpsChooseBetweenTextureAndVertexColour)
{
    plat::TextureId red = Texture(1, 1, {0xFFFF0000});
    plat::DrawState state;
    state.texture = red;
    m_device->Clear(0xFF000000);
    // The texture stays bound throughout, so the operation alone decides whether it has any
    // effect.
    state.colourOp = plat::TextureOp::Disable; // vertex colour only
    Draw(Quad(m_space, 0, 0, 4, 4, 0xFF00FF00), state);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    state.colourOp = plat::TextureOp::SelectArg1; // texture only
    Draw(Quad(m_space, 0, 0, 4, 4, 0xFF00FF00), state);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    // Full red times 0x80 leaves 0x80 in red, while green and blue are multiplied by the texture's
    // 0.
    state.colourOp = plat::TextureOp::Modulate; // red x grey
    Draw(Quad(m_space, 0, 0, 4, 4, 0xFF808080), state);
    EXPECT_EQ(Pixel(1, 1), 0xFF800000u);
    // No texture at all: white, so modulate shows the vertex colour.
    state.texture = 0;
    Draw(Quad(m_space, 0, 0, 4, 4, 0xFF123456), state);
    EXPECT_EQ(Pixel(1, 1), 0xFF123456u);
}

// The usual states have fragment shaders of their own; each must give, pixel for pixel, what
// the general texture-stage shader gives for states that mean the same.
TEST_F(GlDeviceTest, OwnShadersOfTheUsualStatesMatchTheGeneralOne)
{
    std::vector<uint32_t> texels;
    // Alpha runs from 3 to 255 in steps of 4, giving the blending and the alpha test a wide range
    // of values to work on.
    for (int i = 0; i < 64; ++i)
        texels.push_back((uint32_t(i * 4 + 3) << 24) | (uint32_t(255 - i * 3) << 16) | (uint32_t(i * 7 % 256) << 8)
                         | uint32_t(i * 13 % 256));
    texels[5] &= 0x00FFFFFFu; // a clear texel for the alpha test
    const plat::TextureId tex = Texture(8, 8, texels);
    const int current = static_cast<int>(plat::TextureArg::Current); // the diffuse colour at this stage
    const int diffuse = static_cast<int>(plat::TextureArg::Diffuse);

    struct Case {
        const char* what;
        plat::DrawState own;
        plat::DrawState general;
    };
    std::vector<Case> cases;
    // Four combinations of alpha test and blending, each with a textured and a flat state, make
    // eight pairs to compare.
    for (int alphaRef : {1, 0}) {
        for (bool blend : {true, false}) {
            plat::DrawState modulate;
            modulate.texture = tex;
            modulate.alphaRef = alphaRef;
            modulate.blend = blend;
            plat::DrawState modulateGeneral = modulate;
            // At the first stage the current colour equals the diffuse one, so the meaning stays
            // the same while the state no longer looks like the usual one.
            modulateGeneral.colourArg2 = current;
            modulateGeneral.alphaArg2 = current;
            cases.push_back({"texture x diffuse", modulate, modulateGeneral});
            plat::DrawState flat = modulate;
            flat.colourOp = plat::TextureOp::Disable;
            plat::DrawState flatGeneral = modulate;
            // Selecting the diffuse argument for both colour and alpha means the same as a
            // disabled stage, but goes by way of the general shader.
            flatGeneral.colourOp = plat::TextureOp::SelectArg2;
            flatGeneral.colourArg2 = diffuse;
            flatGeneral.alphaOp = plat::TextureOp::SelectArg2;
            flatGeneral.alphaArg2 = diffuse;
            cases.push_back({"vertex colour", flat, flatGeneral});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.own.blend ? ", blended" : ", replacing") +
                     (c.own.alphaRef ? ", alpha test" : ""));
        std::vector<uint32_t> pictures[2];
        for (int i = 0; i < 2; ++i) {
            m_device->Clear(0xFF30A050u);
            // Opaque white, a tinted half-transparent colour, and white with alpha 0, which a
            // reference of 1 rejects and a reference of 0 lets through.
            for (uint32_t colour : {0xFFFFFFFFu, 0x9F80C0FFu, 0x00FFFFFFu}) {
                plat::DrawState state = i == 0 ? c.own : c.general;
                state.filter = colour == 0xFFFFFFFFu ? plat::TextureFilter::Point : plat::TextureFilter::Linear;
                // The quads start at 0, 16 and 32 and are 13 pixels wide, so they do not touch and
                // all fit in the area read below. Spreading 8 texels over 13 pixels makes the
                // linear filter really mix them.
                const float left = colour == 0xFFFFFFFFu ? 0.0f : colour == 0x9F80C0FFu ? 16.0f : 32.0f;
                Draw(Quad(m_space, left, 0, left + 13, 13, colour), state);
            }
            pictures[i] = Read(m_device->GetBackBuffer(), {0, 0, 48, 16});
        }
        EXPECT_EQ(pictures[0], pictures[1]);
    }
}

TEST_F(GlDeviceTest, DepthShrinksAQuadTowardsTheCentre)
{
    m_device->Clear(0xFF000000);
    plat::DrawState state;
    // Pixels 16..47 at depth 1; the same corners at depth 1.6 cover 22..41 (worked out from
    // the projection: x / 1.6 around the centre, half a pixel offset).
    std::vector<plat::Vertex> quad = Quad(m_space, 16, 20, 48, 28, 0xFFFFFFFF, 1.6f);
    Draw(quad, state);
    // Row 24 runs through the quad, which at depth 1.6 still covers rows 22 to 26.
    std::vector<uint32_t> row = Read(m_device->GetBackBuffer(), {0, 24, kW, 25});
    int first = -1, last = -1;
    for (int x = 0; x < kW; ++x)
        if (row[x] == 0xFFFFFFFFu) {
            if (first < 0)
                first = x;
            last = x;
        }
    // Pixel 16 starts at 15.5, which is 16.5 left of the centre at 32; divided by 1.6 that puts
    // the edge at 21.69, so 22 is the first pixel centre inside. The right edge, 47.5, moves to
    // 41.69 and makes 41 the last.
    EXPECT_EQ(first, 22);
    EXPECT_EQ(last, 41);
}

TEST_F(GlDeviceTest, UserTrianglesLeaveTheSharedStreamAlone)
{
    m_device->Clear(0xFF000000);
    plat::DrawState state;
    std::vector<plat::Vertex> shared = Quad(m_space, 0, 0, 4, 4, 0xFFFF0000);
    // Set before the user triangles are drawn and not set again, so the later DrawTriangles shows
    // whether the stream survived.
    ASSERT_TRUE(m_device->SetVertices(shared.data(), 6));
    std::vector<plat::Vertex> own = Quad(m_space, 8, 0, 12, 4, 0xFF00FF00);
    m_device->SetDrawState(state);
    ASSERT_TRUE(m_device->DrawUserTriangles(own.data(), 2));
    ASSERT_TRUE(m_device->DrawTriangles(0, 2));
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(9, 1), 0xFF00FF00u);
    // Two triangles from vertex 3 need vertices 3 to 8, but the stream holds six.
    EXPECT_FALSE(m_device->DrawTriangles(3, 2)) << "past the end of the stream";
}

TEST_F(GlDeviceTest, TextureUpdatesTakeEitherByteOrderAndAPitch)
{
    plat::TextureId tex = m_device->CreateTexture(2, 2, plat::PixelFormat::A8R8G8B8);
    plat::RenderTargetId rt = m_device->CreateRenderTarget(2, 2, plat::PixelFormat::A8R8G8B8);
    // One row of RGBA bytes with room to spare (pitch 12) into the bottom-right texel.
    const unsigned char rgba[12] = {0x11, 0x22, 0x33, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(m_device->UpdateTexture(tex, {1, 1, 2, 2}, rgba, 12, plat::PixelLayout::RGBA));
    const unsigned char bgra[4] = {0x33, 0x22, 0x11, 0xFF};
    ASSERT_TRUE(m_device->UpdateTexture(tex, {0, 0, 1, 1}, bgra, 4, plat::PixelLayout::BGRA));
    // The rectangle goes beyond the 2 x 2 texture and must be refused without altering it.
    EXPECT_FALSE(m_device->UpdateTexture(tex, {1, 1, 3, 3}, rgba, 12, plat::PixelLayout::RGBA));

    // Draw it 1:1 into the 2 x 2 target with a projection for that size.
    plat::Matrix p = plat::MatrixPerspectiveFovLH(1.0471976f, 2 / 768.0f, 0.5f, 2.0f);
    p.m[1][1] *= 768.0f / 2;
    m_device->SetTransform(plat::TransformType::Projection, p);
    auto world = [&](float px, float py) {
        return plat::Vec2{((px - 0.5f) - 1.0f) / p.m[0][0], -(((py - 0.5f) - 1.0f) / p.m[1][1])};
    };
    plat::Vec2 lt = world(0, 0), rb = world(2, 2);
    std::vector<plat::Vertex> v = {{lt.x, rb.y, 1, 0xFFFFFFFF, 0, 1}, {lt.x, lt.y, 1, 0xFFFFFFFF, 0, 0},
                                   {rb.x, rb.y, 1, 0xFFFFFFFF, 1, 1}, {rb.x, rb.y, 1, 0xFFFFFFFF, 1, 1},
                                   {lt.x, lt.y, 1, 0xFFFFFFFF, 0, 0}, {rb.x, lt.y, 1, 0xFFFFFFFF, 1, 0}};
    ASSERT_TRUE(m_device->SetRenderTarget(rt));
    m_device->Clear(0xFF000000);
    plat::DrawState state;
    state.texture = tex;
    // The two texels not updated are transparent black. With the alpha test and blending off they
    // are written as they are, so the target shows the texture's exact contents.
    state.alphaRef = 0;
    state.blend = false;
    Draw(v, state);
    // Both uploads mean 0xFF112233, one given as bytes 11 22 33 FF and the other as 33 22 11 FF;
    // they must come out equal at opposite corners.
    EXPECT_EQ(Read(rt, {0, 0, 2, 2}), (std::vector<uint32_t>{0xFF112233, 0, 0, 0xFF112233}));
    ASSERT_TRUE(m_device->SetRenderTarget(m_device->GetBackBuffer()));
}

// A texture made with its pixels draws as one made transparent and then updated: either byte
// order, a pitch with room to spare, and a format without alpha shown opaque, also where it
// takes the place of a destroyed texture of the same size, of either format; and an empty one
// made in such a place starts transparent black.
TEST_F(GlDeviceTest, TextureMadeWithItsPixelsDrawsAsOneUpdatedAfterwards)
{
    struct Case {
        plat::PixelFormat format;
        plat::PixelLayout layout;
        int pitch;
    };
    // A row of four texels takes 16 bytes, so pitch 24 leaves 8 to skip. The last case repeats the
    // first, this time following destroyed textures of the format without alpha.
    const Case cases[] = {
        {plat::PixelFormat::A8R8G8B8, plat::PixelLayout::BGRA, 16},
        {plat::PixelFormat::A8R8G8B8, plat::PixelLayout::RGBA, 24},
        {plat::PixelFormat::X8R8G8B8, plat::PixelLayout::BGRA, 16},
        {plat::PixelFormat::A8R8G8B8, plat::PixelLayout::BGRA, 16},
    };
    // Large enough for four rows at the widest pitch. The pattern gives 96 different byte values,
    // so reading from a wrong offset changes the picture.
    std::vector<unsigned char> bytes(24 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    plat::DrawState state;
    state.alphaRef = 0;
    state.blend = false;
    for (const Case& c : cases) {
        const plat::TextureId made = m_device->CreateTextureWithPixels(4, 4, c.format, bytes.data(), c.pitch, c.layout);
        const plat::TextureId updated = m_device->CreateTexture(4, 4, c.format);
        ASSERT_NE(0u, made);
        ASSERT_TRUE(m_device->UpdateTexture(updated, {0, 0, 4, 4}, bytes.data(), c.pitch, c.layout));
        m_device->Clear(0xFF000000);
        state.texture = made;
        Draw(Quad(m_space, 2, 2, 6, 6, 0xFFFFFFFF), state);
        state.texture = updated;
        Draw(Quad(m_space, 10, 2, 14, 6, 0xFFFFFFFF), state);
        EXPECT_EQ(Read(m_device->GetBackBuffer(), {10, 2, 14, 6}), Read(m_device->GetBackBuffer(), {2, 2, 6, 6}))
            << "pitch " << c.pitch;
        // Destroyed inside the loop, so that the next case creates its textures after ones of the
        // same size have been freed.
        m_device->DestroyTexture(made);
        m_device->DestroyTexture(updated);
    }
    // A pitch of 12 is shorter than the 16 bytes of a row, so no texture is made and the id is 0.
    EXPECT_EQ(0u,
              m_device->CreateTextureWithPixels(4, 4, plat::PixelFormat::A8R8G8B8, bytes.data(), 12,
                                                plat::PixelLayout::BGRA));

    // An empty texture in the place of destroyed ones is transparent black all the same.
    state.texture = m_device->CreateTexture(4, 4, plat::PixelFormat::A8R8G8B8);
    ASSERT_NE(0u, state.texture);
    m_device->Clear(0xFF336699);
    Draw(Quad(m_space, 2, 2, 6, 6, 0xFFFFFFFF), state);
    EXPECT_EQ(Read(m_device->GetBackBuffer(), {2, 2, 6, 6}), std::vector<uint32_t>(16, 0u));
    // The surroundings keep the clear colour, so the zeros above were written by the quad and were
    // not there before.
    EXPECT_EQ(0xFF336699u, Pixel(1, 1));
}

// A picture whose every pixel differs keeps its rows, colours and alpha through everything that
// reads the back buffer: a read of the whole or of a part, a copy into a target, a fill of some
// rows, and the present, after which the window shows it the right way up and the back buffer
// still holds it.
TEST_F(GlDeviceTest, TheBackBufferKeepsItsRowsOnTheWayToTheWindowAndIntoTargets)
{
    std::vector<uint32_t> picture(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture[size_t(y * kW + x)] = uint32_t(255 - y * 5) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8
                                          | uint32_t((x + y) & 0xFF);
    // Cuts a rectangle out of a picture kW wide, in the same row order as ReadPixels, so that the
    // two can be compared directly.
    auto part = [&](const std::vector<uint32_t>& all, plat::Rect r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(all[size_t(y * kW + x)]);
        return out;
    };
    plat::DrawState state;
    state.texture = Texture(kW, kH, picture);
    state.alphaRef = 0;
    state.blend = false;
    m_device->Clear(0xFF000000);
    Draw(Quad(m_space, 0, 0, kW, kH, 0xFFFFFFFF), state);
    const plat::RenderTargetId back = m_device->GetBackBuffer();
    // Everything below is measured against this picture, so the test stops here if it was not
    // drawn exactly.
    ASSERT_EQ(Read(back, {0, 0, kW, kH}), picture);
    const plat::Rect corner {3, 5, 19, 13};
    EXPECT_EQ(Read(back, corner), part(picture, corner));

    plat::RenderTargetId rt = m_device->CreateRenderTarget(kW, kH, plat::PixelFormat::A8R8G8B8);
    ASSERT_NE(rt, 0u);
    ASSERT_TRUE(m_device->StretchRect(back, nullptr, rt, nullptr, plat::TextureFilter::Point));
    EXPECT_EQ(Read(rt, {0, 0, kW, kH}), picture);
    ASSERT_TRUE(m_device->ColorFill(rt, nullptr, 0xFF000000u));
    // The 16 x 8 corner is moved to the origin at its own size, so no scaling is involved; the row
    // just below it must remain black.
    const plat::Rect placed {0, 0, corner.Width(), corner.Height()};
    ASSERT_TRUE(m_device->StretchRect(back, &corner, rt, &placed, plat::TextureFilter::Point));
    EXPECT_EQ(Read(rt, placed), part(picture, corner));
    EXPECT_EQ(Read(rt, {0, placed.bottom, 1, placed.bottom + 1}).at(0), 0xFF000000u);

    ASSERT_TRUE(m_device->Present());
    EXPECT_EQ(Read(back, {0, 0, kW, kH}), picture) << "the present leaves the back buffer as it was";
    // The window as it is shown: GL's first row is its bottom, and it may have no alpha.
    GLint readBinding = 0;
    // The binding is saved and put back because the device made it, and its later calls may count
    // on it.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    std::vector<uint32_t> shown(size_t(kW) * kH);
    glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, shown.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    // Catches a failed direct GL call, which would otherwise show up only as wrong pixels.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Row y of the picture is row 47 - y in GL's order, and the mask drops the alpha the window
    // may not have.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(shown[size_t((kH - 1 - y) * kW + x)] & 0xFFFFFFu, picture[size_t(y * kW + x)] & 0xFFFFFFu)
                << "the window at " << x << "," << y;

    // A fill of some rows of the back buffer lands on those rows.
    const plat::Rect band {0, 40, kW, 44};
    // The alpha of 0x80 must arrive unchanged: a fill stores its colour and does not blend it.
    ASSERT_TRUE(m_device->ColorFill(back, &band, 0x80123456u));
    const std::vector<uint32_t> after = Read(back, {0, 0, kW, kH});
    // One column is enough, as the fill covers the full width; rows 40 to 43 have the new colour
    // and those around them keep the picture.
    for (int y = 0; y < kH; ++y)
        ASSERT_EQ(after[size_t(y * kW + 7)], y >= band.top && y < band.bottom ? 0x80123456u : picture[size_t(y * kW + 7)])
            << "row " << y;
    m_device->DestroyRenderTarget(rt);
}

// Pictures drawn into the back buffer come out exactly as in any other target: the same
// rounding where a pixel centre falls on the edge between two texels (a picture placed half a
// pixel off), where filtering mixes texels and along slanted edges.
TEST_F(GlDeviceTest, TheBackBufferDrawsExactlyAsAnyTarget)
{
    std::vector<uint32_t> texels(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            texels[size_t(y * kW + x)] = 0xFF000000u | uint32_t(x * 37 & 0xFF) << 16 | uint32_t(y * 91 & 0xFF) << 8
                                         | uint32_t((x * 13 + y * 7) & 0xFF);
    plat::DrawState state;
    state.texture = Texture(kW, kH, texels);
    std::vector<plat::Vertex> slanted = Quad(m_space, 5.3f, 7.7f, 40.1f, 30.6f, 0xC0FFFFFF);
    // Entries 1 and 4 are both the top left corner and must move together, or the two triangles
    // would come apart along their diagonal.
    slanted[1].x += 0.031f;
    slanted[4].x += 0.031f;
    // Draws the same three layers into whichever target it is given. The filter is set anew for
    // each layer, because the state is shared between the two runs and would otherwise carry over.
    auto picture = [&](plat::RenderTargetId target) {
        EXPECT_TRUE(m_device->SetRenderTarget(target));
        m_device->Clear(0xFF000000);
        state.filter = plat::TextureFilter::Point;
        // Shifted by half a pixel both ways, which puts every pixel centre exactly on the border
        // between texels, where the smallest difference in rounding picks another texel.
        Draw(Quad(m_space, 0.5f, -0.5f, kW + 0.5f, kH - 0.5f, 0xFFFFFFFF), state);
        state.filter = plat::TextureFilter::Linear;
        // Neither the size nor the part of the texture shown matches whole texels, so the filter
        // mixes neighbours throughout, and alpha 0xA0 blends the result with the layer below.
        Draw(Quad(m_space, 3.5f, 2.25f, 57.75f, 41.5f, 0xA0FFFFFF, 1.0f, 0.83f, 0.9f), state);
        Draw(slanted, state);
        return Read(target, {0, 0, kW, kH});
    };
    plat::RenderTargetId rt = m_device->CreateRenderTarget(kW, kH, plat::PixelFormat::A8R8G8B8);
    ASSERT_NE(rt, 0u);
    const std::vector<uint32_t> inTarget = picture(rt);
    // Runs second so that the back buffer is the current target again by the time rt is destroyed.
    const std::vector<uint32_t> inBackBuffer = picture(m_device->GetBackBuffer());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(inBackBuffer[size_t(y * kW + x)], inTarget[size_t(y * kW + x)]) << "at " << x << "," << y;
    m_device->DestroyRenderTarget(rt);
}

TEST_F(GlDeviceTest, ResetResizesTheBackBuffer)
{
    // Starts from the current parameters, so only the size differs in the reset.
    plat::PresentParams params = m_device->GetPresentParams();
    params.backBufferWidth = 40;
    params.backBufferHeight = 30;
    ASSERT_TRUE(m_device->Reset(params));
    plat::RenderTargetDesc desc;
    ASSERT_TRUE(m_device->GetRenderTargetDesc(m_device->GetBackBuffer(), desc));
    EXPECT_EQ(desc.width, 40);
    EXPECT_EQ(desc.height, 30);
    m_device->Clear(0xFF445566);
    // The last pixel of the new 40 x 30 size, which shows that the clear reaches the whole resized
    // buffer.
    EXPECT_EQ(Read(m_device->GetBackBuffer(), {39, 29, 40, 30}).at(0), 0xFF445566u);
    EXPECT_TRUE(m_device->Present());
}

// Between BeginSharedUse and EndSharedUse another thread may use the device while holding a
// GfxContextLock. Outside that span its calls fail and are counted, and the picture stays as it
// was.
TEST_F(GlDeviceTest, ASecondThreadDrawsWhileTheDeviceIsShared)
{
    m_device->BeginSharedUse();
    std::thread loader([this] {
        {
            // The inner block releases the lock before ThreadFinished is called, so the thread's
            // last call on the device comes without the lock.
            plat::GfxContextLock lock(*m_device);
            m_device->Clear(0xFF00AA00);
            m_device->Present();
        }
        m_device->ThreadFinished();
    });
    // Joined before shared use ends, so that no call of the loader can arrive once the device has
    // a single owner again.
    loader.join();
    m_device->EndSharedUse();
    EXPECT_EQ(Pixel(0, 0), 0xFF00AA00u);
    EXPECT_EQ(m_device->GetForeignThreadCalls(), 0) << "shared use is no foreign call";

    // Back to one owner: another thread is refused.
    bool refused = false;
    std::thread stranger([&] {
        refused = !m_device->Clear(0xFFFFFFFF);
        m_device->ThreadFinished();
    });
    stranger.join();
    EXPECT_TRUE(refused);
    // Only the refused Clear is counted; ThreadFinished on the same thread adds nothing.
    EXPECT_EQ(m_device->GetForeignThreadCalls(), 1);
    EXPECT_EQ(Pixel(0, 0), 0xFF00AA00u);
}

// Needs no fixture, since a virtual window has nothing to draw on: creation must return null and
// give a reason.
TEST(GlDevice, RefusesAWindowWithoutADisplay)
{
    auto window = plat::GameWindow::CreateVirtual(0, 0, 64, 48);
    plat::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 48;
    std::string error;
    EXPECT_EQ(plat::GlGfxDevice::Create(*window, params, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
