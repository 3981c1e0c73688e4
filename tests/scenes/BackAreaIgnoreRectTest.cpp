#include "support/scenekit/ManifestFiles.h"
#include "support/scenekit/SceneKitTest.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "game/hud/cUICartridge.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/installGameScenes.h"
#include "game/scenes/scene02/cScene2.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/scenes/scene06/cScene6.h"
#include "game/scenes/scene10/cScene10.h"
#include "game/scenes/scene12/cScene12.h"
#include "game/scenes/scene42/cScene42.h"
#include "game/scenes/scene48/cScene48.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

// Game pixels.
struct sPoint {
    int x, y;
};
struct sPixelRect {
    float left, top, right, bottom;
};

class BackAreaIgnoreRectTest;

// A scene in a state where a rectangle it handed the HUD's back area should hold.
struct sIgnoreRow {
    const char* name;
    int scene;
    // The progress before entering (null: a new profile's).
    void (*prepare)(ProfileBuilder&);
    // From entered to the state (null: entered is the state).
    void (*step)(BackAreaIgnoreRectTest&);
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

void BroadcastToCartridges(int eventId, void* data, int param)
{
    cCartridgeManager::Instance().Broadcast(eventId, data, param);
}

// A scene made by the game's own factory on the placeholder data of its manifest, with the HUD
// the game runs beside it: every event reaches both, and a press goes through the GUI to the
// scene's components and to the back area alike. Each press is made in a visit of its own, in
// the row's state: a press that leaves ends the visit in the game.
class BackAreaIgnoreRectTest : public SceneKitTest, public ::testing::WithParamInterface<sIgnoreRow> {
public:
    // Frames of the HUD and the scene.
    void Play(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            m_hud->Update();
            Frame(kFrameStep);
        }
    }
    iGUIComponent* Part(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        EXPECT_NE(c, nullptr) << "group " << group << ", id " << id;
        return c;
    }
    // A click of the component as the GUI posts it.
    void Click(int group, int id)
    {
        if (iGUIComponent* c = Part(group, id))
            cEventQueue::Instance().Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag(), 0.0f);
    }
    // A press that picks the component up to drag it, the pointer on it.
    void PressToDrag(int group, int id)
    {
        iGUIComponent* c = Part(group, id);
        if (!c)
            return;
        m_pointer.PointAt(c->GetCentre());
        EXPECT_TRUE(cPuzzleLifecycle::PostPress(c)) << "id " << id;
        Play(kFrameStep);
    }

protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        SetFrameTime(static_cast<float>(kFrameStep));
        m_savedLock = cGameSettings::Live().lockinv;
        cGameSettings::Live().lockinv = !GetParam().barHides;
        InstallGameScenes();
        m_parts.Install(GameParts::kAll);
        if (GetParam().prepare)
            GetParam().prepare(Profile());
        m_start = Profile().Get();
        cEntryCartridge::SceneFactory make = cEntryCartridge::GetSceneFactory(GetParam().scene);
        ASSERT_NE(make, nullptr) << "scene " << GetParam().scene;
        m_scene = make();
        WriteFiles();
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().AddListener(&BroadcastToCartridges);
        m_hud = std::make_unique<cUICartridge>();
        cCartridgeManager::Instance().Register(m_hud.get(), cUICartridge::kCartridgeId);
        cCartridgeManager::Instance().Start(cUICartridge::kCartridgeId);
    }
    void TearDown() override
    {
        if (m_in)
            Leave(*m_scene);
        cCartridgeManager::Instance().Shutdown();
        m_hud.reset();
        m_scene.reset();
        m_parts.Undo();
        Actions::ReleaseActions();
        cGameSettings::Live().lockinv = m_savedLock;
        SetFrameTime(0.0f);
        SceneKitTest::TearDown();
    }

    // The scene's own manifest and the folders every scene and the HUD share.
    void WriteFiles()
    {
        char own[32];
        std::snprintf(own, sizeof own, "scene%02d.manifest:", GetParam().scene);
        const int written = m_files.WriteIf(Tree(), [&](const datagen::ManifestEntry& entry) {
            const std::string path = ManifestFiles::Folded(entry.path);
            return entry.where.rfind(own, 0) == 0 || path.rfind("data/common/", 0) == 0 || path.rfind("data/ui/", 0) == 0;
        });
        ASSERT_GT(written, 0);
    }

    // As the scene container travels: the scene left and the HUD told, every group hidden, the
    // scene started while the HUD hears it, then the HUD started again, which shows its bar
    // over the scene's group. The progress is the row's each time.
    void Visit()
    {
        if (m_in) {
            Leave(*m_scene);
            m_in = false;
            cEventQueue::Instance().Post(EVT_SCENES_UNLOADED, nullptr, -1, 0.0f);
            Play(0.2);
        }
        Profile().Get() = m_start;
        Gui().HideAllGroups();
        Enter(*m_scene);
        m_in = true;
        cCartridgeManager::Instance().Start(cUICartridge::kCartridgeId);
        m_pointer.PointAt(pixelToWorld(kRestX, kRestY));
        Play(1.0);
        if (GetParam().step)
            GetParam().step(*this);
    }

    int BackTarget() const { return m_hud->GetBackNavigation().GetBackTarget(); }
    // A press and release at the game pixel, as the player makes them: true when the back area
    // posted the way back.
    bool PressLeaves(sPoint at)
    {
        const int back = BackTarget();
        EXPECT_GE(back, 0) << "the back area leads nowhere";
        const int before = Recorder().Count(back);
        m_pointer.PointAt(pixelToWorld(at.x, at.y));
        const Vec2 p = getMouseWorldPos();
        EXPECT_TRUE(Gui().IsPointInInputRects(p.x, p.y)) << "the GUI takes no press";
        Gui().OnMouseMove(p.x, p.y);
        Gui().OnLeftDown(p.x, p.y);
        Play(kFrameStep);
        Gui().OnLeftUp(p.x, p.y);
        Play(kFrameStep);
        return Recorder().Count(back) > before;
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

    // Where the pointer rests: over the scene, clear of the bar.
    static constexpr int kRestX = 600;
    static constexpr int kRestY = 300;

    std::unique_ptr<iFrameworkCartridge> m_scene;
    std::unique_ptr<cUICartridge> m_hud;
    cPlayerProfile m_start;
    GameParts m_parts;
    ManifestFiles m_files;
    TestPointer m_pointer{{kRestX, kRestY}};
    bool m_savedLock = true;
    bool m_in = false;
};

// --- The states ---

void Scene2Visited(ProfileBuilder& p) { p.Bit(2, cScene2::kBitVisited); }
void Scene5Greeted(ProfileBuilder& p) { p.Bit(5, cScene5::kBitGreetingStarted); }
void Scene6FirefliesHeld(ProfileBuilder& p) { p.Held(cScene6::kCapturedFireflies); }
void Scene10IntroSeen(ProfileBuilder& p) { p.Bit(10, cScene10::kBitIntro); }
void Scene12Greeted(ProfileBuilder& p) { p.Bit(12, cScene12::kBitGreeted); }
void Scene42FruitsGiven(ProfileBuilder& p) { p.Used(cScene42::kMagicFruits); }

// The fireflies let go over the dark forest: until it is lit, no press leaves.
void LightTheForest(BackAreaIgnoreRectTest& t)
{
    t.Click(SceneGroupId(6), 1);
    t.Play(1.0);
}
// The hourglass's close-up opened and closed: the room is in front again.
void OpenAndCloseTheHourglass(BackAreaIgnoreRectTest& t)
{
    t.Click(SceneGroupId(12), 2);
    t.Play(1.0);
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
    t.Play(1.0);
}
void DragAFruit(BackAreaIgnoreRectTest& t) { t.PressToDrag(cScene42::kGuid, cScene42::kFirstFruit); }
void DragAKnot(BackAreaIgnoreRectTest& t) { t.PressToDrag(cScene48::kGuid, 166 - 9); }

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
    // Each point inside is one where the back area would take the press but for the rectangles.
    for (const sPoint& p : row.inside) {
        Visit();
        cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECTS_CLEAR, nullptr, -1, 0.0f);
        EXPECT_TRUE(PressLeaves(p)) << "(" << p.x << ", " << p.y << ") lies off the back area";
    }
}

std::string RowName(const ::testing::TestParamInfo<sIgnoreRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryFence, BackAreaIgnoreRectTest, ::testing::ValuesIn(kRows), RowName);

} // namespace
