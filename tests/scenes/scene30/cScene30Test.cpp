#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene30/cScene30.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 30;
constexpr int kGuid = cScene30::kGuid;
constexpr int kStatue = cScene30::kStatueGroup;
constexpr int kStar1 = 500151;
constexpr int kStar2 = 500152;
constexpr int kStar3 = 500153;
constexpr int kStick = cScene30::kPowerStick;
constexpr int kUmbrella = cScene30::kUmbrella;

constexpr int kStatueSpot = 166;
constexpr int kUmbrellaSpot = 167;
// The socket arrays are parallel, so their order must stay in step. Index 1, for example, is spot
// 196 with star picture 174, event 16013, idle action 390, filled action 490 and location light
// 206; its bit in the scene record is the index plus one, here 2.
constexpr int kSockets[] = {195, 196, 197};
constexpr int kSocketStars[] = {176, 174, 175};
constexpr int kSocketEvents[] = {16012, 16013, 16014};
constexpr int kSocketIdleActions[] = {392, 390, 388};
constexpr int kSocketFilledActions[] = {492, 490, 488};
constexpr int kSocketLights[] = {202, 206, 204};
// Holds the three socket lights and four more, 201, 203, 205 and 207, which come on when the three
// stars are used, not with a single socket.
constexpr int kLights[] = {201, 202, 203, 204, 205, 206, 207};
constexpr int kStatueActions[] = {106, 107, 108, 109, 388, 390, 392, 488, 490, 492};

class cScene30Test : public DataDrivenSceneTest<cScene30> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene30>::SetUp();
        // The flowgraph of the scene files marks the first look at the statue seen.
        InstallGameParts(kFlowgraphs | kGameObjects);
        // These listeners answer the scene's requests in place of the HUD. The tests rely on them
        // for the profile changes that follow, such as a star counted as used after it is put in a
        // socket.
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // scene files.
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Reads one bit of the interest mask: with a mask of 2, Interest(1) is true and Interest(0) is
    // false.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    cSoundEngine& Sound() { return cSoundEngine::Instance(); }
    // Leaving the scene removes the action list, so its existence is tested before the scene is
    // asked. False therefore also covers the case of no list.
    bool Running(int action) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(action); }
    // Returns a copy, so a value kept as a resting place does not change when the window moves.
    // The window must exist in the location group, as the result of Find is dereferenced
    // unchecked.
    Vec2 Position(int id) { return *Find(kGuid, id)->GetPosition(); }
    bool Moving(int id)
    {
        // A window for which no transform has been made counts as standing still.
        cGUITransform* t = Find(kGuid, id)->GetTransformIfMade();
        return t && t->IsMoving();
    }
    // Live delayed events of the id.
    int PendingCount(int id)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id == id; });
        return n;
    }
    // Gives the ids of the sparkling windows in the order of the events, repeats included. The
    // size thus counts the sparkles on the spot, and equal ids show that one window was used
    // again.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            // The payload is read as a sparkle record only after the id matches, because other
            // events carry other types.
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // Walks the whole recording and keeps the latest match; the result is null when the spot has
    // not sparkled, so callers assert it before reading the coordinates.
    const cSparkleRecord* LastSparkleOn(int spot)
    {
        const cSparkleRecord* last = nullptr;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                last = s;
        }
        return last;
    }
    // Dispatches of the event with the parameter.
    int CountWithParam(int id, int param)
    {
        // Id and parameter must both match. The single-window floats share event 16003 and differ
        // in the parameter, so the id alone would count the floats of other windows too.
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == id && e.param == param;
        return n;
    }
    // Puts the held object on a spot, as the GUI posts the click.
    void UseOn(int group, int spot, int item)
    {
        // The item has to be in hand before the click, since the scene decides by the held item.
        // Setting -1 afterwards empties the hand, so that later clicks in the test do not use the
        // item again.
        Profile().Held(item);
        Click(group, spot);
        Profile().Held(-1);
    }
    void OpenStatue()
    {
        // The click leads to an EVT_OPEN_ZOOM request; showing the group is done here by hand, and
        // the statue counts as open after that.
        Click(kGuid, kStatueSpot);
        Gui().ShowGroup(kStatue, false, false);
    }
    void FillSocket(int socket, int star)
    {
        // The socket is an index from 0 to 2, not a spot id. The star is entered as found first,
        // so the profile owns it before it is used.
        Profile().Found(star);
        UseOn(kStatue, kSockets[socket], star);
    }
    // The first look at the statue over, as on every later visit.
    void Seen() { Profile().Bit(kScene, cScene30::kBitIntroSeen); }
};

// --- Floats ---

struct sFloatTrace {
    // Both times are in seconds of the test loop, and -1 means not seen yet, which lets the loop
    // record just the first occurrence.
    double end = -1.0;  // the float's window back at rest
    double next = -1.0; // the next float of the same window
    float maxDx = 0.0f;
    float maxDy = 0.0f;
    bool backHome = false;
};

// Follows three windows frame by frame through one whole float and into the next. A float must
// last 5 to 6 seconds, stay within 9 pixels on each axis, end exactly at the starting place and be
// followed by another after half a second.
TEST_F(cScene30Test, EveryFloatBringsItsWindowBackAndTheNextComesHalfASecondLater)
{
    Seen();
    EnterScene();
    // The first, middle and last window of the range 112 to 138.
    const int windows[] = {112, 125, 138};
    const Vec2 nine = pixelSizeToWorld(9, 9);
    for (int w = 112; w <= 138; ++w) {
        EXPECT_EQ(CountWithParam(16003, w), 1) << w;
        EXPECT_TRUE(Moving(w)) << w;
    }
    std::vector<Vec2> homes;
    // The resting places are read before the loop moves the clock; read later, they would already
    // contain an offset.
    for (int w : windows)
        homes.push_back(Position(w));
    std::vector<sFloatTrace> traces(std::size(windows));
    // Seven seconds hold the end of one float and the start of the next: at the latest 6 + 0.5 =
    // 6.5. The second float cannot end in that time, as it would take at least 5 + 0.5 + 5 = 10.5
    // seconds, so the final check finds it moving.
    for (double t = kFrameStep; t < 7.0; t += kFrameStep) {
        Frame(kFrameStep);
        for (std::size_t i = 0; i < std::size(windows); ++i) {
            sFloatTrace& tr = traces[i];
            const Vec2 p = Position(windows[i]);
            tr.maxDx = std::max(tr.maxDx, std::fabs(p.x - homes[i].x));
            tr.maxDy = std::max(tr.maxDy, std::fabs(p.y - homes[i].y));
            // Only the first stop is taken; the second float would otherwise not matter here but a
            // later rest could overwrite the time. The position is compared in the same frame,
            // before the next float can shift it.
            if (tr.end < 0.0 && !Moving(windows[i])) {
                tr.end = t;
                tr.backHome = std::fabs(p.x - homes[i].x) < 1e-6f && std::fabs(p.y - homes[i].y) < 1e-6f;
            }
            // The first dispatch came on entering, so a count of 2 marks the next float.
            if (tr.next < 0.0 && CountWithParam(16003, windows[i]) == 2)
                tr.next = t;
        }
    }
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        SCOPED_TRACE(windows[i]);
        const sFloatTrace& tr = traces[i];
        EXPECT_GE(tr.end, 5.0);
        EXPECT_LT(tr.end, 6.0 + kFrameStep);
        EXPECT_TRUE(tr.backHome);
        // Both times are known only to the frame in which they were noticed, hence the tolerance
        // of two frames.
        EXPECT_NEAR(tr.next - tr.end, 0.5, 2 * kFrameStep);
        EXPECT_LE(tr.maxDx, nine.x + 1e-6f);
        EXPECT_LE(tr.maxDy, nine.y + 1e-6f);
        EXPECT_TRUE(Moving(windows[i])) << "the next float runs";
    }
}

// Checks the floats that move two windows by one event. Windows 157 and 158 must share the same
// offset, while 159 and 160 keep to limits of their own, 5 pixels and, sideways, 1 pixel.
TEST_F(cScene30Test, APairFloatsTogetherAndTheLastPairApart)
{
    Seen();
    EnterScene();
    for (int event : {16004, 16005, 16006, 16008})
        EXPECT_EQ(Recorder().Count(event), 1) << event;
    EXPECT_EQ(Recorder().Count(16007), 0) << "the pair 148/149 waits for the scene files";
    EXPECT_FALSE(Moving(148));

    const Vec2 home157 = Position(157), home158 = Position(158);
    const Vec2 home159 = Position(159), home160 = Position(160);
    const Vec2 one = pixelSizeToWorld(1, 1);
    const Vec2 five = pixelSizeToWorld(5, 5);
    bool together = true;
    float max160x = 0.0f, max159 = 0.0f;
    for (double t = 0.0; t < 2.5; t += kFrameStep) {
        Frame(kFrameStep);
        // Offsets from the resting places are compared, not positions, because the two windows
        // rest at different points.
        const Vec2 a = Position(157) - home157, b = Position(158) - home158;
        // Once a frame differs, the flag stays false, so a brief separation cannot be hidden by
        // later frames.
        together = together && std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f;
        max160x = std::max(max160x, std::fabs(Position(160).x - home160.x));
        max159 = std::max({max159, std::fabs(Position(159).x - home159.x), std::fabs(Position(159).y - home159.y)});
    }
    EXPECT_TRUE(together);
    EXPECT_LE(max160x, one.x + 1e-6f);
    EXPECT_LE(max159, five.y + 1e-6f);

    // The scene files may set the pair 148/149 going.
    Post(16007);
    EXPECT_TRUE(Moving(148));
    EXPECT_TRUE(Moving(149));
    // Starting the float already queues its successor, so a single post from outside is enough to
    // keep the pair going.
    EXPECT_EQ(PendingCount(16007), 1);
}

// A float cut short by another starts from the window's resting place, so the picture never
// drifts, even with two chains of floats for one window.
TEST_F(cScene30Test, AFloatCutShortStartsAgainFromTheRestingPlace)
{
    Seen();
    EnterScene();
    std::vector<Vec2> homes;
    // Filled in id order, so index i belongs to window kFirstFloat + i; the search below depends
    // on that.
    for (int w = cScene30::kFirstFloat; w <= cScene30::kLastFloat; ++w)
        homes.push_back(Position(w));
    const Vec2 nine = pixelSizeToWorld(9, 9);
    // A float lasts at least 5 seconds, so after 2 seconds the floats begun on entering are still
    // under way.
    Run(2.0);
    // A window that is off its place now (some draw no offset at all).
    int w = -1;
    Vec2 home;
    // Stops at the first displaced window. If none is found, w stays -1 and the assertion below
    // ends the test, since there would be no offset for the cut to undo.
    for (int i = 0; w < 0 && i < static_cast<int>(homes.size()); ++i) {
        const Vec2 p = Position(cScene30::kFirstFloat + i);
        if (std::fabs(p.x - homes[i].x) + std::fabs(p.y - homes[i].y) > 0.0f) {
            w = cScene30::kFirstFloat + i;
            home = homes[i];
        }
    }
    ASSERT_GE(w, 0);
    ASSERT_TRUE(Moving(w));
    // The new float does not cancel the follow-up already queued by the first one, so two chains
    // now run for this window and go on interrupting each other.
    Post(cScene30::kEvtFloat, nullptr, w);
    // The window must be back at its resting place at once. If the float took the displaced
    // position as its start, the offsets would add up and could pass the 9 pixels checked below.
    EXPECT_FLOAT_EQ(Position(w).x, home.x);
    EXPECT_FLOAT_EQ(Position(w).y, home.y);
    float maxDx = 0.0f, maxDy = 0.0f;
    // Time for both chains to go on: the first repeats by 6.5 seconds after entering, the second
    // by 2 + 6.5 = 8.5. With the two starts that makes at least 4 dispatches, and the run reaches
    // 16 seconds.
    for (double t = 0.0; t < 14.0; t += kFrameStep) {
        Frame(kFrameStep);
        maxDx = std::max(maxDx, std::fabs(Position(w).x - home.x));
        maxDy = std::max(maxDy, std::fabs(Position(w).y - home.y));
    }
    EXPECT_GE(CountWithParam(cScene30::kEvtFloat, w), 4) << "both chains ran";
    EXPECT_LE(maxDx, nine.x + 1e-6f);
    EXPECT_LE(maxDy, nine.y + 1e-6f);

    // A float for no window does nothing and goes no further.
    Recorder().Clear();
    Post(cScene30::kEvtFloat, nullptr, -1);
    // Longer than the 6.5 seconds at most between two floats, so a follow-up would show. The count
    // stays 1, which is the posted event itself.
    Run(7.0);
    EXPECT_EQ(CountWithParam(cScene30::kEvtFloat, -1), 1);
}

// Separates two stages of cleaning up: Stop must drop the float events, and Release whatever else
// the visit has queued, together with the window groups, the action list and the sounds.
TEST_F(cScene30Test, StopLeavesNoFloatQueuedAndReleaseNothingOfTheScene)
{
    OpenSound();
    EnterScene();
    Run(1.0);
    // 16007 is passed over because entering does not start that pair; it is posted by hand next,
    // so that Stop has one of its events to remove as well.
    for (int id = 16003; id <= 16008; ++id)
        if (id != 16007) {
            EXPECT_GT(PendingCount(id), 0) << id;
        }
    Post(16007);
    // A delay of 3 seconds keeps the event pending when Stop is called; an event already
    // dispatched would prove nothing.
    cEventQueue::Instance().Post(16002, nullptr, -1, 3.0f);

    m_scene.Stop();
    for (int id = 16002; id <= 16008; ++id)
        EXPECT_EQ(PendingCount(id), 0) << id;

    // Everything else the visit queued goes with Release.
    m_scene.Start();
    // Queues the end of the flash a second ahead. With the two delayed events posted next, Release
    // meets work from a real click as well as from outside.
    Click(kGuid, 214);
    cEventQueue::Instance().Post(cScene30::kEvtUmbrella, nullptr, -1, 2.0f);
    cEventQueue::Instance().Post(172300, nullptr, -1, 2.0f);
    LeaveScene();
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kStatue), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    const sRecordedEvent* footsteps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(footsteps, nullptr);
    // The last footsteps event of the visit has to carry 0.
    EXPECT_EQ(footsteps->param, 0);
    for (int id = 16000; id <= 16016; ++id)
        EXPECT_EQ(PendingCount(id), 0) << id;
    // Cleared after leaving, so that any scene event counted below was dispatched after the
    // release. The 8 seconds outlast the delays queued above.
    Recorder().Clear();
    RunWithSound(8.0);
    for (int id = 16000; id <= 16016; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    // The event of the collectible piece lies outside the range 16000 to 16016 and needs its own
    // check.
    EXPECT_EQ(Recorder().Count(172300), 0);
    for (int id = cScene30::kCommentSound; id <= cScene30::kActivationSound; ++id)
        EXPECT_FALSE(Sound().IsLoaded(id)) << id;
}

// --- The first look at the statue ---

TEST_F(cScene30Test, TheFirstVisitPlaysTheLookAtTheStatueWhichTheFilesMarkSeen)
{
    // Seen() is left out on purpose, so that action 102 plays. The bit is then set through the
    // flowgraph when 16016 arrives, and the second visit goes without the action.
    EnterScene();
    EXPECT_TRUE(Running(102));
    EXPECT_TRUE(Running(100)) << "auto actions start";
    // A negative result of RunUntil means that the event did not come within the 4 seconds.
    ASSERT_GE(RunUntil(16016, 4.0), 0.0);
    EXPECT_TRUE(Bit(cScene30::kBitIntroSeen));
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Running(102));
    EXPECT_TRUE(Running(100));
}

// --- The location ---

TEST_F(cScene30Test, TheRefreshSetsTheSpotsWithOneSparkleWindowEach)
{
    Seen();
    EnterScene();
    ExpectSpot(kGuid, kStatueSpot, cScene30::kEvtOpenStatue, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, kUmbrellaSpot, cScene30::kEvtUmbrella, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, 171, cScene30::kEvtComment, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 214, cScene30::kEvtFlashComment, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, kUmbrellaSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, kStatueSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(0));
    EXPECT_TRUE(Interest(1));
    EXPECT_TRUE(Visible(kGuid, 209));
    for (int id : kLights)
        EXPECT_FALSE(Visible(kGuid, id)) << id;

    const struct {
        int spot;
        int x;
        int y;
    } sparkles[] = {{kStatueSpot, 600, 358}, {kUmbrellaSpot, 532, 584}};
    for (const auto& s : sparkles) {
        // The sparkle window's id is the spot's id plus 5000, so spot 166 has window 5166.
        EXPECT_EQ(SparkleWindows(s.spot), std::vector<int>{5000 + s.spot}) << s.spot;
        const cSparkleRecord* r = LastSparkleOn(s.spot);
        ASSERT_NE(r, nullptr);
        const Vec2 at = ToScenePoint(s.x, s.y);
        EXPECT_FLOAT_EQ(r->x, at.x);
        EXPECT_FLOAT_EQ(r->y, at.y);
    }
    // Again: the same windows, sparkled once more.
    m_scene.RefreshScene();
    // The second refresh must add a sparkle event but no window: two recorded sparkles, and still
    // one window of that id in the group.
    for (const auto& s : sparkles) {
        EXPECT_EQ(CountInGroup(kGuid, 5000 + s.spot), 1) << s.spot;
        EXPECT_EQ(SparkleWindows(s.spot).size(), 2u) << s.spot;
    }
}

// Two sources decide the lights. A socket's bit lights that socket's own lamp, as bit 1 does for
// 202; three used stars light the full set, here even with no socket bit set.
TEST_F(cScene30Test, TheLightsFollowTheSocketsUntilTheStatueIsWhole)
{
    Seen();
    EnterScene();
    const struct {
        const char* what;
        std::function<void(ProfileBuilder&)> setUp;
        std::vector<int> lit;
    } cases[] = {
        {"socket 1", [](ProfileBuilder& p) { p.Bit(kScene, 1); }, {202}},
        {"sockets 2 and 3", [](ProfileBuilder& p) { p.Bit(kScene, 2).Bit(kScene, 3); }, {206, 204}},
        {"all stars used", [](ProfileBuilder& p) { p.Used(kStar1).Used(kStar2).Used(kStar3); },
         {201, 202, 203, 204, 205, 206, 207}},
    };
    // The cases share one visit, so bits, used items and lights are reset before each one. Without
    // hiding the lights, one left on by the previous case could pass for one lit by this refresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int bit : {1, 2, 3})
            Profile().Bit(kScene, bit, false);
        Profile().Get().usedInvObjects.clear();
        for (int id : kLights)
            Find(kGuid, id)->SetVisible(false);
        c.setUp(Profile());
        m_scene.RefreshScene();
        for (int id : kLights) {
            const bool lit = std::find(c.lit.begin(), c.lit.end(), id) != c.lit.end();
            EXPECT_EQ(Visible(kGuid, id), lit) << id;
        }
        EXPECT_TRUE(Visible(kGuid, 209));
        // Even with the stars used the statue stays open to a click, because the stick has not
        // been taken yet.
        EXPECT_TRUE(Enabled(kGuid, kStatueSpot));
    }
}

TEST_F(cScene30Test, TheUmbrellaGoesToTheBagAndItsSpotGoes)
{
    Seen();
    EnterScene();
    Click(kGuid, kUmbrellaSpot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, kUmbrella));
    EXPECT_EQ(collect->param, -1);
    EXPECT_FALSE(Enabled(kGuid, kUmbrellaSpot));
    EXPECT_FALSE(Visible(kGuid, 164));
    EXPECT_FALSE(Visible(kGuid, 165));
    EXPECT_FALSE(Interest(1));
    LeaveScene();

    // A second visit restored from the bag.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(kGuid, kUmbrellaSpot));
    EXPECT_FALSE(Visible(kGuid, 164));
    // The recorder was cleared before entering, so an empty list means that this visit did not
    // sparkle the spot.
    EXPECT_TRUE(SparkleWindows(kUmbrellaSpot).empty());
    EXPECT_FALSE(Interest(1));
}

// The flash spot is disabled by its own click and comes back after one second through the same
// event id, this time with parameter 0.
TEST_F(cScene30Test, TheCommentSpotsAndTheFlashThatRestsTheSpotForASecond)
{
    OpenSound();
    Seen();
    EnterScene();
    Click(kGuid, 171);
    EXPECT_EQ(LastText(), L"The column is older than the temple. Someone carved stars all over it.");

    Click(kGuid, 214);
    EXPECT_EQ(LastText(), L"The stone glows for a moment as I touch it.");
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene30::kCommentSound));
    EXPECT_FALSE(Enabled(kGuid, 214));
    cGUITransform* flash = Find(kGuid, 215)->GetTransformIfMade();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->IsFading());
    Run(0.5);
    EXPECT_GT(Find(kGuid, 215)->GetAlpha(), 0.3f);

    // A refresh meanwhile (the umbrella taken) keeps the spot resting.
    Recorder().Clear();
    // Taking the umbrella refreshes the scene, which sets the spots anew; the resting spot must
    // not be enabled by that before its time.
    Click(kGuid, kUmbrellaSpot);
    EXPECT_FALSE(Enabled(kGuid, 214));

    const double at = RunUntil(cScene30::kEvtFlashComment, 1.0);
    // Half of the one-second rest has already run, so about 0.5 seconds remain.
    EXPECT_NEAR(at, 0.5, 2 * kFrameStep);
    EXPECT_EQ(Recorder().Last(cScene30::kEvtFlashComment)->param, 0);
    EXPECT_TRUE(Enabled(kGuid, 214));
    EXPECT_FALSE(flash->IsFading());
    EXPECT_NEAR(Find(kGuid, 215)->GetAlpha(), 0.0f, 1e-3f);
}

TEST_F(cScene30Test, ThePieceIsClickableUntilFound)
{
    Seen();
    EnterScene();
    EXPECT_TRUE(Visible(kGuid, 226));
    EXPECT_FALSE(Visible(kGuid, 227));
    // The expected hover event is read from the window itself, so this line checks the click event
    // 172300 and does not fix a cursor.
    ExpectSpot(kGuid, 226, 172300, Find(kGuid, 226)->GetHoverEvent(0.0f, 0.0f));
    Click(kGuid, 226);
    EXPECT_TRUE(Bit(cScene30::kBitPiece));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 226));
    // Asserted first, because two null pointers would compare equal in the next check.
    ASSERT_NE(FindTexture(L"data/Scene30/1_f.png"), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene30/1_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);
    LeaveScene();

    EnterScene();
    // On the next visit the piece, 226, gives way to window 227, on the strength of the saved bit.
    EXPECT_FALSE(Visible(kGuid, 226));
    EXPECT_FALSE(Enabled(kGuid, 226));
    EXPECT_TRUE(Visible(kGuid, 227));
}

// --- The statue ---

TEST_F(cScene30Test, OpeningTheStatueSetsItsSpotsAndSparklesOnceAVisit)
{
    Seen();
    EnterScene();
    // The statue's actions run from the moment the scene is entered, before the statue is opened.
    EXPECT_TRUE(Running(107));
    for (int action : kSocketIdleActions)
        EXPECT_TRUE(Running(action)) << action;

    OpenStatue();
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kStatue);
    ASSERT_TRUE(m_scene.GetStatue()->IsOpen());
    ExpectSpot(kStatue, 199, cScene30::kEvtStatueBody, EVT_CURSOR_ZOOM);
    // Spot 198 holds the stick and stays disabled while a star is missing.
    EXPECT_FALSE(Enabled(kStatue, 198));
    const int points[3][2] = {{459, 217}, {448, 401}, {845, 303}};
    std::vector<int> markers;
    for (int s = 0; s < 3; ++s) {
        ExpectSpot(kStatue, kSockets[s], kSocketEvents[s], EVT_CURSOR_GEARS);
        EXPECT_FALSE(Visible(kStatue, kSocketStars[s]));
        const cSparkleRecord* r = LastSparkleOn(kSockets[s]);
        ASSERT_NE(r, nullptr);
        const Vec2 at = ToScenePoint(points[s][0], points[s][1]);
        EXPECT_FLOAT_EQ(r->x, at.x);
        EXPECT_FLOAT_EQ(r->y, at.y);
        markers.push_back(r->sparkleWindow->GetId());
    }
    // The marker ids run from 179100 in socket order, so socket index 2 has 179102.
    EXPECT_EQ(markers, (std::vector<int>{179100, 179101, 179102}));

    // Closed and opened again: the same marker windows.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // EVT_BACK results in the close event recorded above; hiding the group is again left to the
    // test.
    Gui().HideGroup(kStatue);
    OpenStatue();
    for (int s = 0; s < 3; ++s) {
        // One sparkle for each opening, both from the same window: for socket 0 the list is
        // 179100, 179100.
        EXPECT_EQ(SparkleWindows(kSockets[s]), (std::vector<int>{markers[s], markers[s]}));
        EXPECT_EQ(CountInGroup(kStatue, markers[s]), 1);
    }

    // The body comments; an empty hand on a socket asks for a star.
    Click(kStatue, 199);
    EXPECT_EQ(LastText(), L"The statue holds something in its hands, but it will not let go.");
    Click(kStatue, 195);
    EXPECT_EQ(LastText(), L"An empty socket, shaped like a star.");
}

// A star's number does not bind it to a socket. The record bit, picture, actions and light follow
// the socket, while the used item follows the star: socket 0 with kStar3 sets bit 1, marks 500153
// used and lights 202.
TEST_F(cScene30Test, AnyStarFitsAnySocketAndAnythingElseIsRefused)
{
    OpenSound();
    Seen();
    const struct {
        int socket;
        int star;
    } cases[] = {{0, kStar3}, {1, kStar1}, {2, kStar2}, {0, kStar2}, {2, kStar1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "socket " << c.socket << " star " << c.star);
        // The profile is emptied before entering, because the scene restores its sockets from it
        // and would otherwise start with the previous case's star in place.
        cPlayerProfile& profile = Profile().Get();
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        for (int bit : {1, 2, 3})
            Profile().Bit(kScene, bit, false);
        EnterScene();
        OpenStatue();
        Recorder().Clear();
        // The sound of the previous case might still be playing and would let the check below pass
        // without a new start.
        Sound().StopSfx(cScene30::kStarSound, 0.0f);
        FillSocket(c.socket, c.star);
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
        EXPECT_TRUE(Sound().IsSfxPlaying(cScene30::kStarSound));
        EXPECT_TRUE(Bit(c.socket + 1));
        EXPECT_TRUE(Profile().Get().IsItemUsed(c.star));
        EXPECT_FALSE(Enabled(kStatue, kSockets[c.socket]));
        EXPECT_TRUE(Visible(kStatue, kSocketStars[c.socket]));
        EXPECT_FALSE(Running(kSocketIdleActions[c.socket]));
        EXPECT_TRUE(Running(kSocketFilledActions[c.socket]));
        EXPECT_TRUE(Visible(kGuid, kSocketLights[c.socket])) << "the location's light";
        for (int other = 0; other < 3; ++other)
            if (other != c.socket) {
                EXPECT_TRUE(Enabled(kStatue, kSockets[other])) << other;
            }
        LeaveScene();
    }

    // The umbrella is no star: nothing happens, and the HUD takes it back.
    Profile().Get().usedInvObjects.clear();
    for (int bit : {1, 2, 3})
        Profile().Bit(kScene, bit, false);
    EnterScene();
    OpenStatue();
    Recorder().Clear();
    Profile().Found(kUmbrella);
    UseOn(kStatue, 196, kUmbrella);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    // Spot 196 is socket index 1, so bit 2 is the one that would have been set.
    EXPECT_FALSE(Bit(2));
    EXPECT_TRUE(Enabled(kStatue, 196));
}

// A second visit restored from the record: a filled socket's empty pictures are gone and its
// star shows; the empty ones wait with their idle actions.
TEST_F(cScene30Test, ALaterVisitRestoresTheFilledSocketFromTheRecord)
{
    Seen();
    // Star 1 is recorded as used but the bit is that of socket index 1. The bit alone decides
    // which socket is filled: 196 shows star 174, and 195 and 197 stay open.
    Profile().Found(kStar1).Used(kStar1).Bit(kScene, 2);
    EnterScene();
    EXPECT_TRUE(Running(107));
    EXPECT_FALSE(Running(390));
    EXPECT_TRUE(Running(392));
    EXPECT_TRUE(Running(388));
    for (int id : {190, 189})
        EXPECT_FALSE(Visible(kStatue, id)) << id;
    for (int id : {192, 187, 188, 191, 193, 194})
        EXPECT_TRUE(Visible(kStatue, id)) << id;
    for (int id : {220, 219})
        EXPECT_FALSE(Visible(kGuid, id)) << id;
    for (int id : {216, 217, 218, 221, 222})
        EXPECT_TRUE(Visible(kGuid, id)) << id;
    EXPECT_TRUE(Visible(kGuid, 206));
    OpenStatue();
    EXPECT_FALSE(Enabled(kStatue, 196));
    EXPECT_TRUE(Visible(kStatue, 174));
    EXPECT_TRUE(SparkleWindows(196).empty());
    EXPECT_TRUE(Enabled(kStatue, 195));
    EXPECT_TRUE(Enabled(kStatue, 197));
}

// Follows the awakening through three states: the moment the third star goes in, a reopening in
// the same visit, and a new visit. The activation sound belongs to the first of them.
TEST_F(cScene30Test, TheThirdStarWakesTheStatueOnceAndLaterOpeningsPlayItAwake)
{
    OpenSound();
    Seen();
    EnterScene();
    OpenStatue();
    FillSocket(1, kStar1);
    FillSocket(2, kStar2);
    // Two stars must not be enough, so that the changes checked below can be put down to the
    // third.
    EXPECT_FALSE(Bit(cScene30::kBitActivated));
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene30::kActivationSound));
    Recorder().Clear();
    FillSocket(0, kStar3);

    EXPECT_TRUE(Bit(cScene30::kBitActivated));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene30::kActivationSound));
    EXPECT_FALSE(Running(107));
    EXPECT_TRUE(Running(108));
    EXPECT_TRUE(Running(109));
    // Action 106 does not start with the awakening itself; it is running after the statue is
    // reopened and from the start of a later visit.
    EXPECT_FALSE(Running(106));
    // The comment spot of the body gives way to the stick's spot 198.
    EXPECT_FALSE(Enabled(kStatue, 199));
    for (int star : kSocketStars)
        EXPECT_TRUE(Visible(kStatue, star)) << star;
    ExpectSpot(kStatue, 198, cScene30::kEvtTakeStick, EVT_CURSOR_HAND);
    const cSparkleRecord* r = LastSparkleOn(198);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, ToScenePoint(636, 277).x);
    EXPECT_FLOAT_EQ(r->y, ToScenePoint(636, 277).y);
    for (int id : kLights)
        EXPECT_TRUE(Visible(kGuid, id)) << id;
    EXPECT_TRUE(m_scene.AreAllStarsUsed());

    // Reopened before the stick is taken: nothing running plays again and no sound repeats.
    Sound().StopSfx(cScene30::kActivationSound, 0.0f);
    Post(EVT_BACK);
    OpenStatue();
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene30::kActivationSound));
    EXPECT_TRUE(Running(106));
    LeaveScene();

    // A second visit restored from the record: the statue awake, its empty sockets gone.
    EnterScene();
    EXPECT_TRUE(Running(106));
    EXPECT_FALSE(Running(107));
    for (int id : {187, 188, 189, 190, 191, 192, 193, 194})
        EXPECT_FALSE(Visible(kStatue, id)) << id;
    for (int id = 216; id <= 222; ++id)
        EXPECT_FALSE(Visible(kGuid, id)) << id;
    OpenStatue();
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene30::kActivationSound));
    EXPECT_TRUE(Running(108));
    // 109 accompanies the awakening; on a later visit, opening the statue plays 108 without it.
    EXPECT_FALSE(Running(109));
    EXPECT_TRUE(Enabled(kStatue, 198));
}

TEST_F(cScene30Test, TheStickTakenLeavesTheStatueLitAndStill)
{
    Seen();
    Profile().Found(kStar1).Found(kStar2).Found(kStar3).Used(kStar1).Used(kStar2).Used(kStar3);
    // With the activation bit already set, opening shows the statue awake and does not run the
    // awakening, so the test can begin at the stick.
    Profile().Bit(kScene, 1).Bit(kScene, 2).Bit(kScene, 3).Bit(kScene, cScene30::kBitActivated);
    EnterScene();
    OpenStatue();
    ASSERT_TRUE(Running(108));
    Recorder().Clear();
    Click(kStatue, 198);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kStatue, kStick));
    EXPECT_EQ(collect->param, -1);
    EXPECT_FALSE(Running(108));
    EXPECT_FALSE(Visible(kStatue, 224));
    EXPECT_FALSE(Visible(kStatue, 184));
    EXPECT_FALSE(Visible(kStatue, 185));
    EXPECT_FALSE(Enabled(kStatue, 198));
    EXPECT_FALSE(Enabled(kStatue, 199));
    // Taking the stick inside the statue also reaches into the location: its statue spot, window
    // 209 and interest bit 0 go in the same step.
    EXPECT_FALSE(Enabled(kGuid, kStatueSpot));
    EXPECT_FALSE(Visible(kGuid, 209));
    EXPECT_FALSE(Interest(0));
    // Closing the reward window closes the statue too.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    LeaveScene();

    // Entered twice, so that the finished state must survive a visit that itself started from it.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Recorder().Clear();
        EnterScene();
        for (int id = 217; id <= 222; ++id)
            EXPECT_FALSE(Visible(kGuid, id)) << id;
        for (int id : kLights)
            EXPECT_TRUE(Visible(kGuid, id)) << id;
        EXPECT_FALSE(Visible(kGuid, 209));
        EXPECT_FALSE(Enabled(kGuid, kStatueSpot));
        EXPECT_TRUE(SparkleWindows(kStatueSpot).empty());
        // The list covers idle, filled and awake actions; none of them may run once the stick is
        // gone.
        for (int action : kStatueActions)
            EXPECT_FALSE(Running(action)) << action;
        LeaveScene();
    }
}

// --- Hints ---

TEST_F(cScene30Test, TheHintFollowsTheUmbrellaTheStarsAndTheSockets)
{
    Seen();
    EnterScene();
    enum Answer { kAtUmbrella, kAtStatue, kAtStick, kAtSocket1, kAtSocket2, kAtSocket3, kNone };
    // Each row sets the profile, says whether the statue is open, and names the expected target.
    // In the location the umbrella comes first, then the statue if a star is in the bag or the
    // stars are used. With the statue open the umbrella no longer counts, and a star in the bag
    // points to the lowest empty socket: with bits 1 and 2 set, to index 2, spot 197.
    const struct {
        const char* what;
        bool statueOpen;
        std::function<void(ProfileBuilder&)> setUp;
        Answer answer;
    } cases[] = {
        {"umbrella not found", false, [](ProfileBuilder&) {}, kAtUmbrella},
        {"no star", false, [](ProfileBuilder& p) { p.Found(kUmbrella); }, kNone},
        {"a star in the bag", false, [](ProfileBuilder& p) { p.Found(kUmbrella).Found(kStar2); }, kAtStatue},
        {"all stars used", false,
         [](ProfileBuilder& p) { p.Found(kUmbrella).Used(kStar1).Used(kStar2).Used(kStar3); }, kAtStatue},
        {"stick found", false, [](ProfileBuilder& p) { p.Found(kUmbrella).Found(kStick); }, kNone},
        {"open, no star in the bag", true, [](ProfileBuilder& p) { p.Found(kUmbrella); }, kNone},
        {"open, a star used, none in the bag", true,
         [](ProfileBuilder& p) { p.Found(kUmbrella).Used(kStar1).Bit(kScene, 1); }, kNone},
        {"open, all stars used", true,
         [](ProfileBuilder& p) { p.Used(kStar1).Used(kStar2).Used(kStar3); }, kAtStick},
        {"open, stick found", true, [](ProfileBuilder& p) { p.Found(kStick); }, kNone},
        {"open, all empty, a star", true, [](ProfileBuilder& p) { p.Found(kStar3); }, kAtSocket1},
        {"open, socket 1 filled, a star", true, [](ProfileBuilder& p) { p.Found(kStar3).Bit(kScene, 1); },
         kAtSocket2},
        {"open, sockets 1 and 2 filled, a star", true,
         [](ProfileBuilder& p) { p.Found(kStar3).Bit(kScene, 1).Bit(kScene, 2); }, kAtSocket3},
        {"open, all bits set, a star", true,
         [](ProfileBuilder& p) { p.Found(kStar3).Bit(kScene, 1).Bit(kScene, 2).Bit(kScene, 3); }, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = Profile().Get();
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        for (int bit : {1, 2, 3})
            Profile().Bit(kScene, bit, false);
        // The profile changes without a new visit or refresh, so for the closed cases the hint
        // must be worked out from the profile at the moment it is asked for.
        c.setUp(Profile());
        if (c.statueOpen)
            Gui().ShowGroup(kStatue, false, false);
        AskHint();
        switch (c.answer) {
        case kAtUmbrella: ExpectHintAnswer(Recorder(), HintOn(kGuid, kUmbrellaSpot)); break;
        case kAtStatue: ExpectHintAnswer(Recorder(), HintOn(kGuid, kStatueSpot)); break;
        case kAtStick: ExpectHintAnswer(Recorder(), HintOn(kStatue, 198)); break;
        case kAtSocket1: ExpectHintAnswer(Recorder(), HintOn(kStatue, kSockets[0])); break;
        case kAtSocket2: ExpectHintAnswer(Recorder(), HintOn(kStatue, kSockets[1])); break;
        case kAtSocket3: ExpectHintAnswer(Recorder(), HintOn(kStatue, kSockets[2])); break;
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
        // Hidden after each case, or a following case meant for the location would be answered as
        // if the statue were open.
        Gui().HideGroup(kStatue);
    }
}

} // namespace
