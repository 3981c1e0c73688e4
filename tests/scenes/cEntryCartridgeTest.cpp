/*
 * Drives the scene container with real events and fixed frames, and checks what it registers,
 * shows and writes to the profile. A travel request goes through the event queue, which the
 * fixture forwards to the registered cartridges; the container handles the go-to at once, switches
 * two frames later and enters the scene on the frame after that. Most tests therefore post, step
 * three frames and ask which scene cartridge is active. The others start from a prepared profile,
 * where the chapter, the last two scenes, the used items and the scene bits decide the landing
 * place. The event queue and the managers are singletons, so the fixture must clear and rebuild
 * them around each test.
 */
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "framework/SceneTestSupport.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/installGameScenes.h"
#include "support/LogCapture.h"
#include "game/hud/cUICartridge.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using guimgr::CountEvents;
using guimgr::Events;

// The cover drawn over a scene change; TransitionAlpha reads its first component.
constexpr int kTransitionGroup = 103001;
// The list shown above an entered scene, which must take input itself and still let it through to
// the scene.
constexpr int kHOListGroup = 103178;

// A plain function, because its address is what the queue gets as a listener. Without this link a
// posted request would never reach the container.
void BroadcastToCartridges(int id, void* data, int param)
{
    cCartridgeManager::Instance().Broadcast(id, data, param);
}

// The HUD and the scene container registered as the main menu leaves them, a current profile
// and the framework's event route to the active cartridges.
class SceneContainerTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        // The manager is a singleton: dropping whatever is still registered keeps one test's
        // cartridges from hearing the next test's events.
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().AddListener(&BroadcastToCartridges);
        InstallGameScenes();
        m_profile = &MakeProfile();
        m_hud = std::make_unique<cUICartridge>();
        m_container = std::make_unique<cEntryCartridge>();
        // The manager gets raw pointers and the fixture stays the owner. The HUD is registered
        // ahead of the container; the burst test below shows that this order decides who hears an
        // event first.
        Cartridges().Register(m_hud.get(), cUICartridge::kCartridgeId);
        Cartridges().Register(m_container.get(), cEntryCartridge::kCartridgeId);
    }
    void TearDown() override
    {
        // Must come before the resets, while the pointers the manager was given still point to
        // living cartridges.
        Cartridges().Shutdown();
        m_container.reset();
        m_hud.reset();
        scenetest::SceneTest::TearDown();
    }

    static cCartridgeManager& Cartridges() { return cCartridgeManager::Instance(); }
    // Switches the container on without resuming anything.
    void Activate() { m_container->SetActive(true); }
    // Sets the bit that is otherwise set once the intro has played. With it a new main game starts
    // at scene 40 directly; without it Start goes to the intro movie.
    void SeenIntro() { m_profile->GetSceneRecord(40).SetBit(31, true); }
    void Frame() { Step(1.0 / 60.0); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Matches id and parameter together, where CountEvents looks at the id alone; needed for
    // events such as EVT_SCENE_STATE_CHANGED, whose parameter is the scene.
    bool Seen(int id, int param) const
    {
        for (const guimgr::sSeen& e : Events())
            if (e.id == id && e.param == param)
                return true;
        return false;
    }
    // The scene registered and active now (null when none or several).
    int CurrentScene() const
    {
        // The result is -1 while no active scene is found and -2 as soon as a second one is, so a
        // swap that left the old scene running cannot pass for the expected scene.
        int found = -1;
        for (const sSceneTableRow& row : cSceneTable::Rows()) {
            iFrameworkCartridge* c = Cartridges().Find(row.cartridgeId);
            if (c && c->IsActive()) {
                if (found != -1)
                    return -2;
                found = row.scene;
            }
        }
        return found;
    }
    float TransitionAlpha()
    {
        // A missing group or component gives -1, which no real alpha equals, so a lost cover is
        // not mistaken for a fully transparent one.
        cGUIMenu* group = Gui().FindGroup(kTransitionGroup);
        return group && group->GetComponentAt(0) ? group->GetComponentAt(0)->GetAlpha() : -1.0f;
    }
    int TopGroup()
    {
        std::vector<int> ids;
        Gui().GetShownGroupIds(ids);
        // The shown ids are read as ordered from bottom to top: the last is the topmost group, and
        // -1 means that nothing is shown.
        return ids.empty() ? -1 : ids.back();
    }

    cPlayerProfile* m_profile = nullptr;
    std::unique_ptr<cUICartridge> m_hud;
    std::unique_ptr<cEntryCartridge> m_container;
};

// Follows one travel to scene 5 frame by frame: the go-to inside Post, nothing on the first frame,
// the switch on the second, the entry on the third. Changing any of these delays breaks the checks
// between the frames.
TEST_F(SceneContainerTest, TravelRunsGoToSwitchAndEnteredOnTheirFrames)
{
    SeenIntro();
    Activate();
    const sSceneTableRow& five = *cSceneTable::FindScene(5);
    // The container hands out the scene's cartridge before any travel, so the same pointer can be
    // checked as unregistered, registered and removed again.
    iFrameworkCartridge* scene = m_container->GetScene(5);
    ASSERT_NE(scene, nullptr);

    // Go-to: the move is recorded and the fade starts; nothing is swapped yet.
    cEventQueue::Instance().Post(five.gotoEvent, nullptr, -1);
    // No frame has been stepped yet: a post without delay is dispatched inside Post itself, so the
    // profile already holds the destination.
    EXPECT_EQ(m_profile->lastScene, 5);
    EXPECT_EQ(m_profile->lastSceneEvent, five.gotoEvent);
    EXPECT_EQ(CountEvents(EVT_SCENE_TRANSITION), 1);
    EXPECT_TRUE(Gui().IsGroupShown(kTransitionGroup));
    EXPECT_FLOAT_EQ(TransitionAlpha(), 0.0f);
    EXPECT_FALSE(Cartridges().IsRegistered(scene));

    Frame();
    EXPECT_EQ(CountEvents(five.switchEvent), 0);
    EXPECT_FALSE(Cartridges().IsRegistered(scene));

    // Switch, two frames after the request: registered (its Init built its group), all other
    // groups hidden, the old picture covering the screen.
    Frame();
    EXPECT_EQ(CountEvents(five.switchEvent), 1);
    EXPECT_TRUE(Cartridges().IsRegistered(scene));
    EXPECT_EQ(Cartridges().Find(five.cartridgeId), scene);
    // Registering and starting are separate steps: the scene exists behind the cover for one frame
    // before it runs.
    EXPECT_FALSE(scene->IsActive());
    EXPECT_NE(Gui().FindGroup(SceneGroupId(5)), nullptr);
    EXPECT_EQ(CountEvents(EVT_SCENES_UNLOADED), 1);
    EXPECT_EQ(CountEvents(EVT_SAVE_PROFILE), 1);
    std::vector<int> shown;
    Gui().GetShownGroupIds(shown);
    EXPECT_EQ(shown, std::vector<int>{kTransitionGroup});
    EXPECT_FLOAT_EQ(TransitionAlpha(), 1.0f);
    EXPECT_EQ(CountEvents(five.enteredEvent), 0);

    // Entered, at the next update: scene and HUD started, the list on top of the scene, the
    // cover on top of all and fading out.
    Frame();
    EXPECT_EQ(CountEvents(five.enteredEvent), 1);
    // These tests use 107740 as a count of completed entries: one for each switch, and none when
    // foreign step events are ignored.
    EXPECT_EQ(CountEvents(107740), 1);
    EXPECT_TRUE(Seen(EVT_SCENE_STATE_CHANGED, 5));
    EXPECT_TRUE(scene->IsActive());
    EXPECT_TRUE(m_hud->IsActive());
    EXPECT_EQ(CurrentScene(), 5);
    EXPECT_TRUE(Gui().IsGroupShown(SceneGroupId(5)));
    EXPECT_TRUE(Gui().IsGroupShown(kHOListGroup));
    EXPECT_TRUE(Gui().AlwaysReceivesInput(kHOListGroup));
    EXPECT_TRUE(Gui().PassesInputThrough(kHOListGroup));
    EXPECT_EQ(TopGroup(), kTransitionGroup);
    // Unlike the list, the cover keeps input to itself, so the scene beneath is not clicked while
    // the picture is still fading.
    EXPECT_FALSE(Gui().PassesInputThrough(kTransitionGroup));

    // Forty frames of 1/60 s are about 0.67 s, enough for the fade to reach 0 and for its single
    // 107526 event to be seen.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(CountEvents(107526), 1);
    EXPECT_FLOAT_EQ(TransitionAlpha(), 0.0f);

    // The next move takes the old scene away and brings the data-driven one in.
    cEventQueue::Instance().Post(SceneNumberToTravelEvent(15), nullptr, -1);
    Frames(3);
    EXPECT_FALSE(Cartridges().IsRegistered(scene));
    // The old group must be gone, not just hidden.
    EXPECT_EQ(Gui().FindGroup(SceneGroupId(5)), nullptr);
    EXPECT_EQ(CurrentScene(), 15);
    EXPECT_TRUE(Seen(EVT_SCENE_STATE_CHANGED, 15));
    EXPECT_EQ(m_profile->lastScene, 15);
    // The former destination moves to the previous slot, which is what a resume falls back on when
    // the last scene's round is finished.
    EXPECT_EQ(m_profile->prevLastScene, 5);
}

// Each case posts one copy delayed by a second and one at once. For scene 7 the immediate one
// removes the waiting copy, so the request is handled once; for scene 14 the copy survives, fires
// later and starts a second transition, giving two.
TEST_F(SceneContainerTest, ARequestCancelsItsOwnPendingCopiesUnlessExempt)
{
    SeenIntro();
    Activate();
    struct Case {
        int scene;
        int dispatched; // times the request is handled in all
    };
    // Scene 14's request keeps its delayed copies.
    for (Case c : {Case{7, 1}, Case{14, 2}}) {
        // Counts are totals since the last clear, so each case has to begin with an empty record.
        Events().clear();
        const int request = SceneNumberToTravelEvent(c.scene);
        cEventQueue::Instance().Post(request, nullptr, -1, 1.0f);
        cEventQueue::Instance().Post(request, nullptr, -1);
        Frames(3);
        EXPECT_EQ(CurrentScene(), c.scene);
        // One long step carries the clock past the one-second delay; the three frames after it let
        // a surviving copy finish its travel.
        Step(2.0);
        Frames(3);
        EXPECT_EQ(CountEvents(request), c.dispatched) << c.scene;
        EXPECT_EQ(CountEvents(EVT_SCENE_TRANSITION), c.dispatched) << c.scene;
    }
}

// Answers the first dispatch of one event with a burst of go-to requests: a scene's script or
// flowgraph posting travel in a loop, heard in the frame where the container switches.
class BurstPoster : public iFrameworkCartridge {
public:
    static constexpr int kId = 999001;
    int answers = 0; // the event answered (0: none)
    // Called without a check, so it has to be set together with the event to answer.
    std::function<void()> burst;

    void Init() override {}
    void Start() override {}
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int eventId, void*, int) override
    {
        if (eventId != answers)
            return;
        // Cleared before the burst, since posts are dispatched at once: if the burst led back to
        // the same event, the poster would otherwise answer again from within its own answer.
        answers = 0;
        burst();
    }
};

// The first request accepted wins and later ones are refused until its switch has run. However
// many are refused, the container logs one error and the queue gains at most one delayed record.
TEST_F(SceneContainerTest, ABurstOfRequestsSwitchesOnceWhenAndWhereverItIsPosted)
{
    enum class When {
        kAtOnce,              // every request in one frame, nothing under way before
        kWhileTheSwitchWaits, // after a travel to 5, over the frames until its switch
        kWithTheSwitchBefore, // heard with 5's switch by a cartridge ahead of the container
        kWithTheSwitchAfter,  // heard with 5's switch after the container ran it
    };
    // One burst and its outcome. With two destinations the requests alternate: {7, 5} sends the
    // even ones to 7 and the odd ones to 5, so the first to arrive is 7.
    struct Case {
        const char* what;
        When when;
        int size;
        std::vector<int> scenes; // the requests' destinations, taken in turn
        int switches;
        std::vector<std::pair<int, int>> entered; // scene, times entered
        int landsIn;
        int refusalReports;
    };
    // In the last row the switch to 5 has already run when the burst arrives, so its first
    // request, to 7, is a valid new travel: two switches, 5 and 7 entered once each, and one
    // report for the other 2999. In the two rows before it the travel to 5 is still pending, so
    // the whole burst is refused.
    const std::vector<Case> cases = {
        {"one request", When::kAtOnce, 1, {5}, 1, {{5, 1}}, 5, 0},
        {"two to one scene", When::kAtOnce, 2, {5}, 1, {{5, 1}}, 5, 1},
        {"3000 to one scene", When::kAtOnce, 3000, {5}, 1, {{5, 1}}, 5, 1},
        {"two to two scenes", When::kAtOnce, 2, {7, 5}, 1, {{7, 1}, {5, 0}}, 7, 1},
        {"3000 to two scenes", When::kAtOnce, 3000, {7, 5}, 1, {{7, 1}, {5, 0}}, 7, 1},
        {"3000 while the switch waits", When::kWhileTheSwitchWaits, 3000, {7, 5}, 1, {{5, 1}, {7, 0}}, 5, 1},
        {"3000 with the switch, before it runs", When::kWithTheSwitchBefore, 3000, {7, 5}, 1, {{5, 1}, {7, 0}}, 5, 1},
        {"3000 with the switch, once it ran", When::kWithTheSwitchAfter, 3000, {7, 5}, 2, {{5, 1}, {7, 1}}, 7, 1},
    };
    SeenIntro();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        BurstPoster poster;
        // The container is taken out and registered again so that the poster can stand before or
        // after it; that order decides whether the burst is heard before or after the switch runs.
        Cartridges().Remove(cEntryCartridge::kCartridgeId);
        if (c.when == When::kWithTheSwitchBefore)
            Cartridges().Register(&poster, BurstPoster::kId);
        Cartridges().Register(m_container.get(), cEntryCartridge::kCartridgeId);
        if (c.when != When::kWithTheSwitchBefore)
            Cartridges().Register(&poster, BurstPoster::kId);
        poster.SetActive(true);
        Activate();
        // Lets anything left over from the case before run out, so that the clear below starts the
        // counts from rest.
        Frames(3);
        Events().clear();

        int heldMost = 0; // delayed records the queue gained in a burst
        // Posts a slice of the burst. The index runs on from first, so a burst split over two
        // frames keeps alternating its destinations as a single one would.
        const auto post = [&](int first, int count) {
            const int before = cEventQueue::Instance().GetPendingCount();
            for (int i = first; i < first + count; ++i)
                cEventQueue::Instance().Post(SceneNumberToTravelEvent(c.scenes[i % c.scenes.size()]), nullptr, -1);
            // Immediate posts are dispatched by now, so the growth is what the container queued in
            // response. The largest growth of any slice is kept.
            heldMost = std::max(heldMost, cEventQueue::Instance().GetPendingCount() - before);
        };
        switch (c.when) {
        case When::kAtOnce:
            post(0, c.size);
            break;
        case When::kWhileTheSwitchWaits:
            cEventQueue::Instance().Post(SceneNumberToTravelEvent(5), nullptr, -1);
            post(0, c.size / 2);
            Frame();
            // The subtraction gives the second half the odd request when the size is not even. The
            // switch to 5 comes only on the next frame, so this half is refused too.
            post(c.size / 2, c.size - c.size / 2);
            break;
        case When::kWithTheSwitchBefore:
        case When::kWithTheSwitchAfter:
            poster.answers = cSceneTable::FindScene(5)->switchEvent;
            poster.burst = [&] { post(0, c.size); };
            cEventQueue::Instance().Post(SceneNumberToTravelEvent(5), nullptr, -1);
            break;
        }
        // Room for two travels of three frames each, which the case with a second switch needs.
        Frames(8);

        int switches = 0;
        // Sums over every row of the table, so a switch to a scene that nobody asked for would be
        // counted as well.
        for (const sSceneTableRow& row : cSceneTable::Rows())
            switches += CountEvents(row.switchEvent);
        EXPECT_EQ(switches, c.switches);
        EXPECT_EQ(CountEvents(107740), c.switches);
        for (auto [scene, times] : c.entered)
            EXPECT_EQ(CountEvents(cSceneTable::FindScene(scene)->enteredEvent), times) << scene;
        EXPECT_EQ(CurrentScene(), c.landsIn);
        EXPECT_LE(heldMost, 1);
        EXPECT_EQ(log.ErrorsFrom("cEntryCartridge"), c.refusalReports);
        EXPECT_EQ(log.ErrorsFrom("cTimer"), 0);
    }
}

// The switch and entered events are the container's own steps. It must act on them only when it
// scheduled them itself, or any script could swap scenes without a go-to.
TEST_F(SceneContainerTest, ItsOwnStepsPostedByOthersNeitherSwitchNorEnter)
{
    SeenIntro();
    Activate();
    const sSceneTableRow& five = *cSceneTable::FindScene(5);
    const auto postSteps = [&] {
        for (int i = 0; i < 3; ++i) {
            cEventQueue::Instance().Post(five.switchEvent, nullptr, 0);
            cEventQueue::Instance().Post(five.enteredEvent, nullptr, -1);
        }
    };
    postSteps();
    Frames(3);
    EXPECT_EQ(CountEvents(EVT_SCENES_UNLOADED), 0);
    EXPECT_EQ(CountEvents(107740), 0);
    EXPECT_EQ(CurrentScene(), -1);

    // Posted while the container's own switch waits (which still comes on its frame), and again
    // once the scene is in.
    cEventQueue::Instance().Post(five.gotoEvent, nullptr, -1);
    postSteps();
    Frame();
    // One frame after the go-to its switch is not due yet; an unload here would mean that a
    // foreign switch event had been taken for it.
    EXPECT_EQ(CountEvents(EVT_SCENES_UNLOADED), 0);
    Frames(2);
    postSteps();
    Frames(3);
    EXPECT_EQ(CountEvents(EVT_SCENES_UNLOADED), 1);
    EXPECT_EQ(CountEvents(107740), 1);
    EXPECT_EQ(CurrentScene(), 5);
}

// None of these ids leads to a scene. Each gets the three frames a real travel takes, so a wrongly
// accepted one would show up; lastScene must keep its -1 for no scene.
TEST_F(SceneContainerTest, RequestsWithoutASceneAreIgnored)
{
    SeenIntro();
    Activate();
    for (int request : {110060, 107734, 11017412}) {
        cEventQueue::Instance().Post(request, nullptr, -1);
        Frames(3);
    }
    EXPECT_EQ(CountEvents(EVT_SCENE_TRANSITION), 0);
    EXPECT_EQ(m_profile->lastScene, -1);
    EXPECT_EQ(CurrentScene(), -1);
}

TEST_F(SceneContainerTest, ANewMainGamePlaysTheIntroAndThenStartsAtScene40)
{
    // Starts the container through the manager, unlike Activate, so that it looks at the profile
    // and chooses the first request itself.
    Cartridges().Start(cEntryCartridge::kCartridgeId);
    EXPECT_EQ(CountEvents(110140), 1);
    EXPECT_EQ(CountEvents(107983), 1);
    Frames(3);
    EXPECT_TRUE(m_container->GetScene(cSceneTable::kIntroMovie)->IsActive());
    EXPECT_FALSE(m_hud->IsActive() && CountEvents(107740) > 0);
    // The intro ends by itself in these few frames and the container goes on to scene 40, setting
    // the bit that SeenIntro sets by hand.
    Frames(5);
    EXPECT_TRUE(m_profile->GetSceneRecord(40).GetBit(31));
    EXPECT_EQ(CurrentScene(), 40);
    EXPECT_EQ(m_profile->lastScene, 40);
    EXPECT_EQ(m_profile->lastSceneEvent, 110140);
}

TEST_F(SceneContainerTest, ANewBonusChapterStartsAtScene80)
{
    m_profile->chapterindex = 1;
    Cartridges().Start(cEntryCartridge::kCartridgeId);
    // The chapter is written to the profile during Start, before a frame has run; later resumes
    // compare it with chapterindex.
    EXPECT_EQ(m_profile->lastChapter, 1);
    Frames(3);
    EXPECT_EQ(CurrentScene(), 80);
    EXPECT_EQ(m_profile->lastSceneEvent, 107682);
}

TEST_F(SceneContainerTest, ASavedRequestResumesThere)
{
    SeenIntro();
    // The saved place counts only if it belongs to the profile's chapter, here 0 for the main
    // game.
    m_profile->lastChapter = 0;
    m_profile->lastScene = 12;
    m_profile->lastSceneEvent = SceneNumberToTravelEvent(12);
    Cartridges().Start(cEntryCartridge::kCartridgeId);
    Frames(3);
    EXPECT_EQ(CurrentScene(), 12);
}

TEST_F(SceneContainerTest, AChapterChangeForgetsTheSavedPlace)
{
    m_profile->chapterindex = 1;
    // The profile is now in chapter 1 but the place was saved in chapter 0, so the request for 12
    // is dropped and the bonus chapter opens at its first scene, 80.
    m_profile->lastChapter = 0;
    m_profile->lastScene = 12;
    m_profile->lastSceneEvent = SceneNumberToTravelEvent(12);
    Cartridges().Start(cEntryCartridge::kCartridgeId);
    Frames(3);
    EXPECT_EQ(CurrentScene(), 80);
}

TEST_F(SceneContainerTest, AnExtraChapterProfileRequestsNothing)
{
    m_profile->chapterExtraDesc = 1;
    const int before = static_cast<int>(Events().size());
    m_container->Resume();
    // The total number of events is compared, so a post of any kind would fail the test, not only
    // a travel.
    EXPECT_EQ(static_cast<int>(Events().size()), before);
}

// Two pairs of scenes stand in for each other. A request for 37 lands in 47 once item 500154 is
// used, until bit 2 of scene 37 is set, which also turns requests for 47 to 37. A request for 91
// lands in 98 when both 500198 and 500207 are used, and one for 98 goes to 91 once bit 0 of scene
// 98 is set.
TEST_F(SceneContainerTest, RedirectionsFollowTheProfile)
{
    struct Case {
        const char* what;
        std::vector<int> usedItems;
        std::vector<std::pair<int, int>> bits; // scene, bit
        int request;
        int landsIn;
    };
    const std::vector<Case> cases = {
        {"37 plain", {}, {}, 110134, 37},
        {"37 after the item", {500154}, {}, 110134, 47},
        {"37 after the item, done", {500154}, {{37, 2}}, 110134, 37},
        {"47 plain", {}, {}, 110154, 47},
        {"47 when 37 is done", {}, {{37, 2}}, 110154, 37},
        {"91 plain", {500198}, {}, 107715, 91},
        {"91 with both items", {500198, 500207}, {}, 107715, 98},
        {"98 plain", {}, {}, 11646850, 98},
        {"98 when done", {}, {{98, 0}}, 11646850, 91},
    };
    SeenIntro();
    Activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one profile: the bits and used items of the row before must go, or they
        // would redirect the next request.
        for (int scene : {37, 98})
            m_profile->GetSceneRecord(scene).bits = 0;
        m_profile->usedInvObjects.clear();
        for (int item : c.usedItems)
            m_profile->MarkItemUsed(item);
        for (auto [scene, bit] : c.bits)
            m_profile->GetSceneRecord(scene).SetBit(bit, true);
        cEventQueue::Instance().Post(c.request, nullptr, -1);
        Frames(3);
        EXPECT_EQ(CurrentScene(), c.landsIn);
    }
}

// Where a saved profile resumes, as the story points and their checks read it without starting
// the game, is where Start lands with that profile.
TEST_F(SceneContainerTest, TheSceneAProfileResumesInIsWhereStartLands)
{
    struct Case {
        const char* what;
        int chapter;
        int lastChapter;
        std::pair<int, int> last;     // scene, request (-1, -1: none)
        std::pair<int, int> previous; // likewise
        std::vector<int> visited;     // scenes whose round is over
        std::vector<int> usedItems;
        bool seenIntro;
        int extraChapter;
        int resumesIn;
    };
    const int to12 = SceneNumberToTravelEvent(12);
    const int to52 = SceneNumberToTravelEvent(52);
    const int to1 = SceneNumberToTravelEvent(1);
    // In the fallback row scene 52 is last and its round is over, so the previous entry, scene 1,
    // is used; the next row differs only in the unfinished round and stays in 52. An extra chapter
    // resumes nowhere, which both sides express as -1.
    const std::vector<Case> cases = {
        {"a new main game after the intro", 0, -1, {-1, -1}, {-1, -1}, {}, {}, true, 0, 40},
        {"a saved request", 0, 0, {12, to12}, {-1, -1}, {}, {}, true, 0, 12},
        {"a saved request of the other chapter", 1, 0, {12, to12}, {-1, -1}, {}, {}, true, 0, 80},
        {"a finished round's scene falls back", 0, 0, {52, to52}, {1, to1}, {52}, {}, true, 0, 1},
        {"a round not finished", 0, 0, {52, to52}, {1, to1}, {}, {}, true, 0, 52},
        {"a redirected request", 0, 0, {37, 110134}, {-1, -1}, {}, {500154}, true, 0, 47},
        {"the bonus chapter's end", 1, 1, {91, 107715}, {-1, -1}, {}, {500198, 500207}, true, 0, 98},
        {"an extra chapter", 0, 0, {12, to12}, {-1, -1}, {}, {}, true, 1, -1},
        // Last: the intro goes on to scene 40 by itself.
        {"a new main game", 0, -1, {-1, -1}, {-1, -1}, {}, {}, false, 0, cSceneTable::kIntroMovie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = *m_profile;
        // Gives fresh records to the scenes that the rows use, so no visited mark or bit carries
        // over.
        for (int scene : {1, 12, 37, 52, 91, 98})
            profile.GetSceneRecord(scene) = cSceneRecord();
        profile.usedInvObjects.clear();
        profile.chapterindex = c.chapter;
        profile.lastChapter = c.lastChapter;
        std::tie(profile.lastScene, profile.lastSceneEvent) = c.last;
        std::tie(profile.prevLastScene, profile.prevLastSceneEvent) = c.previous;
        for (int scene : c.visited)
            profile.MarkSceneVisited(scene);
        for (int item : c.usedItems)
            profile.MarkItemUsed(item);
        profile.GetSceneRecord(40).SetBit(31, c.seenIntro);
        profile.chapterExtraDesc = c.extraChapter;
        // Copied before Start, because travelling rewrites the last and previous scene.
        // ResumedScene is static and works from this copy alone.
        const cPlayerProfile saved = profile;

        const int resumed = cEntryCartridge::ResumedScene(saved);
        EXPECT_EQ(resumed, c.resumesIn);
        Activate();
        m_container->Start();
        Frames(3);
        EXPECT_EQ(CurrentScene(), resumed);
        // Without this the scene would stay active into the next case, and the extra chapter,
        // which travels nowhere, would read the scene of the case before instead of -1.
        m_container->UnloadAllScenes();
        Frames(1);
    }
}

TEST_F(SceneContainerTest, HintRequestsReachScenesThatNeverRan)
{
    LogCapture log;
    Activate();
    // A data-driven and a cartridge scene, neither initialised: a built scene answers with the
    // place it would show, a placeholder with none.
    for (int scene : {15, 3}) {
        Events().clear();
        cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, scene);
        // Any of the three answers will do, as built and placeholder scenes reply differently;
        // what matters is that some reply comes.
        EXPECT_TRUE(Seen(EVT_HINT_NONE, scene) || Seen(EVT_HINT_NONE_REDIRECT, scene) ||
                    Seen(EVT_HINT_SHOW_POS, -1))
            << scene;
        EXPECT_EQ(Gui().GetInputMode(), -1);
    }
    // A hidden-object scene that never drew its round has nothing to point at and says nothing,
    // which the hint search counts as nothing; the input comes back all the same.
    Events().clear();
    cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, 50);
    EXPECT_FALSE(Seen(EVT_HINT_SHOW_POS, -1));
    EXPECT_EQ(Gui().GetInputMode(), -1);
    // A data-driven placeholder has no objectives file to read: it answers without a report.
    Events().clear();
    cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, 23);
    EXPECT_TRUE(Seen(EVT_HINT_NONE, 23));
    // The capture covers the whole test so far, so this also rules out errors from the earlier
    // requests.
    EXPECT_EQ(log.Text().find("--->Error"), std::string::npos) << log.Text();
    // Scenes outside the chapter's list are not asked.
    Events().clear();
    cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, 60);
    EXPECT_FALSE(Seen(EVT_HINT_NONE, 60) || Seen(EVT_HINT_NONE_REDIRECT, 60));
    // The same container now follows the bonus chapter's list: 3 drops out of it and 85 is in it.
    // The events are not cleared in between, so a total of 0 after 60 and 3, then 1 after 85,
    // shows that only 85 answered.
    m_profile->chapterindex = 1;
    cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, 3);
    EXPECT_EQ(CountEvents(EVT_HINT_NONE) + CountEvents(EVT_HINT_NONE_REDIRECT), 0);
    cEventQueue::Instance().Post(EVT_HINT_ASK_SCENE, nullptr, 85);
    EXPECT_EQ(CountEvents(EVT_HINT_NONE) + CountEvents(EVT_HINT_NONE_REDIRECT), 1);
}

TEST_F(SceneContainerTest, UnloadingWithNothingRegisteredStillReports)
{
    m_container->UnloadAllScenes();
    EXPECT_EQ(CountEvents(EVT_SCENES_UNLOADED), 1);
    EXPECT_EQ(CountEvents(EVT_SAVE_PROFILE), 1);
    // The HUD has to be active after an unload, although the fixture only registered it.
    EXPECT_TRUE(m_hud->IsActive());
}

// Reverses the usual order of teardown: the GUI and the sound engine go first, while scene 15 is
// still registered and running. Destroying the container must then cope without either and still
// take its scene out of the manager.
TEST_F(SceneContainerTest, ScenesDieAfterTheGuiAndSoundAreGone)
{
    SeenIntro();
    Activate();
    cEventQueue::Instance().Post(SceneNumberToTravelEvent(15), nullptr, -1);
    Frames(3);
    ASSERT_EQ(CurrentScene(), 15);
    // After the container is reset this pointer dangles; it serves below only as an address to
    // look up and must not be dereferenced.
    iFrameworkCartridge* scene = m_container->GetScene(15);
    cGUIManager::Destroy();
    cSoundEngine::Destroy();
    m_container.reset();
    m_hud.reset();
    EXPECT_FALSE(Cartridges().IsRegistered(scene));
    EXPECT_EQ(Cartridges().Find(cSceneTable::FindScene(15)->cartridgeId), nullptr);
}

} // namespace
