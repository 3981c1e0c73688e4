/*
 * Runs scene 87 from entry to leaving and checks what a player would meet: which spots answer,
 * which pictures show, which events are recorded and how the snow is layered. A test sets the
 * profile and the scene record before EnterScene, because the opening state is built from them,
 * and then clicks, posts events or lets time run. Progress is kept in the record's bits and the
 * profile's item lists, so it survives LeaveScene and shapes the next visit.
 */
#include "support/scenekit/DataDrivenLocationTest.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene87/cScene87.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene87;
constexpr int kScene = 87;
constexpr int kGuid = S::kGuid;
// These event ids lead to the neighbouring scenes. 85's is checked as the parameter of the back
// target, 88's as the click event of an exit, and 89's as an event that the scene sends after its
// own kWayTo89.
constexpr int kGotoScene85 = 107697;
constexpr int kGotoScene88 = 107706;
constexpr int kGotoScene89 = 107709;
constexpr int kSign = 120;
constexpr int kTower = 121;

class cScene87Test : public DataDrivenLocationTest<cScene87> {
protected:
    cScene87Test() : DataDrivenLocationTest(kGameObjects) {}

    void SetUp() override
    {
        // The base fixture is set up first. The snowflake picture is looked up under data/Common/,
        // so that folder's files are written here, before a test body can enter the scene.
        DataDrivenLocationTest<cScene87>::SetUp();
        WriteManifestFiles("data/Common/");
    }

    // A press on a sprite whose script gave it its event.
    void Press(int id)
    {
        // The event and the tag are read from the component, so a wrong value in the scene's data
        // makes the text checks fail. The ASSERT leaves only this helper; the calling test goes
        // on.
        iGUIComponent* c = Find(kGuid, id);
        ASSERT_NE(c, nullptr) << id;
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    // Valid only while the scene is entered, because the component is used without a null check.
    bool SnowshoeSpotOn() { return Find(kGuid, S::kSnowshoeSpot)->IsEnabled(); }
    // EVT_CALLBACK is not specific to the snow, so the particle addresses of all three sets are
    // gathered first and a pending callback counts only if its data is one of them.
    int PendingFlakeCallbacks()
    {
        std::set<const void*> flakes;
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < m_scene.Snowfall().Set(s).GetCount(); ++i)
                flakes.insert(m_scene.Snowfall().Set(s).GetParticle(i));
        int n = 0;
        cEventQueue::Instance().ForEachLivePending(
            [&](const sPendingEvent& e) { n += e.id == EVT_CALLBACK && flakes.count(e.data) != 0; });
        return n;
    }
};

TEST_F(cScene87Test, AFirstVisitOffersTheFigurineAndTheSnowshoeSpotAndLeadsBackTo85)
{
    EnterScene();
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene85);
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));

    ExpectSpot(kGuid, S::kExitTo88, kGotoScene88, EVT_CURSOR_NORTHEAST);
    // An item dragged over the exit must show the same cursor as the bare pointer.
    EXPECT_EQ(Find(kGuid, S::kExitTo88)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHEAST);
    ExpectSpot(kGuid, S::kFigurineSpot, S::kTakeFigurine, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, S::kSnowshoeSpot, S::kSnowshoeSpotClick, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kGuid, S::kSnowshoeSpot)->GetEventTag(), 107475) << "it takes the held item";
    EXPECT_FALSE(Find(kGuid, S::kExitTo89)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kTracks)->IsVisible());
    EXPECT_TRUE(Find(kGuid, S::kFigurinePicture)->IsVisible());
    EXPECT_TRUE(Interest(0));
    EXPECT_TRUE(Interest(1));

    // The positions are given in picture coordinates and converted as the scene has to do it. A
    // sparkle on a target other than the figurine spot is held against the snowshoe spot's
    // position, so a sparkle on a third place fails too.
    const Vec2 figurine = ToScenePoint(255, 492);
    const Vec2 spot = ToScenePoint(474, 405);
    for (const sRecordedEvent& e : Recorder().All()) {
        const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
        if (!s)
            continue;
        const Vec2 at = s->target->GetId() == S::kFigurineSpot ? figurine : spot;
        EXPECT_FLOAT_EQ(s->x, at.x);
        EXPECT_FLOAT_EQ(s->y, at.y);
    }
    // A vector of one element also proves the number: entering sparkles each of these spots
    // exactly once.
    EXPECT_EQ(SparkleWindows(S::kFigurineSpot), std::vector<int>{5117});
    EXPECT_EQ(SparkleWindows(S::kSnowshoeSpot), std::vector<int>{5116});

    // The field's picture wraps; the others keep the default clamp.
    cWindow* field = Find(kGuid, S::kSnowfield)->AsWindow();
    ASSERT_NE(field, nullptr);
    const cSpriteQuad& q = field->GetRecord();
    // The six states are compared as one vector so that a mismatch prints them together.
    EXPECT_EQ((std::vector<int>{q.addressMode, q.srcBlend, q.destBlend, q.colourOp, q.colourArg1, q.colourArg2}),
              (std::vector<int>{1, 5, 6, 4, 2, 0}));
    EXPECT_EQ(Find(kGuid, S::kTracks)->AsWindow()->GetRecord().addressMode, 3);
}

TEST_F(cScene87Test, EachRefreshSparklesAnArmedSpotOnItsOneWindow)
{
    EnterScene();
    for (int i = 0; i < 3; ++i)
        Post(S::kRefresh);
    // Four sparkles are one from entering plus one for each of the three refreshes. The group
    // still holds a single window per spot, so a refresh has to reuse the marker instead of adding
    // another.
    EXPECT_EQ(SparkleWindows(S::kFigurineSpot), (std::vector<int>(4, 5117)));
    EXPECT_EQ(SparkleWindows(S::kSnowshoeSpot), (std::vector<int>(4, 5116)));
    EXPECT_EQ(CountInGroup(kGuid, 5117), 1);
    EXPECT_EQ(CountInGroup(kGuid, 5116), 1);
}

TEST_F(cScene87Test, TheSnowflakesFallInFrontOfAllAndTheDustBehindTheDriftTheFigureAndTheFigurine)
{
    EnterScene();
    cGUIMenu* menu = Gui().FindGroup(kGuid);
    ASSERT_NE(menu, nullptr);
    std::vector<int> order;
    // The order of the components in the menu is the drawing order: a later one lies in front of
    // an earlier one.
    for (int i = 0; i < menu->GetComponentCount(); ++i)
        order.push_back(menu->GetComponentAt(i)->GetId());
    // The indices below are taken from the end as unsigned numbers, so a shorter list would wrap
    // around to a huge index. 183 is 140 motes, 3 pictures and 40 flakes.
    ASSERT_GE(order.size(), 183u);
    const std::size_t n = order.size();
    // The last 40: the flakes of set 2, after the 140 motes of sets 0 and 1.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(order[n - 40 + i], S::kFirstFlake + 140 + i);
    EXPECT_EQ(order[n - 43], S::kFrontDrift);
    EXPECT_EQ(order[n - 42], S::kHiddenFigure);
    EXPECT_EQ(order[n - 41], S::kFigurinePicture);
    // The motes fill n - 183 to n - 44, directly before the three pictures at n - 43 to n - 41.
    // The ids run on across the sets: 0 to 89 is set 0, 90 to 139 is set 1, and 140 to 179 is set
    // 2.
    for (int i = 0; i < 140; ++i)
        EXPECT_EQ(order[n - 183 + i], S::kFirstFlake + i);
    EXPECT_EQ(m_scene.Snowfall().Set(0).GetCount(), 90);
    EXPECT_EQ(m_scene.Snowfall().Set(1).GetCount(), 50);
    EXPECT_EQ(m_scene.Snowfall().Set(2).GetCount(), 40);
    EXPECT_EQ(m_scene.Snowfall().SpawnTarget().direction, -90.0f);

    // The flakes are the scene's own picture, the motes the main menu's.
    cWindow* flake = Find(kGuid, S::kFirstFlake + 140)->AsWindow();
    ASSERT_NE(flake, nullptr);
    EXPECT_EQ(flake->GetTexture(), m_scene.GetTextures().Find(L"data/Common/snowflake_0.png"));
    EXPECT_EQ(flake->GetRecord().destBlend, 2) << "drawn additively";

    // Set 0 sways with the game clock.
    iGUIComponent* mote = Find(kGuid, S::kFirstFlake + 1);
    // Offset 1 lies within the first 90 ids and so belongs to set 0. Only a change of the angle is
    // asked for, since its size depends on the sway.
    const float before = mote->GetRotation();
    Run(0.3);
    EXPECT_NE(mote->GetRotation(), before);
}

TEST_F(cScene87Test, TheFigurineFliesToTheBagAndItsSpotGoes)
{
    EnterScene();
    Click(kGuid, S::kFigurineSpot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The spot that is clicked, the picture that vanishes and the component handed to the bag are
    // three different components. The last one's id also serves as the item's id in the profile.
    EXPECT_EQ(collect->data, Find(kGuid, S::kBirdFigurine));
    EXPECT_EQ(collect->param, -1);
    EXPECT_FALSE(Find(kGuid, S::kFigurineSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kFigurinePicture)->IsVisible());
    // Map interest 0 stands for the figurine and 1 for the snowshoe spot, so taking the one must
    // leave the other alone.
    EXPECT_FALSE(Interest(0));
    EXPECT_TRUE(Interest(1));
}

TEST_F(cScene87Test, TheSnowshoesOpenTheWayTo89OnceTheCrossingIsOver)
{
    OpenSound();
    // The snowshoes have to be found as well as held, and the hand must be filled before the
    // click, because the spot decides by the held item.
    Profile().Found(S::kBirdFigurine).Found(S::kSnowshoes).Held(S::kSnowshoes);
    EnterScene();
    ASSERT_FALSE(Record(89).IsOnMap());
    Click(kGuid, S::kSnowshoeSpot);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(571));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Record(89).IsOnMap());
    // The bit and the map entry are set at the click and not at the end of the crossing. A player
    // who leaves midway therefore keeps the progress, which the test on leaving during the
    // crossing relies on.
    EXPECT_TRUE(Bit(S::kBitSnowshoesUsed));
    EXPECT_FALSE(SnowshoeSpotOn());
    EXPECT_FALSE(Interest(1));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionCrossing));
    // The refresh during the crossing leaves the way closed.
    EXPECT_FALSE(Find(kGuid, S::kExitTo89)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kTracks)->IsVisible());
    EXPECT_EQ(Find(kGuid, S::kExitTo89)->GetClickEvent(0.0f, 0.0f), S::kWayTo89);

    // The action's own 16001 comes after it has ended.
    ASSERT_GT(RunUntil(S::kRefresh, 3.0), 0.0);
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionCrossing));
    EXPECT_TRUE(Find(kGuid, S::kTracks)->IsVisible());
    ExpectSpot(kGuid, S::kExitTo89, S::kWayTo89, EVT_CURSOR_NORTHWEST);
    EXPECT_FALSE(SnowshoeSpotOn());

    // The exit posts the scene's own kWayTo89, not the scene change. The handler first sets the
    // bit and then sends kGotoScene89, so both are checked.
    Click(kGuid, S::kExitTo89);
    EXPECT_TRUE(Bit(S::kBitWayTo89Taken));
    EXPECT_EQ(Recorder().Count(kGotoScene89), 1);
}

TEST_F(cScene87Test, TheSnowshoeSpotAnswersWhatIsHeld)
{
    // The unfinished frames are an item of their own, which the spot answers with a refusal and a
    // text, unlike other wrong items.
    Profile().Found(S::kSnowshoeFrames).Held(S::kSnowshoeFrames);
    EnterScene();
    // The frames are refused and nothing else changes.
    Click(kGuid, S::kSnowshoeSpot);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 1);
    EXPECT_EQ(LastText(), L"These frames still need their straps before I can walk on them.");
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(S::kBitSnowshoesUsed));
    EXPECT_TRUE(SnowshoeSpotOn());
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionSinking));

    // Another item: nothing at all.
    Recorder().Clear();
    Profile().Found(S::kBirdFigurine).Held(S::kBirdFigurine);
    Click(kGuid, S::kSnowshoeSpot);
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
    EXPECT_TRUE(SnowshoeSpotOn());
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionSinking));

    // Nothing held: the sinking plays once, and the spot waits for the action's refresh.
    Profile().Held(-1);
    Click(kGuid, S::kSnowshoeSpot);
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionSinking));
    EXPECT_FALSE(SnowshoeSpotOn());
    Run(0.5);
    // Posted directly because the spot is disabled by now and the handler itself has to ignore the
    // repeat.
    Post(S::kSnowshoeSpotClick);
    EXPECT_FALSE(SnowshoeSpotOn());
    // Played once from the first click: it ends 1.3 s after it, not after the second.
    const double back = RunUntilTrue([&] { return SnowshoeSpotOn(); }, 2.0);
    ASSERT_GE(back, 0.0);
    EXPECT_LT(back, 1.1);
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionSinking));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));

    // Bit 1 set with nothing held: the comment of a field already crossed.
    Record().SetBit(S::kBitSnowshoesUsed, true);
    Post(S::kSnowshoeSpotClick);
    EXPECT_EQ(LastText(), L"I have crossed this field already.");
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionSinking));
}

TEST_F(cScene87Test, TheSignAndTheTowerSpeakTheirTexts)
{
    EnterScene();
    // Press sends the component's event together with its tag, so these texts also prove that the
    // scene's data ties the right ones to the sign and the tower.
    Press(kSign);
    EXPECT_EQ(LastText(), L"The sign is frozen over. Whatever it said, the way leads on across the snow.");
    Press(kTower);
    EXPECT_EQ(LastText(), L"The tower! Over the snowfield, if only I would not sink in.");
    EXPECT_EQ(Find(kGuid, kSign)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
}

TEST_F(cScene87Test, TheHintPointsAtTheFigurineThenAtTheSpotThenNowhere)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        std::vector<int> used;
        int spot; // -1: no hint
    };
    // The second case has both tasks open and shows that the figurine comes first. The last one
    // marks the snowshoes only in the list of used items, without setting the scene's bit.
    const sCase cases[] = {
        {"figurine not found", {}, {}, S::kFigurineSpot},
        {"figurine not found, snowshoes in the bag", {S::kSnowshoes}, {}, S::kFigurineSpot},
        {"snowshoes in the bag", {S::kBirdFigurine, S::kSnowshoes}, {}, S::kSnowshoeSpot},
        {"snowshoes not yet found", {S::kBirdFigurine}, {}, -1},
        {"snowshoes used", {S::kBirdFigurine}, {S::kSnowshoes}, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile outlives LeaveScene, so items from the case before would otherwise count in
        // this one.
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        AskHint();
        if (c.spot >= 0) {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.spot));
        } else {
            ASSERT_EQ(Recorder().Count(EVT_HINT_NONE), 1);
            // The answer without a hint still names the scene, and no position may be sent along
            // with it.
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, kScene);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        }
        LeaveScene();
    }
}

TEST_F(cScene87Test, TheHiddenFigureFliesToTheBookOnce)
{
    EnterScene();
    iGUIComponent* figure = Find(kGuid, S::kHiddenFigure);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsVisible());
    EXPECT_TRUE(figure->IsEnabled());
    EXPECT_EQ(figure->GetClickEvent(0.0f, 0.0f), EVT_COLLECTIBLE_PIECE_1);
    Click(kGuid, S::kHiddenFigure);
    // The bit is set by the click, and it alone carries the find over to the second visit below.
    EXPECT_TRUE(Bit(S::kBitHiddenFigure));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, Find(kGuid, S::kHiddenFigure));
    // Rules out the null texture first, because the comparison below would also pass if both sides
    // were that one.
    ASSERT_NE(FindTexture(L"data/CE/Scene87/1_f.png"), &GetNullTexture());
    EXPECT_EQ(record->texture, FindTexture(L"data/CE/Scene87/1_f.png"));
    EXPECT_EQ(record->lift, 40);
    EXPECT_EQ(record->variant, -1);
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kHiddenFigure)->IsVisible());
    EXPECT_FALSE(Find(kGuid, S::kHiddenFigure)->IsEnabled());
}

TEST_F(cScene87Test, EnteringWithTheFigurineTakenAndTheSnowshoesUsedFindsTheWayOpen)
{
    Profile().Used(S::kBirdFigurine).Used(S::kSnowshoes).Bit(kScene, S::kBitSnowshoesUsed);
    // Both interests are switched on beforehand, so the checks below pass only if entering clears
    // them and not because they were never set.
    Record().SetMapInterest(0);
    Record().SetMapInterest(1);
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_SPARKLE));
    EXPECT_FALSE(Interest(0));
    EXPECT_FALSE(Interest(1));
    EXPECT_TRUE(Find(kGuid, S::kTracks)->IsVisible());
    ExpectSpot(kGuid, S::kExitTo89, S::kWayTo89, EVT_CURSOR_NORTHWEST);
    EXPECT_FALSE(Find(kGuid, S::kFigurineSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kFigurinePicture)->IsVisible());
    EXPECT_FALSE(SnowshoeSpotOn());
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionCrossing));
    ExpectSpot(kGuid, S::kExitTo88, kGotoScene88, EVT_CURSOR_NORTHEAST);
}

TEST_F(cScene87Test, LeavingDuringTheCrossingLeavesNothingAndTheNextVisitFindsTheWayOpen)
{
    OpenSound();
    Profile().Found(S::kBirdFigurine).Found(S::kSnowshoes).Held(S::kSnowshoes);
    EnterScene();
    Click(kGuid, S::kSnowshoeSpot);
    Profile().Held(-1);
    ASSERT_TRUE(m_scene.IsActionRunning(S::kActionCrossing));
    Run(1.0);
    // Without a callback in flight here, the zero after leaving would prove nothing.
    ASSERT_GT(PendingFlakeCallbacks(), 0);
    // Cleared before leaving, so the footsteps and the absence of a refresh are judged from the
    // departure onwards.
    Recorder().Clear();
    LeaveScene();
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16007));
    EXPECT_TRUE(NothingOfTheScenePending(EVT_COLLECTIBLE_PIECE_1, EVT_COLLECTIBLE_PIECE_1));
    EXPECT_EQ(PendingFlakeCallbacks(), 0);
    // Exists is asked first so that Instance is called only when there is a list.
    EXPECT_FALSE(Actions::ActionList::Exists() && Actions::ActionList::Instance().IsRunning(S::kActionCrossing));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    ASSERT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 9);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(571));
    // The test of the crossing allows its refresh 3 s from the click. With the second already run,
    // this wait goes past that limit.
    Run(3.0);
    EXPECT_FALSE(Recorder().Saw(S::kRefresh)) << "the crossing's refresh went with the scene";

    // The second visit is restored from the record: the way is open, the spot gone.
    EnterScene();
    EXPECT_TRUE(Find(kGuid, S::kTracks)->IsVisible());
    ExpectSpot(kGuid, S::kExitTo89, S::kWayTo89, EVT_CURSOR_NORTHWEST);
    EXPECT_FALSE(SnowshoeSpotOn());
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_SPARKLE));
    // 90, 50 and 40 particles make 180. A snowfall left over from the first visit would raise this
    // number or the count of the first flake's id.
    EXPECT_EQ(m_scene.Snowfall().GetParticleCount(), 180);
    EXPECT_EQ(CountInGroup(kGuid, S::kFirstFlake), 1) << "one snowfall per visit";
}

} // namespace
