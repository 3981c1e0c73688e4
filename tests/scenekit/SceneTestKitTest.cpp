/*
 * Checks the helpers that scene tests build on: the manifest parser and picture writer, the shared
 * texture lookup, the fake videos, the fixed random seed and the profile builder. A manifest line
 * gives a picture's path and size, and the writer makes a plain grey picture of that size, which
 * then loads through the normal texture code. Scene tests thus get correct sizes without the
 * game's own pictures.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenekit/videoTiming.h"
#include "platform/gfx/ImageDecoder.h"
#include "game/scenekit/sceneUtils.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

using SceneTestKitTest = SceneKitTest;

TEST(ManifestPicturesTest, ReadsPictureSizesAndSkipsTheRest)
{
    ManifestPictures pictures;
    // Only two of the six lines count. The comment, the indented line, the video and the picture
    // without a size are passed over.
    pictures.Parse("# comment\n"
                   "data/Scene1/back.jpg jpg size=1280x768\n"
                   "data\\Scene1\\Key.png png size=64x32 shape=alpha\n"
                   "  indented block line size=1x1\n"
                   "data/Scene1/160.ogg ogg seconds=2\n"
                   "data/Scene1/nosize.png png\n");
    EXPECT_EQ(pictures.Count(), 2);
    // The entry was written with backslashes and other capitals, so the lookup has to ignore both
    // differences.
    const ManifestPictures::sPicture* key = pictures.Find("DATA/scene1/key.PNG");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->width, 64);
    EXPECT_EQ(key->height, 32);
    EXPECT_EQ(pictures.Find("data/Scene1/160.ogg"), nullptr);
}

TEST_F(SceneTestKitTest, ManifestPicturesLoadAtTheirSizes)
{
    m_manifests.Parse("data/Scene1/key.png png size=64x32\ndata/Scene2/other.png png size=8x8\n");
    // The folder matches although its case differs from the manifest's, and the picture of Scene2
    // is left out.
    EXPECT_EQ(WriteManifestPictures("data/scene1/"), 1);
    cTextureGroup textures;
    ASSERT_TRUE(textures.Load(L"data/Scene1/key.png"));
    const Vec2 size = FindTexture(L"data/Scene1/key.png")->GetSize();
    EXPECT_FLOAT_EQ(size.x, 64.0f);
    EXPECT_FLOAT_EQ(size.y, 32.0f);
    textures.ReleaseAll();
    // Opaque mid-grey, whatever way the file stores it.
    const plat::ImageResult decoded = plat::DecodeImageFile("data/Scene1/key.png");
    ASSERT_TRUE(decoded.Ok()) << decoded.message;
    ASSERT_EQ(decoded.image.width, 64);
    // Two opposite corners and a pixel between them. The top byte is the alpha, so FF means
    // opaque.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 31}, {17, 5}})
        EXPECT_EQ(decoded.image.GetArgb(x, y), 0xFF808080u) << x << "," << y;
}

// Sparkles and motes share one picture between scenes: the first scene loads it into its own
// group, later ones find it there.
TEST_F(SceneTestKitTest, SharedSceneTextureLoadsAMissingPictureOnceAndFindsItAfterwards)
{
    m_manifests.Parse("data/Scene1/mote.png png size=16x8\n");
    ASSERT_EQ(WriteManifestPictures("data/scene1/"), 1);
    cTextureGroup first;
    cTexture* loaded = SharedSceneTexture(first, L"data/Scene1/mote.png");
    ASSERT_NE(loaded, &GetNullTexture()) << "a picture no group holds yet is loaded";
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_FLOAT_EQ(loaded->GetSize().x, 16.0f);
    cTextureGroup second;
    // The same pointer comes back, so the first group still owns the texture, and it must not be
    // used once that group is released.
    EXPECT_EQ(SharedSceneTexture(second, L"data/Scene1/mote.png"), loaded);
    EXPECT_EQ(second.GetCount(), 0) << "found in the first group, not loaded again";
    first.ReleaseAll();
}

TEST_F(SceneTestKitTest, FakeVideosAnswerForTheirPlayersOnly)
{
    cLibtheoraPlayer faked;
    cLibtheoraPlayer plain;
    // Fakes are kept by the player's address, so neither player has to open a video.
    Videos().Set(&faked, 12.5f, 40);
    EXPECT_FLOAT_EQ(VideoDuration(&faked), 12.5f);
    EXPECT_EQ(VideoFrameNumber(&faked), 40);
    Videos().SetFrame(&faked, 41);
    EXPECT_EQ(VideoFrameNumber(&faked), 41);
    // A player without a fake answers 0, and so does a null player below.
    EXPECT_FLOAT_EQ(VideoDuration(&plain), 0.0f);
    EXPECT_EQ(VideoFrameNumber(nullptr), 0);
}

// Two tests that draw the same numbers see the same numbers.
TEST_F(SceneTestKitTest, RandomNumbersStartFromTheSameSeed)
{
    plat::SeedRandom(kSeed);
    const int a = plat::Rand15();
    plat::SeedRandom(kSeed);
    EXPECT_EQ(plat::Rand15(), a);
}

TEST_F(SceneTestKitTest, ProfileBuilderFillsTheCurrentProfile)
{
    // TutBits takes bit numbers, not a mask: bits 0 and 2 give 1 + 4 = 5. Each call returns the
    // builder, so the settings can be chained.
    Profile().Difficulty(1).TutBits({0, 2}).Bit(40, 3).Found(500010).Used(500006).Held(500027).ExtraInfo(12, L"x");
    const cPlayerProfile* p = cPlayerProfileDB::Instance().GetCurrentProfile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDifficulty(), 1);
    EXPECT_EQ(p->tutbits, 5);
    EXPECT_TRUE(p->sceneRecords[40].GetBit(3));
    EXPECT_TRUE(p->IsItemFound(500010));
    EXPECT_TRUE(p->IsItemUsed(500006));
    ASSERT_NE(p->GetHeldItem(), nullptr);
    EXPECT_EQ(p->GetHeldItem()->GetId(), 500027);
    EXPECT_EQ(p->sceneRecords[12].extrainfo, L"x");
}

} // namespace
