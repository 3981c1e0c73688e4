// Steady frames allocate nothing: the sprite batch with text, lookups that keep missing, and a
// component's first tween in play.
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/iTextDrawer.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cGUITransformPool.h"
#include "Engine/dev/gui/cWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A device that accepts everything and keeps nothing.
class QuietDevice : public plat::GfxDevice {
public:
    // These back-buffer sizes match the params the first test hands to the resource manager.
    QuietDevice() : plat::GfxDevice(plat::PresentParams{1024, 768}) {}
    plat::RenderTargetId GetBackBuffer() const override { return 1; }
    bool GetRenderTargetDesc(plat::RenderTargetId, plat::RenderTargetDesc&) const override { return false; }
    plat::TextureId GetRenderTargetTexture(plat::RenderTargetId) const override { return 0; }
    bool SetRenderTarget(plat::RenderTargetId) override { return true; }
    plat::RenderTargetId GetRenderTarget() const override { return 1; }
    bool DoClear(uint32_t) override { return true; }
    bool DoColorFill(plat::RenderTargetId, const plat::Rect*, uint32_t) override { return true; }
    bool DoStretchRect(plat::RenderTargetId, const plat::Rect*, plat::RenderTargetId, const plat::Rect*,
                       plat::TextureFilter) override
    {
        return true;
    }
    bool ReadPixels(plat::RenderTargetId, const plat::Rect&, std::vector<uint32_t>&) override { return false; }
    // The counter starts at 1 and is raised before use, so the first texture gets id 2, and no
    // texture shares the 0 that GetRenderTargetTexture answers.
    plat::TextureId DoCreateTexture(int, int, plat::PixelFormat) override { return ++m_nextTexture; }
    bool DoUpdateTexture(plat::TextureId, const plat::Rect&, const void*, int, plat::PixelLayout) override
    {
        return true;
    }
    void DoDestroyTexture(plat::TextureId) override { }
    bool GetTextureSize(plat::TextureId, int&, int&) const override { return false; }
    // The type's integer value indexes a three-element array, so it has to lie between 0 and 2
    // here and in GetTransform.
    void SetTransform(plat::TransformType type, const plat::Matrix& m) override { m_transforms[int(type)] = m; }
    const plat::Matrix& GetTransform(plat::TransformType type) const override { return m_transforms[int(type)]; }
    void SetDrawState(const plat::DrawState& state) override { m_state = state; }
    const plat::DrawState& GetDrawState() const override { return m_state; }
    // The vertices themselves are dropped; their count stays, because DoDrawTriangles checks its
    // range against it.
    bool DoSetVertices(const plat::Vertex*, uint32_t count) override
    {
        m_vertices = count;
        return true;
    }
    // The draw is counted even when it is refused. It is accepted if its last vertex lies inside
    // the last vertex set: first 6 with 2 triangles uses vertices 6 to 11, so 12 stored vertices
    // are enough and 11 are not.
    bool DoDrawTriangles(uint32_t first, uint32_t count) override
    {
        ++draws;
        return first + count * 3 <= m_vertices;
    }
    // Draws that bring their own vertices are counted apart from the batched ones, so the test can
    // require that both paths ran.
    bool DoDrawUserTriangles(const plat::Vertex*, uint32_t) override
    {
        ++userDraws;
        return true;
    }
    int draws = 0;
    int userDraws = 0;

protected:
    bool DoPresent() override { return true; }
    bool DoReset(const plat::PresentParams&) override { return true; }
    plat::RenderTargetId DoCreateRenderTarget(int, int, plat::PixelFormat) override { return 0; }
    bool DoDestroyRenderTarget(plat::RenderTargetId) override { return false; }

private:
    plat::TextureId m_nextTexture = 1;
    plat::Matrix m_transforms[3];
    plat::DrawState m_state;
    uint32_t m_vertices = 0;
};

// A label as text components draw theirs: an outline pass, a rotated pass and the text.
class Label : public iTextDrawer {
public:
    explicit Label(cFont* font) : m_font(font) {}
    void Draw() override
    {
        // The position and the size are converted by two different functions, since a point
        // depends on the origin of the world coordinates and an extent does not.
        const Vec2 p = pixelToWorld(400, 300);
        const Vec2 s = pixelSizeToWorld(200, 100);
        plat::Rect rect;
        m_font->DrawText(rect, L"Score: 12345\nFound 7 of 12 items", p.x + 0.001f, p.y, s.x, s.y, 21, 0xFF000000u,
                         false);
        // The transform and the filter are set before the white pass they are meant for; the point
        // p passed along is the same one the text is drawn at.
        m_font->SetNextTransform(plat::MatrixRotationZ(0.3f), true, plat::Vec2{p.x, p.y});
        m_font->SetNextFilter(1);
        m_font->DrawText(rect, L"Score: 12345\nFound 7 of 12 items", p.x, p.y, s.x, s.y, 21, 0xFFFFFFFFu, true);
        // DT_CALCRECT is the Win32 flag for measuring text instead of drawing it, so this call
        // covers the measuring path with the same string.
        m_font->DrawText(rect, L"Score: 12345\nFound 7 of 12 items", p.x, p.y, s.x, s.y, 21 | DT_CALCRECT, 0, false);
    }

private:
    cFont* m_font;
};

// Two uncounted frames come first, so that whatever grows on first use has its size before the
// third frame is measured. The draw counts at the end show that the measured frame did real work
// and did not pass by drawing nothing.
TEST(SpriteFrameAllocation, SteadyFrameAllocatesNothing)
{
    cScreenGeometry::Reset();
    QuietDevice device;
    plat::PresentParams params{1024, 768};
    resourceManager& rm = resourceManager::Instance();
    // The manager is given pointers to two locals, so DestroyInstance at the end of the test has
    // to run while both are still alive.
    rm.SetDevice(&device, &params);
    cSpriteRenderEngine* engine = rm.CreateSpriteRenderEngine();
    engine->Reserve(cSpriteRenderEngine::kInitialQuads);
    std::vector<cTexture*> textures;
    for (int i = 0; i < 8; ++i) {
        textures.push_back(rm.CreateTexture());
        textures.back()->Create(64, 64, plat::PixelFormat::A8R8G8B8);
    }
    cFont* font = rm.CreateFont();
    font->Create(1, 20, L"Arial", false);
    // Without a face the label would not put the text path to the test, so there is no point in
    // going on.
    ASSERT_TRUE(font->HasFace());
    Label label(font);

    // The quads keep a pointer to this matrix, so it has to outlive the frames.
    const plat::Matrix turn = plat::MatrixRotationZ(0.5f);
    std::vector<cSpriteQuad> quads(3000);
    for (size_t i = 0; i < quads.size(); ++i) {
        cSpriteQuad& q = quads[i];
        // The texture changes after 40 quads: 0 to 39 use texture 0, 40 to 79 texture 1, and quad
        // 320 is back at texture 0. The 3000 quads form 75 such runs, which is why more than 70
        // draws are expected below.
        q.texture = textures[(i / 40) % textures.size()];
        q.right = 0.1f;
        q.bottom = -0.1f;
        q.layer = static_cast<int>(i % 3);
        // Picks quads 0, 97, 194 and so on up to 2910, 31 in all, so quads with a rotation of
        // their own sit scattered among plain ones.
        if (i % 97 == 0)
            q.ownRotation = &turn;
        // Picks quads 250, 750 and so on up to 2750, so six labels are drawn in the middle of the
        // batch.
        if (i % 500 == 250)
            q.textComponent = &label;
    }
    engine->SetLayerTransform(1, 1, 1.01f, {0.002f, 0.0f});
    const plat::Matrix view = plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    auto frame = [&] {
        // The engine receives the addresses of the vector's elements, so the vector must not grow
        // once frames run.
        for (const cSpriteQuad& q : quads)
            engine->Queue(&q);
        engine->DrawBatch(plat::Vec3{}, view);
        // Without this the next frame would queue its 3000 quads on top of the old ones, and a
        // growing queue would need new memory.
        engine->ClearQueue();
        engine->ResetStateCache();
    };
    frame();
    frame();
    // Zeroed so that the bound on draws speaks of the measured frame alone; userDraws keeps its
    // total from the warm-up frames.
    device.draws = 0;
    {
        CountAllocations allocations;
        frame();
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_GT(device.draws, 70);
    EXPECT_GT(device.userDraws, 0);
    resourceManager::DestroyInstance();
}

// The first frame may allocate while it reports its three misses. The next 100 frames repeat them
// under the counter, so any message built for a miss already reported would show up.
TEST(LookupMissAllocation, AMissRepeatedEveryFrameAllocatesNothingOnceReported)
{
    LogCapture log;
    cGUIManager::Reset();
    cGUIManager& gui = *cGUIManager::Instance();
    cGUIMenu* group = gui.AddGroup(1);
    // The group holds one window with id 10, so the search for 99 runs over a group that is not
    // empty.
    gui.AddWindow(1)->SetId(10);
    auto frame = [&] {
        group->GetComponent(99);
        group->FindComponentInLayer(3, 99);
        gui.GetGroup(99);
    };
    frame();
    {
        CountAllocations allocations;
        for (int i = 0; i < 100; ++i)
            frame();
        EXPECT_EQ(allocations.Count(), 0);
    }
    // 101 frames make 303 failed lookups, yet three reports remain: one for each of the two menu
    // lookups and one for the unknown group.
    EXPECT_EQ(log.ErrorsFrom("cGUIMenu"), 2);
    EXPECT_EQ(log.ErrorsFrom("cGUIManager"), 1);
    cGUIManager::Reset();
    resourceManager::DestroyInstance();
}

// A scene's groups are built, then in play its components fade and move for the first time:
// their tween objects take memory made while the groups were built. A second visit builds the
// groups again and reuses the memory the first visit's tween objects let go.
TEST(TransformFirstUseAllocation, FirstTweensInPlayAllocateNothingOnEveryVisit)
{
    // The timer table comes with the game's first timer, at start-up; a test process run
    // alone has none before its first tween.
    const cTimer startUp;
    cGUIManager::Reset();
    cGUIManager& gui = *cGUIManager::Instance();
    constexpr int kComponents = 300;
    size_t blocksAfterFirstVisit = 0;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        gui.AddGroup(7);
        std::vector<cWindow*> windows;
        for (int i = 0; i < kComponents; ++i)
            windows.push_back(gui.AddWindow(7));
        // Work that adding the windows leaves for the next update is done here, outside the
        // counted block.
        gui.Update();
        {
            CountAllocations allocations;
            for (size_t i = 0; i < windows.size(); ++i) {
                cGUITransform* tween = windows[i]->GetTransform();
                ASSERT_NE(tween, nullptr);
                // Odd windows fade and even ones move, 150 of each, so both kinds of first tween
                // are counted.
                if (i % 2)
                    tween->Fade(1.0f, 0.0f, 0.5f, 0, 0, 0.0f, false);
                else
                    tween->Move({0.0f, 0.0f}, {0.1f, 0.1f}, 0.5f, 0, 0, false, 0.0f);
            }
            // Inside the counted block, so the first step of the running tweens is measured as
            // well as their start.
            gui.Update();
            EXPECT_EQ(allocations.Count(), 0);
        }
        EXPECT_EQ(gui.GetTransformCount(), kComponents);
        // The first visit sets the mark; the second has to end with the same number of blocks,
        // which holds only if released tween objects are used again.
        if (visit == 0)
            blocksAfterFirstVisit = cGUITransformPool::Instance().GetBlockCount();
        else
            EXPECT_EQ(cGUITransformPool::Instance().GetBlockCount(), blocksAfterFirstVisit) << "the memory grew";
        // The tween count is read after an update that follows the removal, and it has to be 0
        // before the next visit can reuse the memory.
        gui.RemoveGroup(7);
        gui.Update();
        EXPECT_EQ(gui.GetTransformCount(), 0);
    }
    cGUIManager::Reset();
    resourceManager::DestroyInstance();
}

// A log line that comes again at every frame (a bound met every frame) is counted, not written,
// and counting it allocates nothing.
TEST(LogRepeatAllocation, ALineLoggedAgainEveryFrameAllocatesNothing)
{
    // Time moves only through Advance, 0.02 a frame, so the counting of repeats does not depend on
    // the speed of the machine.
    plat::FakeClock clock;
    TempDir dir;
    const std::string path = dir / "log.txt";
    cLogger logger;
    logger.SetPath(std::wstring(path.begin(), path.end()).c_str());
    auto frame = [&] {
        logger.LogText("Flowgraph work dropped", "more than 10000 activations in one trigger");
        logger.LogInt("Event id:", 107416);
        logger.Log(L"--->Error in file: IAnchor, on line:30");
        clock.Advance(0.02);
    };
    // The first copies of a run are written in full.
    for (int i = 0; i < 10; ++i)
        frame();
    // Taken after ten frames; the file has to be unchanged after a hundred more.
    const std::string written = TempDir::Read(path);
    {
        CountAllocations allocations;
        for (int i = 0; i < 100; ++i)
            frame();
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(TempDir::Read(path), written);
    // Ten frames of three lines each were written in full, which makes 30.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 30);
}

// The same error report with the frame's events at every frame is counted as a whole, and
// counting it allocates nothing either.
TEST(LogRepeatAllocation, AReportWithTheFramesEventsEveryFrameAllocatesNothing)
{
    plat::FakeClock clock;
    LogCapture log(LogCapture::eRepeats::kCounted);
    cEventQueue& queue = cEventQueue::Instance();
    queue.Reset();
    auto frame = [&] {
        // Emptying the frame's event log first keeps each report identical; otherwise the events
        // listed would pile up from frame to frame.
        queue.ClearFrameLog();
        for (int id = 107416; id < 107420; ++id)
            queue.Post(id, nullptr, 7);
        ReportErrorLineAndEvents("cHOList", 31);
        clock.Advance(0.02);
    };
    for (int i = 0; i < 10; ++i)
        frame();
    const std::string written = log.Text();
    {
        CountAllocations allocations;
        for (int i = 0; i < 100; ++i)
            frame();
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(log.Text(), written);
    // Ten reports of 15 lines each, 150 line ends in all.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 10 * 15);
    // The queue is a singleton, so the posted events would otherwise stay for the next test.
    queue.Reset();
}

} // namespace
