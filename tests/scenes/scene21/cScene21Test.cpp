#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenes/scene21/cScene21.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace scenekit_test;

namespace {

using S = cScene21;

constexpr int kScene = 21;
constexpr int kMain = SceneGroupId(21);
constexpr int kDoor = SceneGroupId(21, 1);
constexpr int kCart = SceneGroupId(21, 2);

// Scene 21 is built in code; its fixture writes the scene folder's files (pictures, atlases,
// sounds and texts) from the manifests, which Init reads through the real loaders.
class cScene21Test : public DataDrivenSceneTest<cScene21> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene21>::SetUp();
        cScene21::ForgetCartBeetle();
        ASSERT_GT(WriteManifestFiles("data/Scene21/"), 0);
    }
    void TearDown() override
    {
        plat::SetCursorPosSource(nullptr);
        DataDrivenSceneTest<cScene21>::TearDown();
        cScene21::ForgetCartBeetle();
    }

    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    bool Revealed(int scene)
    {
        return (Record(scene).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1;
    }
    bool Over(int group, int id, float x, float y)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsMouseOver(x, y);
    }
    int Posts(int eventId, int param)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == eventId && e.param == param;
        return n;
    }
    // The close-up in front, as the HUD shows it on EVT_OPEN_ZOOM.
    void Open(int spot, int group)
    {
        Click(kMain, spot);
        Gui().ShowGroup(group, false, false);
    }
    void PointAt(const Vec2& world)
    {
        const Vec2 p = worldToPixel(world);
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
};

// The figurine on the lock: the door opens in 2.4 s and the lock hotspot leads to scene 22.
TEST_F(cScene21Test, TheHumanFigurineOpensTheBridgeDoor)
{
    OpenSound();
    Profile().Found(S::kHumanFigurine).Held(S::kHumanFigurine);
    EnterScene();
    Open(S::kDoorSpot, kDoor);
    EXPECT_TRUE(Interest(S::kInterestDoor));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(357));

    Click(kDoor, S::kLockSpot);
    EXPECT_TRUE(Bit(S::kBitDoorOpen));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    for (int scene : {22, 23, 25, 26, 41})
        EXPECT_TRUE(Revealed(scene)) << scene;
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(359));
    EXPECT_EQ(Posts(Step(S::kLockRattle), -1), 0) << "no rattle for the right object";
    Profile().Held(-1).Used(S::kHumanFigurine);
    EXPECT_FALSE(Interest(S::kInterestDoor));
    EXPECT_FALSE(Enabled(kDoor, S::kLockSpot));
    EXPECT_FALSE(Enabled(kMain, S::kVillageSpot));

    Run(2.35);
    EXPECT_NE(Component(kDoor, S::kLockSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(22)) << "not before 2.4 s";
    Run(0.1);
    iGUIComponent* way = Component(kDoor, S::kLockSpot);
    EXPECT_EQ(way->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(22)) << "at 2.4 s";
    EXPECT_EQ(way->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
    EXPECT_TRUE(way->IsEnabled());
    EXPECT_TRUE(Enabled(kMain, 801));
    EXPECT_TRUE(Enabled(kMain, 802));
    EXPECT_FALSE(Enabled(kMain, S::kDoorSpot));
    EXPECT_FALSE(Enabled(kMain, S::kVillageSpot));
    EXPECT_TRUE(Visible(kMain, 119));
    EXPECT_FALSE(Visible(kMain, 118));
    EXPECT_TRUE(Visible(kMain, 134));

    // A later visit shows the door open at once, without the light pulse.
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Enabled(kMain, 801));
    EXPECT_FALSE(Enabled(kMain, S::kDoorSpot));
    EXPECT_TRUE(Visible(kMain, 119));
    EXPECT_EQ(Recorder().Count(Step(S::kLightDown)), 0);
}

// Without the figurine the lock jumps twice in 0.65 s; a click while it jumps rattles and
// comments again but starts no second rattle.
TEST_F(cScene21Test, TheLockRattlesOnceWhateverTheClicks)
{
    OpenSound();
    EnterScene();
    Open(S::kDoorSpot, kDoor);
    Click(kDoor, S::kLockSpot);
    EXPECT_TRUE(m_scene.IsLockRattling());
    EXPECT_EQ(LastText(), L"The door is locked. Something small seems to fit the lock.");
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(358));
    Run(0.2);
    ASSERT_TRUE(m_scene.IsLockRattling());
    Recorder().Clear();
    Click(kDoor, S::kLockSpot);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1) << "the comment again";
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(358));
    EXPECT_EQ(Posts(Step(S::kLockRattle), -1), 0) << "no second rattle";

    Run(0.4);
    EXPECT_TRUE(m_scene.IsLockRattling()) << "still jumping at 0.6 s";
    Run(0.1);
    EXPECT_FALSE(m_scene.IsLockRattling()) << "done at 0.65 s";
    EXPECT_EQ(Posts(Step(S::kLockRattle), 5), 1) << "the second jump";
    EXPECT_FALSE(Bit(S::kBitDoorOpen));

    // Another object does the same and is not taken.
    Profile().Found(S::kHorseFigurine).Held(S::kHorseFigurine);
    Recorder().Clear();
    Click(kDoor, S::kLockSpot);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Posts(Step(S::kLockRattle), -1), 1);
    EXPECT_FALSE(Bit(S::kBitDoorOpen));
}

// The horse figure in the socket, then turned: the compartment opens; the key and the pebble
// in either order close the close-up only with the second, and the cart is done.
TEST_F(cScene21Test, TheCompartmentClosesWithItsSecondObject)
{
    for (bool keyFirst : {true, false}) {
        SCOPED_TRACE(keyFirst ? "key first" : "pebble first");
        Profile().Get().ResetProgress();
        EnterScene();
        Open(S::kCartSpot, kCart);
        EXPECT_TRUE(Interest(S::kInterestCart));

        Profile().Found(S::kHorseFigurine).Held(S::kHorseFigurine);
        Click(kCart, S::kSocketSpot);
        EXPECT_TRUE(Bit(S::kBitHorsePlaced));
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
        EXPECT_TRUE(Visible(kCart, 404));
        EXPECT_TRUE(Enabled(kCart, S::kFigureSpot));
        EXPECT_FALSE(Enabled(kCart, S::kSocketSpot));
        Profile().Held(-1).Used(S::kHorseFigurine);

        Click(kCart, S::kFigureSpot);
        EXPECT_TRUE(Bit(S::kBitCompartmentOpen));
        EXPECT_FALSE(Enabled(kCart, S::kFigureSpot));
        EXPECT_NEAR(RunUntil(Step(S::kCompartmentShown), 1.5), 0.9, 0.05);
        Run(0.15);
        EXPECT_TRUE(Visible(kCart, 406));
        EXPECT_TRUE(Visible(kCart, S::kWagonKey));
        EXPECT_TRUE(Enabled(kCart, S::kWagonKey));
        EXPECT_TRUE(Visible(kMain, 117)) << "the open cart in the location";

        const int first = keyFirst ? S::kWagonKey : S::kRunePebble;
        const int second = keyFirst ? S::kRunePebble : S::kWagonKey;
        Recorder().Clear();
        Click(kCart, first);
        EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kCart, first));
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
        EXPECT_TRUE(Enabled(kMain, S::kCartSpot));
        Profile().Found(first);
        Click(kCart, second);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        EXPECT_FALSE(Enabled(kMain, S::kCartSpot));
        EXPECT_FALSE(Interest(S::kInterestCart));
        EXPECT_TRUE(Bit(S::kBitKeyTaken));
        EXPECT_TRUE(Bit(S::kBitPebbleTaken));
        Profile().Found(second);
        LeaveScene();

        // A later visit: the open cart, and the close-up can no longer be opened.
        EnterScene();
        EXPECT_TRUE(Visible(kMain, 117));
        EXPECT_FALSE(Enabled(kMain, S::kCartSpot));
        EXPECT_TRUE(Visible(kCart, 406));
        EXPECT_FALSE(Visible(kCart, S::kWagonKey));
        EXPECT_FALSE(Enabled(kCart, S::kRunePebble));
        LeaveScene();
    }
}

TEST_F(cScene21Test, TheSocketTakesOnlyTheHorseFigure)
{
    EnterScene();
    Open(S::kCartSpot, kCart);
    for (int held : {-1, S::kHumanFigurine}) {
        SCOPED_TRACE(held);
        Profile().Held(held);
        Recorder().Clear();
        Click(kCart, S::kSocketSpot);
        EXPECT_EQ(LastText(), L"A socket in the lid. A figure could stand in it.");
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
        EXPECT_FALSE(Bit(S::kBitHorsePlaced));
        EXPECT_TRUE(Enabled(kCart, S::kSocketSpot));
    }
}

// The beetles shrink away from the middle of the screen.
TEST_F(cScene21Test, BeetleScaleByDistance)
{
    struct sCase {
        float distance;
        float scale;
    };
    const sCase cases[] = {{0.0f, 0.27f}, {0.55f, 0.195f}, {1.1f, 0.12f}, {2.2f, -0.03f}};
    for (const sCase& c : cases)
        EXPECT_NEAR(S::Bug::ScaleAtDistance(c.distance), c.scale, 1e-6f) << c.distance;

    // In the scene the body windows follow the invisible carrier, take turns and carry the scale.
    EnterScene();
    S::Bug* bug = m_scene.GetBug(2);
    ASSERT_NE(bug, nullptr);
    Frame(kFrameStep);
    const bool aShown = bug->GetBodyA()->IsVisible();
    EXPECT_NE(aShown, bug->GetBodyB()->IsVisible());
    Frame(kFrameStep);
    EXPECT_NE(aShown, bug->GetBodyA()->IsVisible()) << "the other picture every frame";
    const Vec2 c = bug->GetWindow()->GetCentre();
    EXPECT_FALSE(bug->GetWindow()->IsVisible());
    EXPECT_NEAR(bug->GetBodyA()->GetCentre().x, c.x, 1e-5f);
    EXPECT_NEAR(bug->GetBodyA()->GetCentre().y, c.y, 1e-5f);
    EXPECT_FLOAT_EQ(bug->GetScale(), S::Bug::ScaleAtDistance(std::sqrt(c.x * c.x + c.y * c.y)));
    EXPECT_NEAR(bug->GetBodyA()->GetSize()->x, FindTexture(L"data/Scene21/bug_0.png")->GetWorldSize().x * bug->GetScale(),
                1e-6f);
}

// Glint 0 stands still and all but invisible; the others bob by at most 1.5 pixels and flash.
TEST_F(cScene21Test, GlintAlphaAndSize)
{
    const float amplitude = pixelSizeToWorldF(1.5f, 0.0f).x;
    const float dim = std::pow(0.5f, 17.0f);
    for (float t : {0.0f, 0.37f, 12.5f, 1000.0f}) {
        const S::sGlint g = S::GlintAt(0, t);
        EXPECT_EQ(g.bob, 0.0f) << t;
        EXPECT_FLOAT_EQ(g.alpha, dim) << t;
        EXPECT_FLOAT_EQ(g.size, dim / 100.0f + 0.01f) << t;
    }
    struct sCase {
        int index;
        float t;
        float bob;   // in amplitudes
        float alpha;
    };
    // Glint 1: periods 0.95 s and 3.9 s, phase 2 pi / 45; glint 44: 0.5102 s, 3.0205 s, 44 x that.
    const float p1 = 0.13962634f;
    const float p44 = 44.0f * p1;
    const sCase cases[] = {
        {1, 0.0f, std::sin(p1), std::pow(0.5f + 0.5f * std::sin(p1), 17.0f)},
        // 2 pi t / 3.9 + p1 = pi / 2: the flash at its brightest.
        {1, (0.25f - p1 / 6.2831853f) * 3.9f, std::sin(6.2831853f * (0.25f - p1 / 6.2831853f) * 3.9f / 0.95f + p1), 1.0f},
        {44, 0.0f, std::sin(p44), std::pow(0.5f + 0.5f * std::sin(p44), 17.0f)},
        // 2 pi t / B + p44 = 3 pi / 2: dark.
        {44, (0.75f - p44 / 6.2831853f + 1.0f) * (0.9f / 44.0f + 3.0f), 0.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.t);
        const S::sGlint g = S::GlintAt(c.index, c.t);
        EXPECT_NEAR(g.alpha, c.alpha, 1e-4f);
        EXPECT_NEAR(g.size, c.alpha / 100.0f + 0.01f, 1e-5f);
        EXPECT_LE(std::abs(g.bob), amplitude + 1e-7f);
        if (c.bob != 0.0f) {
            EXPECT_NEAR(g.bob, c.bob * amplitude, 1e-5f);
        }
    }

    // In the scene each glint window sits on its carrier, bobbing, with that alpha and size.
    EnterScene();
    Frame(kFrameStep);
    for (int i : {0, 1, 44}) {
        SCOPED_TRACE(i);
        cVFXFloatingParticle* carrier = m_scene.GetGlintCarrier(i);
        ASSERT_NE(carrier, nullptr);
        iGUIComponent* glint = Component(kMain, S::kFirstGlint + i);
        ASSERT_NE(glint, nullptr);
        EXPECT_EQ(carrier->GetWindow(0), Component(kMain, S::kFirstGlintCarrier + i));
        const Vec2 c = carrier->GetWindow(0)->GetCentre();
        EXPECT_NEAR(glint->GetCentre().x, c.x, 1e-5f);
        EXPECT_LE(std::abs(glint->GetCentre().y - c.y), amplitude + 1e-5f);
        if (i == 0) {
            EXPECT_NEAR(glint->GetCentre().y, c.y, 1e-6f);
            EXPECT_FLOAT_EQ(glint->GetAlpha(), dim);
        }
        EXPECT_NEAR(glint->GetSize()->x, glint->GetAlpha() / 100.0f + 0.01f, 1e-6f);
        EXPECT_EQ(glint->GetSize()->x, glint->GetSize()->y);
    }
}

// Figure 1: its bit at once, the wider exits to scene 22 on the next update and on every visit.
TEST_F(cScene21Test, FigureOneWidensTheExitsToSceneTwentyTwo)
{
    // (0.7, 0.1) lies in the wide bridge exit only; (0.95, 0) in the narrow second exit only.
    EnterScene();
    EXPECT_FALSE(Over(kMain, 801, 0.7f, 0.1f));
    EXPECT_TRUE(Over(kMain, 802, 0.95f, 0.0f));
    Post(Step(S::kFirstFigure), Component(kMain, 120), -1);
    EXPECT_TRUE(Bit(S::kBitFigure1));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 11);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Component(kMain, 120));
    EXPECT_FALSE(Over(kMain, 801, 0.7f, 0.1f)) << "not before the next update";
    Frame(kFrameStep);
    EXPECT_TRUE(Over(kMain, 801, 0.7f, 0.1f));
    EXPECT_FALSE(Over(kMain, 802, 0.95f, 0.0f));
    LeaveScene();
    EnterScene();
    EXPECT_TRUE(Over(kMain, 801, 0.7f, 0.1f)) << "built wide";
    EXPECT_FALSE(Over(kMain, 802, 0.95f, 0.0f));

    // Figures 2 and 3 count as 10 and 4 and change nothing else.
    const int bits = Record().bits;
    Post(Step(S::kFirstFigure + 1), Component(kMain, 121), -1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->lift, 10);
    Post(Step(S::kFirstFigure + 2), Component(kMain, 122), -1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->lift, 4);
    EXPECT_EQ(Record().bits, bits);
}

// One request, one answer: in the cart the pebble comes first, whatever else is open.
TEST_F(cScene21Test, HintsFollowTheProgress)
{
    Profile().Found(S::kHorseFigurine);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(-0.0459f, -0.106f));
    Open(S::kCartSpot, kCart);
    Gui().HideGroup(kMain);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0834f, 0.1722f));
    Click(kCart, S::kRunePebble);
    Profile().Found(S::kRunePebble);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(0.1045f, 0.0173f));
    Gui().HideGroup(kCart);
    LeaveScene();

    // The human figurine in the bag: the bridge door, in the location and in its close-up.
    Profile().Found(S::kHumanFigurine);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(0.3751f, -0.0624f));
    Open(S::kDoorSpot, kDoor);
    Gui().HideGroup(kMain);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0023f, 0.1706f));
    Gui().HideGroup(kDoor);
    LeaveScene();

    // Everything done.
    Profile().Used(S::kHumanFigurine).Used(S::kHorseFigurine).Found(S::kWagonKey);
    for (int bit : {S::kBitDoorOpen, S::kBitHorsePlaced, S::kBitCompartmentOpen, S::kBitKeyTaken, S::kBitPebbleTaken})
        Profile().Bit(kScene, bit);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// The cart beetle crawls out on the first opening, flees from the pointer once its crawl is
// over, and shows itself once per run: a new game or another profile in the same run meets it
// no more.
TEST_F(cScene21Test, TheCartBeetleShowsItselfOncePerRun)
{
    EnterScene();
    Open(S::kCartSpot, kCart);
    EXPECT_TRUE(m_scene.CartBeetle().emerged);
    EXPECT_TRUE(m_scene.IsBeetleBusy());
    iGUIComponent* beetle = Component(kCart, S::kBeetle);
    const float startY = beetle->GetCentre().y;
    PointAt(beetle->GetCentre());
    Run(1.0);
    EXPECT_FALSE(m_scene.CartBeetle().fled) << "it does not flee while it crawls";
    EXPECT_NEAR(RunUntil(Step(S::kBeetleCrawled), 4.0), 3.0, 0.05);
    EXPECT_NEAR(beetle->GetCentre().y, startY + 0.155f, 1e-3f);
    PointAt(beetle->GetCentre());
    Run(0.05);
    EXPECT_TRUE(m_scene.CartBeetle().fled);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleFlees)), 1);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleFlees)), 1) << "once";
    EXPECT_NEAR(beetle->GetCentre().y, startY + 0.155f - 0.195f, 1e-3f);
    EXPECT_LT(beetle->GetAlpha(), 0.01f);
    Gui().HideGroup(kCart);
    LeaveScene();

    // The same game: hidden, and the next opening brings no beetle.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Visible(kCart, S::kBeetle));
    Open(S::kCartSpot, kCart);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleEmerges)), 0);
    Gui().HideGroup(kCart);
    LeaveScene();

    // A new game of this profile, and another profile, in the same run: no beetle.
    Profile().Get().ResetProgress();
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Visible(kCart, S::kBeetle));
    Open(S::kCartSpot, kCart);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleEmerges)), 0);
    Gui().HideGroup(kCart);
    LeaveScene();

    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    ASSERT_TRUE(db.CreateProfile(L"second"));
    ASSERT_NE(db.SelectProfile(L"second", false), nullptr);
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Visible(kCart, S::kBeetle));
    Open(S::kCartSpot, kCart);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleEmerges)), 0);
    Gui().HideGroup(kCart);
    LeaveScene();

    // A new run meets it again.
    cScene21::ForgetCartBeetle();
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Visible(kCart, S::kBeetle));
    Open(S::kCartSpot, kCart);
    EXPECT_EQ(Recorder().Count(Step(S::kBeetleEmerges)), 1);
}

// Scene 22's water and scene 27's barrier decide the mill, the lamps and the lightning.
TEST_F(cScene21Test, TheWaterAndTheBarrierOfOtherScenes)
{
    struct sCase {
        bool water;
        bool barrierGone;
    };
    for (const sCase& c : {sCase{false, false}, sCase{true, true}}) {
        SCOPED_TRACE(c.water);
        Profile().Bit(22, 0, c.water).Bit(27, 0, c.barrierGone);
        Recorder().Clear();
        EnterScene();
        EXPECT_EQ(m_scene.AreLampsLit(), c.water);
        EXPECT_EQ(Visible(kMain, 104), c.water) << "the mill race";
        for (int id = 136; id <= 139; ++id)
            EXPECT_EQ(Visible(kMain, id), c.water) << id;
        for (int id = 108; id <= 114; ++id)
            EXPECT_EQ(Visible(kMain, id), !c.barrierGone) << id;
        EXPECT_EQ(Recorder().Count(Step(S::kFirstLightning)), c.barrierGone ? 0 : 1);
        EXPECT_TRUE(Enabled(kMain, 800)) << "the way to scene 27 is always open";
        const bool wheel = Visible(kMain, 116);
        Run(0.15);
        EXPECT_EQ(Visible(kMain, 116), c.water ? !wheel : wheel) << "the wheel turns only with water";
        if (c.water) {
            const float f = Component(kMain, 139)->GetAlphaMultiplier(0);
            EXPECT_GE(f, 0.1f);
            EXPECT_LE(f, 0.65f + 1e-6f);
        }
        LeaveScene();
    }
}

namespace {
struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};
} // namespace

// Leaving in the middle of the door's opening, the rattle and the beetle's crawl: nothing of the
// visit stays pending (steps, the village's sound, the beetles' and glints' callbacks), another
// cartridge's callback does, and the groups, builders and visit objects are gone.
TEST_F(cScene21Test, ReleaseLeavesNothingOfTheVisit)
{
    OpenSound();
    sOtherTarget other;
    for (int visit = 0; visit < 5; ++visit) {
        Profile().Get().ResetProgress();
        cScene21::ForgetCartBeetle();
        Profile().Found(S::kHumanFigurine).Held(S::kHumanFigurine);
        EnterScene();
        EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kAmbientEvent));
        Open(S::kCartSpot, kCart);
        Gui().HideGroup(kCart);
        Open(S::kDoorSpot, kDoor);
        Click(kDoor, S::kLockSpot);
        Profile().Held(-1);
        Run(0.5);
        other.Schedule(0, 1.0f);
        LeaveScene();
        Frame(kFrameStep);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        for (int k = 0; k <= 999; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
        EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kAmbientEvent));
        for (int group : {kMain, kDoor, kCart})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        Run(1.05);
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    }
    // A second visit restored from the record: the door open, its close-up closed for good.
    EnterScene();
    EXPECT_TRUE(Visible(kMain, 119));
    EXPECT_TRUE(Enabled(kMain, 801));
    EXPECT_FALSE(Enabled(kMain, S::kDoorSpot));
    EXPECT_FALSE(m_scene.IsLockRattling());
}

} // namespace
