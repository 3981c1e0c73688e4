/*
 * Posts tutorial events to a running HUD and checks which parts of the panel show, where they are
 * drawn and where its group sits among the shown groups. A test fills a TutorialStepParams, posts
 * its address with EVT_TUTORIAL_SHOW and reads the outcome back through Gui(). The step is rebuilt
 * by every such event, so tests that post several also check that nothing of the former step
 * remains. Positions are given in pixels with y downwards, but components keep world units with y
 * upwards.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cText.h"
#include "HudTestSupport.h"
#include "game/hud/cTutorialPanel.h"
#include "game/hud/hudRecords.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace hudtest;

namespace {

// VisibleParts returns ids in this order, so the lists the tests expect must follow it. The frame
// pieces from kFrameFirstId are left out: they show even with a bare step.
constexpr int kPanelIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 101, 1010, 1111};

class TutorialPanelTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        StartHud();
    }
    // Neither lookup is checked, so pass only ids the panel has.
    iGUIComponent* Part(int id) { return Gui().FindGroup(cTutorialPanel::kGroup)->GetComponent(id); }
    std::vector<int> VisibleParts()
    {
        std::vector<int> ids;
        for (int id : kPanelIds)
            if (Part(id)->IsVisible())
                ids.push_back(id);
        return ids;
    }
    // The shown groups from bottom to top; back() is the topmost one.
    std::vector<int> Stack()
    {
        std::vector<int> ids;
        Gui().GetShownGroupIds(ids);
        return ids;
    }
    static TutorialStepParams Bare()
    {
        TutorialStepParams step;
        step.showSkip = 0;
        step.dimAlpha = 0.3f;
        return step;
    }
};

TEST_F(TutorialPanelTest, AStepWithEveryPointerNullShowsOnlyBackgroundShadowAndDimmer)
{
    // Every listed part starts hidden, so whatever shows afterwards comes from the step.
    for (int id : kPanelIds)
        EXPECT_FALSE(Part(id)->IsVisible()) << id;
    TutorialStepParams step = Bare();
    Post(EVT_TUTORIAL_SHOW, &step, -1);
    EXPECT_TRUE(Gui().IsGroupShown(cTutorialPanel::kGroup));
    EXPECT_EQ(VisibleParts(), (std::vector<int>{0, 100, 101}));
    EXPECT_FLOAT_EQ(Part(100)->GetAlpha(), 0.3f);
    EXPECT_FALSE(Part(3)->IsEnabled());
    EXPECT_FALSE(Part(6)->IsEnabled());
}

TEST_F(TutorialPanelTest, OnTopZeroGoesRightUnderTheBarAndOneOnTop)
{
    TutorialStepParams step = Bare();
    step.passesInput = 1;
    Post(EVT_TUTORIAL_SHOW, &step, -1);
    std::vector<int> stack = Stack();
    auto bar = std::find(stack.begin(), stack.end(), kBar);
    // These two assertions make bar - 1 below a valid element: the bar must be found and must not
    // be the lowest group.
    ASSERT_NE(bar, stack.end());
    ASSERT_NE(bar, stack.begin());
    EXPECT_EQ(*(bar - 1), cTutorialPanel::kGroup);
    EXPECT_TRUE(Gui().PassesInputThrough(cTutorialPanel::kGroup));

    // Hidden first, so that the second step has to place the group anew instead of keeping its
    // place under the bar.
    Gui().HideGroup(cTutorialPanel::kGroup);
    step.onTop = 1;
    Post(EVT_TUTORIAL_SHOW, &step, -1);
    EXPECT_EQ(Stack().back(), cTutorialPanel::kGroup);
}

TEST_F(TutorialPanelTest, AFullStepPlacesItsPartsFromThePanelCentre)
{
    cTexture* marker = &GetNullTexture();
    TutorialStepParams step = Bare();
    step.panelX = 480;
    step.panelY = 430;
    step.body = L"tutorial5";
    step.bodyY = 44;
    step.second = L"tutorial5a";
    step.title = L"tutorialtitlebar";
    step.titleY = 158;
    step.marker1 = marker;
    step.marker1X = -290;
    step.marker1Y = -190;
    // Slot 1 stays null between two filled slots; the frame count of 2 below shows that a gap is
    // skipped and does not end the list.
    step.anim1Frames[0] = marker;
    step.anim1Frames[2] = marker;
    step.anim1Duration = 2.0f;
    step.yesEvent = 4242;
    step.showSkip = 1;
    Post(EVT_TUTORIAL_SHOW, &step, -1);

    EXPECT_EQ(VisibleParts(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 10, 100, 101, 1010}));
    EXPECT_EQ(std::wstring(Part(2)->AsText()->GetText()), L"tutorial5");
    EXPECT_EQ(Part(2)->AsText()->GetFont(), FindFontById(101008));
    const Vec2 unit = pixelSizeToWorld(1, 1);
    EXPECT_NEAR(Part(2)->GetOffset()->x, 480 * unit.x, 1e-5f);
    // Part offsets count upwards from the panel centre, so they are subtracted from the pixel y:
    // the body lands at 430 - 44 = 386 and the marker at 430 + 190 = 620. The minus sign then
    // turns pixel y into world y.
    EXPECT_NEAR(Part(2)->GetOffset()->y, -(430 - 44) * unit.y, 1e-5f);
    EXPECT_NEAR(Part(10)->GetOffset()->x, (480 - 290) * unit.x, 1e-5f);
    EXPECT_NEAR(Part(10)->GetOffset()->y, -(430 + 190) * unit.y, 1e-5f);
    EXPECT_EQ(Part(8)->AsAnimatedWindow()->GetFrameCount(), 2);
    EXPECT_FLOAT_EQ(Part(8)->AsAnimatedWindow()->GetDuration(), 2.0f);
    EXPECT_TRUE(Part(3)->IsEnabled());
    EXPECT_TRUE(Part(6)->IsEnabled());

    // The next step rebuilds the panel in place.
    TutorialStepParams bare = Bare();
    Post(EVT_TUTORIAL_SHOW, &bare, -1);
    EXPECT_EQ(VisibleParts(), (std::vector<int>{0, 100, 101}));
    // Hiding the window is not enough: its old frames must be gone too.
    EXPECT_EQ(Part(8)->AsAnimatedWindow()->GetFrameCount(), 0);
}

// Where a part of the panel is drawn: its top-left and bottom-right corners in logical pixels.
struct sPixelBox {
    Vec2 topLeft;
    Vec2 bottomRight;
};

// Position plus offset is the top-left corner. World y grows upwards, so the bottom edge is found
// by subtracting the height.
sPixelBox DrawnBox(iGUIComponent* c)
{
    const Vec2 at{c->GetPosition()->x + c->GetOffset()->x, c->GetPosition()->y + c->GetOffset()->y};
    const Vec2 size = *c->GetSize();
    return {worldToPixel(at), worldToPixel({at.x + size.x, at.y - size.y})};
}

TEST_F(TutorialPanelTest, AStepShowsItsFrameAroundThePanel)
{
    constexpr int S = cTutorialPanel::kFrameFirstId;
    // Piece, then its top-left and bottom-right corners from the frame's centre (480 x 284).
    struct {
        // Pieces 0, 5, 6 and 7 are the 64 x 64 corners, 1 and 3 the 352 x 32 top and bottom edges,
        // 2 and 4 the 16 x 156 sides.
        int piece;
        int left, top, right, bottom;
    } const pieces[] = {
        {0, -240, -142, -176, -78}, {1, -176, -142, 176, -110}, {2, -240, -78, -224, 78},
        {3, -176, 110, 176, 142},   {4, 224, -78, 240, 78},     {5, 176, -142, 240, -78},
        {6, 176, 78, 240, 142},     {7, -240, 78, -176, 142},
    };
    for (const auto& [x, y] : {std::pair{480, 430}, std::pair{512, 384}, std::pair{300, 200}}) {
        SCOPED_TRACE(testing::Message() << "panel at " << x << ", " << y);
        TutorialStepParams step = Bare();
        step.panelX = x;
        step.panelY = y;
        Post(EVT_TUTORIAL_SHOW, &step, -1);

        const sPixelBox back = DrawnBox(Part(0));
        const Vec2 panelCentre{(back.topLeft.x + back.bottomRight.x) / 2.0f,
                               (back.topLeft.y + back.bottomRight.y) / 2.0f};
        EXPECT_NEAR(panelCentre.x, x, 1.0f);
        EXPECT_NEAR(panelCentre.y, y, 1.0f);
        for (const auto& p : pieces) {
            SCOPED_TRACE(p.piece);
            iGUIComponent* c = Part(S + p.piece);
            EXPECT_TRUE(c->IsVisible());
            const sPixelBox box = DrawnBox(c);
            // With the panel at 300, 200, piece 0 must run from 60, 58 to 124, 122.
            EXPECT_NEAR(box.topLeft.x, x + p.left, 1.0f);
            EXPECT_NEAR(box.topLeft.y, y + p.top, 1.0f);
            EXPECT_NEAR(box.bottomRight.x, x + p.right, 1.0f);
            EXPECT_NEAR(box.bottomRight.y, y + p.bottom, 1.0f);
        }
        Gui().HideGroup(cTutorialPanel::kGroup);
    }
}

TEST_F(TutorialPanelTest, ClosingGivesTheWholeScreenBackToInput)
{
    // A small rectangle round the origin. The check that 0.5, 0.5 lies outside it proves that the
    // closing event is what lets the point in.
    Gui().SetInputRect(-0.1f, 0.1f, 0.1f, -0.1f);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.5f, 0.5f));
    Post(EVT_TUTORIAL_CLOSED, nullptr, -1);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.5f, 0.5f));
}

TEST_F(TutorialPanelTest, ANullRecordIsRefused)
{
    Post(EVT_TUTORIAL_SHOW, nullptr, -1);
    EXPECT_FALSE(Gui().IsGroupShown(cTutorialPanel::kGroup));
}

} // namespace
