/*
 * Drives textures and render targets against a recording graphics device and checks sizes, texels,
 * opacity, names and error reports. Tests that need a picture write it into a temporary directory,
 * load it through a texture made by the shared resource manager, and compare what the texture
 * reads back with the source pixels or with the device. Error counts add up over a whole test, so
 * an expected number covers the failing calls made before it. Colours come back as a Vec3 in the
 * order blue, green, red, and fills take alpha first, then blue, green and red.
 */
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Turns each char into one wchar_t with no decoding, so the result is right for ASCII paths only.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// A picture whose every pixel is different: B = x, G = y, R = 200, A = 10 x (x + y).
plat::CpuImage Gradient(int width, int height)
{
    // Coordinates go into the blue and green bytes unmasked, so neither side may exceed 256 or
    // they spill into the next channel. Alpha does wrap: at (19, 19) it is 380 & 0xFF = 124.
    plat::CpuImage image = plat::CpuImage::Make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetArgb(x, y, (uint32_t((10 * (x + y)) & 0xFF) << 24) | (200u << 16) | (uint32_t(y) << 8) | uint32_t(x));
    return image;
}

// Members are destroyed in reverse order, so the directory and the log capture go before the
// device scope, and the device is there for as long as a test body runs.
class TextureTest : public ::testing::Test {
protected:
    // The manager owns the texture; tests keep a plain pointer and must not delete it.
    cTexture* Make() { return resourceManager::Instance().CreateTexture(); }
    // Encodes the picture in memory, stores it under the temporary directory and returns the path
    // in the wide form that Load takes. The name may contain a subdirectory.
    std::wstring WritePng(const std::string& name, const plat::CpuImage& image)
    {
        return Wide(m_dir.Write(name, testsupport::AsString(testsupport::MakePng(image))));
    }

    RecordingDeviceScope m_scope;
    ErrorLogCapture m_log;
    TempDir m_dir;
};

// 10 x 6 in four quarters: clear, opaque blue, half-transparent red, opaque green.
plat::CpuImage Quarters()
{
    // Rows 0 to 2 are the top half and columns 0 to 4 the left half, so pixel (2, 4) is
    // half-transparent red. The quarter alphas are 0, 255, 128 and 255, enough to notice a picture
    // that was flipped or not stretched.
    plat::CpuImage image = plat::CpuImage::Make(10, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            image.SetArgb(x, y, y < 3 ? (x < 5 ? 0x00000000u : 0xFF0000FFu) : (x < 5 ? 0x80FF0000u : 0xFF00FF00u));
    return image;
}

TEST_F(TextureTest, APictureIsScaledToFillItsPowerOfTwoTexture)
{
    const plat::CpuImage picture = Quarters();
    const std::wstring path = WritePng("pics/Quarters.png", picture);
    cTexture* t = Make();
    ASSERT_TRUE(t->Load(path.c_str(), plat::PixelFormat::A8R8G8B8, false));
    // Load also returns true for pictures it cannot read, so the device handle is what proves that
    // this one worked.
    ASSERT_NE(t->GetD3DTexture(), 0u);

    // The texture is rounded up and that is the size reported; the file's size is kept.
    EXPECT_EQ(t->GetSize().x, 16.0f);
    EXPECT_EQ(t->GetSize().y, 8.0f);
    int w = 0, h = 0;
    ASSERT_TRUE(m_scope.Device().GetTextureSize(t->GetD3DTexture(), w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    // These stay at the file's 10 x 6 while GetSize gives 16 x 8; code that needs the original
    // proportions must ask here.
    EXPECT_EQ(t->GetImageWidth(), 10);
    EXPECT_EQ(t->GetImageHeight(), 6);
    EXPECT_EQ(t->GetPixels().width, 16);
    // The world size follows the rounded-up texture, not the picture.
    const Vec2 world = t->GetWorldSize();
    const Vec2 expected = pixelSizeToWorld(16, 8);
    EXPECT_FLOAT_EQ(world.x, expected.x);
    EXPECT_FLOAT_EQ(world.y, expected.y);

    // The corner texels are the picture's corners: the picture reaches every edge.
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(15, 0), 1.0f);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(0, 7), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(15, 7), 1.0f);
    // Texel coordinates run from 0 to 15 here; anything beyond them reads as fully opaque instead
    // of failing.
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(16, 0), 1.0f) << "outside the texture";
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(-1, 0), 1.0f);
    // The fraction 1.0 is still inside and lands on the last texel, (15, 7), in the green quarter.
    const Vec3 green = t->GetPixelColour(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(green.x, 0.0f);
    EXPECT_FLOAT_EQ(green.y, 1.0f);
    EXPECT_FLOAT_EQ(green.z, 0.0f);
    EXPECT_FLOAT_EQ(t->GetPixelColour(1.0f, 0.0f).x, 1.0f) << "blue at the top right";
    // Outside the texture the answer is transparent whatever the threshold, although GetPixelAlpha
    // calls the same area opaque. It therefore cannot come from comparing that alpha.
    for (float threshold : {-1.0f, 0.0f, 0.5f, 2.0f})
        EXPECT_TRUE(t->IsTransparentAt(1.5f, 0.5f, threshold));
    // Outside reads as white: no component exceeds 1, so a sum of 3 means all three are 1.
    const Vec3 outside = t->GetPixelColour(-0.1f, 0.5f);
    EXPECT_EQ(outside.x + outside.y + outside.z, 3.0f);

    // A point of the picture, as a fraction of the picture, finds that point's alpha: what a
    // window showing the whole texture hit-tests. Pixels next to a quarter's edge blend.
    for (int y : {0, 1, 4, 5}) {
        for (int x : {0, 1, 2, 7, 8, 9}) {
            // The half moves the point to the pixel's centre: x = 7 gives 0.75.
            const float u = (static_cast<float>(x) + 0.5f) / 10.0f;
            const float v = (static_cast<float>(y) + 0.5f) / 6.0f;
            // Scaling may round, so one step of an 8-bit channel is allowed.
            EXPECT_NEAR(t->GetAlphaAt(u, v), static_cast<float>(picture.GetArgb(x, y) >> 24) / 255.0f, 1.0f / 255.0f)
                << x << ", " << y;
        }
    }

    // The name is the path as given; lookups ignore case.
    EXPECT_EQ(std::wstring(t->GetName()), path);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 0);
}

TEST_F(TextureTest, APowerOfTwoPictureIsItsTexturePixelForPixel)
{
    // Both sides are powers of two already, so nothing is resampled and the pixel arrays can be
    // compared exactly.
    const plat::CpuImage picture = Gradient(8, 4);
    cTexture* t = Make();
    t->Load(WritePng("pics/Grad.png", picture).c_str(), plat::PixelFormat::A8R8G8B8, false);
    ASSERT_NE(t->GetD3DTexture(), 0u);
    EXPECT_EQ(t->GetPixels().pixels, picture.pixels);
    EXPECT_EQ(t->GetImageWidth(), 8);
    // u = 4/7 and v = 2/3 land on texel (4, 2): blue, green, red in that order.
    const Vec3 c = t->GetPixelColour(4.0f / 7.0f, 2.0f / 3.0f);
    // Fractions are scaled by size minus one: 4/7 x 7 = 4 and 2/3 x 3 = 2. Gradient gives that
    // pixel blue 4, green 2, red 200 and alpha 10 x (4 + 2) = 60.
    EXPECT_FLOAT_EQ(c.x, 4.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.y, 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.z, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(t->GetAlphaAt(4.0f / 7.0f, 2.0f / 3.0f), 60.0f / 255.0f);
    // 60/255 is about 0.235, just above the threshold of 0.2.
    EXPECT_FALSE(t->IsTransparentAt(4.0f / 7.0f, 2.0f / 3.0f, 0.2f));
    // Alpha 0 against threshold 0 counts as transparent, so the comparison includes equality.
    EXPECT_TRUE(t->IsTransparentAt(0.0f, 0.0f, 0.0f));
}

TEST_F(TextureTest, JpgDdsAndOpaqueFormatsLoad)
{
    plat::CpuImage grey = plat::CpuImage::Make(16, 16);
    // One flat colour keeps JPEG's lossy coding from moving the value far; the check below still
    // allows three steps.
    grey.Fill(0xFF808080u);
    const std::wstring jpg = Wide(m_dir.Write("a.jpg", testsupport::AsString(testsupport::MakeJpeg(grey))));
    // An uncompressed 2 x 2 A8R8G8B8 DDS.
    const auto header = testsupport::DdsHeader::Masked(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x41);
    std::vector<uint8_t> pixels;
    // Little-endian words put the bytes in the order blue, green, red, alpha, as the masks in the
    // header say. The last word is texel (1, 1), with alpha 0x80 and blue 0xCC.
    for (uint32_t argb : {0x80112233u, 0x80445566u, 0x80778899u, 0x80AABBCCu})
        testsupport::AppendLe32(pixels, argb);
    // The upper-case extension is deliberate: it has to load like a lower-case one.
    const std::wstring dds = Wide(m_dir.Write("b.DDS", testsupport::AsString(testsupport::Concat({header.Bytes(), pixels}))));

    cTexture* j = Make();
    j->Load(jpg.c_str(), plat::PixelFormat::A8R8G8B8, false);
    ASSERT_NE(j->GetD3DTexture(), 0u);
    EXPECT_NEAR(j->GetPixelColour(0.5f, 0.5f).y, 128.0f / 255.0f, 3.0f / 255.0f);

    cTexture* d = Make();
    d->Load(dds.c_str(), plat::PixelFormat::A8R8G8B8, false);
    ASSERT_NE(d->GetD3DTexture(), 0u);
    EXPECT_EQ(d->GetSize().x, 2.0f);
    EXPECT_FLOAT_EQ(d->GetPixelAlpha(1, 1), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(d->GetPixelColour(1.0f, 1.0f).x, 0xCC / 255.0f);

    // A 16-bit opaque picture has no alpha to hit-test.
    cTexture* o = Make();
    // The same file as above, with alpha 0x80 in each pixel; the requested format drops it, so the
    // alpha reads as 1.
    o->Load(dds.c_str(), plat::PixelFormat::R5G6B5, false);
    EXPECT_FLOAT_EQ(o->GetPixelAlpha(1, 1), 1.0f);
    EXPECT_EQ(o->GetFormat(), plat::PixelFormat::R5G6B5);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 0);
}

TEST_F(TextureTest, BadPicturesLeaveAnEmptyNamelessTextureAndAReport)
{
    const std::vector<uint8_t> png = testsupport::MakePng(Gradient(20, 20));
    // A DXT1 header for a 64 x 64 picture followed by the data of a 4 x 4 one.
    const auto lying = testsupport::Concat(
        {testsupport::DdsHeader::Compressed("DXT1", 64, 64).Bytes(),
         testsupport::DxtColourBlock(0xF800, 0x001F, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3})});
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated.png", std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"lying.dds", testsupport::AsString(lying)},
        {"text.png", "this is no picture"},
        {"empty.jpg", ""},
    };
    // Runs on across the cases because the log is not cleared between them.
    int expectedReports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = Wide(m_dir.Write(c.name, c.bytes));
        cTexture* t = Make();
        // A picture that fails to load is not a failed call: the result is true, and the empty
        // handle, missing name and zero size show what happened.
        EXPECT_TRUE(t->Load(path.c_str(), plat::PixelFormat::A8R8G8B8, false));
        EXPECT_EQ(t->GetD3DTexture(), 0u);
        EXPECT_EQ(t->GetName(), nullptr);
        EXPECT_EQ(t->GetSize().x, 0.0f);
        // Exactly one report for each bad file; a second message for the same failure would break
        // the count.
        EXPECT_EQ(m_log.ErrorsFrom("cTexture"), ++expectedReports);
    }
    // A missing file, loaded keeping the name it had.
    cTexture* kept = Make();
    kept->SetName(L"video frame");
    // The last argument keeps the name set before. With false, a successful load takes the path as
    // the name and a failed one leaves none.
    EXPECT_TRUE(kept->Load(Wide(m_dir / "missing.png").c_str(), plat::PixelFormat::A8R8G8B8, true));
    EXPECT_EQ(std::wstring(kept->GetName()), L"video frame");
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), expectedReports + 1);
    // The report must give the path, since the texture's kept name does not say which file was
    // missing.
    EXPECT_TRUE(m_log.Text().find("missing.png") != std::string::npos);

    // A null path changes nothing.
    cTexture* good = Make();
    good->Load(WritePng("ok.png", Gradient(2, 2)).c_str(), plat::PixelFormat::A8R8G8B8, false);
    const plat::TextureId before = good->GetD3DTexture();
    EXPECT_TRUE(good->Load(nullptr, plat::PixelFormat::A8R8G8B8, false));
    EXPECT_EQ(good->GetD3DTexture(), before);
}

TEST_F(TextureTest, ReloadingReplacesTheDeviceTexture)
{
    cTexture* t = Make();
    t->Load(WritePng("a.png", Gradient(4, 4)).c_str(), plat::PixelFormat::A8R8G8B8, false);
    const plat::TextureId first = t->GetD3DTexture();
    // 3 x 9 is rounded up to 4 x 16, hence the height of 16 below.
    t->Load(WritePng("b.png", Gradient(3, 9)).c_str(), plat::PixelFormat::A8R8G8B8, false);
    // The old handle must be freed by the second load, or each reload would leak a device texture.
    EXPECT_FALSE(m_scope.Device().TextureExists(first));
    EXPECT_TRUE(m_scope.Device().TextureExists(t->GetD3DTexture()));
    EXPECT_EQ(t->GetSize().y, 16.0f);

    // Release frees the device texture and the name; the last size is still reported.
    const plat::TextureId second = t->GetD3DTexture();
    t->Release();
    EXPECT_FALSE(m_scope.Device().TextureExists(second));
    EXPECT_EQ(t->GetName(), nullptr);
    EXPECT_EQ(t->GetSize().y, 16.0f);
    // With no pixels to read, the answer is the opaque default and one error. Asking for the name
    // or the size after Release reports nothing.
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(0, 0), 1.0f);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 1) << "reading a texture that holds nothing is reported";
}

TEST_F(TextureTest, FillCoversTheWholeTexture)
{
    cTexture* t = Make();
    // 3 x 3 becomes a 4 x 4 texture, so texel (3, 3) lies beyond the picture's own size and shows
    // whether a fill stops too early.
    t->Load(WritePng("a.png", Gradient(3, 3)).c_str(), plat::PixelFormat::A8R8G8B8, false);
    t->Fill(0, 0, 0, 0);
    for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {3, 3}})
        EXPECT_FLOAT_EQ(t->GetPixelAlpha(x, y), 0.0f);
    t->Fill(255, 255, 255, 255);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(3, 3), 1.0f);
    const Vec3 white = t->GetPixelColour(1.0f, 1.0f);
    EXPECT_EQ(white.x + white.y + white.z, 3.0f);
    // Values up to 1 are fractions.
    t->Fill(1.0f, 0.5f, 0.0f, 0.0f);
    // The second argument is blue: 0.5 x 255 = 127.5, cut down to 127.
    EXPECT_FLOAT_EQ(t->GetPixelColour(0.0f, 0.0f).x, 127.0f / 255.0f);

    cTexture* empty = Make();
    // Filling a texture that holds nothing is reported once and otherwise ignored.
    empty->Fill(1, 1, 1, 1);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 1);
}

TEST_F(TextureTest, EmptyTexturesTakeFramesWrittenIntoThem)
{
    cTexture* t = Make();
    ASSERT_TRUE(t->Create(1024, 512, plat::PixelFormat::A8R8G8B8));
    EXPECT_EQ(t->GetSize().x, 1024.0f);
    // A created texture with alpha starts fully transparent.
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(10, 10), 0.0f);
    const uint32_t frame[2 * 2] = {0xFF010203u, 0xFF040506u, 0x7F070809u, 0xFF0A0B0Cu};
    // Right and bottom are exclusive, so this is 2 x 2 texels, and the pitch of 8 is two texels of
    // 4 bytes. Texel (10, 11) is the first of the second row, 0x7F070809.
    ASSERT_TRUE(t->UpdatePixels({10, 10, 12, 12}, frame, 8));
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(10, 11), 0x7F / 255.0f);
    // Columns up to 1030 pass the width of 1024. The whole write is refused, not clipped, and it
    // must be refused before the source is read, as frame holds far less than two rows of 40
    // bytes.
    EXPECT_FALSE(t->UpdatePixels({1020, 0, 1030, 2}, frame, 40)) << "outside the texture";
    EXPECT_FALSE(t->Create(0, 4, plat::PixelFormat::A8R8G8B8));
}

// A new texture is already clear, so clearing it again is skipped; after any write it is not.
TEST_F(TextureTest, ClearingAgainAfterAFrameOrAnotherColourStillClears)
{
    cTexture* t = Make();
    ASSERT_TRUE(t->Create(64, 32, plat::PixelFormat::A8R8G8B8));
    t->Fill(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(5, 5), 0.0f);
    const uint32_t frame[2 * 2] = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu};
    // Covers texel (5, 5) with alpha 0xFF. Were the texture still thought clear afterwards, the
    // next fill would be skipped and that alpha would stay.
    ASSERT_TRUE(t->UpdatePixels({4, 4, 6, 6}, frame, 8));
    t->Fill(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(5, 5), 0.0f) << "a frame was written since the last clear";
    t->Fill(1, 1, 1, 1);
    t->Fill(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(t->GetPixelAlpha(5, 5), 0.0f) << "filled white since";
    EXPECT_FALSE(t->IsOpaque());

    cTexture* opaque = Make();
    ASSERT_TRUE(opaque->Create(8, 8, plat::PixelFormat::X8R8G8B8));
    // Alpha 1, blue 0, green 0, red 1; red is read back from z.
    opaque->Fill(1, 0, 0, 1);
    EXPECT_EQ(opaque->GetPixelColour(0.5f, 0.5f).z, 1.0f) << "red differs from the opaque black it was made with";
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 0);
}

TEST_F(TextureTest, RenderTargetIsATextureThatComesBackAfterALoss)
{
    cRenderTargetTexture* target = resourceManager::Instance().CreateRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, plat::PixelFormat::X8R8G8B8));
    const plat::TextureId texture = target->GetD3DTexture();
    EXPECT_NE(texture, 0u);
    // Drawing to the surface and sampling the texture must reach the same device object.
    EXPECT_EQ(texture, m_scope.Device().GetRenderTargetTexture(target->GetSurface()));
    EXPECT_EQ(target->GetSize().x, 64.0f);
    // A render target is not a multi-texture; asking for one gives null and logs the single error
    // counted at the end.
    EXPECT_EQ(target->AsMultiTexture(), nullptr);

    resourceManager::Instance().OnLostDevice();
    EXPECT_EQ(target->GetD3DTexture(), 0u);
    EXPECT_FALSE(m_scope.Device().RenderTargetExists(target->GetSurface()));
    resourceManager::Instance().OnResetDevice();
    EXPECT_TRUE(target->IsCreated());
    // Handles must be fetched again after a reset; the one saved in texture belongs to the target
    // that was lost.
    EXPECT_EQ(target->GetD3DTexture(), m_scope.Device().GetRenderTargetTexture(target->GetSurface()));
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 1) << "only the cast";
}

TEST_F(TextureTest, NullTextureIsATenthOfAWorldUnit)
{
    cTexture& null = GetNullTexture();
    EXPECT_EQ(null.GetD3DTexture(), 0u);
    EXPECT_EQ(null.GetName(), nullptr);
    EXPECT_FLOAT_EQ(null.GetWorldSize().x, 0.1f);
    EXPECT_FLOAT_EQ(null.GetWorldSize().y, 0.1f);
    EXPECT_FLOAT_EQ(textureWorldSize(&null).x, 0.1f);
    // A null pointer gets the null texture's size, so layout code never sees zero.
    EXPECT_FLOAT_EQ(textureWorldSize(static_cast<const cTexture*>(nullptr)).y, 0.1f);
    EXPECT_EQ(null.AsMultiTexture(), nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 1);
}

} // namespace

namespace {

TEST_F(TextureTest, OpacityIsDecidedFromThePictureAndGivenUpByLaterWrites)
{
    plat::CpuImage solid = plat::CpuImage::Make(12, 5); // scaled up to 16 x 8 at load
    solid.Fill(0xFF336699u);
    plat::CpuImage oneHole = solid;
    // The hole is the bottom-right corner, which scaling carries over unblended, so its alpha of
    // 254 reaches the texture.
    oneHole.SetArgb(11, 4, 0xFE336699u);
    const std::wstring solidPath = WritePng("solid.png", solid);
    const std::wstring holePath = WritePng("hole.png", oneHole);

    cTexture* s = Make();
    s->Load(solidPath.c_str(), plat::PixelFormat::A8R8G8B8, false);
    EXPECT_TRUE(s->IsOpaque());
    cTexture* h = Make();
    h->Load(holePath.c_str(), plat::PixelFormat::A8R8G8B8, false);
    EXPECT_FALSE(h->IsOpaque()) << "one texel short of full alpha is enough";
    // Formats without alpha are opaque whatever the file says.
    cTexture* x = Make();
    x->Load(holePath.c_str(), plat::PixelFormat::R5G6B5, false);
    EXPECT_TRUE(x->IsOpaque());

    // Any later write gives the knowledge up; a fill decides again from its alpha.
    const uint32_t texel = 0xFFFFFFFFu;
    // Even an opaque texel gives the knowledge up: the texture is not scanned again, and the
    // answer falls back to not opaque.
    ASSERT_TRUE(s->UpdatePixels({0, 0, 1, 1}, &texel, 4));
    EXPECT_FALSE(s->IsOpaque());
    s->Fill(255, 10, 20, 30);
    EXPECT_TRUE(s->IsOpaque());
    // Alpha is the first argument, and 254 of 255 is already too little.
    s->Fill(254, 10, 20, 30);
    EXPECT_FALSE(s->IsOpaque());

    // Empty textures start transparent; missing pictures and released textures are not opaque.
    cTexture* e = Make();
    ASSERT_TRUE(e->Create(4, 4, plat::PixelFormat::A8R8G8B8));
    EXPECT_FALSE(e->IsOpaque());
    // Creating again replaces the earlier texture, and the new format without alpha decides the
    // answer.
    ASSERT_TRUE(e->Create(4, 4, plat::PixelFormat::X8R8G8B8));
    EXPECT_TRUE(e->IsOpaque());
    e->Release();
    EXPECT_FALSE(e->IsOpaque());
    cTexture* m = Make();
    m->Load(Wide(m_dir / "missing.png").c_str(), plat::PixelFormat::A8R8G8B8, false);
    EXPECT_FALSE(m->IsOpaque());
}

} // namespace
