/*
 * Exercises two animated GUI windows: cAnimatedWindow, which swaps whole textures, and
 * cAnimatedWindowUV2, which moves its corner coordinates over the cells of one atlas. The windows
 * live in group 1, which the fixture creates and shows. The tests drive time with Step, then read
 * the frame shown, or call Render and inspect the queued sprite. A pass is split into equal slots,
 * so with four frames in one second slot k starts at k / 4. Where an atlas is needed, its picture
 * and cell list are written to a temporary directory and loaded before Init, which takes the
 * frames from it.
 */
#include "GuiManagerTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <string>

using namespace guimgr;

namespace {

constexpr float kNear = 1e-6f;

class AnimatedWindowTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
        for (cTexture*& t : m_frames)
            t = resourceManager::Instance().CreateTexture();
    }

    // Four frames, one pass a second.
    cAnimatedWindow* MakeWindow(float duration = 1.0f, int easing = 0)
    {
        cAnimatedWindow* w = Gui().AddAnimatedWindow(1);
        w->Init(2, 7, {0.0f, 0.0f}, {0.2f, 0.2f}, duration, easing);
        for (cTexture* t : m_frames)
            w->AddFrame(t, 1);
        return w;
    }

    // Finds the shown frame by comparing texture addresses; -1 means none of the four, for example
    // the null texture, and so never matches an expected index.
    int Shown(const cAnimatedWindow* w) const
    {
        for (int i = 0; i < 4; ++i)
            if (w->GetTexture() == m_frames[i])
                return i;
        return -1;
    }

    // A 64 x 32 sheet of eight 16 x 16 cells, each cut from a 20 x 20 frame at (2, 3).
    cMultiTexture* MakeAtlas()
    {
        plat::CpuImage image = plat::CpuImage::Make(64, 32);
        image.Fill(0xFF336699u);
        const std::string picture = m_dir.Write("anim/sheet.png", testsupport::AsString(testsupport::MakePng(image)));
        std::string xml = "<root>\n";
        for (int i = 0; i < 8; ++i)
            xml += "<frame index=\"" + std::to_string(i) + "\" rect=\"" + std::to_string(i % 4 * 16) + "," +
                   std::to_string(i / 4 * 16) + ",16,16\" origsize=\"20,20\" cut_offset=\"2,3\"/>\n";
        xml += "</root>\n";
        const std::string atlas = m_dir.Write("anim/sheet.xml", xml);
        cMultiTexture* t = resourceManager::Instance().CreateMultiTexture();
        const std::wstring wPicture(picture.begin(), picture.end());
        const std::wstring wAtlas(atlas.begin(), atlas.end());
        // A non-fatal check, because ASSERT_TRUE returns without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(t->LoadAtlas(wPicture.c_str(), plat::PixelFormat::A8R8G8B8, false, wAtlas.c_str()));
        return t;
    }

    cTexture* m_frames[4] = {};
    TempDir m_dir;
};

// Corners are numbered bottom left, top left, bottom right, top right, with v growing down the
// picture. Cell 0 of the 64 x 32 sheet has v = 0.5 at corners 0 and 2 and v = 0 at 1 and 3.
void ExpectCorner(const iGUIComponent& c, int i, float u, float v)
{
    SCOPED_TRACE(i);
    const Vec2 uv = c.GetState().cornerUV[i];
    EXPECT_NEAR(uv.x, u, kNear);
    EXPECT_NEAR(uv.y, v, kNear);
}

} // namespace

TEST_F(AnimatedWindowTest, FrameKShowsInItsQuarterOfThePassAndTheLastFrameHolds)
{
    cAnimatedWindow* w = MakeWindow();
    w->Play();
    EXPECT_EQ(Shown(w), 0);
    struct Tick {
        double step;
        int frame;
    };
    // Elapsed 0.125, 0.25, 0.4375, 0.5, 0.6875, 0.75, 0.9375, 1, 1.5, 3: each border belongs to the next frame.
    for (const Tick& t : {Tick{0.125, 0}, Tick{0.125, 1}, Tick{0.1875, 1}, Tick{0.0625, 2}, Tick{0.1875, 2},
                          Tick{0.0625, 3}, Tick{0.1875, 3}, Tick{0.0625, 3}, Tick{0.5, 3}, Tick{1.5, 3}}) {
        // The steps are all multiples of 1/16, which binary floating point adds without rounding,
        // so the totals land exactly on the borders 0.25, 0.5 and 0.75.
        Step(t.step);
        EXPECT_EQ(Shown(w), t.frame);
    }
    EXPECT_TRUE(w->IsFinished());

    w->SetLoop(true);
    Step(0.1);
    EXPECT_EQ(Shown(w), 0) << "loop starts over at the next update";
    Step(0.3);
    EXPECT_EQ(Shown(w), 1);
}

TEST_F(AnimatedWindowTest, NothingPlaysBeforePlayAndAPausedWindowHolds)
{
    cAnimatedWindow* w = MakeWindow();
    Step(0.6);
    EXPECT_EQ(Shown(w), 0);
    EXPECT_TRUE(w->IsFinished());
    w->Play();
    Step(0.3);
    EXPECT_EQ(Shown(w), 1);
    w->SetPaused(true);
    Step(0.5);
    EXPECT_EQ(Shown(w), 1);
    w->SetPaused(false);
    // Played time is 0.3 + 0.25 = 0.55, which is slot 2. Had the pause counted, 1.05 would have
    // ended the pass on frame 3.
    Step(0.25);
    EXPECT_EQ(Shown(w), 2) << "resumes where it was";
}

TEST_F(AnimatedWindowTest, EasingAndVeryShortPassesChooseTheFrame)
{
    // t^2: the first frames last longer.
    cAnimatedWindow* eased = MakeWindow(1.0f, 110);
    cAnimatedWindow* shortPass = MakeWindow(0.01f, 0);
    eased->Play();
    shortPass->Play();
    EXPECT_EQ(Shown(shortPass), 3);
    // Squared progress at 0.45 is 0.2025, times four frames 0.81, so slot 0 where linear time
    // would already give 1. At 0.75 it is 0.5625, times four 2.25, so slot 2 rather than 3.
    Step(0.45);
    EXPECT_EQ(Shown(eased), 0);
    Step(0.3);
    EXPECT_EQ(Shown(eased), 2);

    // The edges of the calculation: a zero duration gives the last slot, and no frames gives -1.
    // Slightly negative time, -0.1 * 4 = -0.4, still counts as slot 0, while -0.3 * 4 = -1.2 ends
    // up on the last slot.
    EXPECT_EQ(cAnimatedWindow::FramePosition(0.0f, 0.0f, 0, 4), 3);
    EXPECT_EQ(cAnimatedWindow::FramePosition(-0.1f, 1.0f, 0, 4), 0);
    EXPECT_EQ(cAnimatedWindow::FramePosition(-0.3f, 1.0f, 0, 4), 3);
    EXPECT_EQ(cAnimatedWindow::FramePosition(0.5f, 1.0f, 0, 0), -1);
}

TEST_F(AnimatedWindowTest, RepeatedFramesTakeSeveralSlotsAndAnEmptyWindowDrawsNothing)
{
    cAnimatedWindow* w = Gui().AddAnimatedWindow(1);
    w->Init(1, 1, {0.0f, 0.0f}, {0.1f, 0.1f}, 1.0f, 0);
    EXPECT_EQ(w->GetTexture(), &GetNullTexture());
    Gui().Render();
    EXPECT_EQ(Gui().GetSpriteBatch()->GetQueuedCount(), 0);
    Gui().DrawSprites();

    // The second argument is the number of slots, and 0 still takes one. That makes 1 + 3 = 4
    // slots of 0.25 s, so 0.3 s lies in the first of the three showing m_frames[1].
    w->AddFrame(m_frames[0], 0);
    w->AddFrame(m_frames[1], 3);
    EXPECT_EQ(w->GetFrameCount(), 4);
    EXPECT_EQ(w->GetTexture(), m_frames[0]);
    w->Play();
    Step(0.3);
    EXPECT_EQ(w->GetTexture(), m_frames[1]);
    Gui().Render();
    EXPECT_EQ(Gui().GetSpriteBatch()->GetQueuedCount(), 1);
    Gui().DrawSprites();
    w->ClearFrames();
    EXPECT_EQ(w->GetFrameCount(), 0);
}

TEST_F(AnimatedWindowTest, TheDurationIsSavedWithTheFirstSaveOnly)
{
    cAnimatedWindow* w = MakeWindow(1.0f);
    // This save stores duration 1; the second one refreshes the position but not the duration.
    // Restoring therefore gives 1.0 with x = 0.5, not the 3 that was set when the second save ran.
    w->SaveState();
    w->SetDuration(3.0f);
    w->SetPosition({0.5f, 0.5f});
    w->SaveState();
    w->SetDuration(5.0f);
    w->SetPosition({0.7f, 0.7f});
    w->RestoreState();
    EXPECT_EQ(w->GetDuration(), 1.0f);
    EXPECT_EQ(w->GetPosition()->x, 0.5f);
    EXPECT_EQ(w->AsAnimatedWindow(), w);
}

TEST_F(AnimatedWindowTest, AnAtlasWindowTakesItsCellsCornersAndTrimFromTheAtlas)
{
    cMultiTexture* atlas = MakeAtlas();
    cAnimatedWindowUV2* w = Gui().AddAnimatedWindowUV2(1);
    w->Init(3, 9, atlas, {0.1f, 0.2f}, 0.8f, 0);
    EXPECT_EQ(w->GetAtlas(), atlas);
    EXPECT_EQ(w->GetFrameCount(), 8);
    // The window is as large as the uncut 20 x 20 frame, not the 16 x 16 cell, so trimming does
    // not change its size.
    const Vec2 frameSize = pixelSizeToWorld(20, 20);
    EXPECT_EQ(w->GetSize()->x, frameSize.x);
    EXPECT_EQ(w->GetSize()->y, frameSize.y);
    EXPECT_EQ(w->GetCurrentFrame(), 0);
    ExpectCorner(*w, 0, 0.0f, 0.5f);
    ExpectCorner(*w, 1, 0.0f, 0.0f);
    ExpectCorner(*w, 2, 0.25f, 0.5f);
    ExpectCorner(*w, 3, 0.25f, 0.0f);
    const Vec2 trim = pixelSizeToWorld(2, -3);
    const Vec2 cell = pixelSizeToWorld(16, 16);
    EXPECT_EQ(w->GetTrimOffset().x, trim.x);
    EXPECT_EQ(w->GetTrimOffset().y, trim.y);
    EXPECT_LT(trim.y, 0.0f) << "the cut offset points down the picture";

    // Adding to an atlas window shows the added cell at once, while cAnimatedWindow stays on its
    // first frame. The three slots join the eight from Init. Cell 7 starts at pixel (48, 16), so u
    // runs from 48 / 64 = 0.75 and v from 16 / 32 = 0.5.
    w->AddFrame(7, 3);
    EXPECT_EQ(w->GetFrameCount(), 11);
    EXPECT_EQ(w->GetCurrentFrame(), 7);
    ExpectCorner(*w, 0, 0.75f, 1.0f);
    ExpectCorner(*w, 1, 0.75f, 0.5f);
    ExpectCorner(*w, 2, 1.0f, 1.0f);
    ExpectCorner(*w, 3, 1.0f, 0.5f);

    // The trimmed cell is drawn at its place; the whole frame stays the hit area.
    Gui().Render();
    ASSERT_EQ(Gui().GetSpriteBatch()->GetQueuedCount(), 1);
    const cSpriteQuad* q = Gui().GetSpriteBatch()->GetQueued(0);
    EXPECT_NEAR(q->left, 0.1f + trim.x, kNear);
    EXPECT_NEAR(q->top, 0.2f + trim.y, kNear);
    EXPECT_NEAR(q->right, 0.1f + trim.x + cell.x, kNear);
    EXPECT_NEAR(q->bottom, 0.2f + trim.y - cell.y, kNear);
    EXPECT_EQ(q->layer, 3);
    Gui().DrawSprites();
    EXPECT_TRUE(w->IsMouseOver(0.1f + frameSize.x - 0.001f, 0.2f - frameSize.y + 0.001f));

    // The atlas has cells 0 to 7, so 40 is refused with a log entry. The number in the message is
    // part of the text matched here and must stay.
    w->AddFrame(40, 1);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cAnimatedWindowUV2, on line:344"));
    EXPECT_EQ(w->GetCurrentFrame(), 7) << "a missing record changes nothing";
}

TEST_F(AnimatedWindowTest, AtlasCellsOfASheetWhoseSidesAreNoPowersOfTwoShowThemselves)
{
    // A 48 x 24 sheet of eight 12 x 12 cells, each a colour of its own; its texture is 64 x 32
    // and the sheet is scaled to fill it.
    plat::CpuImage image = plat::CpuImage::Make(48, 24);
    auto colour = [](int cell) { return 0xFF000000u | uint32_t(cell * 30) << 16 | uint32_t(255 - cell * 30); };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            image.SetArgb(x, y, colour(y / 12 * 4 + x / 12));
    const std::string picture = m_dir.Write("anim/odd.png", testsupport::AsString(testsupport::MakePng(image)));
    std::string xml = "<root>\n";
    for (int i = 0; i < 8; ++i)
        xml += "<frame rect=\"" + std::to_string(i % 4 * 12) + "," + std::to_string(i / 4 * 12) +
               ",12,12\" origsize=\"12,12\"/>\n";
    xml += "</root>\n";
    const std::string atlasFile = m_dir.Write("anim/odd.xml", xml);
    cMultiTexture* atlas = resourceManager::Instance().CreateMultiTexture();
    ASSERT_TRUE(atlas->LoadAtlas(std::wstring(picture.begin(), picture.end()).c_str(), plat::PixelFormat::A8R8G8B8,
                                 false, std::wstring(atlasFile.begin(), atlasFile.end()).c_str()));
    ASSERT_EQ(atlas->GetSize().x, 64.0f);

    cAnimatedWindowUV2* w = Gui().AddAnimatedWindowUV2(1);
    w->Init(1, 1, atlas, {0.0f, 0.0f}, 1.0f, 0);
    // Cell 5 is at column 1, row 1. Its corners are fractions of the sheet, 12 / 48 = 0.25 and 12
    // / 24 = 0.5; dividing by the texture width would give 12 / 64 = 0.1875 and miss the cell.
    w->AddFrame(5, 1);
    ExpectCorner(*w, 1, 0.25f, 0.5f);
    ExpectCorner(*w, 2, 0.5f, 1.0f);
    // Inside every cell's corners (away from the edges, where neighbours blend) lie texels of
    // that cell's colour.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        w->AddFrame(i, 1);
        const Vec2* c = w->GetState().cornerUV;
        for (float fx : {0.25f, 0.5f, 0.75f}) {
            for (float fy : {0.25f, 0.5f, 0.75f}) {
                // Corners 1 and 2 are opposite, top left and bottom right, so they span the cell.
                // The colour comes back with blue in x and red in z.
                const Vec3 bgr = atlas->GetPixelColour(c[1].x + fx * (c[2].x - c[1].x), c[1].y + fy * (c[2].y - c[1].y));
                EXPECT_NEAR(bgr.z, static_cast<float>((colour(i) >> 16) & 0xFF) / 255.0f, 1.0f / 255.0f);
                EXPECT_NEAR(bgr.x, static_cast<float>(colour(i) & 0xFF) / 255.0f, 1.0f / 255.0f);
            }
        }
    }
}

TEST_F(AnimatedWindowTest, AnAtlasWindowLoopsPlaysBackwardsAndStops)
{
    cAnimatedWindowUV2* w = Gui().AddAnimatedWindowUV2(1);
    w->Init(1, 1, MakeAtlas(), {0.0f, 0.0f}, 0.8f, 0);
    EXPECT_FALSE(w->IsPlaying());
    Step(0.05);
    EXPECT_TRUE(w->IsPlaying()) << "looping by default, it starts at the next update";
    EXPECT_EQ(w->GetCurrentFrame(), 0);
    // The pass counts from the update that started it, so 0.25 s is slot 2 at 0.1 s a cell; adding
    // the earlier 0.05 would reach the border of slot 3.
    Step(0.25);
    EXPECT_EQ(w->GetCurrentFrame(), 2);
    // Reversing mirrors the slot and keeps the elapsed time: 7 - 2 = 5. After 0.5 s more the time
    // is 0.75, slot 7, shown as 0.
    w->SetReverse(true);
    EXPECT_EQ(w->GetCurrentFrame(), 5) << "the mirrored position at once";
    Step(0.5);
    EXPECT_EQ(w->GetCurrentFrame(), 0);
    // The update that passes 0.8 s only ends the pass; the next one begins an update later, so
    // IsPlaying is briefly false even while looping.
    Step(0.1);
    EXPECT_EQ(w->GetCurrentFrame(), 0) << "the pass is over";
    EXPECT_FALSE(w->IsPlaying());
    Step(0.1);
    EXPECT_EQ(w->GetCurrentFrame(), 7) << "the next pass, backwards";
    EXPECT_TRUE(w->IsPlaying());

    w->SetLoop(false);
    w->Stop();
    EXPECT_FALSE(w->IsPlaying());
    Step(0.3);
    EXPECT_EQ(w->GetCurrentFrame(), 7) << "stopped without loop: the frame shown stays";
    w->SetReverse(false);
    w->Play();
    EXPECT_EQ(w->GetCurrentFrame(), 0);
    Step(0.9);
    EXPECT_EQ(w->GetCurrentFrame(), 7);
    EXPECT_FALSE(w->IsPlaying());
}

TEST_F(AnimatedWindowTest, AnAtlasWindowWithoutAnAtlasIsReportedAndDrawsAsAWindow)
{
    struct Case {
        const char* what;
        cTexture* texture;
        int line;
    };
    cTexture* plain = resourceManager::Instance().CreateTexture();
    cMultiTexture* empty = resourceManager::Instance().CreateMultiTexture();
    // Each case expects its own number in the message, so an entry left in m_log by an earlier
    // case cannot satisfy a later one.
    for (const Case& c : {Case{"null texture", &GetNullTexture(), 37}, Case{"no atlas", plain, 46},
                          Case{"no frames", empty, 53}}) {
        SCOPED_TRACE(c.what);
        cAnimatedWindowUV2* w = Gui().AddAnimatedWindowUV2(1);
        w->Init(1, 1, c.texture, {0.3f, 0.3f}, 1.0f, 0);
        EXPECT_TRUE(m_log.Contains("--->Error in file: cAnimatedWindowUV2, on line:" + std::to_string(c.line)));
        EXPECT_EQ(w->GetAtlas(), nullptr);
        EXPECT_EQ(w->GetFrameCount(), 0);
        EXPECT_EQ(w->GetPosition()->x, 0.0f) << "as constructed";
    }

    // Without an atlas, index i is row i of a strip of unit cells; it draws as a window.
    Gui().DeleteGroupNow(1);
    // The three windows made in the loop went with the old group, so the queue count below covers
    // just the new window.
    Gui().AddGroup(1);
    Gui().ShowGroup(1);
    cAnimatedWindowUV2* w = Gui().AddAnimatedWindowUV2(1);
    w->Init(1, 1, nullptr, {0.0f, 0.0f}, 1.0f, 0);
    w->AddFrame(2, 1);
    ExpectCorner(*w, 0, 0.0f, 3.0f);
    ExpectCorner(*w, 3, 1.0f, 2.0f);
    Gui().Render();
    ASSERT_EQ(Gui().GetSpriteBatch()->GetQueuedCount(), 1);
    const cSpriteQuad* q = Gui().GetSpriteBatch()->GetQueued(0);
    EXPECT_EQ(q->right - q->left, w->GetSize()->x);
    Gui().DrawSprites();

    w->SetPosition({0.4f, 0.4f});
    w->SaveState();
    w->SetPosition({0.0f, 0.0f});
    w->RestoreState();
    EXPECT_EQ(w->GetPosition()->x, 0.4f);
    EXPECT_EQ(w->AsAnimatedWindowUV2(), w);
}
