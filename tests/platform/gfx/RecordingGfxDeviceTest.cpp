/*
 * Exercises a graphics device that logs calls, copies what each accepted draw used and holds
 * pixels that can be read back. Each test makes its own device, drives it through the usual calls
 * and then inspects the record, the pixels or the device state. Bad arguments are answered with
 * false, and tests pair them with calls that just fit. The loss test depends on call order,
 * because polls and failed attempts use up simulated counts. The last two tests differ in whether
 * a target was made before or after pixel keeping was switched off.
 */
#include "platform/gfx/RecordingGfxDevice.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Sets the back buffer size only; the other parameters keep their defaults.
plat::PresentParams Params(int w, int h)
{
    plat::PresentParams p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    return p;
}

TEST(RecordingDevice, DrawsAreRecordedWithTheirStateTransformsAndVertices)
{
    plat::RecordingGfxDevice d(Params(8, 8));
    std::vector<plat::Vertex> v(12);
    // Each x holds its own index, so a recorded vertex tells which part of the buffer it came
    // from.
    for (size_t i = 0; i < v.size(); ++i)
        v[i].x = static_cast<float>(i);
    ASSERT_TRUE(d.SetVertices(v.data(), 12));
    plat::DrawState additive;
    additive.texture = 42;
    additive.destBlend = plat::BlendFactor::One;
    d.SetDrawState(additive);
    d.SetTransform(plat::TransformType::View, plat::MatrixTranslation(1, 2, 3));
    // Arguments are first vertex and triangle count: 6 + 2 x 3 = 12 just fits, while starting at 9
    // would need 15 vertices.
    ASSERT_TRUE(d.DrawTriangles(6, 2));
    EXPECT_FALSE(d.DrawTriangles(9, 2)) << "past the end";
    plat::Vertex own[3];
    // These vertices come straight from the caller's array, not from the buffer filled by
    // SetVertices, and the record is marked as user.
    ASSERT_TRUE(d.DrawUserTriangles(own, 1));

    // Three draws were tried, but the refused one leaves no record here.
    ASSERT_EQ(d.Draws().size(), 2u);
    const plat::RecordedDraw& first = d.Draws()[0];
    EXPECT_EQ(first.state, additive);
    EXPECT_EQ(first.target, d.GetBackBuffer());
    // Row 3 holds the translation, so column 1 is its y.
    EXPECT_EQ(first.view.m[3][1], 2.0f);
    ASSERT_EQ(first.vertices.size(), 6u);
    EXPECT_EQ(first.vertices[0].x, 6.0f);
    EXPECT_EQ(first.vertices[5].x, 11.0f);
    EXPECT_TRUE(d.Draws()[1].user);
    // The call log, unlike the draw list, includes the refused draw. Setting the state or a
    // transform adds no entry.
    EXPECT_EQ(d.Calls(), (std::vector<std::string>{"SetVertices 12", "DrawTriangles 6 2", "DrawTriangles 9 2",
                                                   "DrawUserTriangles 1"}));
}

TEST(RecordingDevice, CallsFromAnotherThreadThanTheCreatorsAreCounted)
{
    plat::RecordingGfxDevice d(Params(8, 8));
    d.Clear(0xFF000000u);
    plat::TextureId texture = d.CreateTexture(4, 4, plat::PixelFormat::A8R8G8B8);
    EXPECT_EQ(d.GetForeignThreadCalls(), 0);
    // Capturing by reference works because the join below comes before d and texture go out of
    // scope.
    std::thread other([&] {
        d.CreateTexture(4, 4, plat::PixelFormat::A8R8G8B8);
        int w = 0;
        int h = 0;
        d.GetTextureSize(texture, w, h);
    });
    // The join also puts the other thread's calls before the count is read.
    other.join();
    // Creating a texture and asking for a size both count, so even a plain query from another
    // thread is noticed.
    EXPECT_EQ(d.GetForeignThreadCalls(), 2);
}

TEST(RecordingDevice, StretchCopiesSamplePixelCentres)
{
    plat::RecordingGfxDevice d(Params(8, 4));
    plat::RenderTargetId rt = d.CreateRenderTarget(2, 2, plat::PixelFormat::A8R8G8B8);
    // Rectangles are left, top, right, bottom, with the last two exclusive: this is the right
    // column of the 2 x 2 target.
    plat::Rect right{1, 0, 2, 2};
    ASSERT_TRUE(d.ColorFill(rt, &right, 0xFFFFFFFF));
    // Two columns stretch over six. Destination pixel i samples at (i + 0.5) x 2 / 6: i = 2 gives
    // 0.83, still the black column, and i = 3 gives 1.17, the white one. Columns 0 and 1 lie
    // outside the area and keep their black.
    plat::Rect dest{2, 0, 8, 4};
    ASSERT_TRUE(d.StretchRect(rt, nullptr, d.GetBackBuffer(), &dest, plat::TextureFilter::Point));
    std::vector<uint32_t> row;
    ASSERT_TRUE(d.ReadPixels(d.GetBackBuffer(), {0, 1, 8, 2}, row));
    const uint32_t K = 0xFF000000, W = 0xFFFFFFFF;
    EXPECT_EQ(row, (std::vector<uint32_t>{K, K, K, K, K, W, W, W}));
    EXPECT_FALSE(d.StretchRect(rt, nullptr, rt, nullptr, plat::TextureFilter::Point)) << "onto itself";
}

TEST(RecordingDevice, LossResetAndPresentFailuresFollowTheStateMachine)
{
    plat::RecordingGfxDevice d(Params(8, 8));
    EXPECT_TRUE(d.Present());
    // Each Present uses up one failure, so the third succeeds.
    d.SimulatePresentFailures(2);
    EXPECT_FALSE(d.Present());
    EXPECT_FALSE(d.Present());
    EXPECT_TRUE(d.Present());
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::Ok) << "failed presents alone lose nothing";

    // The count is in polls: TestCooperativeLevel answers Lost twice, then NotReset. The refused
    // Reset between them must not use one up, or the second poll would already say NotReset.
    d.SimulateDeviceLoss(2);
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::Lost);
    EXPECT_FALSE(d.Reset(Params(8, 8))) << "cannot reset while lost";
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::Lost);
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::NotReset);
    EXPECT_FALSE(d.Present());
    // A failed reset leaves the device in NotReset, so the caller can simply try again.
    d.SimulateResetFailures(1);
    EXPECT_FALSE(d.Reset(Params(16, 8)));
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::NotReset);
    ASSERT_TRUE(d.Reset(Params(16, 8)));
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::Ok);
    // Only a successful reset takes on the new parameters, and the back buffer is remade at that
    // size.
    EXPECT_EQ(d.GetPresentParams().backBufferWidth, 16);
    plat::RenderTargetDesc desc;
    ASSERT_TRUE(d.GetRenderTargetDesc(d.GetBackBuffer(), desc));
    EXPECT_EQ(desc.width, 16);

    // Asks for a reset without a loss: the state goes straight to NotReset, with no Lost polls
    // before it.
    d.RequestReset();
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::NotReset);
    ASSERT_TRUE(d.Reset(d.GetPresentParams()));
    EXPECT_EQ(d.TestCooperativeLevel(), plat::DeviceState::Ok);
}

TEST(RecordingDevice, TexturesKeepTheirPixelsAndIdsAreNeverShared)
{
    plat::RecordingGfxDevice a(Params(4, 4));
    plat::RecordingGfxDevice b(Params(4, 4));
    plat::TextureId ta = a.CreateTexture(2, 1, plat::PixelFormat::A8R8G8B8);
    plat::TextureId tb = b.CreateTexture(2, 1, plat::PixelFormat::A8R8G8B8);
    // Both devices have made the same calls, so ids counted per device would collide. Distinct ids
    // let a device reject a texture that belongs to another.
    EXPECT_NE(ta, tb);
    EXPECT_FALSE(a.TextureExists(tb));
    const unsigned char bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(a.UpdateTexture(ta, {0, 0, 2, 1}, bgra, 8, plat::PixelLayout::BGRA));
    // The area is one pixel too wide. The array holds just 8 bytes, so the refusal has to come
    // before any pixel is read.
    EXPECT_FALSE(a.UpdateTexture(ta, {0, 0, 3, 1}, bgra, 12, plat::PixelLayout::BGRA));
    // Two pixels of four bytes need a pitch of at least 8.
    EXPECT_FALSE(a.UpdateTexture(ta, {0, 0, 2, 1}, bgra, 6, plat::PixelLayout::BGRA)) << "pitch too short";
    int w = 0, h = 0;
    ASSERT_TRUE(a.GetTextureSize(ta, w, h));
    EXPECT_EQ(w, 2);
    a.DestroyTexture(ta);
    // A destroyed id is refused like an unknown one.
    EXPECT_FALSE(a.GetTextureSize(ta, w, h));
}

// Part of a target's texture updated from rows longer than the area, in both byte orders.
TEST(RecordingDevice, TextureUpdatesTakeTheAreaOfEachRowInEitherByteOrder)
{
    struct sCase {
        plat::PixelLayout layout;
        unsigned char first[4]; // the bytes of 0xAARRGGBB = 0x44332211
    };
    for (const sCase& c : {sCase {plat::PixelLayout::BGRA, {0x11, 0x22, 0x33, 0x44}},
                           sCase {plat::PixelLayout::RGBA, {0x33, 0x22, 0x11, 0x44}}}) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        plat::RecordingGfxDevice d(Params(4, 4));
        plat::RenderTargetId rt = d.CreateRenderTarget(3, 2, plat::PixelFormat::A8R8G8B8);
        // Rows of three pixels; the area takes the first two of each.
        unsigned char rows[24] = {};
        // Pixel i adds i to its three colour bytes and leaves alpha alone, so each source pixel
        // can be recognised after the copy.
        for (int i = 0; i < 6; ++i)
            for (int b = 0; b < 4; ++b)
                rows[i * 4 + b] = static_cast<unsigned char>(c.first[b] + (b == 3 ? 0 : i));
        // The update goes through the target's texture and is read back from the target, so the
        // two must share pixels. A pitch of 12 puts the second row at pixel 3; stepping by the
        // area's 8 bytes would start it at pixel 2.
        ASSERT_TRUE(d.UpdateTexture(d.GetRenderTargetTexture(rt), {1, 0, 3, 2}, rows, 12, c.layout));
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(d.ReadPixels(rt, {0, 0, 3, 2}, pixels));
        const uint32_t K = 0xFF000000;
        // Source pixels 0, 1, 3 and 4 land in columns 1 and 2. Pixel 1 in BGRA is 12 23 34 44,
        // which reads as 0x44342312. Column 0 is outside the area and stays black.
        EXPECT_EQ(pixels, (std::vector<uint32_t> {K, 0x44332211, 0x44342312, K, 0x44362514, 0x44372615}));
    }
}

// Without kept pixels every call is checked and recorded as before and no pixel changes.
TEST(RecordingDevice, WithoutKeptPixelsCallsChangeNoPixel)
{
    plat::RecordingGfxDevice d(Params(4, 2));
    plat::RenderTargetId rt = d.CreateRenderTarget(2, 2, plat::PixelFormat::A8R8G8B8);
    // Switched off after the target was made, so the target has a store and the calls below must
    // leave it alone.
    d.SetPixelsKept(false);
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(d.UpdateTexture(d.GetRenderTargetTexture(rt), {0, 0, 2, 2}, white, 8, plat::PixelLayout::BGRA));
    EXPECT_FALSE(d.UpdateTexture(d.GetRenderTargetTexture(rt), {0, 0, 3, 2}, white, 12, plat::PixelLayout::BGRA));
    EXPECT_TRUE(d.ColorFill(rt, nullptr, 0xFFFFFFFF));
    const plat::Rect beyond {0, 0, 3, 1};
    EXPECT_FALSE(d.ColorFill(rt, &beyond, 0xFFFFFFFF)) << "outside the target";
    EXPECT_TRUE(d.StretchRect(rt, nullptr, d.GetBackBuffer(), nullptr, plat::TextureFilter::Point));
    EXPECT_TRUE(d.Clear(0xFFFFFFFF));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(d.ReadPixels(d.GetBackBuffer(), {0, 0, 4, 2}, pixels));
    // Opaque black is what the back buffer started with; neither the copy nor the clear reached
    // it.
    EXPECT_EQ(pixels, std::vector<uint32_t>(8, 0xFF000000));
    ASSERT_TRUE(d.ReadPixels(rt, {0, 0, 2, 2}, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, 0xFF000000));
    EXPECT_EQ(d.Calls().back(), "Clear FFFFFFFF");
}

// Made while pixels are not kept, a texture and a target hold none: they read as the colour
// they were made with, checks still refuse what lies outside them, and keeping pixels again
// later copies from them as that colour without reading past their (empty) store.
TEST(RecordingDevice, WhatIsMadeWithoutPixelsReadsAsItsFirstColourEvenOncePixelsAreKeptAgain)
{
    plat::RecordingGfxDevice d(Params(4, 2));
    // Switched off before the target and texture are made, so neither gets a store. The back
    // buffer, made with the device, has one.
    d.SetPixelsKept(false);
    const plat::RenderTargetId rt = d.CreateRenderTarget(2, 2, plat::PixelFormat::A8R8G8B8);
    const plat::TextureId texture = d.CreateTexture(3, 1, plat::PixelFormat::A8R8G8B8);
    const unsigned char white[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(d.UpdateTexture(texture, {0, 0, 3, 1}, white, 12, plat::PixelLayout::BGRA));
    EXPECT_FALSE(d.UpdateTexture(texture, {0, 0, 4, 1}, white, 16, plat::PixelLayout::BGRA)) << "outside the texture";
    EXPECT_TRUE(d.ColorFill(rt, nullptr, 0xFFFFFFFF));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(d.ReadPixels(rt, {0, 0, 2, 2}, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, 0xFF000000));

    d.SetPixelsKept(true);
    EXPECT_TRUE(d.ColorFill(rt, nullptr, 0xFFFFFFFF));
    // Success here means the arguments were valid, not that pixels were stored.
    EXPECT_TRUE(d.UpdateTexture(texture, {0, 0, 3, 1}, white, 12, plat::PixelLayout::BGRA));
    ASSERT_TRUE(d.ReadPixels(rt, {0, 0, 2, 2}, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, 0xFF000000)) << "a target with no store stays as made";
    // Paints the back buffer green first, so the black found afterwards can only have come from
    // the copy.
    EXPECT_TRUE(d.Clear(0xFF00FF00));
    EXPECT_TRUE(d.StretchRect(rt, nullptr, d.GetBackBuffer(), nullptr, plat::TextureFilter::Point));
    ASSERT_TRUE(d.ReadPixels(d.GetBackBuffer(), {0, 0, 4, 2}, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>(8, 0xFF000000)) << "copied from the target's first colour";
}

} // namespace
