/*
 * Drives scene 27 by posting its event ids, clicking its windows and stepping time, then reads
 * back windows, sounds, running actions, queued events and record bits. The fixture extends the
 * shared scene fixture with helpers for the gun and for checking what a visit leaves behind, plus
 * a listener that copies earthquake values for the shot test. Progress lives in the profile and
 * its scene records, which outlast LeaveScene, so tests can enter again and check the restored
 * state. Order matters: progress meant to be restored is set before EnterScene, and the recorder
 * is cleared just before the step whose events are counted.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/ProbeObject.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene27/cScene27.h"
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 27;
constexpr int kGuid = cScene27::kGuid;
constexpr int kClock = cScene27::kClockGroup;
constexpr int kGun = cScene27::kGunGroup;
constexpr int kBatteryCharged = cScene27::kBatteryCharged;
constexpr int kBattery = cScene27::kBattery;
constexpr int kCuckoo = cScene27::kCuckoo;
constexpr int kCuckoo1 = cScene27::kCuckoo1;
constexpr int kClockHand = cScene27::kClockHand;

// The last EVT_EARTHQUAKE's values, copied as it was dispatched.
std::optional<sEarthQuakeParams>& LastQuake()
{
    // RecordQuake is a plain function with no object to hold state, so the value sits in this
    // function-local static. It outlives a single test, which is why SetUp and TearDown both reset
    // it.
    static std::optional<sEarthQuakeParams> quake;
    return quake;
}
void RecordQuake(int eventId, void* data, int)
{
    // An earthquake event without data is ignored, so the last complete set of values stays in
    // place.
    if (eventId == EVT_EARTHQUAKE && data)
        LastQuake() = *static_cast<const sEarthQuakeParams*>(data);
}

// Flight events carry the path number in the data pointer itself, so the result must not be
// dereferenced. Path 0 normally becomes a null pointer, which means that null here is a valid path
// and not a missing one.
void* PathData(int path)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(path));
}
// Reverses PathData. The step through intptr_t is needed because a pointer can be wider than an
// int, and a direct cast that loses bits does not compile.
int PathOf(const void* data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

class cScene27Test : public DataDrivenSceneTest<cScene27> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene27>::SetUp();
        InstallGameParts(kGameObjects);
        // Emptied before the listener is added, so a value found later must come from a quake
        // dispatched during this test.
        LastQuake().reset();
        cEventQueue::Instance().AddListener(&RecordQuake);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // scene whose files were not written.
        ASSERT_GT(WriteSceneFiles(), 0);
    }
    void TearDown() override
    {
        DataDrivenSceneTest<cScene27>::TearDown();
        LastQuake().reset();
    }

    // Shifts bit n down to bit 0 and masks it. Interest(2), for example, is true when the value 4
    // is set in the field.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    bool Revealed(int scene) { return (Record(scene).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1; }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    cSoundEngine& Sound() { return cSoundEngine::Instance(); }
    // Hides the base check of the same name and calls it by its qualified name, since a plain call
    // would recurse. It adds that dragging over the spot gives the same cursor as the one expected
    // for hovering.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        DataDrivenSceneTest<cScene27>::ExpectSpot(group, id, click, cursor);
        if (iGUIComponent* c = Find(group, id)) {
            EXPECT_EQ(c->GetDragOverEvent(0.0f, 0.0f), cursor) << id;
        }
    }
    // Live delayed records of the id, by parameter.
    std::map<int, std::vector<const void*>> Pending(int id)
    {
        // Grouping by parameter gives one list per bird, and a list longer than one exposes a
        // doubled chain. The data pointers are stored as they are because for flights they hold
        // path numbers.
        std::map<int, std::vector<const void*>> out;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            if (e.id == id)
                out[e.param].push_back(e.data);
        });
        return out;
    }
    // Puts the held object on a spot of a close-up, as the HUD would see it used.
    void UseOn(int group, int spot, int item)
    {
        // The item is in hand just for the click. Going back to -1, the empty hand, keeps later
        // clicks in the same test from counting as another use of it.
        Profile().Held(item);
        Click(group, spot);
        Profile().Held(-1);
    }
    // The charged battery in the gun, its action over and the gun refreshed.
    void ChargeTheGun()
    {
        Post(16002);
        Profile().Found(kBatteryCharged);
        Recorder().Clear();
        UseOn(kGun, 208, kBatteryCharged);
        // A fatal assertion in a helper returns from the helper alone, so the calling test carries
        // on after a failure here.
        ASSERT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
        Run(2.3);
    }
    void PressTrigger()
    {
        // The trigger answers to a press and not to a click, so its own press event is posted with
        // the window as data and its tag as parameter. Checking IsEnabled first matters because a
        // posted event would bypass a disabled window.
        iGUIComponent* trigger = Find(kGun, 209);
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->IsEnabled());
        Post(trigger->GetPressEvent(0.0f, 0.0f), trigger, trigger->GetEventTag());
    }
    // Nothing of the visit waits in the queue (cancelled events go at the queue's next update).
    void ExpectNothingPending()
    {
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = 16000; id <= 16029; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int id : {cScene27::kBirdsSoundFadeEvent, 172303})
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int k = 0; k < 1000; ++k)
            EXPECT_FALSE(queue.IsPending(Step(k))) << k;
        // Beyond the queue, a finished visit must also have given up its three window groups, the
        // action list, its changes to the sprite layers, the held music and the input lock.
        for (int group : {kGuid, kClock, kGun})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Actions::ActionList::Exists());
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
        EXPECT_FALSE(m_scene.Intro().IsMusicHeld());
        EXPECT_FALSE(m_scene.IsInputLocked());
    }
    // Gives null when the window is missing, so callers assert on the result before they read
    // cells or vertices.
    cMesh* Mesh(int group, int id)
    {
        iGUIComponent* c = Find(group, id);
        return c ? c->AsMesh() : nullptr;
    }
};

// --- The flock ---

TEST_F(cScene27Test, EveryBirdOfBothGroupsStartsOneChainOfFlightsOnThePathsInTurn)
{
    // Sound is opened before the scene is entered because entering starts the birds' sound, which
    // is checked straight afterwards.
    OpenSound();
    EnterScene();
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kBirdsSound));
    const auto later = Pending(16018);
    const auto laterInGun = Pending(16021);
    int chains = 0;
    for (int id = cScene27::kFirstBird; id <= cScene27::kLastBird; ++id) {
        // Birds take the eleven paths in rotation: the first bird gets path 0, the eleventh path
        // 10 and the twelfth path 0 again. A bird's twin in the gun close-up has the id plus 1000
        // and shares its path.
        const int path = (id - cScene27::kFirstBird) % 11;
        for (const auto& [first, next, window] :
             {std::tuple{16017, &later, id}, std::tuple{16020, &laterInGun, id + 1000}}) {
            // Counts first flights already dispatched. They are no longer pending, so the recorder
            // is the place to find them, while the two maps hold the flights still waiting.
            int started = 0;
            for (const sRecordedEvent& e : Recorder().All())
                if (e.id == first && e.param == window) {
                    ++started;
                    EXPECT_EQ(PathOf(e.data), path) << window;
                }
            // A bird that started at once already waits for its next flight: either way one
            // flight event waits per bird.
            const auto it = next->find(window);
            const int waiting = it == next->end() ? 0 : static_cast<int>(it->second.size());
            EXPECT_LE(started, 1) << window;
            // Has to be fatal: with nothing waiting, the iterator is at the end of the map and
            // reading its front element below would be undefined.
            ASSERT_EQ(waiting, 1) << window;
            EXPECT_EQ(PathOf(it->second.front()), path) << window;
            chains += waiting;
        }
    }
    // 194 is 97 birds in each of the two groups, with one waiting flight for each bird.
    EXPECT_EQ(chains, 194);
    // About one bird in eight starts at once.
    EXPECT_GT(Recorder().Count(16017), 0);
    // An eighth of 97 birds is about 12, so the bounds of 0 and 40 leave wide room for a varying
    // number of immediate starts.
    EXPECT_LT(Recorder().Count(16017), 40);
}

TEST_F(cScene27Test, AFlightEventForABirdStillInFlightEndsItsChain)
{
    EnterScene();
    // Drops the flights queued on entry, and the frame after it lets the queue remove them. Birds
    // already in the air keep their running transforms, so the search below picks one at rest;
    // otherwise the posted flight would be ignored.
    cEventQueue::Instance().CancelPendingInRange(16017, 16022);
    Frame(kFrameStep);
    // A bird of the scene that is not flying yet.
    int bird = -1;
    for (int id = cScene27::kFirstBird; id <= cScene27::kLastBird && bird < 0; ++id)
        if (!Find(kGuid, id)->GetTransform()->IsRunning())
            bird = id;
    ASSERT_GE(bird, 0);
    Post(16018, PathData(4), bird);
    EXPECT_TRUE(Find(kGuid, bird)->IsVisible());
    EXPECT_TRUE(Find(kGuid, bird)->GetTransform()->IsRunning());
    // Starting a flight queues two events for the bird: 16018 for its next flight and 16019 for
    // its fade-out. One of each means a single chain.
    ASSERT_EQ(Pending(16018)[bird].size(), 1u);
    ASSERT_EQ(Pending(16019)[bird].size(), 1u);

    Post(16018, PathData(4), bird);
    // A count of two here would mean two chains for one bird, each queuing further flights of its
    // own.
    EXPECT_EQ(Pending(16018)[bird].size(), 1u) << "the second flight event posts nothing";
    EXPECT_EQ(Pending(16019)[bird].size(), 1u);
}

TEST_F(cScene27Test, ABirdFadesOutBeforeEachFlightEndsAndFliesAgain)
{
    EnterScene();
    cEventQueue::Instance().CancelPendingInRange(16017, 16022);
    Frame(kFrameStep);
    int bird = -1;
    for (int id = cScene27::kFirstBird; id <= cScene27::kLastBird && bird < 0; ++id)
        if (!Find(kGuid, id)->GetTransform()->IsRunning())
            bird = id;
    ASSERT_GE(bird, 0);
    iGUIComponent* window = Find(kGuid, bird);
    // Copied by value before the flight, because the flight changes the window's size and the
    // pointer would then show the new one.
    const Vec2 size = *window->GetSize();

    Recorder().Clear();
    Post(16017, PathData(7), bird);
    Frame(kFrameStep);
    EXPECT_NEAR(window->GetSize()->x, size.x * 3.0f, size.x * 0.01f) << "it starts three times its size";
    EXPECT_FLOAT_EQ(window->GetAlpha(), 1.0f) << "a first flight in the scene has no fade-in";
    // The frame stepped after the post lies outside RunUntil's measure and is added back. The
    // flight lasts 30 s and the fade begins 1.5 s before its end, hence 28.5.
    const double fadeAt = RunUntil(16019, 30.0) + kFrameStep;
    EXPECT_NEAR(fadeAt, 28.5, 0.05);
    const double nextAt = RunUntil(16018, 5.0);
    // The second measure starts at the fade, so the two are added: about 28.5 + 1.5 gives the full
    // 30 s.
    EXPECT_NEAR(fadeAt + nextAt, 30.0, 0.05);
    EXPECT_EQ(Recorder().Last(16018)->param, bird);
    EXPECT_EQ(PathOf(Recorder().Last(16018)->data), 7);
    // The later flights go on, one after another.
    for (int flight = 0; flight < 2; ++flight) {
        Frame(kFrameStep);
        EXPECT_TRUE(window->GetTransform()->IsRunning()) << flight;
        EXPECT_LT(window->GetAlpha(), 0.2f) << "it fades in again";
        // The lower bound is 29 and not 30 because the frame stepped above has already used a
        // little of the flight.
        ASSERT_GT(RunUntil(16018, 31.0), 29.0) << flight;
    }
}

TEST_F(cScene27Test, TheGunsBirdsFlyInTheCloseUpGroup)
{
    EnterScene();
    cEventQueue::Instance().CancelPendingInRange(16017, 16022);
    Frame(kFrameStep);
    int bird = -1;
    // These ids are the location's bird ids plus 1000, and they are looked up in the gun's group.
    for (int id = 1303; id <= 1399 && bird < 0; ++id)
        if (!Find(kGun, id)->GetTransform()->IsRunning())
            bird = id;
    ASSERT_GE(bird, 0);
    Recorder().Clear();
    Post(16020, PathData(10), bird);
    EXPECT_TRUE(Find(kGun, bird)->GetTransform()->IsRunning());
    // Shorter than a flight in the location, but with the same 1.5 s fade: 24.0 - 1.5 = 22.5 s
    // until 16022. In this group 16020 is the first flight and 16021 the next one.
    EXPECT_NEAR(RunUntil(16022, 25.0), 24.0 - 1.5, 0.05) << "the first flight in the close-up lasts 24 s";
    EXPECT_GT(RunUntil(16021, 5.0), 0.0);
    EXPECT_EQ(Recorder().Last(16021)->param, bird);
}

// --- The gun ---

TEST_F(cScene27Test, TheFlatBatteryGoesBackWithHint4AndNoFurther)
{
    EnterScene();
    auto* probe = new ProbeObject();
    m_scene.Add(probe, 8);
    Post(16002);
    ASSERT_TRUE(m_scene.GetGun()->IsOpen());
    ExpectSpot(kGun, 208, 16003, EVT_CURSOR_GEARS);

    // The battery is set in hand directly and not through UseOn, so it is still held after the
    // click while the events are checked. It is put away by hand before the empty-hand case.
    Profile().Found(kBattery).Held(kBattery);
    Recorder().Clear();
    Click(kGun, 208);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 1);
    EXPECT_EQ(LastText(), L"This battery is flat. It needs charging first.");
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(probe->seen[16003], 0) << "the object behind the gun never hears it";

    // An empty hand hears hint2, and the event goes on.
    Profile().Held(-1);
    // The same spot and event as before, now with an empty hand: the scene shows a text and lets
    // the event pass, so the probe's count goes from 0 to 1.
    Click(kGun, 208);
    EXPECT_EQ(LastText(), L"The gun has no power. Its battery slot is empty.");
    EXPECT_EQ(probe->seen[16003], 1);
}

TEST_F(cScene27Test, TheChargedBatteryWakesTheTriggerOnlyAfterItsAction)
{
    OpenSound();
    EnterScene();
    Post(16002);
    ExpectSpot(kGun, 215, 16006, EVT_CURSOR_FINGER);
    ExpectSpot(kGun, 1415, 16026, EVT_CURSOR_ZOOM);
    EXPECT_FALSE(Enabled(kGun, 209));

    Profile().Found(kBatteryCharged);
    Recorder().Clear();
    UseOn(kGun, 208, kBatteryCharged);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kBatterySound));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kHumSound));
    EXPECT_TRUE(m_scene.IsActionRunning(120));
    // The other spots of the close-up are shut while action 120 plays, so nothing else can be
    // started in the middle of it.
    for (int id : {208, 215, 1415})
        EXPECT_FALSE(Enabled(kGun, id)) << id;
    EXPECT_TRUE(Visible(kGuid, 111));
    // Only a refresh after the action wakes the trigger.
    m_scene.GetGun()->Refresh();
    EXPECT_FALSE(Enabled(kGun, 209)) << "not while action 120 runs";
    // Runs past the end of action 120 without a further Refresh call from the test, so the trigger
    // must be woken by the scene itself.
    Run(2.3);
    EXPECT_FALSE(m_scene.IsActionRunning(120));
    iGUIComponent* trigger = Find(kGun, 209);
    EXPECT_TRUE(trigger->IsEnabled());
    EXPECT_EQ(trigger->GetPressEvent(0.0f, 0.0f), 16004);
    EXPECT_EQ(trigger->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
    EXPECT_TRUE(Visible(kGuid, 111));
}

TEST_F(cScene27Test, TheShotShakesClearsTheBirdsAndOpensTheWayNorth)
{
    OpenSound();
    EnterScene();
    // Charging, leaving and entering again makes the scene rebuild the charged gun from the
    // profile, which is how action 201 comes to be running before the shot.
    ChargeTheGun();
    LeaveScene();
    // A later visit to the charged gun: its glow loops until the shot.
    EnterScene();
    ASSERT_TRUE(m_scene.IsActionRunning(201));
    Post(16002);
    Recorder().Clear();
    PressTrigger();
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kShotSound));
    // The press takes effect at once, before any time is run: bit 0 is set, the glow gives way to
    // action 123 and the way north opens. The birds and the ward wait for later events of that
    // action.
    EXPECT_FALSE(m_scene.IsActionRunning(201));
    EXPECT_TRUE(m_scene.IsActionRunning(123));
    EXPECT_FALSE(Enabled(kGun, 209));
    // The window with the highest index is the one in front, so the flash has to be the last
    // component of the group.
    cGUIMenu* gun = Gui().FindGroup(kGun);
    EXPECT_EQ(gun->GetComponentAt(gun->GetComponentCount() - 1)->GetId(), 216) << "the flash is in front";
    ExpectSpot(kGuid, 154, 110118, EVT_CURSOR_NORTH);
    EXPECT_FALSE(Enabled(kGuid, 150));
    EXPECT_FALSE(Enabled(kGuid, 1400));
    EXPECT_TRUE(Visible(kGuid, 102)) << "the ward stays while the shot plays";

    // The shot's effect: the map, the close-up on layer 2 and the shake.
    ASSERT_GE(RunUntil(16011, 1.0), 0.0);
    EXPECT_TRUE(Revealed(29));
    EXPECT_TRUE(Revealed(31));
    // The whole close-up has to be on layer 2 because the quake shakes layers 1 to 2; a window
    // left on another layer would stand still.
    for (int i = 0; i < gun->GetComponentCount(); ++i)
        EXPECT_EQ(gun->GetComponentAt(i)->GetLayer(), 2) << gun->GetComponentAt(i)->GetId();
    ASSERT_TRUE(LastQuake().has_value());
    EXPECT_FLOAT_EQ(LastQuake()->duration, 7.0f);
    EXPECT_FLOAT_EQ(LastQuake()->amplitude, 20.0f);
    EXPECT_FLOAT_EQ(LastQuake()->frequency, 2.5f);
    EXPECT_EQ(LastQuake()->firstLayer, 1);
    EXPECT_EQ(LastQuake()->lastLayer, 2);
    // Timed from 16011 and not from the press: the birds' sound starts to fade 2.15 s into the 7 s
    // quake.
    EXPECT_NEAR(RunUntil(cScene27::kBirdsSoundFadeEvent, 3.0), 2.15, 0.05);
    EXPECT_EQ(Recorder().Last(cScene27::kBirdsSoundFadeEvent)->param, 0);

    // The clean-up: the birds vanish, the close-up closes, the ward dissolves.
    ASSERT_GE(RunUntil(16005, 3.0), 0.0);
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // Action 1102 takes over from 102 at the clean-up, so the two must not be running together.
    EXPECT_TRUE(m_scene.IsActionRunning(1102));
    EXPECT_FALSE(m_scene.IsActionRunning(102));
    for (int id : {1402, 1408})
        EXPECT_FALSE(Visible(kGuid, id)) << id;
    for (int id : {1409, 1414})
        EXPECT_FALSE(Visible(kGun, id)) << id;
    ASSERT_GE(RunUntil(16027, 0.5), 0.0);
    EXPECT_TRUE(m_scene.IsDissolving());
    Run(0.5);
    // A sample from both ends and the middle of the flock, together with windows 300 and 401, must
    // be fully transparent half a second after 16027.
    for (int id : {303, 350, 399, 300, 401})
        EXPECT_FLOAT_EQ(Find(kGuid, id)->GetAlpha(), 0.0f) << id;
    EXPECT_TRUE(Pending(16018).empty());
    EXPECT_TRUE(Pending(16019).empty());
    // With the 0.5 s above this makes 6 s since 16027, which is past the five-second dissolve and
    // the end of action 123.
    Run(5.5);
    EXPECT_FALSE(m_scene.IsActionRunning(123));
    EXPECT_FALSE(Visible(kGuid, 102));
    EXPECT_FALSE(Visible(kGuid, 103));
    LeaveScene();
    ExpectNothingPending();

    // The next visit: no birds, no birds' sound, the way north open.
    Sound().StopSfx(cScene27::kBirdsSound, 0.0f);
    // The birds' sound has just been stopped and scene 29's map flags are wiped here, so the
    // checks below show what this entry does and not what the shot left behind.
    Record(29).map_sceneDiscoveredFlag = 0;
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene27::kBirdsSound));
    EXPECT_EQ(Recorder().Count(16017) + Recorder().Count(16020), 0);
    EXPECT_TRUE(Pending(16018).empty());
    EXPECT_TRUE(Pending(16021).empty());
    for (int id = cScene27::kFirstBird; id <= cScene27::kLastBird; ++id) {
        EXPECT_FALSE(Visible(kGuid, id)) << id;
        EXPECT_FALSE(Visible(kGun, id + 1000)) << id;
    }
    for (int id : {300, 301, 302, 400, 401, 1402, 1408, 102, 103})
        EXPECT_FALSE(Visible(kGuid, id)) << id;
    for (int id : {1409, 1414})
        EXPECT_FALSE(Visible(kGun, id)) << id;
    EXPECT_FALSE(m_scene.IsActionRunning(102));
    EXPECT_TRUE(Revealed(29)) << "revealed again";
    ExpectSpot(kGuid, 154, 110118, EVT_CURSOR_NORTH);
    EXPECT_FALSE(Enabled(kGuid, 150));
    EXPECT_FALSE(Interest(2));
    Post(16002);
    EXPECT_FALSE(Enabled(kGun, 209));
}

TEST_F(cScene27Test, LeavingMidQuakeLeavesTheLayersNeutralAndNothingPending)
{
    OpenSound();
    EnterScene();
    ChargeTheGun();
    PressTrigger();
    // RunUntil's result is the time waited, and these checks treat a negative one as the event not
    // arriving within the limit.
    ASSERT_GE(RunUntil(16011, 1.0), 0.0);
    // One second after 16011 the quake is still shaking and the sound fade, due at 2.15 s, is
    // still queued. Leaving now has to undo both.
    Run(1.0);
    ASSERT_FALSE(sceneLeave::IsNeutral(Batch())) << "the quake runs";
    ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene27::kBirdsSoundFadeEvent));
    LeaveScene();
    ExpectNothingPending();
    Recorder().Clear();
    // The fade was due about 1.15 s from here, so 3 s is long enough for one that survived the
    // leave to show up.
    Run(3.0);
    EXPECT_EQ(Recorder().Count(cScene27::kBirdsSoundFadeEvent), 0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
}

TEST_F(cScene27Test, LeavingWithTheFlockInFlightLeavesNothingPending)
{
    OpenSound();
    EnterScene();
    // The assertions that follow make sure there is something to clear away: a waiting wobble,
    // waiting flights and held music. Without them the final check could pass on an idle scene.
    Run(2.0);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(172303));
    ASSERT_FALSE(Pending(16018).empty());
    ASSERT_TRUE(m_scene.Intro().IsMusicHeld()) << "the first visit's melody plays";
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene27::kBirdsSound));
}

// The lever's action 125 shuts the lever's own spot with 16007 and opens it again with 16008, so a
// second click cannot restart the action while it plays. The text about the missing power follows
// although no battery was ever used.
TEST_F(cScene27Test, TheLeverAndTheGunsCommentsNeedNoBattery)
{
    OpenSound();
    EnterScene();
    Post(16002);
    Click(kGun, 1415);
    EXPECT_EQ(LastText(), L"The gun points straight at the flock.");
    Recorder().Clear();
    Click(kGun, 215);
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kLeverSound));
    EXPECT_TRUE(m_scene.IsActionRunning(125));
    EXPECT_FALSE(Enabled(kGun, 215)) << "16007 from the lever's action";
    Run(0.8);
    EXPECT_TRUE(Enabled(kGun, 215)) << "16008 at its end";
    EXPECT_EQ(LastText(), L"The gun has no power. Its battery slot is empty.");
}

// --- The clock ---

struct sCuckooOrder {
    // The perch filled first, 210 or 211; the test works out the other one.
    int firstSpot;
    // The cuckoo used first, kCuckoo or kCuckoo1; the other goes on the second perch.
    int firstItem;
};

// Runs one test body for the four pairs of perch and cuckoo, on the same fixture as the other
// tests.
class cScene27ClockTest : public cScene27Test, public ::testing::WithParamInterface<sCuckooOrder> {};

TEST_P(cScene27ClockTest, EitherCuckooOnEitherPerchOpensTheClockForItsHand)
{
    const sCuckooOrder order = GetParam();
    // The second half of the order is derived from the first: {211, kCuckoo1} leads to perch 210
    // and kCuckoo.
    const int secondSpot = order.firstSpot == 210 ? 211 : 210;
    const int secondItem = order.firstItem == kCuckoo ? kCuckoo1 : kCuckoo;
    // The record bit belongs to the perch and not to the bird: 210 sets bit 1 and 211 sets bit 2,
    // whichever cuckoo is put there.
    const int firstBit = order.firstSpot == 210 ? 1 : 2;
    OpenSound();
    Profile().Found(kCuckoo).Found(kCuckoo1);
    EnterScene();
    Post(16001);
    ASSERT_TRUE(m_scene.GetBird()->IsOpen());
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kClockTickSound));
    ExpectSpot(kClock, 210, 16013, EVT_CURSOR_GEARS);
    ExpectSpot(kClock, 211, 16014, EVT_CURSOR_GEARS);

    Click(kClock, order.firstSpot);
    EXPECT_EQ(LastText(), L"A metal cuckoo belongs on this perch.");
    Recorder().Clear();
    UseOn(kClock, order.firstSpot, order.firstItem);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Bit(firstBit));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kCuckooSound));
    EXPECT_FALSE(Enabled(kClock, order.firstSpot));
    EXPECT_TRUE(Visible(kGuid, firstBit == 1 ? 112 : 113)) << "the location shows it too";
    // Action 300 needs both bits, so one cuckoo must not start the opening.
    EXPECT_FALSE(m_scene.IsActionRunning(300));
    Click(kClock, secondSpot);
    EXPECT_EQ(LastText(), L"One cuckoo is back. The other one is still missing.");

    UseOn(kClock, secondSpot, secondItem);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kBothCuckoosSound));
    EXPECT_TRUE(m_scene.IsActionRunning(300));
    EXPECT_TRUE(m_scene.IsSinking());
    EXPECT_FALSE(Enabled(kClock, 212)) << "not while the clock opens";
    for (int id : {167, 168, 170, 171})
        EXPECT_TRUE(Visible(kClock, id)) << id;

    // 16015 marks the end of the opening. From here the parts must rest in their final places and
    // the spot for the hand may open.
    ASSERT_GE(RunUntil(16015, 4.0), 0.0);
    EXPECT_FALSE(m_scene.IsActionRunning(300));
    EXPECT_FALSE(Visible(kClock, 165));
    EXPECT_FALSE(Visible(kClock, 162));
    // The resting places are given in scene pixels and converted with ToScenePoint, because
    // GetPosition reports scene units.
    for (auto [id, x, y] : {std::tuple{164, 347, 237}, std::tuple{163, 361, 202}, std::tuple{161, 357, 257}}) {
        EXPECT_FLOAT_EQ(Find(kClock, id)->GetAlpha(), 0.5f) << id;
        EXPECT_FLOAT_EQ(Find(kClock, id)->GetPosition()->x, ToScenePoint(x, y).x) << id;
        EXPECT_FLOAT_EQ(Find(kClock, id)->GetPosition()->y, ToScenePoint(x, y).y) << id;
    }
    EXPECT_NEAR(Find(kClock, 168)->GetRotation(), 0.12f, 1e-6f);
    EXPECT_NEAR(Find(kClock, 171)->GetRotation(), -0.12f, 1e-6f);
    ExpectSpot(kClock, 212, 16016, EVT_CURSOR_HAND);

    Click(kClock, 212);
    // The collect event must carry the hand's own window as its data, so the comparison is by
    // pointer.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kClock, kClockHand));
    Profile().Found(kClockHand);
    // The test has marked the hand as found itself; posting 16015 again makes the close-up follow
    // the changed profile and shut the emptied spot.
    Post(16015);
    EXPECT_FALSE(Enabled(kClock, 212));
    EXPECT_FALSE(Visible(kClock, 159));
    EXPECT_FALSE(Enabled(kGuid, 151));
    EXPECT_FALSE(Interest(1));
}

INSTANTIATE_TEST_SUITE_P(Orders, cScene27ClockTest,
                         ::testing::Values(sCuckooOrder{210, kCuckoo}, sCuckooOrder{210, kCuckoo1},
                                           sCuckooOrder{211, kCuckoo}, sCuckooOrder{211, kCuckoo1}),
                         [](const ::testing::TestParamInfo<sCuckooOrder>& info) {
                             // Googletest needs a unique name for each case, built from letters,
                             // digits and underscores. Using both perch and item keeps the four
                             // names distinct.
                             return "Perch" + std::to_string(info.param.firstSpot) + "Item" +
                                    std::to_string(info.param.firstItem);
                         });

// A wrong object on a perch is passed over in silence, unlike the flat battery in the gun's slot,
// which is handed back with a text. The perch must stay usable afterwards.
TEST_F(cScene27Test, AnotherObjectOnAPerchDoesNothing)
{
    EnterScene();
    Post(16001);
    Profile().Found(kBattery);
    Recorder().Clear();
    UseOn(kClock, 210, kBattery);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_FALSE(Bit(1));
    EXPECT_TRUE(Enabled(kClock, 210));
}

TEST_F(cScene27Test, TheDoorsSinkFortyPixelsAndTheirLastRowAndColumnStay)
{
    EnterScene();
    cMesh* door = Mesh(kClock, 161);
    ASSERT_NE(door, nullptr);
    // Cells are numbered 0 to n - 1 and vertices 0 to n, so index n is the last row or column.
    // With n above 1, vertex (0, 0) is clear of both.
    const int n = door->GetResolution();
    ASSERT_GT(n, 1);
    // The three vertices are copied before 16028 starts the sinking, to compare against once it is
    // over.
    const plat::Vec3 inner = door->GetVertex(0, 0);
    const plat::Vec3 lastRow = door->GetVertex(n, 1);
    const plat::Vec3 lastColumn = door->GetVertex(1, n);
    Post(16028);
    Run(3.2);
    EXPECT_FALSE(m_scene.IsSinking());
    // World y grows upwards, so sinking lowers it and the old value minus the new one is positive.
    // One pixel of tolerance is allowed on the 40.
    EXPECT_NEAR(inner.y - door->GetVertex(0, 0).y, pixelSizeToWorld(0, 40).y, pixelSizeToWorld(0, 1).y);
    EXPECT_FLOAT_EQ(door->GetVertex(0, 0).x, inner.x);
    EXPECT_FLOAT_EQ(door->GetVertex(n, 1).y, lastRow.y);
    EXPECT_FLOAT_EQ(door->GetVertex(1, n).y, lastColumn.y);
}

TEST_F(cScene27Test, OpeningAndClosingTheCloseUpsSetsTheirSounds)
{
    OpenSound();
    // Both the used items and the record bits are set, so the profile agrees with itself: two
    // cuckoos gone from the bag and two perches filled.
    Profile().Found(kCuckoo).Used(kCuckoo).Found(kCuckoo1).Used(kCuckoo1);
    Profile().Bit(kScene, 1).Bit(kScene, 2);
    EnterScene();
    Post(16001);
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene27::kClockTickSound)) << "both cuckoos are in";
    Post(EVT_ZOOM_CLOSE);
    EXPECT_FALSE(m_scene.GetBird()->IsOpen());

    // Changed while the scene is already running, so the hum shows that the close-up reads the
    // profile when it opens and not just on entering the scene.
    Profile().Found(kBatteryCharged).Used(kBatteryCharged);
    Post(16002);
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kHumSound));
    Post(EVT_ZOOM_CLOSE);
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene27::kHumSound));
    EXPECT_FALSE(Sound().IsSfxPlaying(cScene27::kClockTickSound));
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kBirdsSound));

    // The reward window's close (EVT_BACK) closes nothing while no close-up is open.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
    Post(16001);
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
}

// --- The ward's dissolve ---

TEST_F(cScene27Test, TheWardDissolvesFromItsCentreInFiveSeconds)
{
    EnterScene();
    Post(16027);
    ASSERT_TRUE(m_scene.IsDissolving());
    // Called by hand before any time has run, so the cells are read at the very start of the
    // dissolve, where they must still be opaque.
    m_scene.UpdateDissolve();
    for (int id : {102, 103, 217}) {
        cMesh* mesh = Mesh(kGuid, id);
        ASSERT_NE(mesh, nullptr) << id;
        const int n = mesh->GetResolution();
        // More than two cells a side are needed for the comparisons below to have a real centre.
        // With n = 4 they read centre (2, 2), edge (2, 0) and corner (0, 0).
        ASSERT_GT(n, 2) << id;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_FLOAT_EQ(mesh->GetCell(i, j).alpha, 1.0f) << id << " " << i << "," << j;
    }

    Run(0.5);
    cMesh* ward = Mesh(kGuid, 102);
    const int n = ward->GetResolution();
    const float centre = ward->GetCell(n / 2, n / 2).alpha;
    // Cells fade in order of their distance from the centre, so partway through, the alpha must
    // rise from centre to edge to corner.
    EXPECT_LT(centre, ward->GetCell(0, 0).alpha);
    EXPECT_LT(centre, ward->GetCell(n / 2, 0).alpha);
    EXPECT_LT(ward->GetCell(n / 2, 0).alpha, ward->GetCell(0, 0).alpha) << "the corners last";

    // Started again, it starts from opaque.
    Post(16027);
    m_scene.UpdateDissolve();
    EXPECT_FLOAT_EQ(ward->GetCell(n / 2, n / 2).alpha, 1.0f);

    // Just over the five seconds, counted from the second 16027; the half second run after the
    // first one does not count.
    Run(5.1);
    EXPECT_FALSE(m_scene.IsDissolving());
    for (int id : {102, 103, 217}) {
        cMesh* mesh = Mesh(kGuid, id);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_FLOAT_EQ(mesh->GetCell(i, j).alpha, 0.0f) << id << " " << i << "," << j;
    }
}

// --- Comments, figures and pieces ---

TEST_F(cScene27Test, TheFlockCommentsTakeTurnsAcrossVisits)
{
    OpenSound();
    EnterScene();
    ExpectSpot(kGuid, 1400, 16023, EVT_CURSOR_ZOOM_FLIP);
    // Five clicks on a cycle of four texts, with a leave after the third. The fourth text must
    // follow on the new visit and the fifth click must wrap round to the first, so the position
    // has to survive leaving.
    std::vector<std::wstring> texts;
    for (int i = 0; i < 3; ++i) {
        Click(kGuid, 1400);
        texts.push_back(LastText());
    }
    LeaveScene();
    EnterScene();
    for (int i = 0; i < 2; ++i) {
        Click(kGuid, 1400);
        texts.push_back(LastText());
    }
    const std::vector<std::wstring> expected = {
        L"So many birds! I can't get through.",  L"They won't let anyone pass.",
        L"A loud bang might scare them away.",   L"The flock circles and circles without end.",
        L"So many birds! I can't get through.",
    };
    EXPECT_EQ(texts, expected);

    Click(kGuid, 152);
    EXPECT_EQ(LastText(), L"An old signpost. The way north is blocked.");
    EXPECT_TRUE(Sound().IsSfxPlaying(cScene27::kSignpostSound));
}

TEST_F(cScene27Test, PieceTwoWobblesUntilFoundAndThePiecesComeBackFromTheRecord)
{
    EnterScene();
    for (auto [id, click] : {std::pair{1420, 172300}, std::pair{1423, 172301}, std::pair{1424, 172302}}) {
        EXPECT_TRUE(Visible(kGuid, id)) << id;
        EXPECT_TRUE(Enabled(kGuid, id)) << id;
        EXPECT_EQ(Find(kGuid, id)->GetClickEvent(0.0f, 0.0f), click) << id;
    }
    EXPECT_FALSE(Visible(kGuid, 1426));
    EXPECT_FALSE(Visible(kGuid, 1425));
    const double first = RunUntil(172303, 2.1);
    EXPECT_GE(first, 1.0);
    EXPECT_LE(first, 2.05);
    // A quarter of a second into the wobble is enough for the window to have left its resting
    // angle.
    Run(0.25);
    EXPECT_NE(Find(kGuid, 1421)->GetRotation(), 0.0f) << "turning out";
    const double second = RunUntil(172303, 3.1);
    // The 0.25 s run above lies outside the measure and is added back before the wait between
    // wobbles is compared with its range of 1 to 3 s.
    EXPECT_GE(second + 0.25, 1.0);
    EXPECT_LE(second + 0.25, 3.05);

    Click(kGuid, 1423);
    EXPECT_TRUE(Bit(14));
    EXPECT_TRUE(Pending(172303).empty());
    EXPECT_FALSE(Visible(kGuid, 1421));
    EXPECT_FLOAT_EQ(Find(kGuid, 1422)->GetAlpha(), 0.0f);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 1423));
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene27/2_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    Recorder().Clear();
    // Longer than the longest wait of about 3 s between wobbles, so a wobble still alive would
    // have been recorded.
    Run(3.5);
    EXPECT_EQ(Recorder().Count(172303), 0);

    // Pieces 1, 2 and 3 use record bits 13, 14 and 15, which is the piece number plus 12, and each
    // sends its own texture with the found event.
    Click(kGuid, 1424);
    EXPECT_TRUE(Bit(15));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene27/3_f.png"));

    // The hidden figure's script makes a press on it the scene's 16025.
    iGUIComponent* figure = Find(kGuid, 1427);
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->GetPressEvent(0.0f, 0.0f), 16025);
    ASSERT_TRUE(m_scene.IsActionRunning(500));
    // Posted in the form PressTrigger uses, with the window as data and its tag as parameter,
    // because the figure answers to a press.
    Post(16025, figure, figure->GetEventTag());
    EXPECT_TRUE(Bit(4));
    EXPECT_FALSE(m_scene.IsActionRunning(500));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene27/zodod1b.png"));
    LeaveScene();

    // A second visit restored from the record: only piece 1 waits.
    EnterScene();
    EXPECT_TRUE(Enabled(kGuid, 1420));
    EXPECT_EQ(Find(kGuid, 1420)->GetClickEvent(0.0f, 0.0f), 172300);
    EXPECT_FALSE(Visible(kGuid, 1421));
    EXPECT_FALSE(Visible(kGuid, 1423));
    EXPECT_FALSE(Visible(kGuid, 1424));
    EXPECT_TRUE(Visible(kGuid, 1425));
    EXPECT_TRUE(Visible(kGuid, 1426));
    EXPECT_TRUE(Pending(172303).empty());
    Click(kGuid, 1420);
    EXPECT_TRUE(Bit(13));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene27/1_f.png"));
}

// --- The location's spots, the melody and a second visit ---

TEST_F(cScene27Test, TheFirstVisitPlaysTheMelodyAndTheSpotsFollowTheRecord)
{
    OpenSound();
    EnterScene();
    // Set on the first entry; the second visit below finds the bit in the record and stays without
    // the melody.
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(Sound().IsSceneMusicPlaying(cScene27::kMelody));
    ExpectSpot(kGuid, 150, 16002, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 151, 16001, EVT_CURSOR_ZOOM_FLIP);
    ExpectSpot(kGuid, 152, 16024, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 153, 110150, EVT_CURSOR_ZOOM);
    EXPECT_FALSE(Enabled(kGuid, 154));
    // The disabled spot already carries its click event, so opening the way north is a matter of
    // enabling it.
    EXPECT_EQ(Find(kGuid, 154)->GetClickEvent(0.0f, 0.0f), 110118);
    for (int n : {0, 1, 2})
        EXPECT_TRUE(Interest(n)) << n;
    EXPECT_TRUE(m_scene.IsActionRunning(104));
    EXPECT_FALSE(m_scene.IsActionRunning(103));
    EXPECT_TRUE(m_scene.IsActionRunning(102));
    EXPECT_FALSE(Visible(kGuid, 111));
    EXPECT_FALSE(Visible(kGuid, 112));
    // A spot's sparkle window has the spot's id plus 5000, so spot 150 has 5150.
    for (int id : {150, 151, 153})
        EXPECT_EQ(CountInGroup(kGuid, 5000 + id), 1) << id;
    // However often the location and the close-ups refresh, one sparkle window a spot.
    Post(16001);
    // A refresh that created a sparkle without looking for the existing one would show here as a
    // count of six or so.
    for (int i = 0; i < 5; ++i) {
        m_scene.RefreshScene();
        m_scene.GetBird()->Refresh();
    }
    for (int id : {150, 151, 153})
        EXPECT_EQ(CountInGroup(kGuid, 5000 + id), 1) << id;
    EXPECT_EQ(CountInGroup(kClock, 179100), 1);
    EXPECT_EQ(CountInGroup(kClock, 179101), 1);
    EXPECT_EQ(CountInGroup(kClock, 179102), 0);
    LeaveScene();

    // A second visit restored from the record: scene 45 solved, a cuckoo in, the hand found,
    // the battery in; no melody.
    Sound().StopSceneMusic(cScene27::kMelody, 0.0f);
    // Each entry drives its own checks below: scene 45's bit switches action 104 for 103 and shuts
    // spot 153, bit 2 shows cuckoo 113 but not 112, the found hand shuts 151, and the used battery
    // shows 111 and starts the gun's actions.
    Profile().Bit(45, 0).Bit(kScene, 2).Found(kClockHand).Found(kBatteryCharged).Used(kBatteryCharged);
    EnterScene();
    EXPECT_FALSE(Sound().IsSceneMusicPlaying(cScene27::kMelody));
    EXPECT_FALSE(Enabled(kGuid, 153));
    EXPECT_FALSE(Enabled(kGuid, 151));
    // The interest bits pair up with spots: 0 with 153, 1 with 151 and 2 with 150. The last stays
    // set because the gun has not been fired.
    EXPECT_FALSE(Interest(0));
    EXPECT_FALSE(Interest(1));
    EXPECT_TRUE(Interest(2));
    EXPECT_TRUE(m_scene.IsActionRunning(103));
    EXPECT_FALSE(Visible(kGuid, 112));
    EXPECT_TRUE(Visible(kGuid, 113));
    EXPECT_TRUE(Visible(kGuid, 111));
    for (int action : {121, 122, 200, 201})
        EXPECT_TRUE(m_scene.IsActionRunning(action)) << action;
    // Read before any time is run, so the angles must already be in place on entry.
    EXPECT_NEAR(Find(kGun, 180)->GetRotation(), 0.09f, 1e-6f);
    EXPECT_NEAR(Find(kGun, 184)->GetRotation(), 0.5235988f, 1e-6f);
    Post(16002);
    EXPECT_TRUE(Enabled(kGun, 209)) << "a charged gun is ready at once";
}

// --- Hints ---

TEST_F(cScene27Test, HintsFollowTheBagTheClockAndTheGun)
{
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));

    // Each item is marked used after its check, so the next hint cannot come from an earlier one.
    Profile().Found(500171);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 153));
    Profile().Used(500171);

    Profile().Found(kCuckoo1);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 151));
    // Showing the group directly is enough to change the answer: the hint moves from the
    // location's spot to the one inside the close-up, which here is perch 211 for kCuckoo1.
    Gui().ShowGroup(kClock, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kClock, 211));
    Gui().HideGroup(kClock);
    Profile().Used(kCuckoo1);

    Profile().Found(kBatteryCharged);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 150));
    Gui().ShowGroup(kGun, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGun, 208));
    Profile().Used(kBatteryCharged);
    // Once the battery is used the next step is the shot, so the hint moves from the slot to the
    // trigger, and back to spot 150 when the close-up is hidden.
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGun, 209));
    Gui().HideGroup(kGun);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 150));

    // Bit 0 records the shot. With it set, the gun no longer gives a hint, although the battery is
    // still marked as used.
    Record().SetBit(0, true);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// While the clock opens the scene answers a hint request with nothing at all; once it is open
// the hint points at the hand.
TEST_F(cScene27Test, WhileTheClockOpensAHintRequestIsLeftUnanswered)
{
    // Bit 1 stands for a cuckoo already on perch 210, so a single use on 211 completes the pair
    // and starts the opening.
    Profile().Found(kCuckoo).Found(kCuckoo1).Bit(kScene, 1);
    EnterScene();
    Post(16001);
    Gui().ShowGroup(kClock, false, false);
    UseOn(kClock, 211, kCuckoo1);
    ASSERT_TRUE(m_scene.IsActionRunning(300));
    // No answer at all is different from EVT_HINT_NONE, which says that there is no hint, so the
    // absence of all three replies is checked.
    AskHint();
    for (int id : {EVT_HINT_SHOW_POS, EVT_HINT_SHOW_POS_KEEP, EVT_HINT_NONE})
        EXPECT_FALSE(Recorder().Saw(id)) << id;

    ASSERT_GE(RunUntil(16015, 4.0), 0.0);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kClock, 212));
    Profile().Found(kClockHand);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
    Gui().HideGroup(kClock);
}

} // namespace
