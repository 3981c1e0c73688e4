/*
 * Checks when a click or hover on the back area, bar component 999, leads to the current back
 * target. A test sets a target by event, places the pointer, then posts the back area's events or
 * presses through the GUI, and counts how often the target arrived as an event. The counts run on
 * through a test, so repeated clicks are judged by the difference. The close-up tests add two
 * scene windows and follow how an open close-up suspends the target and what becomes of one set
 * meanwhile.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "HudTestSupport.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/hudEventIds.h"
#include "game/scenekit/sceneIds.h"

#include <string>

using namespace hudtest;
using guimgr::CountEvents;

namespace {

// The number serves twice: it is the parameter that sets the back target, and the id of the event
// counted when a click goes back.
constexpr int kTarget = 110010;

class BackNavigationTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        StartHud();
        Post(EVT_SET_BACK_TARGET, nullptr, kTarget);
    }
    // A click at the logical point; true when it went back.
    bool ClickGoesBack(int x, int y)
    {
        // The click event carries no position, so the pointer has to stand at the point before it
        // is posted.
        PointAt(x, y);
        const int before = CountEvents(kTarget);
        Post(EVT_BACK_AREA_CLICK, BarComponent(999), kTarget);
        return CountEvents(kTarget) > before;
    }
};

class FreshHudTest : public HudTest {};

TEST_F(FreshHudTest, BeforeAnySceneTheBackAreaHitsNothing)
{
    StartHud();
    iGUIComponent* hotlink = BarComponent(999);
    // This fixture sets no target, so the tag stays at -1 and the hit test itself refuses the
    // point.
    EXPECT_EQ(hotlink->GetEventTag(), -1);
    const Vec2 p = pixelToWorld(500, 650);
    EXPECT_FALSE(hotlink->IsMouseOver(p.x, p.y));
}

TEST_F(BackNavigationTest, AClickInTheBackAreaGoesToTheTarget)
{
    iGUIComponent* hotlink = BarComponent(999);
    const Vec2 p = pixelToWorld(kClearX, kClearY);
    EXPECT_TRUE(hotlink->IsMouseOver(p.x, p.y));
    // Through the GUI, as the player clicks.
    PointAt(kClearX, kClearY);
    // The release alone makes the click here; no press is sent before it.
    Gui().OnLeftUp(p.x, p.y);
    EXPECT_EQ(CountEvents(kTarget), 1);
}

struct BlockCase {
    std::string what;
    int x, y;
    bool goesBack;
};

TEST_F(BackNavigationTest, ClicksMeantForSomethingElseDoNotGoBack)
{
    // The first two rows differ in the mask pixel under the pointer, the last two lie where the
    // bar has a button of its own. Nothing is reset between rows, as ClickGoesBack measures each
    // click by itself.
    const BlockCase cases[] = {
        {"transparent mask pixel", kClearX, kClearY, true},
        {"opaque mask pixel", kMaskX, kMaskY, false},
        {"map button", 916, 720, false},
        {"tasks button", 947, 622, false},
    };
    for (const BlockCase& c : cases)
        EXPECT_EQ(ClickGoesBack(c.x, c.y), c.goesBack) << c.what;
}

// How the scene beneath answers its component's click 16001.
enum class eAnswer { kNone, kRemark, kSound, kLater, kOtherEvent };

// The listener is a plain function without a context, so the test hands it the wanted answer
// through this shared value. It is set for a row and put back to kNone before the row's closing
// click.
eAnswer& SceneAnswer()
{
    static eAnswer answer = eAnswer::kNone;
    return answer;
}

void AnswerTheClick(int eventId, void*, int)
{
    // Two of the answers post 16003 from inside this listener; the filter on 16001 keeps it from
    // answering its own posts.
    if (eventId != 16001)
        return;
    cEventQueue& queue = cEventQueue::Instance();
    switch (SceneAnswer()) {
    case eAnswer::kNone:
        break;
    case eAnswer::kRemark:
        queue.Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(L"Something is missing."), 0);
        break;
    case eAnswer::kSound:
        cSoundEngine::Instance().PlaySfx(9001);
        break;
    case eAnswer::kLater:
        // The test steps no frame between the release and the check, so this event is still
        // waiting when the row is judged. It counts as an answer because it was posted, not
        // because it ran.
        queue.Post(16003, nullptr, -1, 0.5f);
        break;
    case eAnswer::kOtherEvent:
        // Heard by nobody here: still the scene's doing.
        queue.Post(16003);
        break;
    }
}

// One press, one action: what lies beneath the back area and takes the press or its release
// acts alone, whichever group it is in; the back area goes only when nothing took either. An
// item target's bare click is taken where its scene answers it, whatever the answer.
TEST_F(BackNavigationTest, APressAComponentBeneathTakesDoesNotGoBack)
{
    // A -1 for an event or the tag means the component has none. The row's answer matters where
    // the component's click 16001 is really sent.
    struct Row {
        std::string what;
        int group;          // 0: nothing beneath
        int pressEvent;     // of the component beneath the back area at (kClearX, kY)
        int clickEvent;
        int tag;
        int pressX, releaseX; // the press and the release, on row kY
        bool goesBack;
        eAnswer answer = eAnswer::kNone;
    };
    constexpr int kScene48 = 168900; // the location group of scene 48
    constexpr int kHudPanel = 104500;
    // Below the bag slots' row (to 755), on the back area; the component lies at kClearX.
    constexpr int kY = 762;
    // The component spans kClearX - 20 to kClearX + 20, so a point at + 60 misses it by 40 pixels
    // and is still on the back area.
    constexpr int kAway = kClearX + 60;
    const Row rows[] = {
        {"a scene component takes press and release", kScene48, 16002, 16001, -1, kClearX, kClearX, false},
        {"a scene component takes the release only", kScene48, -1, 16001, -1, kAway, kClearX, false},
        {"a scene component takes the press only", kScene48, 16002, -1, -1, kClearX, kAway, false},
        {"a HUD component beneath takes it", kHudPanel, -1, 16001, -1, kClearX, kClearX, false},
        {"an item target clicked with no item held, the scene silent", kScene48, -1, 16001, kHeldItemInputTag, kClearX,
         kClearX, true},
        {"an item target clicked with no item held, the scene remarks", kScene48, -1, 16001, kHeldItemInputTag, kClearX,
         kClearX, false, eAnswer::kRemark},
        {"an item target clicked with no item held, the scene plays a sound", kScene48, -1, 16001, kHeldItemInputTag,
         kClearX, kClearX, false, eAnswer::kSound},
        {"an item target clicked with no item held, the scene answers later", kScene48, -1, 16001, kHeldItemInputTag,
         kClearX, kClearX, false, eAnswer::kLater},
        {"an item target clicked with no item held, the scene posts its own step", kScene48, -1, 16001,
         kHeldItemInputTag, kClearX, kClearX, false, eAnswer::kOtherEvent},
        {"an item target with no event, the release on it", kScene48, -1, -1, kHeldItemInputTag, kClearX, kClearX, true,
         eAnswer::kRemark},
        {"a scene picture that takes nothing", kScene48, -1, -1, -1, kClearX, kClearX, true},
        {"nothing beneath", 0, -1, -1, -1, kClearX, kClearX, true},
        {"nothing beneath, the release away", 0, -1, -1, -1, kClearX, kAway, true},
    };
    // The three hooks are static and would outlast the fixture, so the end of the test sets each
    // of them back to null.
    cGUIManager::SetSceneGroupTest(&IsSceneGroupId);
    cGUIManager::SetBarePressTest(&cBackNavigation::ItemTargetWithoutItem);
    cGUIManager::SetAnswerStamp(&cBackNavigation::AnswerStamp);
    cEventQueue::Instance().AddListener(&AnswerTheClick);
    for (const Row& row : rows) {
        SceneAnswer() = row.answer;
        if (row.group) {
            // The window covers y 757 to 767, that is 762 - 5 to 762 + 5, which keeps it clear of
            // the slot row ending at 755.
            cWindow* w = SceneWindow(row.group, 169, kClearX - 20, kY - 5, 40, 10);
            const Vec2 a = pixelToWorld(kClearX - 20, kY - 5);
            const Vec2 b = pixelToWorld(kClearX + 20, kY + 5);
            // The hit rectangle is given in world coordinates, so the same box is converted corner
            // by corner.
            w->SetHitRect({a.x, a.y, b.x, b.y}, false);
            w->SetPressEvent(row.pressEvent);
            w->SetClickEvent(row.clickEvent);
            w->SetEventTag(row.tag);
            // The group goes beneath the bar, so the back area lies above the component and the
            // two compete for the same press.
            Gui().ShowGroupBelow(row.group, kBar, false, false);
        }
        const int before = CountEvents(kTarget);
        // The press comes first, then the release. The pointer is moved before each call, so that
        // it agrees with the world point handed to the GUI.
        for (const bool press : {true, false}) {
            const int x = press ? row.pressX : row.releaseX;
            PointAt(x, kY);
            const Vec2 p = pixelToWorld(x, kY);
            press ? Gui().OnLeftDown(p.x, p.y) : Gui().OnLeftUp(p.x, p.y);
        }
        EXPECT_EQ(CountEvents(kTarget) > before, row.goesBack) << row.what;
        // A later row builds its component in the same group again with other events, so this one
        // has to be gone by then.
        if (row.group)
            Gui().DeleteGroupNow(row.group);
        SceneAnswer() = eAnswer::kNone;
        // The next click on nothing goes back again.
        const int beforeNext = CountEvents(kTarget);
        const Vec2 p = pixelToWorld(kClearX, kClearY);
        PointAt(kClearX, kClearY);
        Gui().OnLeftDown(p.x, p.y);
        Gui().OnLeftUp(p.x, p.y);
        EXPECT_EQ(CountEvents(kTarget), beforeNext + 1) << row.what;
    }
    cGUIManager::SetSceneGroupTest(nullptr);
    cGUIManager::SetBarePressTest(nullptr);
    cGUIManager::SetAnswerStamp(nullptr);
}

TEST_F(BackNavigationTest, IgnoreRectanglesHoldUntilClearedOrTheNextLocation)
{
    const Vec2 a = pixelToWorld(450, 720);
    const Vec2 b = pixelToWorld(550, 760);
    // The rectangle reaches from x 450 to 550, so a click at 350 on the same row passes beside it.
    HudRect rect{a.x, a.y, b.x, b.y};
    Post(EVT_HUD_IGNORE_RECT_ADD, &rect);
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
    EXPECT_TRUE(ClickGoesBack(350, kClearY));
    // A hidden-object layout keeps the list; the mask test is skipped there.
    Post(EVT_SET_BACK_TARGET_HO, nullptr, kTarget);
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
    EXPECT_TRUE(ClickGoesBack(kMaskX, 700));
    // An ordinary target stands for the next location and empties the list, unlike the
    // hidden-object one. The rectangle is therefore added again below before the explicit clear is
    // tried.
    Post(EVT_SET_BACK_TARGET, nullptr, kTarget);
    EXPECT_TRUE(ClickGoesBack(kClearX, kClearY));
    Post(EVT_HUD_IGNORE_RECT_ADD, &rect);
    Post(EVT_HUD_IGNORE_RECTS_CLEAR);
    EXPECT_TRUE(ClickGoesBack(kClearX, kClearY));
}

TEST_F(BackNavigationTest, NothingInTheFrameADialogueEnded)
{
    // One frame is what separates the refused click from the accepted one, so the block ends with
    // the frame and is not used up by the click.
    Post(EVT_DIALOG_ENDED, nullptr, -1);
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
    Frame();
    EXPECT_TRUE(ClickGoesBack(kClearX, kClearY));
}

TEST_F(BackNavigationTest, TheBackCursorShowsOnlyWhereAClickWouldGoBack)
{
    PointAt(kClearX, kClearY);
    Post(EVT_BACK_AREA_HOVER, BarComponent(999), kTarget);
    EXPECT_EQ(CountEvents(EVT_CURSOR_SOUTH), 1);
    // The count staying at 1 shows that the second hover, over an opaque mask pixel, posted no
    // cursor event.
    PointAt(kMaskX, kMaskY);
    Post(EVT_BACK_AREA_HOVER, BarComponent(999), kTarget);
    EXPECT_EQ(CountEvents(EVT_CURSOR_SOUTH), 1);
}

// Close-ups: two scene groups the scene would show as close-ups.
class CloseUpTest : public BackNavigationTest {
protected:
    static constexpr int kFirst = 120901;
    static constexpr int kSecond = 120902;

    void SetUp() override
    {
        BackNavigationTest::SetUp();
        for (int group : {kFirst, kSecond}) {
            // Each window covers x 300 to 700 and y 200 to 500. The tests rely on this: (400, 300)
            // is on the close-up, (100, 100) beside it.
            cWindow* w = SceneWindow(group, 1, 300, 200, 400, 300);
            const Vec2 a = pixelToWorld(300, 200);
            const Vec2 b = pixelToWorld(700, 500);
            w->SetHitRect({a.x, a.y, b.x, b.y}, false);
        }
    }
    void Open(int group)
    {
        // The request is a local and gone once Open returns, so a pointer to it is no use to a
        // close-up that opens later. The -1 excludes no layer.
        ZoomRequest request{group, -1};
        Post(EVT_OPEN_ZOOM, &request);
    }
};

TEST_F(CloseUpTest, OpeningSuspendsTheBackTargetAndClosingGivesItBack)
{
    Open(kFirst);
    EXPECT_TRUE(Gui().IsGroupShown(kFirst));
    // Group 103015 comes and goes with the close-up. Its component 0 is checked as enabled once a
    // frame has passed.
    EXPECT_TRUE(Gui().IsGroupShown(103015));
    EXPECT_EQ(State().openZoomGroup, kFirst);
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
    Frame();
    EXPECT_TRUE(Gui().FindGroup(103015)->GetComponent(0)->IsEnabled());

    // A click on the close-up keeps it; one beside it closes it.
    PointAt(400, 300);
    Post(EVT_ZOOM_BACKDROP_CLICK);
    EXPECT_EQ(State().openZoomGroup, kFirst);
    PointAt(100, 100);
    Post(EVT_ZOOM_BACKDROP_CLICK);
    EXPECT_EQ(State().openZoomGroup, -1);
    EXPECT_FALSE(Gui().IsGroupShown(kFirst));
    EXPECT_FALSE(Gui().IsGroupShown(103015));
    EXPECT_TRUE(ClickGoesBack(kClearX, kClearY));
}

TEST_F(CloseUpTest, ASecondRequestClosesTheFirstAndOpensAMomentLater)
{
    Open(kFirst);
    Frame();
    Open(kSecond);
    EXPECT_FALSE(Gui().IsGroupShown(kFirst));
    EXPECT_FALSE(Gui().IsGroupShown(kSecond));
    EXPECT_EQ(State().openZoomGroup, -1);
    // The delay is bracketed: 0.005 s is too short, 0.005 + 0.006 = 0.011 s is enough.
    Frame(0.005f);
    EXPECT_FALSE(Gui().IsGroupShown(kSecond));
    Frame(0.006f);
    EXPECT_TRUE(Gui().IsGroupShown(kSecond));
    EXPECT_EQ(State().openZoomGroup, kSecond);
    // The back target stays suspended through the swap.
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
    Post(EVT_ZOOM_CLOSE);
    EXPECT_TRUE(ClickGoesBack(kClearX, kClearY));
}

TEST_F(CloseUpTest, ACloseUpTheSceneHidItselfIsForgotten)
{
    Open(kFirst);
    // The group disappears without the HUD closing it, so the close finds nothing left to wait
    // for. Were zoomClosing to stay set, the next request would be put off again and again.
    Gui().HideGroup(kFirst);
    Post(EVT_ZOOM_CLOSE);
    EXPECT_EQ(State().openZoomGroup, -1);
    EXPECT_FALSE(State().zoomClosing);
    EXPECT_FALSE(Gui().IsGroupShown(103015));
    // The next request opens at once instead of waiting for ever.
    Open(kSecond);
    EXPECT_TRUE(Gui().IsGroupShown(kSecond));
    EXPECT_EQ(State().openZoomGroup, kSecond);
    Frames(3);
    // A request that is being put off would show as a pending EVT_OPEN_ZOOM; three frames on, none
    // is left.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_OPEN_ZOOM));
    EXPECT_FALSE(ClickGoesBack(kClearX, kClearY));
}

struct HeldCase {
    std::string what;
    int eventId;
    int param;
    // Where the back area leads once the close-up has closed.
    int after;
};

// The back area below an open close-up only closes it: a way back a scene sets meanwhile (its
// location mode after a puzzle solved in the close-up) waits for the close.
TEST_F(CloseUpTest, AWayBackSetWhileACloseUpIsOpenWaitsForItToClose)
{
    constexpr int kOther = 110020;
    // The first three rows bring a new target, which takes hold at the close. The puzzle buttons
    // bring none, so the old target comes back. A clear leaves the tag at -1, no way back.
    const HeldCase cases[] = {
        {"location mode", EVT_SET_BACK_TARGET, kOther, kOther},
        {"hidden-object layout", EVT_SET_BACK_TARGET_HO, kOther, kOther},
        {"plain back target", EVT_BACK_TARGET_SET_PLAIN, kOther, kOther},
        {"puzzle buttons swung in", EVT_RESET_BUTTON, -1, kTarget},
        {"back target cleared", EVT_BACK_TARGET_CLEAR, -1, -1},
    };
    for (const HeldCase& c : cases) {
        // The row before may have left another target or none, so each row starts again from
        // kTarget.
        Post(EVT_SET_BACK_TARGET, nullptr, kTarget);
        Open(kFirst);
        Frame();
        Post(c.eventId, nullptr, c.param);
        Frame();
        // A wrong step back could go to the old target or to the held one, so both counts are
        // added up.
        const int before = CountEvents(kTarget) + CountEvents(kOther);
        const int cursors = CountEvents(EVT_CURSOR_SOUTH);
        PointAt(kClearX, kClearY);
        Post(EVT_BACK_AREA_HOVER, BarComponent(999), -1);
        Post(EVT_BACK_AREA_CLICK, BarComponent(999), -1);
        EXPECT_EQ(CountEvents(kTarget) + CountEvents(kOther), before) << c.what << ": the press left";
        EXPECT_EQ(CountEvents(EVT_CURSOR_SOUTH), cursors) << c.what << ": the back cursor showed";
        PointAt(100, 100);
        Post(EVT_ZOOM_BACKDROP_CLICK);
        // A close-up still open would spoil the rows that follow, so the test stops here.
        ASSERT_EQ(State().openZoomGroup, -1) << c.what;
        EXPECT_EQ(BarComponent(999)->GetEventTag(), c.after) << c.what;
    }
}

// The next scene posts its way back before the HUD starts again: a close-up left open with the
// scene it belonged to holds nothing.
TEST_F(CloseUpTest, ACloseUpLeftOpenWithItsSceneHoldsNothingForTheNext)
{
    constexpr int kNext = 110020;
    Open(kFirst);
    Frame();
    Post(EVT_SCENES_UNLOADED);
    // The order is the point: kFirst is still open as the scenes go, and the new target arrives
    // ahead of StartHud. Held back as in the test above, it would wait for a close that does not
    // come.
    Post(EVT_SET_BACK_TARGET, nullptr, kNext);
    StartHud();
    Frame();
    PointAt(kClearX, kClearY);
    const int before = CountEvents(kNext);
    Post(EVT_BACK_AREA_CLICK, BarComponent(999), kNext);
    EXPECT_EQ(CountEvents(kNext), before + 1);
}

struct OutsideCase {
    std::string what;
    int layer;          // of the close-up's window
    int excludedLayer;  // of the request
    float alpha;
    bool keepsOpen;
};

TEST_F(CloseUpTest, OnlyVisiblePartsOfTheCloseUpKeepItOpen)
{
    // The middle row puts the window on layer 2 and excludes layer 2, so a click on it counts as
    // one beside the close-up. An alpha of 0.01 counts as not visible.
    const OutsideCase cases[] = {
        {"visible window", 0, -1, 1.0f, true},
        {"window on the excluded layer", 2, 2, 1.0f, false},
        {"faded-out window", 0, -1, 0.01f, false},
    };
    for (const OutsideCase& c : cases) {
        iGUIComponent* w = Gui().FindGroup(kFirst)->GetComponent(1);
        // The same window serves every row, so layer and alpha are set anew each time.
        w->SetLayer(c.layer);
        w->SetAlpha(c.alpha);
        ZoomRequest request{kFirst, c.excludedLayer};
        Post(EVT_OPEN_ZOOM, &request);
        PointAt(400, 300);
        Post(EVT_ZOOM_BACKDROP_CLICK);
        EXPECT_EQ(State().openZoomGroup == kFirst, c.keepsOpen) << c.what;
        // The row that kept the close-up open needs this close before the next one starts; in the
        // other rows it has closed already.
        Post(EVT_ZOOM_CLOSE);
        ASSERT_EQ(State().openZoomGroup, -1);
    }
}

TEST_F(BackNavigationTest, ClosingARewardBlocksInputThenGoesBack)
{
    // EVT_BACK starts a wait during which even the world origin lies outside the input rectangles.
    // The step back has not come after 50 frames; it comes, once, within three longer frames of
    // 0.05 s, and input is open again by then.
    Post(EVT_BACK);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Frames(50);
    EXPECT_EQ(CountEvents(kTarget), 0);
    Frames(3, 0.05f);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_EQ(CountEvents(kTarget), 1);
}

} // namespace
