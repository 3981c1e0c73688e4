#include "Engine/dev/gfx/cPicturePrefetch.h"
#include "Engine/dev/gfx/cTexture.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Every pixel different; alpha from `alpha` (255 everywhere for an opaque picture).
plat::CpuImage Picture(int width, int height, int seed, bool opaque)
{
    plat::CpuImage image = plat::CpuImage::Make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = opaque ? 255u : uint32_t((x * 7 + y * 3 + seed) % 3 == 0 ? 0 : 40 * x % 256);
            image.SetArgb(x, y,
                          (alpha << 24) | uint32_t((x * 13 + seed) % 256) << 16 | uint32_t(y * 11 % 256) << 8
                              | uint32_t(seed % 256));
        }
    return image;
}

void ExpectSame(const sDecodedPicture& want, const sDecodedPicture& got, const std::string& what)
{
    ASSERT_EQ(want.decoded.Ok(), got.decoded.Ok()) << what;
    EXPECT_EQ(want.imageWidth, got.imageWidth) << what;
    EXPECT_EQ(want.imageHeight, got.imageHeight) << what;
    EXPECT_EQ(want.decoded.image.width, got.decoded.image.width) << what;
    EXPECT_EQ(want.decoded.image.height, got.decoded.image.height) << what;
    EXPECT_TRUE(want.decoded.image.pixels == got.decoded.image.pixels) << what;
}

} // namespace

// A scene's pictures taken while its folder is decoded on other threads are the pictures the
// game's thread makes alone: opaque and with holes, PNG and JPG, asked for in any order, as
// 32-bit or opaque textures (a picture with holes asked for opaque is made again here), some
// asked for twice and some never; and pictures of other folders are made as always.
TEST(PicturePrefetch, TakesTheSceneFolderPicturesAsTheGameThreadMakesThem)
{
    TempDir dir;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 12; ++i) {
        const plat::CpuImage picture = Picture(30 + 17 * i, 20 + 9 * i, i, i % 3 != 0);
        paths.push_back(Wide(dir.Write("data/Scene7/p" + std::to_string(i) + ".png",
                                       testsupport::AsString(testsupport::MakePng(picture)))));
    }
    paths.push_back(Wide(
        dir.Write("data/Scene7/photo.jpg", testsupport::AsString(testsupport::MakeJpeg(Picture(40, 24, 5, true))))));
    paths.push_back(
        Wide(dir.Write("data/ui/other.png", testsupport::AsString(testsupport::MakePng(Picture(9, 5, 2, true))))));
    const plat::PixelFormat formats[] = {plat::PixelFormat::A8R8G8B8, plat::PixelFormat::X8R8G8B8};

    // Alone, with no session: the pictures as they must come out.
    std::vector<sDecodedPicture> want[2];
    for (int f = 0; f < 2; ++f)
        for (const std::wstring& path : paths)
            want[f].push_back(cTexture::DecodePicture(path.c_str(), formats[f]));

    const size_t order[] = {3, 0, 12, 7, 7, 1, 13, 9, 2, 11, 5};
    for (int round = 0; round < 2; ++round) {
        cPicturePrefetch::Session session;
        int asked = 0;
        for (size_t i : order) {
            const int f = (asked++ + round) % 2;
            const sDecodedPicture got = cTexture::DecodePicture(paths[i].c_str(), formats[f]);
            ExpectSame(want[f][i], got, "picture " + std::to_string(i) + " format " + std::to_string(f));
        }
    }
    // After the session: as always.
    ExpectSame(want[0][4], cTexture::DecodePicture(paths[4].c_str(), formats[0]), "after the session");
}
