#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene15/cScene15.h"
#include "game/state/cHintTarget.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 15;
constexpr int kGuid = cScene15::kGuid;
constexpr int kForge = cScene15::kForgeGroup;
constexpr int kKeys = cScene15::kKeysGroup;

class cScene15Test : public DataDrivenSceneTest<cScene15> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene15>::SetUp();
        InstallGameParts(kGameObjects); // the scripts of the hidden figure and the forge
        ASSERT_GT(WriteSceneFiles(), 0);
        WriteManifestFiles("data/Common/");
    }

    // A press and release of the mouse on the component where it is drawn, as the GUI takes it.
    void PressOn(int group, int id)
    {
        iGUIComponent* c = Find(group, id);
        ASSERT_NE(c, nullptr) << id;
        const Vec2 at = c->GetCentre();
        Gui().OnLeftDown(at.x, at.y);
        Gui().OnLeftUp(at.x, at.y);
    }
    // The same press with an object in hand: the HUD lets only tagged components take it, and
    // uses the object up as soon as a place asks for it.
    void PressHolding(int item, int group, int id)
    {
        Profile().Held(item);
        SetGUIInputTagFilter(107475);
        PressOn(group, id);
        ClearGUIInputTagFilter();
        Profile().Held(-1);
    }
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
};

TEST_F(cScene15Test, ASecondRefreshChangesNothingAndTheBasketSpotSparklesOnce)
{
    EnterScene();
    ExpectSpot(kGuid, 170, 16003, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, 170)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    const std::vector<int> first = SparkleWindows(170);
    ASSERT_EQ(first, std::vector<int>{5170});
    const Vec2 at = ToScenePoint(805, 587);
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>()->target->GetId() == 170) {
            EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->x, at.x);
            EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->y, at.y);
        }

    // What the refresh set stays as it is: the same spots, one window each.
    std::vector<std::pair<int, bool>> before;
    for (int id : {170, 171, 172, 1501, 1502, 1672, 1676, 500070, 500072, 500077})
        before.emplace_back(id, Find(kGuid, id)->IsEnabled());
    m_scene.RefreshLocation();
    for (const auto& [id, enabled] : before)
        EXPECT_EQ(Find(kGuid, id)->IsEnabled(), enabled) << id;
    EXPECT_EQ(CountInGroup(kGuid, 5170), 1);
    EXPECT_EQ(CountInGroup(kGuid, 6501), 1) << "the fruit's place: 5000 + 1501";
    EXPECT_EQ(SparkleWindows(170), (std::vector<int>{5170, 5170}));

    // The fruit taken: the basket spot goes.
    Record().SetBit(12, true);
    m_scene.RefreshLocation();
    EXPECT_FALSE(Find(kGuid, 170)->IsEnabled());
}

TEST_F(cScene15Test, EitherKeyInEitherKeyholeThenTheCrownBecomesAPickUp)
{
    OpenSound();
    EnterScene();
    Post(16024);
    ASSERT_TRUE(m_scene.GetKeys()->IsOpen());
    ExpectSpot(kKeys, 3336, 1090102, EVT_CURSOR_GEARS);
    ExpectSpot(kKeys, 3337, 1090101, EVT_CURSOR_GEARS);
    EXPECT_EQ(CountInGroup(kKeys, 8336), 1) << "the keys' markers are hotspot + 5000";

    // Statue key 2 in the first keyhole.
    Profile().Held(500105);
    Click(kKeys, 3337);
    EXPECT_TRUE(Bit(13));
    EXPECT_FALSE(Bit(14));
    EXPECT_TRUE(m_scene.IsActionRunning(150));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(407));
    EXPECT_FALSE(Find(kKeys, 3337)->IsEnabled());

    // Statue key 1 in the other one.
    Profile().Held(500104);
    Click(kKeys, 3336);
    EXPECT_TRUE(Bit(14));
    EXPECT_TRUE(m_scene.IsActionRunning(151));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(408));
    EXPECT_FALSE(Find(kGuid, 500077)->IsEnabled()) << "not while the keys still turn";

    // The actions end and ask for the refresh.
    Profile().Held(-1);
    Run(1.6);
    ASSERT_FALSE(m_scene.IsActionRunning(150));
    ASSERT_FALSE(m_scene.IsActionRunning(151));
    ExpectSpot(kGuid, 500077, 16023, EVT_CURSOR_HAND);
    EXPECT_FALSE(Find(kGuid, 1676)->IsEnabled());
    cAnimatedWindowUV2* statue = Find(kGuid, 1500)->AsAnimatedWindowUV2();
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->GetFrameCount(), 1);
    EXPECT_EQ(statue->GetCurrentFrame(), 22);
    EXPECT_TRUE(statue->IsVisible());
    EXPECT_TRUE(Bit(2)) << "the data closes the keys when both have turned";

    // The crown taken: the statue's last frame, the keys spot stays off.
    Click(kGuid, 500077);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, 500077));
    Profile().Found(500077);
    m_scene.RefreshLocation();
    EXPECT_EQ(statue->GetCurrentFrame(), 23);
    EXPECT_FALSE(Find(kGuid, 500077)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 1676)->IsEnabled());
}

// The second key lies beyond the bridge that the crown opens, so one key must be enough for the
// crown: the statue turns for it, and the keyholes wait for the other key on a later visit.
TEST_F(cScene15Test, OneKeyGivesTheCrownAndTheKeyholesWaitForTheOther)
{
    struct sCase {
        int firstKey, firstKeyhole, firstBit, firstAction;
        int secondKey, secondKeyhole, secondBit, secondAction;
    };
    const sCase cases[] = {
        {500104, 3337, 13, 150, 500105, 3336, 14, 151},
        {500104, 3336, 14, 151, 500105, 3337, 13, 150},
        {500105, 3337, 13, 150, 500104, 3336, 14, 151},
    };
    auto mapInterest = [this](int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; };
    OpenSound();
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstKey << " in " << c.firstKeyhole);
        for (int bit : {2, 13, 14})
            Record().SetBit(bit, false);
        Record().map_sceneDiscoveredInterests = 0;
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        // The location's own pick-ups are taken, so the hint has only the statue left.
        Profile().Found(500070).Found(500072).Found(c.firstKey);
        EnterScene();
        Post(16024);
        ASSERT_TRUE(m_scene.GetKeys()->IsOpen());
        Profile().Held(c.firstKey);
        Click(kKeys, c.firstKeyhole);
        Profile().Held(-1).Used(c.firstKey);
        EXPECT_TRUE(Bit(c.firstBit));
        EXPECT_FALSE(Find(kGuid, 500077)->IsEnabled()) << "not while the key still turns";

        // The key's action ends: the statue turns, the crown is offered, the keys close-up
        // closes but its spot stays.
        Run(1.6);
        ASSERT_FALSE(m_scene.IsActionRunning(c.firstAction));
        EXPECT_TRUE(Bit(2));
        EXPECT_TRUE(m_scene.IsActionRunning(105));
        EXPECT_FALSE(m_scene.GetKeys()->IsOpen());
        ExpectSpot(kGuid, 500077, 16023, EVT_CURSOR_HAND);
        ExpectSpot(kGuid, 1676, 16024, EVT_CURSOR_ZOOM);
        AskHint();
        ExpectHintAtScenePoint(764, 553);

        // The crown taken: the keys still wait, and so does the map's mark.
        Run(2.5);
        Click(kGuid, 500077);
        Profile().Found(500077);
        m_scene.RefreshLocation();
        EXPECT_FALSE(Find(kGuid, 500077)->IsEnabled());
        ExpectSpot(kGuid, 1676, 16024, EVT_CURSOR_ZOOM);
        EXPECT_TRUE(mapInterest(5));

        // The second key, found later: the hint points at the keys, the free keyhole takes it.
        Profile().Found(c.secondKey);
        AskHint();
        ExpectHintAtScenePoint(445, 556);
        Post(16024);
        ASSERT_TRUE(m_scene.GetKeys()->IsOpen());
        EXPECT_FALSE(Find(kKeys, c.firstKeyhole)->IsEnabled());
        ExpectSpot(kKeys, c.secondKeyhole, c.secondKeyhole == 3336 ? 1090102 : 1090101, EVT_CURSOR_GEARS);
        Profile().Held(c.secondKey);
        Click(kKeys, c.secondKeyhole);
        Profile().Held(-1).Used(c.secondKey);
        EXPECT_TRUE(Bit(c.secondBit));
        EXPECT_TRUE(m_scene.IsActionRunning(c.secondAction));
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(408));
        Run(1.6);
        EXPECT_FALSE(m_scene.IsActionRunning(105)) << "the statue turned once";
        EXPECT_FALSE(m_scene.GetKeys()->IsOpen());
        EXPECT_FALSE(Find(kGuid, 1676)->IsEnabled());
        EXPECT_FALSE(Find(kGuid, 500077)->IsEnabled());
        EXPECT_FALSE(mapInterest(5));
        EXPECT_FALSE(mapInterest(7));
        LeaveScene();
    }
}

// Either key fits either keyhole: the keyhole decides the bit and the action, the order the
// sound.
TEST_F(cScene15Test, EitherKeyFitsEitherKeyhole)
{
    struct sCase {
        int key;
        int keyhole;
        int bit;
        int action;
    };
    const sCase cases[] = {
        {500104, 3337, 13, 150},
        {500105, 3337, 13, 150},
        {500104, 3336, 14, 151},
        {500105, 3336, 14, 151},
    };
    OpenSound();
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " in " << c.keyhole);
        Record().SetBit(13, false);
        Record().SetBit(14, false);
        EnterScene();
        Post(16024);
        Profile().Held(c.key);
        Click(kKeys, c.keyhole);
        EXPECT_TRUE(Bit(c.bit));
        EXPECT_FALSE(Bit(c.bit == 13 ? 14 : 13));
        EXPECT_TRUE(m_scene.IsActionRunning(c.action));
        EXPECT_FALSE(m_scene.IsActionRunning(c.action == 150 ? 151 : 150));
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(407));
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(408));
        LeaveScene();
    }
}

// While an object is held the HUD lets only tagged components take the mouse: every place an
// object is used on, and the close-ups it may be carried into, carry the tag.
TEST_F(cScene15Test, EveryPlaceThatTakesAnObjectTakesTheMouseWhileOneIsHeld)
{
    EnterScene();
    const std::pair<int, int> spots[] = {
        {kGuid, 170}, {kGuid, 171}, {kGuid, 1501}, {kGuid, 1676}, {cScene15::kBasketGroup, 1648},
        {kForge, 3351}, {kForge, 3352}, {kForge, 3353}, {kForge, 3354}, {kForge, 2106},
        {kKeys, 3336}, {kKeys, 3337},
    };
    for (const auto& [group, id] : spots) {
        iGUIComponent* c = Find(group, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->GetEventTag(), 107475) << id;
    }
}

TEST_F(cScene15Test, TheVinesGiveWayBeforeTheExitOpens)
{
    Profile().Used(500073).Found(500075).Held(500075);
    EnterScene();
    Click(kGuid, 1501);
    Profile().Held(-1).Used(500075);
    Run(1.6);
    for (int id : {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 1104})
        EXPECT_LT(Find(kGuid, id)->GetAlpha(), 0.01f) << id;
    EXPECT_FALSE(Find(kGuid, 1502)->IsEnabled());
    Run(0.9);
    EXPECT_TRUE(Find(kGuid, 1502)->IsEnabled());
}

TEST_F(cScene15Test, TheFeatherAtTheForgeGivesTheGoldenFeatherAndBackClosesTheForge)
{
    Profile().Used(500079).Used(500080).Bit(kScene, 16);
    EnterScene();
    Post(16004);
    ASSERT_TRUE(m_scene.GetForge()->IsOpen());
    Run(0.1);
    ExpectSpot(kForge, 3354, 190118, EVT_CURSOR_GEARS);

    Profile().Held(500056);
    Recorder().Clear();
    Click(kForge, 3354);
    EXPECT_TRUE(Bit(17));
    EXPECT_TRUE(Bit(11));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, 500071));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);

    Profile().Held(-1).Found(500071);
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_FALSE(Bit(17));
    EXPECT_FALSE(Find(kGuid, 171)->IsEnabled()) << "the location refreshed";
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    for (int id : {3351, 3352, 3353, 3354})
        EXPECT_FALSE(Find(kForge, id)->IsEnabled()) << id;
}

TEST_F(cScene15Test, TheMazeRewardShowsOnTheFirstStartAfterTheMazeOnly)
{
    OpenSound();
    Profile().Bit(kScene, 1);
    EnterScene();
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(m_scene.IsActionRunning(104));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(417));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(16).IsOnMap());
    ExpectSpot(kGuid, 1672, SceneNumberToTravelEvent(16), EVT_CURSOR_NORTHWEST);
    Run(3.0);
    EXPECT_FALSE(Find(kGuid, 1673)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 110)->IsVisible());
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(m_scene.IsActionRunning(104));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(417));
    EXPECT_FALSE(Find(kGuid, 1673)->IsVisible());
    ExpectSpot(kGuid, 1672, SceneNumberToTravelEvent(16), EVT_CURSOR_NORTHWEST);
}

TEST_F(cScene15Test, HintsFollowTheProgress)
{
    Profile().Used(500073).Found(500075);
    EnterScene();
    AskHint();
    ExpectHintAtScenePoint(952, 476);

    // The forge in front: button and ingot in, the bellows not yet pulled.
    Profile().Used(500075).Used(500079).Used(500080);
    Gui().ShowGroup(kForge, false, false);
    AskHint();
    ExpectHintAtScenePoint(848, 270);
    Profile().Bit(kScene, 16);
    AskHint();
    ExpectHintAtScenePoint(600, 257);
    Gui().HideGroup(kForge);

    // Nothing left to do in the location.
    Profile().Found(500070).Found(500072).Bit(kScene, 11);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

TEST_F(cScene15Test, LeavingCancelsTheForgesDelayedTextsAndEvents)
{
    EnterScene();
    Post(16004);
    Run(0.1);
    ASSERT_TRUE(Find(kForge, 3351)->IsEnabled());
    Click(kForge, 3351); // nothing held: "hint4" in 0.5 s
    Post(190104);        // the forge: 190103 and "hint4" later
    Profile().Used(500079).Used(500080);
    Post(190104); // 190103 now, 190105 in 1.2 s
    Run(0.3);
    LeaveScene();
    Recorder().Clear();
    Run(2.0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_EQ(Recorder().Count(190103), 0);
    EXPECT_EQ(Recorder().Count(190105), 0);
    EXPECT_EQ(Recorder().Count(Step(cScene15::kForgeHeatStep)), 0);
    EXPECT_EQ(Recorder().Count(Step(cScene15::kForgeToggleStep)), 0);
    EXPECT_EQ(Gui().FindGroup(kForge), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
}

TEST_F(cScene15Test, TheThirdFigureKeepsItsOwnFind)
{
    EnterScene();
    for (int id : {3364, 3365, 3367}) {
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;
        EXPECT_TRUE(Find(kGuid, id)->IsEnabled()) << id;
    }
    EXPECT_FALSE(Find(kGuid, 3366)->IsVisible());
    Click(kGuid, 3365);
    EXPECT_TRUE(Bit(23));
    EXPECT_FALSE(Find(kGuid, 3365)->IsVisible());
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 3365));
    ASSERT_NE(FindTexture(L"data/Scene15/2_f.png"), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene15/2_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    LeaveScene();

    // A second visit restored from the record.
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 3365)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 3367)->IsVisible());
    EXPECT_EQ(Find(kGuid, 3367)->GetClickEvent(0.0f, 0.0f), 172302);
    Click(kGuid, 3367);
    EXPECT_TRUE(Bit(24));
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 3367)->IsVisible());
}

TEST_F(cScene15Test, TheHiddenFigureIsFoundByAPressOnIt)
{
    EnterScene();
    iGUIComponent* figure = Find(kGuid, 3369);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsVisible());
    EXPECT_EQ(figure->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    ASSERT_TRUE(m_scene.IsActionRunning(208));
    PressOn(kGuid, 3369);
    EXPECT_TRUE(Recorder().Saw(16026));
    EXPECT_TRUE(Bit(18));
    EXPECT_FALSE(m_scene.IsActionRunning(208));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    ASSERT_NE(FindTexture(L"data/Scene15/zodod1b.png"), &GetNullTexture());
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene15/zodod1b.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
}

// A press anywhere on the forge's fire lights it; with the ingot set the heat melts it, and the
// fire lit again shows the molten gold.
TEST_F(cScene15Test, APressOnTheForgeSmeltsTheSetIngot)
{
    Profile().Used(500079).Used(500080);
    EnterScene();
    Click(kGuid, 171);
    ASSERT_TRUE(m_scene.GetForge()->IsOpen());
    Gui().ShowGroup(kForge, false, false); // the HUD's part
    Run(1.6);
    ASSERT_EQ(Find(kForge, 2104)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);

    PressOn(kForge, 2104);
    EXPECT_TRUE(Recorder().Saw(190104));
    EXPECT_TRUE(Bit(20)) << "the fire is lit";
    EXPECT_TRUE(m_scene.IsActionRunning(110));
    Run(1.25);
    EXPECT_TRUE(Bit(19)) << "the forge is hot";
    EXPECT_TRUE(Bit(10)) << "the ingot melted";
    for (int action : {109, 118, 119})
        EXPECT_TRUE(m_scene.IsActionRunning(action)) << action;
    EXPECT_FLOAT_EQ(Find(kForge, 3327)->GetAlpha(), 1.0f);
    EXPECT_FALSE(Find(kForge, 2107)->IsVisible());

    Run(1.0);
    Recorder().Clear();
    PressOn(kForge, 2104);
    EXPECT_FALSE(Bit(20)) << "the fire dies down";
    EXPECT_TRUE(m_scene.IsActionRunning(111));
    EXPECT_TRUE(m_scene.IsActionRunning(115));
    Run(1.25);
    EXPECT_TRUE(Bit(20)) << "and flares up again";
    EXPECT_TRUE(Find(kForge, 2107)->IsVisible()) << "the molten gold";
    EXPECT_FALSE(Find(kForge, 500080)->IsVisible());
    EXPECT_TRUE(m_scene.IsActionRunning(114));
    EXPECT_EQ(LastText(), L"The forge is cold. It needs an ingot and some air.");
}

// From the button to the golden feather by presses alone: the scene files wire the crucible,
// the set button and the heat's end; the crucible lies over the ingot's place, and the ingot
// laid in it is used once and leaves the place below without a word.
TEST_F(cScene15Test, TheWholeSmeltingIsPlayedByPressesOnTheForge)
{
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    EnterScene();
    Click(kGuid, 171);
    ASSERT_TRUE(m_scene.GetForge()->IsOpen());
    Gui().ShowGroup(kForge, false, false); // the HUD's part
    Run(1.6);

    // The button on its place; once it sits, the button and the crucible take presses.
    EXPECT_FALSE(Find(kForge, 2106)->IsEnabled());
    PressHolding(500079, kForge, 3351);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    Run(1.3);
    EXPECT_TRUE(Recorder().Saw(190110));
    EXPECT_TRUE(Find(kForge, 500079)->IsEnabled());
    EXPECT_TRUE(Find(kForge, 2106)->IsEnabled());
    ASSERT_TRUE(Find(kForge, 3353)->IsEnabled());
    ASSERT_TRUE(Find(kForge, 3353)->IsMouseOver(Find(kForge, 2106)->GetCentre().x, Find(kForge, 2106)->GetCentre().y))
        << "the crucible lies over the ingot's place";

    // The ingot straight into the crucible lights the fire at once.
    Recorder().Clear();
    PressHolding(500080, kForge, 2106);
    EXPECT_TRUE(Recorder().Saw(190107));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_EQ(Recorder().Count(190117), 0) << "the release found the ingot's place still there";
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_TRUE(Find(kForge, 500080)->IsVisible());
    EXPECT_TRUE(Bit(20)) << "the fire is lit";

    // The heat melts it, and its end lets the forge cool: the fire dies by itself.
    Run(1.25);
    EXPECT_TRUE(Bit(19));
    EXPECT_TRUE(Bit(10));
    Run(2.0);
    EXPECT_TRUE(Recorder().Saw(190106));
    EXPECT_FALSE(Bit(19));
    EXPECT_FALSE(Bit(20)) << "the fire died down";
    EXPECT_TRUE(m_scene.IsActionRunning(115));

    // A press on the fire lights it again over the molten gold.
    Run(1.0);
    Recorder().Clear();
    PressOn(kForge, 2104);
    EXPECT_TRUE(Recorder().Saw(190104));
    EXPECT_TRUE(Bit(20));
    EXPECT_TRUE(Find(kForge, 2107)->IsVisible()) << "the molten gold";
    EXPECT_FALSE(Find(kForge, 500080)->IsVisible());
    Run(1.25);
    EXPECT_TRUE(Find(kForge, 2107)->IsVisible());

    // The button pressed works the bellows' lever under it; the bellows still the button and
    // the crucible, and their end offers the feather's place.
    Recorder().Clear();
    PressOn(kForge, 500079);
    EXPECT_TRUE(Recorder().Saw(190108));
    EXPECT_TRUE(m_scene.IsActionRunning(116));
    EXPECT_TRUE(Recorder().Saw(190115));
    EXPECT_TRUE(Bit(16));
    Run(0.2);
    EXPECT_TRUE(Recorder().Saw(190112));
    EXPECT_FALSE(Find(kForge, 500079)->IsEnabled());
    EXPECT_FALSE(Find(kForge, 2106)->IsEnabled());
    Run(2.2);
    ExpectSpot(kForge, 3354, 190118, EVT_CURSOR_GEARS);

    // The phoenix feather in the molten gold.
    Recorder().Clear();
    PressHolding(500056, kForge, 3354);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_EQ(Recorder().Count(190107), 0);
    EXPECT_TRUE(Bit(11));
    EXPECT_TRUE(Bit(17));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, 500071));
}

TEST_F(cScene15Test, ASecondVisitIsRestoredFromTheRecord)
{
    Profile().Used(500073).Used(500075).Bit(kScene, 7).Bit(kScene, 8).Bit(kScene, 12);
    EnterScene();
    for (int id : {120, 121, 1104, 129})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
    EXPECT_TRUE(Find(kGuid, 113)->IsVisible());
    ExpectSpot(kGuid, 1502, SceneNumberToTravelEvent(17), EVT_CURSOR_NORTHEAST);
    EXPECT_FALSE(Find(kGuid, 1501)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 170)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 500070)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 3362)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 500072)->IsEnabled());
    EXPECT_FALSE(m_scene.IsActionRunning(100));
}

TEST_F(cScene15Test, TheGreenFruitOpensTheWayToScene17WhenItsVinesHaveGone)
{
    OpenSound();
    Profile().Used(500073).Found(500075).Held(500075);
    EnterScene();
    ExpectSpot(kGuid, 1501, 16006, EVT_CURSOR_GEARS);
    EXPECT_EQ(CountInGroup(kGuid, 6501), 1);
    Click(kGuid, 1501);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(410));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(17).IsOnMap());
    EXPECT_TRUE(m_scene.IsActionRunning(106));
    EXPECT_FALSE(m_scene.IsActionRunning(100));
    Profile().Held(-1).Used(500075);
    m_scene.RefreshLocation();
    EXPECT_FALSE(Find(kGuid, 1502)->IsEnabled()) << "not while the vines give way";
    Run(2.5);
    EXPECT_TRUE(Find(kGuid, 1502)->IsEnabled());
}

TEST_F(cScene15Test, TheBasketTakesTheWaterThenGivesTheFruit)
{
    Profile().Held(500073);
    EnterScene();
    Post(16003);
    ExpectSpot(cScene15::kBasketGroup, 1648, 16203, EVT_CURSOR_GEARS);
    Click(cScene15::kBasketGroup, 1648);
    Profile().Held(-1).Used(500073);
    Post(16022, nullptr, 1);
    EXPECT_TRUE(Bit(4));
    EXPECT_TRUE(m_scene.IsActionRunning(107));
    ExpectSpot(cScene15::kBasketGroup, 1503, 16204, EVT_CURSOR_HAND);
    Click(cScene15::kBasketGroup, 1503);
    EXPECT_TRUE(Bit(12));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(cScene15::kBasketGroup, 500075));
    Profile().Found(500075);
    Post(16022, nullptr, 1);
    EXPECT_FALSE(Find(cScene15::kBasketGroup, 1503)->IsEnabled());
    EXPECT_TRUE(Find(cScene15::kBasketGroup, 145)->IsVisible());
    EXPECT_FALSE(Find(cScene15::kBasketGroup, 146)->IsVisible());
}

} // namespace
