#include "support/scenekit/SceneWithHudTest.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "game/hud/cUICartridge.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene02/cScene2.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/scenes/scene06/cScene6.h"
#include "game/scenes/scene10/cScene10.h"
#include "game/scenes/scene12/cScene12.h"
#include "game/scenes/scene42/cScene42.h"
#include "game/scenes/scene48/cScene48.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

// A scene in a state where a rectangle it handed the HUD's back area should hold.
struct sIgnoreRow {
    const char* name;
    int scene;
    // The progress before entering (null: a new profile's).
    void (*prepare)(ProfileBuilder&);
    // From entered to the state (null: entered is the state).
    void (*step)(SceneWithHudTest&);
    // In the HUD's list in that state.
    std::vector<sPixelRect> rects;
    // Presses inside a rectangle where the back area lies: they leave nothing.
    std::vector<sPoint> inside;
    // Presses on the back area beside every rectangle: they leave.
    std::vector<sPoint> outside;
    // The inventory bar unlocked, so that it slides away from the pointer and its opaque part
    // no longer covers the lower back area (locked open by default).
    bool barHides = false;
};

void PrintTo(const sIgnoreRow& row, std::ostream* out) { *out << row.name; }

// Each press is made in a visit of its own, in the row's state.
class BackAreaIgnoreRectTest : public SceneWithHudTest, public ::testing::WithParamInterface<sIgnoreRow> {
protected:
    void SetUp() override
    {
        SceneWithHudTest::SetUp();
        SetUpScene(GetParam().scene, GetParam().prepare, GetParam().barHides);
    }
    void Visit()
    {
        SceneWithHudTest::Visit();
        if (GetParam().step)
            GetParam().step(*this);
    }
    // The HUD's list holds the rectangle, to within a pixel.
    bool InHudList(const sPixelRect& r) const
    {
        const Vec2 a = pixelToWorldF(r.left, r.top);
        const Vec2 b = pixelToWorldF(r.right, r.bottom);
        const Vec2 pixel = pixelSizeToWorld(1, 1);
        const float tolerance = std::max(std::fabs(pixel.x), std::fabs(pixel.y));
        auto near = [tolerance](float u, float v) { return std::fabs(u - v) <= tolerance; };
        for (const HudRect& h : m_hud->GetBackNavigation().IgnoreRects())
            if (near(h.left, a.x) && near(h.top, a.y) && near(h.right, b.x) && near(h.bottom, b.y))
                return true;
        return false;
    }
};

// --- The states ---

void Scene2Visited(ProfileBuilder& p) { p.Bit(2, cScene2::kBitVisited); }
void Scene5Greeted(ProfileBuilder& p) { p.Bit(5, cScene5::kBitGreetingStarted); }
void Scene6FirefliesHeld(ProfileBuilder& p) { p.Held(cScene6::kCapturedFireflies); }
void Scene10IntroSeen(ProfileBuilder& p) { p.Bit(10, cScene10::kBitIntro); }
void Scene12Greeted(ProfileBuilder& p) { p.Bit(12, cScene12::kBitGreeted); }
void Scene42FruitsGiven(ProfileBuilder& p) { p.Used(cScene42::kMagicFruits); }

// The fireflies let go over the dark forest: until it is lit, no press leaves.
void LightTheForest(SceneWithHudTest& t)
{
    t.Click(SceneGroupId(6), 1);
    t.Play(1.0);
}
// The hourglass's close-up opened and closed: the room is in front again.
void OpenAndCloseTheHourglass(SceneWithHudTest& t)
{
    t.Click(SceneGroupId(12), 2);
    t.Play(1.0);
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
    t.Play(1.0);
}
void DragAFruit(SceneWithHudTest& t) { t.PressToDrag(cScene42::kGuid, cScene42::kFirstFruit); }
void DragAKnot(SceneWithHudTest& t) { t.PressToDrag(cScene48::kGuid, 166 - 9); }

// The back area lies over game pixels x 204-801 from y 614 down, less the bar's opaque part
// (from y 656 while the bar is up). In puzzle mode the back area takes no press at all: those
// rows find the rectangle in the HUD's list.
const sIgnoreRow kRows[] = {
    {"Scene2", 2, Scene2Visited, nullptr, {{22, 502, 280, 665}}, {{240, 630}}, {{320, 630}, {790, 640}}},
    {"Scene5", 5, Scene5Greeted, nullptr, {{417, 524, 493, 603}, {256, 535, 380, 647}}, {{300, 630}},
     {{230, 630}, {450, 630}}},
    {"Scene6WhileTheForestLightsUp", 6, Scene6FirefliesHeld, LightTheForest, {{-128, 0, 1152, 768}},
     {{220, 640}, {500, 630}, {790, 640}}, {}},
    {"Scene10", 10, Scene10IntroSeen, nullptr, {{-32, 385, 331, 662}, {573, 430, 765, 635}, {422, 507, 537, 615}},
     {{250, 630}, {700, 625}}, {{450, 630}, {790, 640}}},
    {"Scene12", 12, Scene12Greeted, nullptr, {{674, 476, 868, 634}}, {{760, 625}}, {{600, 625}, {760, 645}}},
    {"Scene12AfterTheHourglass", 12, Scene12Greeted, OpenAndCloseTheHourglass, {{674, 476, 868, 634}}, {{760, 625}},
     {{600, 625}, {760, 645}}},
    {"Scene15", 15, nullptr, nullptr, {{-128, 530, 1152, 580}}, {}, {}},
    {"Scene18", 18, nullptr, nullptr, {{-128, 0, 1152, 630}}, {{500, 620}}, {{220, 645}, {500, 645}}},
    {"Scene32", 32, nullptr, nullptr, {{291, 535, 415, 647}}, {{350, 630}}, {{250, 630}, {500, 630}}},
    {"Scene42WhileAFruitIsDragged", 42, Scene42FruitsGiven, DragAFruit, {{-128, 0, 1152, 768}}, {}, {}},
    {"Scene48WhileAKnotIsDragged", 48, nullptr, DragAKnot, {{-128, 0, 1152, 768}}, {}, {}},
    {"Scene53", 53, nullptr, nullptr, {{218, 538, 796, 630}}, {{500, 620}}, {{210, 620}, {500, 645}}},
    {"Scene54", 54, nullptr, nullptr, {{-52, 0, 1044, 700}}, {}, {}},
    {"Scene55ArmedOnTheStartBoard", 55, nullptr, nullptr, {{240, 609, 777, 706}}, {{500, 630}, {450, 620}, {300, 630}},
     {{220, 640}, {790, 640}}},
    {"Scene55ArmedWithTheBarAway", 55, nullptr, nullptr, {{240, 609, 777, 706}}, {{500, 630}, {700, 660}, {300, 630}},
     {{220, 640}, {790, 640}}, true},
    {"Scene56", 56, nullptr, nullptr, {{227, 589, 792, 656}}, {}, {}},
    {"Scene98", 98, nullptr, nullptr, {{-128, 0, 1152, 2048}}, {}, {}},
};

// One press, one action: a press the scene fenced off from the back area never also leaves,
// while the back area beside the fence still does.
TEST_P(BackAreaIgnoreRectTest, APressInsideLeavesNothingAndBesideItLeaves)
{
    const sIgnoreRow& row = GetParam();
    Visit();
    ASSERT_FALSE(HasFatalFailure());
    for (const sPixelRect& r : row.rects)
        EXPECT_TRUE(InHudList(r)) << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                                  << ") is not in the HUD's list";
    for (const sPoint& p : row.inside) {
        Visit();
        EXPECT_FALSE(PressLeaves(p)) << "a press at (" << p.x << ", " << p.y << ") left";
    }
    for (const sPoint& p : row.outside) {
        Visit();
        EXPECT_TRUE(PressLeaves(p)) << "a press at (" << p.x << ", " << p.y << ") beside the rectangles stayed";
    }
    // Each point inside lies on the back area: but for the rectangles the press goes back there,
    // unless a component of the scene beneath takes it, which the back area then leaves alone.
    for (const sPoint& p : row.inside) {
        Visit();
        cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECTS_CLEAR, nullptr, -1, 0.0f);
        const int asked = Recorder().Count(EVT_BACK_AREA_CLICK);
        const bool left = PressLeaves(p);
        EXPECT_GT(Recorder().Count(EVT_BACK_AREA_CLICK), asked) << "(" << p.x << ", " << p.y << ") lies off the back area";
        EXPECT_NE(left, Gui().PressTaken(false))
            << "at (" << p.x << ", " << p.y << ") the back area " << (left ? "left though" : "stayed though nothing")
            << " took the press beneath it";
    }
}

std::string RowName(const ::testing::TestParamInfo<sIgnoreRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryFence, BackAreaIgnoreRectTest, ::testing::ValuesIn(kRows), RowName);

} // namespace
