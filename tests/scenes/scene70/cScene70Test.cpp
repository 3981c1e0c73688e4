/*
 * Plays the scene of the cabin ride through real frames and checks what it does from outside: the
 * events it posts, the windows it shows, the sounds, and the zoom of the sprite batch. A test
 * first writes profile items and record bits, then calls EnterScene, since the scene builds itself
 * from that state. Recorder().Clear() usually follows entry, so that counts cover only the action
 * under test. Time moves only through Run, RunUntil and Frame. The parts, their pouring and
 * flashing lamps come first, then the ride, hints, collecting, and last what a leave must undo.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene70/cScene70.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene70;

constexpr int kScene = 70;
constexpr int kMain = SceneGroupId(70);
constexpr int kFade = SceneGroupId(70, 1);

// One scene object serves a whole test, even when it enters and leaves several times. A loop over
// cases must therefore reset the record and the items itself, or one case starts with the progress
// of the last.
class cScene70Test : public DataDrivenSceneTest<cScene70> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene70>::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a scene without its
        // pictures stops here and not at a null window later. The two calls below it are not
        // checked.
        ASSERT_GT(WriteManifestFiles("data/scene70/"), 0);
        WriteManifestFiles("data/Common/dust_particle.png");
        WriteManifestFiles("data/Inventory/rune_pebble_1_big.png");
        Dialogues().Add(S::kFairyDialogue);
        // The scene asks for an item to be used or collected by event. These two listeners answer
        // in the HUD's place, and the tests then read the result from the profile with IsItemUsed
        // and IsItemFound.
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }

    // Each interest is one bit of the mask. With a mask of 5, Interest(0) and Interest(2) are true
    // and Interest(1) is false.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    iGUIComponent* C(int id) { return Component(kMain, id); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // Probes the centre and a point close to one corner. Both must lie outside the input
    // rectangles, so a rectangle that still covers either of them counts as not locked.
    bool InputLocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    cAnimatedWindowUV2* Handle() { return C(S::kHandle) ? C(S::kHandle)->AsAnimatedWindowUV2() : nullptr; }

    // The part placed as the player does it: the object held over its place and clicked.
    void Place(int item)
    {
        Profile().Found(item).Held(item);
        // Any item other than the handle and the gauge falls through to the fuel's place, so a new
        // part would need its own branch here.
        const int place = item == S::kHandleItem ? S::kHandlePlace : item == S::kGauge ? S::kGaugePlace : S::kFuelPlace;
        Click(kMain, place);
        // An empty hand is -1. The part has to leave the hand here, or the next click of the test
        // would be made with it.
        Profile().Held(-1);
    }
    // Progress lives both in the used items and in the bits of the scene's record, and both are
    // set here. The fairy's bit is among them, so a scene entered afterwards does not start her
    // video.
    void AllPartsBits()
    {
        for (int item : {S::kHandleItem, S::kGauge, S::kFuel})
            Profile().Used(item);
        for (int bit : {S::kBitHandle, S::kBitGauge, S::kBitFuel, S::kBitFairy})
            Profile().Bit(kScene, bit);
    }
    bool NothingPending()
    {
        // Steps are consecutive ids, so the loop covers the scene's first thousand. It stops at
        // the first one still queued and reports its id, which a bare false would not tell.
        for (int id = Step(0); id <= Step(999); ++id)
            if (cEventQueue::Instance().IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                return false;
            }
        return true;
    }
    int Count(int id) { return Recorder().Count(id); }
};

// --- The three parts ---

// In every order the fairy comes once, as the third part goes in: at once for the handle or
// the gauge, at the end of the pouring (5.8 s after the click) for the fuel.
TEST_F(cScene70Test, PartsInEachOrderBringTheFairyOnceWithTheThirdPart)
{
    const std::array<int, 3> kParts = {S::kHandleItem, S::kGauge, S::kFuel};
    std::array<int, 3> order = kParts;
    // next_permutation visits all orders only when it starts from the smallest one, and the ids of
    // the parts need not be ascending as listed.
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        SCOPED_TRACE(std::to_string(order[0]) + " " + std::to_string(order[1]) + " " + std::to_string(order[2]));
        // The last order left its bits in both records and its parts marked as used. Scene 28 is
        // reset too, so that its reveal further down is the work of this order.
        Record() = cSceneRecord{};
        Record(28) = cSceneRecord{};
        for (int item : kParts)
            Profile().Get().RemoveItem(item);
        EnterScene();
        ASSERT_NE(C(S::kFairyDialogue), nullptr) << "the video waits while bit 4 is clear";
        Recorder().Clear();
        for (int i = 0; i < 3; ++i) {
            const bool last = i == 2;
            Place(order[static_cast<size_t>(i)]);
            EXPECT_TRUE(Profile().Get().IsItemUsed(order[static_cast<size_t>(i)]));
            // Every case but fuel as the third part is settled at the click. With handle, fuel,
            // gauge, the fuel goes in second, the fairy's bit stays clear, and the gauge then
            // brings her at once.
            if (!last || order[2] != S::kFuel) {
                EXPECT_EQ(Bit(S::kBitFairy), last);
                EXPECT_EQ(Count(Step(S::kFairy)), last ? 1 : 0);
                // Six seconds outlast the 5.8 s of pouring, so a fuel placed first or second is
                // completely in before the next part is tried.
                Run(6.0); // a fuel placed earlier pours meanwhile
                continue;
            }
            // Fuel placed last: the click alone does not bring the fairy. RunUntil gives the
            // seconds until the step was seen, which is the length of the pouring.
            const double poured = RunUntil(Step(S::kFuelPoured), 7.0);
            EXPECT_NEAR(poured, 5.8, 0.05);
            EXPECT_TRUE(Bit(S::kBitFairy));
            Run(0.5);
        }
        EXPECT_TRUE(Bit(S::kBitFairy));
        EXPECT_TRUE(Record(28).IsOnMap()) << "scene 28 is revealed on the map";
        EXPECT_EQ(Count(Step(S::kFairy)), 1);
        EXPECT_EQ(Count(EVT_DIALOG_AVATAR), 1);
        const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->param, S::kFairyDialogue);
        ASSERT_NE(avatar->Payload<std::wstring>(), nullptr);
        EXPECT_EQ(*avatar->Payload<std::wstring>(), L"scene_70_fey_video");
        EXPECT_TRUE(Dialogues().IsPlaying(S::kFairyDialogue));
        EXPECT_FALSE(Enabled(S::kCabinLook)) << "the cabin's look goes once every part is in";
        EXPECT_TRUE(Enabled(S::kHandle));
        LeaveScene();
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    // Three parts have 3 * 2 * 1 = 6 orders, so this proves that none was skipped.
    EXPECT_EQ(orders, 6);
}

TEST_F(cScene70Test, WithTheFairyDoneNoVideoIsMadeAndNoneComes)
{
    // The gauge is the one part left, yet the fairy's bit is already set. Placing the gauge
    // completes the three, and only that bit holds the video back.
    Profile().Bit(kScene, S::kBitHandle).Bit(kScene, S::kBitFuel).Bit(kScene, S::kBitFairy);
    EnterScene();
    EXPECT_EQ(C(S::kFairyDialogue), nullptr);
    Recorder().Clear();
    Place(S::kGauge);
    Run(1.0);
    EXPECT_EQ(Count(Step(S::kFairy)), 0);
    EXPECT_EQ(Count(EVT_DIALOG_AVATAR), 0);
}

TEST_F(cScene70Test, APlaceWithoutItsPartSaysWhatIsMissingAndTakesNothing)
{
    struct sCase {
        int place;
        int held; // -1: nothing
        const wchar_t* text;
    };
    // Each place is tried with an empty hand and with a part that belongs elsewhere. The answer
    // depends on the place alone: hint1 for the handle, hint2 for the gauge, hint0 for the fuel.
    const sCase cases[] = {{S::kHandlePlace, -1, L"hint1"},         {S::kHandlePlace, S::kGauge, L"hint1"},
                           {S::kGaugePlace, -1, L"hint2"},          {S::kGaugePlace, S::kFuel, L"hint2"},
                           {S::kFuelPlace, -1, L"hint0"},           {S::kFuelPlace, S::kHandleItem, L"hint0"}};
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.place);
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        Recorder().Clear();
        Click(kMain, c.place);
        EXPECT_EQ(LastText(), std::wstring(m_scene.Text(c.text)));
        EXPECT_EQ(Count(EVT_USE_HELD_ITEM), 0);
        // The place must stay open after a refusal, or the right part could no longer be put in.
        EXPECT_TRUE(Enabled(c.place));
        Profile().Held(-1);
    }
    for (int bit : {S::kBitHandle, S::kBitGauge, S::kBitFuel})
        EXPECT_FALSE(Bit(bit));
}

TEST_F(cScene70Test, ThePouringRunsItsStepsAndLeavesTheTankFull)
{
    EnterScene();
    Place(S::kFuel);
    EXPECT_TRUE(Bit(S::kBitFuel));
    EXPECT_FALSE(Enabled(S::kFuelPlace));
    // The bit is stored at the click, but the tank counts as ready only after the pouring. Code
    // that needs the fuel in has to ask IsFuelReady and not the bit.
    EXPECT_FALSE(m_scene.IsFuelReady());
    Run(1.0);
    EXPECT_TRUE(Visible(S::kStream));
    EXPECT_GT(Alpha(S::kCan), 0.9f);
    // Together with the second above this makes 6.2 s, just past the end of the cross-fade.
    Run(5.2); // the needle's cross-fade ends 6.1 s after the click
    EXPECT_TRUE(m_scene.IsFuelReady());
    EXPECT_NEAR(Alpha(S::kStream), 0.0f, 1e-4f);
    EXPECT_NEAR(Alpha(S::kOpenCap), 0.0f, 1e-4f);
    EXPECT_NEAR(Alpha(S::kClosedCap), 1.0f, 1e-4f);
    EXPECT_NEAR(Alpha(S::kFuelNeedle), 0.0f, 1e-4f);
    EXPECT_TRUE(Visible(S::kFuelNeedleFull));
    EXPECT_NEAR(Alpha(S::kFuelNeedleFull), 1.0f, 1e-4f);
    // Only the fuel was placed, so this is the lamp that goes with it.
    EXPECT_TRUE(Visible(S::kGreenLampFirst + 2));
}

// --- The handle ---

TEST_F(cScene70Test, TheHandleWithPartsMissingSaysTheFirstAndFlashesOnlyTheirLamps)
{
    struct sCase {
        std::vector<int> bits;
        const wchar_t* text;
        std::vector<int> lamps;
    };
    // The text names the first part not yet in, in the order handle, fuel, gauge, while the lamps
    // show all of them. With only the handle in, the text is hint0 for the fuel, but the fuel and
    // the gauge lamps both flash.
    const sCase cases[] = {
        {{}, L"hint1", {S::kRedFuelLamp, S::kRedGaugeLamp, S::kRedHandleLamp}},
        {{S::kBitHandle}, L"hint0", {S::kRedFuelLamp, S::kRedGaugeLamp}},
        {{S::kBitHandle, S::kBitFuel}, L"hint2", {S::kRedGaugeLamp}},
        {{S::kBitHandle, S::kBitGauge}, L"hint0", {S::kRedFuelLamp}},
    };
    OpenSound();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.lamps.size());
        Record() = cSceneRecord{};
        for (int bit : c.bits)
            Profile().Bit(kScene, bit);
        EnterScene();
        Recorder().Clear();
        // The step is posted directly, which reaches the handler in the first case too, where the
        // handle is not in yet.
        Post(Step(S::kHandleClick));
        EXPECT_EQ(LastText(), std::wstring(m_scene.Text(c.text)));
        ASSERT_NE(Handle(), nullptr);
        EXPECT_TRUE(Handle()->IsPlaying()) << "it wiggles";
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(307));
        EXPECT_TRUE(m_scene.AreLampsBusy());
        // At 0.65 s the flash stands at full alpha. All three lamps are read below, so a lamp
        // whose part is in must still be dark.
        Run(0.65);
        for (int lamp : {S::kRedFuelLamp, S::kRedGaugeLamp, S::kRedHandleLamp}) {
            const bool flashes = std::find(c.lamps.begin(), c.lamps.end(), lamp) != c.lamps.end();
            EXPECT_NEAR(Alpha(lamp), flashes ? 1.0f : 0.0f, 1e-3f) << lamp;
        }
        // A click during the flash starts no other flash, and the wiggle is not restarted.
        Post(Step(S::kHandleClick));
        Run(0.9);
        for (int lamp : c.lamps)
            EXPECT_NEAR(Alpha(lamp), 0.0f, 1e-3f) << lamp;
        // The second click came 0.65 s into the flash and 1.55 s have now passed. A second flash
        // would have brought another lamps-off step.
        EXPECT_EQ(Count(Step(S::kLampsOff)), 1);
        EXPECT_FALSE(m_scene.AreLampsBusy());
        LeaveScene();
    }
}

TEST_F(cScene70Test, EnteringWithThePartsShowsThemAtOnce)
{
    AllPartsBits();
    EnterScene();
    for (int id : {S::kHandle, 118, 119, 121, S::kGreenLampFirst, S::kGreenLampFirst + 1, S::kGreenLampFirst + 2,
                   S::kClosedCap, S::kFuelNeedleFull}) {
        EXPECT_TRUE(Visible(id)) << id;
        // No frame is run after entry and the tolerance is tight, so a part that fades in instead
        // of standing there at once fails here.
        EXPECT_NEAR(Alpha(id), 1.0f, 1e-5f) << id;
    }
    EXPECT_NEAR(Alpha(S::kFuelNeedle), 0.0f, 1e-5f);
    EXPECT_FALSE(Visible(S::kOpenCap));
    EXPECT_TRUE(Enabled(S::kHandle));
    EXPECT_TRUE(m_scene.IsFuelReady());
    for (int id : {S::kHandlePlace, S::kGaugePlace, S::kFuelPlace, S::kCabinLook})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(S::kRideAgain)) << "not before the first ride";
    EXPECT_TRUE(Interest(0));
}

// --- The ride ---

TEST_F(cScene70Test, TheFirstRideLocksInputZoomsTheRailForEightSecondsAndTravels)
{
    OpenSound();
    HearSoundEvents();
    AllPartsBits();
    EnterScene();
    Recorder().Clear();
    Click(kMain, S::kHandle);
    EXPECT_TRUE(InputLocked());
    EXPECT_FALSE(Enabled(S::kHandle));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(308));
    const double ride = RunUntil(Step(S::kRide), 1.0);
    EXPECT_NEAR(ride, 0.4, 0.02);
    // The bit is stored as the ride starts, not on arrival. A visit left halfway therefore counts
    // as ridden the next time.
    EXPECT_TRUE(Bit(S::kBitRidden));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 0.0f) << "the music is held by owner 1";
    EXPECT_TRUE(m_scene.IsShaking());

    Run(4.0);
    const float p = m_scene.GetRideTimer().GetProgress();
    EXPECT_GT(p, 0.4f);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), S::RideZoom(p), 0.01f);
    // First and last are the same layer, so the zoom must touch the rail's layer and leave the
    // others as they are.
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kRideLayer);
    EXPECT_EQ(Batch().GetLayerTransformLast(), S::kRideLayer);
    EXPECT_TRUE(InputLocked());

    const double arrive = RunUntil(GotoSceneEvent(28), 5.0);
    // Four seconds were already run since the ride began, so the wait measured here is only the
    // second half: 4.0 + 4.0 = 8.0.
    EXPECT_NEAR(4.0 + arrive, 8.0, 0.05);
    EXPECT_EQ(Count(Step(S::kArrive)), 1);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), S::kRideZoom, 1e-4f);
    EXPECT_FALSE(InputLocked()) << "the whole screen again before the travel";
    EXPECT_TRUE(Gui().IsGroupShown(kFade));
    EXPECT_NEAR(Component(kFade, S::kOverlay)->GetAlpha(), 1.0f, 1e-3f);
}

TEST_F(cScene70Test, ALaterRideIsTwoSecondsWithoutTheMelodyAndTheNorthWayTakesIt)
{
    OpenSound();
    AllPartsBits();
    Profile().Bit(kScene, S::kBitRidden);
    EnterScene();
    EXPECT_TRUE(Enabled(S::kRideAgain));
    EXPECT_FALSE(Interest(0));
    Click(kMain, S::kRideAgain);
    EXPECT_TRUE(InputLocked());
    // A negative result would mean that the step was not seen in time, so this asserts that the
    // ride starts within a second.
    ASSERT_GE(RunUntil(Step(S::kRide), 1.0), 0.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    EXPECT_TRUE(Gui().IsGroupShown(kFade)) << "the fade starts at once";
    const double arrive = RunUntil(Step(S::kArrive), 3.0);
    EXPECT_NEAR(arrive, 2.0, 0.05);
    EXPECT_EQ(Count(GotoSceneEvent(28)), 1);
}

TEST_F(cScene70Test, LeavingDuringTheFirstRideGivesTheMusicTheLayerAndTheInputBack)
{
    OpenSound();
    HearSoundEvents();
    AllPartsBits();
    EnterScene();
    Click(kMain, S::kHandle);
    Run(3.0);
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    ASSERT_TRUE(InputLocked());
    // These asserts make sure that the ride really holds the music, the input and the layer.
    // Without them the checks after the leave could pass with nothing to give back.
    ASSERT_LT(Batch().GetLayerTransformZoom(), 1.0f);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_FALSE(InputLocked());
    EXPECT_FALSE(m_scene.IsShaking());
    EXPECT_TRUE(NothingPending());
    // The click was 3.0 s before the leave and the ride started 0.4 s after it, so 2.6 s were
    // ridden. Six more seconds reach 8.6, past the moment an 8 s ride would arrive.
    Run(6.0);
    EXPECT_EQ(Count(GotoSceneEvent(28)), 0) << "the ride of a left visit never arrives";
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));

    // The next visit shows the ride taken: the north way is open and the melody is not loaded.
    EnterScene();
    EXPECT_TRUE(Enabled(S::kRideAgain));
    EXPECT_FALSE(Interest(0));
}

// --- Hints, the rune and the figure ---

TEST_F(cScene70Test, HintsFollowTheProgress)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        std::vector<int> used;
        bool ridden;
        sHintAnswer answer;
    };
    const int rune = S::kRune;
    // The rune comes before everything else, then a part lying in the bag points to its place,
    // then the handle once all are used. With the rune found and no part in the bag there is
    // nothing to point at, so no hint is given.
    const sCase cases[] = {
        {"rune missing", {}, {}, false, HintAt(-0.1556f, -0.2097f)},
        {"fuel in the bag", {rune, S::kFuel}, {}, false, HintAt(-0.3691f, -0.2654f)},
        {"gauge in the bag", {rune, S::kGauge}, {}, false, HintAt(0.3676f, -0.106f)},
        {"handle in the bag", {rune, S::kHandleItem}, {}, false, HintAt(0.0729f, -0.2022f)},
        {"all used, not ridden", {rune}, {S::kFuel, S::kGauge, S::kHandleItem}, false, HintAt(0.0654f, -0.109f)},
        {"ridden", {rune}, {S::kFuel, S::kGauge, S::kHandleItem}, true, NoHint(kScene)},
        {"nothing in hand", {rune}, {}, false, NoHint(kScene)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record() = cSceneRecord{};
        for (int item : {rune, S::kFuel, S::kGauge, S::kHandleItem})
            Profile().Get().RemoveItem(item);
        for (int item : c.found)
            Profile().Found(item);
        for (int item : c.used)
            Profile().Used(item);
        if (c.ridden)
            Profile().Bit(kScene, S::kBitRidden);
        EnterScene();
        // Entry posts events of its own. Clearing here leaves only the answer to this request.
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

TEST_F(cScene70Test, TheRuneGoesToTheBagOnceAndTheFigureIsFigureFive)
{
    EnterScene();
    ASSERT_TRUE(Enabled(S::kRune));
    Click(kMain, S::kRune);
    const sRecordedEvent* collected = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->data, C(S::kRune));
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kRune));

    iGUIComponent* figure = C(S::kFigureWindow);
    ASSERT_NE(figure, nullptr);
    // The window itself names the event a press on it sends, so the test posts that one with the
    // window and its tag and does not depend on the id.
    Post(figure->GetPressEvent(0.0f, 0.0f), figure, figure->GetEventTag());
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 5);
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Visible(S::kRune));
    EXPECT_FALSE(Enabled(S::kRune));
}

TEST_F(cScene70Test, TheBackButtonLeadsToScene20AndTheSceneTellsItsState)
{
    EnterScene();
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    // The target is the scene's own back step and not the travel itself. Scene 20 is asked for
    // only when that step arrives, as the end of this test shows.
    EXPECT_EQ(back->param, Step(S::kBack));
    int told = 0;
    for (const sRecordedEvent& e : Recorder().All())
        told += e.id == EVT_SCENE_STATE_CHANGED && e.param == kScene;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(Interest(0)) << "the ride is still to take";
    Post(Step(S::kBack));
    EXPECT_EQ(Count(GotoSceneEvent(20)), 1);
}

// --- Leaving ---

// Leaving mid-pouring, mid-flash and mid-ride: nothing of the visit stays pending or made.
TEST_F(cScene70Test, LeavingEndsTheVisitAndOnlyTheVisit)
{
    OpenSound();
    // Visits 0 and 3 leave while pouring, 1 and 4 while the lamps flash, 2 and 5 during the ride.
    // The second round runs on the same scene object, so anything kept from the first would show
    // up there.
    for (int visit = 0; visit < 6; ++visit) {
        Record() = cSceneRecord{};
        for (int item : {S::kFuel, S::kGauge, S::kHandleItem})
            Profile().Get().RemoveItem(item);
        EnterScene();
        if (visit % 3 == 0) {
            Place(S::kFuel);
            Run(2.0);
        } else if (visit % 3 == 1) {
            Post(Step(S::kHandleClick));
            Run(0.3);
        } else {
            AllPartsBits();
            Post(Step(S::kPourStart)); // the pouring runs beside the ride
            Post(Step(S::kRide));
            Run(1.0);
        }
        LeaveScene();
        // Cancelled events go at the next dispatch, so the queue is read only after one more
        // frame.
        Frame(kFrameStep);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_FALSE(m_scene.IsShaking());
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
        EXPECT_FALSE(InputLocked());
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(311000)) << "the wind is unloaded";
        EXPECT_TRUE(NothingPending());
        EXPECT_FALSE(Dialogues().IsPlaying(S::kFairyDialogue));
        for (int group : {kMain, kFade})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
    }
}

TEST(cScene70Ride, TheZoomEasesFromOneToItsEnd)
{
    EXPECT_FLOAT_EQ(cScene70::RideZoom(0.0f), 1.0f);
    EXPECT_NEAR(cScene70::RideZoom(1.0f), 0.78f, 1e-6f);
    // The way between is eased, not straight: the result is 1 - 0.22 * e for an eased value e, so
    // e = 0.5 would give 0.89.
    EXPECT_NEAR(cScene70::RideZoom(0.5f), lerp(1.0f, 0.78f, Ease(0.5f, 122, 1.0f)), 1e-6f);
}

} // namespace
