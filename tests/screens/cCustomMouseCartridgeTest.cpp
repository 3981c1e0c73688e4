/*
 * Checks the mouse pointer cartridge and the black mask bars by sending events and reading back
 * sprites, component groups, the log and the counted system cursor calls. In the pointer tests the
 * pictures go to disk before Init; events then pick a shape at once, while updates bring the
 * pointer back to its idle sprite. Frame plays both in that order, and tests that look at the
 * state between event and update call the two themselves. The bar tests build two screens for one
 * display size and compare what each group holds.
 */
#include "ShellTestSupport.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "game/screens/cCustomMouseCartridge.h"
#include "game/screens/cIRCartridge.h"
#include "game/state/cPlayerProfileDB.h"
#include "support/AllocationCounter.h"

using namespace shelltest;

namespace {

// The pointer with the north and west frames on disk (north0 16 px, west0 32 px wide, so the
// sprite's size tells which row it holds) and the system pointer counted.
class CustomMouseTest : public ShellFixture {
protected:
    // The pictures have to be on disk before Init, which loads what the pointer needs. BeforeInit
    // runs between the two, so a derived fixture can still change what Init will find.
    void SetUp() override
    {
        ShellFixture::SetUp();
        WritePicture("data/common/cursor_idle.png", 32, 32);
        // Four pictures are written per shape, yet the tests expect six frames in the animation,
        // so the frame count is not the number of files.
        for (int i = 0; i < 4; ++i) {
            WritePicture("data/common/north" + std::to_string(i) + ".png", 16, 16);
            WritePicture("data/common/west" + std::to_string(i) + ".png", 32, 32);
        }
        BeforeInit();
        m_mouse.Init();
    }
    // What a test sets up before the pointer loads its files.
    virtual void BeforeInit() {}
    // The profile database is a singleton and outlives the fixture. Without Clear, a profile made
    // by one test would still be current in the next one.
    void TearDown() override
    {
        cPlayerProfileDB::Instance().Clear();
        ShellFixture::TearDown();
    }

    // One logic frame: this frame's hover events, then the cartridge's update.
    void Frame(std::initializer_list<int> events = {})
    {
        // Events go in ahead of the update, so a shape asked for in this frame has already used up
        // one update when Frame returns.
        for (int id : events)
            m_mouse.OnEvent(id, nullptr, -1);
        m_mouse.Update();
    }

    // GetSize is in world units; dividing by the world width of one pixel turns it back into
    // pixels, so 16 means a north frame and 32 a west frame.
    float AnimatedWidthPixels() { return m_mouse.GetAnimatedSprite()->GetSize()->x / pixelSizeToWorld(1, 1).x; }

    cCustomMouseCartridge m_mouse;
};

TEST_F(CustomMouseTest, NorthToWestOnConsecutiveFramesRebuildsOnceAndLoadsWestCursorOnce)
{
    cAnimatedWindow* animated = m_mouse.GetAnimatedSprite();
    ASSERT_NE(animated, nullptr);
    Frame({EVT_CURSOR_NORTH});
    EXPECT_EQ(m_mouse.GetCurrentSprite(), animated);
    EXPECT_NEAR(AnimatedWidthPixels(), 16.0f, 0.01f);
    EXPECT_EQ(animated->GetFrameCount(), 6);

    // Sent without an update, so the checks below see what the event alone does: sprite, frames
    // and system cursor change inside OnEvent.
    m_mouse.OnEvent(EVT_CURSOR_WEST, nullptr, -1);
    EXPECT_EQ(m_mouse.GetCurrentSprite(), animated) << "no idle sprite in between";
    EXPECT_NEAR(AnimatedWidthPixels(), 32.0f, 0.01f);
    EXPECT_EQ(animated->GetFrameCount(), 6);
    EXPECT_EQ(m_mouse.GetSystemCursorKind(), 2);
    m_mouse.Update();

    // Hovering on: the frames stay as they are (a rebuild would bring six frames back), and
    // the cursor file is not loaded again.
    animated->ClearFrames();
    // Ten more west events over five updates. Had one of them rebuilt the animation, the emptied
    // frame list would be filled again.
    for (int i = 0; i < 5; ++i)
        Frame({EVT_CURSOR_WEST, EVT_CURSOR_WEST});
    EXPECT_EQ(animated->GetFrameCount(), 0);
    EXPECT_EQ(m_cursor->LoadsOf(L"data/common/west.cur"), 1);
    EXPECT_EQ(m_cursor->LoadsOf(L"data/common/north.cur"), 1);
    // One set for north and one for west. The count runs from the start of the test, so Init adds
    // none and the ten repeated events add none either.
    EXPECT_EQ(m_cursor->sets, 2);
}

// The event tag of the animated sprite works as a countdown. The zoom event leaves it at 37, the
// first update turns that into 66, the second gives 65 and the third 64, and only then does the
// idle sprite take over. A pointer that is still hovering sends its event again before the
// countdown ends.
TEST_F(CustomMouseTest, AfterTheLastShapeEventThePointerIsIdleAtTheThirdUpdate)
{
    m_mouse.OnEvent(EVT_CURSOR_ZOOM, nullptr, -1);
    iGUIComponent* animated = m_mouse.GetAnimatedSprite();
    EXPECT_EQ(animated->GetEventTag(), 37);
    const int expected[3] = {66, 65, 64};
    for (int tag : expected) {
        // Checked before the update, so the animated sprite is still current after the second
        // update, at tag 65.
        EXPECT_EQ(m_mouse.GetCurrentSprite(), animated);
        m_mouse.Update();
        EXPECT_EQ(animated->GetEventTag(), tag);
    }
    EXPECT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetIdleSprite());
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(animated->GetAlpha(), 0.0f);

}

TEST_F(CustomMouseTest, ZoomSitsBelowRightOfThePointer)
{
    Frame({EVT_CURSOR_ZOOM});
    const Vec2 mouse = getMouseWorldPos();
    const Vec2 centre = m_mouse.GetAnimatedSprite()->GetCentre();
    // The offset is 8 pixels to the right and 16 down. It is subtracted in y because world y grows
    // upwards.
    const Vec2 offset = pixelSizeToWorld(8, 16);
    EXPECT_NEAR(centre.x, mouse.x + offset.x, 1e-5f);
    EXPECT_NEAR(centre.y, mouse.y - offset.y, 1e-5f);
    EXPECT_FLOAT_EQ(m_mouse.GetAnimatedSprite()->GetDuration(), 2.0f);
}

TEST_F(CustomMouseTest, SwitchingToTheSystemCursorTwiceShowsItOnce)
{
    EXPECT_EQ(m_cursor->hides, 1) << "Init hides the system pointer";
    // The second event finds the system pointer already chosen and must not call show again, hence
    // one show for two events.
    m_mouse.OnEvent(EVT_CURSOR_SYSTEM_ON, nullptr, -1);
    m_mouse.OnEvent(EVT_CURSOR_SYSTEM_ON, nullptr, -1);
    EXPECT_EQ(m_cursor->shows, 1);
    EXPECT_TRUE(m_mouse.IsSystemCursorChosen());
    // The switch blanks both sprites through multiplier 0, apart from the plain alpha that the
    // other tests read to see which sprite is current.
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlphaMultiplier(0), 0.0f);
    EXPECT_FLOAT_EQ(m_mouse.GetAnimatedSprite()->GetAlphaMultiplier(0), 0.0f);

    m_mouse.OnEvent(EVT_CURSOR_CUSTOM_ON, nullptr, -1);
    m_mouse.OnEvent(EVT_CURSOR_CUSTOM_ON, nullptr, -1);
    // One hide from Init and one from the first of the two events that bring the custom pointer
    // back.
    EXPECT_EQ(m_cursor->hides, 2);
    EXPECT_FALSE(m_mouse.IsSystemCursorChosen());
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlphaMultiplier(0), 1.0f);
}

TEST_F(CustomMouseTest, ShapeEventsAreIgnoredWhileAnItemIsHeld)
{
    cPlayerProfileDB& profiles = cPlayerProfileDB::Instance();
    profiles.Clear();
    std::filesystem::create_directories(m_dir.Path() / "profiles");
    profiles.SetFolder((m_dir.Path() / "profiles/").wstring().c_str());
    ASSERT_TRUE(profiles.CreateProfile(L"Ann"));
    cInventoryObject item;
    // The profile now points at a local of this test, so the pointer is set back to null below,
    // before the item goes out of scope.
    profiles.GetCurrentProfile()->heldItem = &item;

    // Init has already loaded cursor files, so the test compares with the counts taken here and
    // not with zero.
    const size_t loadsAtInit = m_cursor->loads.size();
    const int setsAtInit = m_cursor->sets;
    Frame({EVT_CURSOR_WEST});
    EXPECT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetIdleSprite());
    EXPECT_EQ(m_cursor->loads.size(), loadsAtInit);
    EXPECT_EQ(m_cursor->sets, setsAtInit);
    // The kind stays at -2, its value when no shape has been accepted yet.
    EXPECT_EQ(m_mouse.GetSystemCursorKind(), -2);

    m_mouse.OnEvent(EVT_HELD_ITEM_SET, nullptr, -1);
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlpha(), 0.0f);
    // The item leaves the profile before the drop event is sent, so the pointer already finds
    // empty hands when it handles the event and the west shape after it.
    profiles.GetCurrentProfile()->heldItem = nullptr;
    m_mouse.OnEvent(EVT_HELD_ITEM_DROPPED, nullptr, -1);
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlpha(), 1.0f);
    Frame({EVT_CURSOR_WEST});
    EXPECT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetAnimatedSprite());
}

// Makes one cursor file unavailable before Init runs, so the pointer starts with that cursor
// missing while the rest of the set-up stays the same.
class CustomMouseMissingCursorTest : public CustomMouseTest {
protected:
    void BeforeInit() override { m_cursor->missing = L"data/common/talk.cur"; }
};

TEST_F(CustomMouseMissingCursorTest, AMissingCursorFileIsReportedOncePerChangeOfKind)
{
    EXPECT_EQ(m_log.ErrorsFrom("cCustomMouseCartridge"), 0) << "reported when the pointer takes that kind";
    Frame({EVT_CURSOR_TALK});
    Frame({EVT_CURSOR_TALK});
    EXPECT_EQ(m_log.ErrorsFrom("cCustomMouseCartridge"), 1);
    EXPECT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetAnimatedSprite()) << "the sprite shows the talk frames anyway";
    // Another talk shape counts as a new kind and reports again, although only talk.cur is marked
    // missing, so this kind depends on the same file.
    Frame({EVT_CURSOR_TALK_2});
    EXPECT_EQ(m_log.ErrorsFrom("cCustomMouseCartridge"), 2);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cCustomMouseCartridge, on line:212"));
}

// Every shape in turn, each back to the idle sprite, then the system pointer above the screen
// and back: what the pointer needs was made in Init, so none of it allocates or loads a file.
TEST_F(CustomMouseTest, ChangesOfShapeAllocateNothingAndLoadNoFile)
{
    const int shapes[] = {EVT_CURSOR_SOUTH, EVT_CURSOR_NORTH, EVT_CURSOR_WEST, EVT_CURSOR_EAST, EVT_CURSOR_ZOOM,
                          EVT_CURSOR_HAND, EVT_CURSOR_GEARS, EVT_CURSOR_FINGER, EVT_CURSOR_NORTHWEST,
                          EVT_CURSOR_NORTHEAST, EVT_CURSOR_FINGER_CLOSED, EVT_CURSOR_ZOOM_FLIP, EVT_CURSOR_GRAB,
                          EVT_CURSOR_TALK, EVT_CURSOR_TALK_2, EVT_CURSOR_TALK_3};
    const size_t loadsAtInit = m_cursor->loads.size();
    const int arrowsAtInit = m_cursor->arrows;
    const int setsAtInit = m_cursor->sets;
    // Counting starts after the baselines are taken, so the set-up is left out and only the shape
    // changes are measured.
    CountAllocations allocations;
    for (int shape : shapes) {
        Frame({shape});
        ASSERT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetAnimatedSprite());
        // The shape's own frame took the first update of the countdown; two more reach the idle
        // sprite, and the third shows that it stays there.
        for (int i = 0; i < 3; ++i)
            Frame();
        ASSERT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetIdleSprite());
    }
    m_mouse.OnEvent(EVT_CURSOR_SYSTEM_ON, nullptr, -1);
    Frame();
    m_mouse.OnEvent(EVT_CURSOR_CUSTOM_ON, nullptr, -1);
    // The count is read before the checks below, so nothing they allocate can enter it.
    const long made = allocations.Count();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(m_cursor->loads.size(), loadsAtInit);
    EXPECT_EQ(m_cursor->arrows, arrowsAtInit);
    // Sixteen shapes and one arrow make 17. Falling back to the idle sprite between shapes sets no
    // cursor.
    EXPECT_EQ(m_cursor->sets, setsAtInit + 17) << "one per kind, then the arrow";
}

TEST_F(CustomMouseTest, AlphaHideAndResetEvents)
{
    Frame({EVT_CURSOR_HAND});
    // The parameter is a percentage: 30 gives an alpha of 0.3.
    m_mouse.OnEvent(EVT_CURSOR_ALPHA, nullptr, 30);
    EXPECT_NEAR(m_mouse.GetAnimatedSprite()->GetAlpha(), 0.3f, 1e-6f);

    // Hiding takes the idle sprite only.
    m_mouse.OnEvent(EVT_CURSOR_HIDE, nullptr, -1);
    EXPECT_TRUE(m_mouse.GetAnimatedSprite()->IsVisible());
    EXPECT_FALSE(m_mouse.GetIdleSprite()->IsVisible());
    m_mouse.OnEvent(EVT_CURSOR_SHOW, nullptr, -1);
    m_mouse.OnEvent(EVT_CURSOR_SHOW, nullptr, -1);
    EXPECT_TRUE(m_mouse.GetIdleSprite()->IsVisible());

    // Reset skips the countdown: the idle sprite is current at once, with no update in between.
    m_mouse.OnEvent(EVT_CURSOR_RESET, nullptr, -1);
    EXPECT_EQ(m_mouse.GetCurrentSprite(), m_mouse.GetIdleSprite());
    EXPECT_EQ(m_mouse.GetAnimatedSprite()->GetEventTag(), cCustomMouseCartridge::kTagIdle);
    EXPECT_FLOAT_EQ(m_mouse.GetAnimatedSprite()->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(m_mouse.GetIdleSprite()->GetAlpha(), 1.0f);
}

// The black bars of the cursor group and of the loading screen, by back-buffer size.
struct sBarsCase {
    sDisplay display;
    // Component ids in ascending order, the order in which the test collects them, since the
    // vectors are compared element by element.
    std::vector<int> bars;
};

class MaskBarsTest : public ShellFixture, public ::testing::WithParamInterface<sBarsCase> {
protected:
    // The display is chosen before the base set-up, so the shell comes up with that back-buffer
    // size already in place.
    void SetUp() override
    {
        UseDisplay(GetParam().display);
        ShellFixture::SetUp();
    }
};

TEST_P(MaskBarsTest, BarsExistWhereTheBackBufferGoesBeyondTheSceneArea)
{
    cCustomMouseCartridge mouse;
    mouse.Init();
    cIRCartridge loading;
    loading.Init();
    for (int group : {cCustomMouseCartridge::kGroup, cIRCartridge::kGroup}) {
        SCOPED_TRACE(group);
        std::vector<int> bars;
        for (int id : {661, 662, 663, 664})
            if (Group(group)->HasComponent(id))
                bars.push_back(id);
        EXPECT_EQ(bars, GetParam().bars);
    }
    // Only the sizes with side bars have component 662; for 1024 x 768 this part is passed over.
    if (Group(cIRCartridge::kGroup)->HasComponent(662)) {
        iGUIComponent* right = Group(cIRCartridge::kGroup)->GetComponent(662);
        EXPECT_FLOAT_EQ(right->GetCornerUV(1)->x, 1.0f) << "mirrored";
        EXPECT_FLOAT_EQ(right->GetColour().x, 0.0f);
    }
    loading.Release();
}

// Compared with 1024 x 768, which gets no bars, 1366 x 768 is 342 pixels wider and no taller, so
// it gets two. 1280 x 800 is larger both ways, by 256 and 32 pixels, and gets four.
INSTANTIATE_TEST_SUITE_P(BackBuffers, MaskBarsTest,
                         ::testing::Values(sBarsCase{{1280, 800}, {661, 662, 663, 664}},
                                           sBarsCase{{1366, 768}, {661, 662}}, sBarsCase{{1024, 768}, {}}));

} // namespace
