/*
 * Plays scene 19 from entry to leaving and checks what the player would see, hear and be handed. A
 * test first seeds the profile and the scene's record, because EnterScene restores the scene from
 * them, then clicks components, posts events and steps time by hand. Results are read back as
 * record bits, component state, running dialogues, the sprite batch's layer transform and the
 * recorder's list of events. Timed steps are mostly checked in pairs, once just before the moment
 * and once just after. Record bits outlive LeaveScene, so a second EnterScene shows how an
 * interrupted or finished action is restored.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene19/cScene19.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace scenekit_test;

namespace {

using S = cScene19;

constexpr int kScene = 19;
// The main view uses the one-argument id. Indices 1 to 3 are the close-ups, which stay separate
// groups, so a component is looked up by its group and its id together.
constexpr int kMain = SceneGroupId(19);
constexpr int kWell = SceneGroupId(19, 1);
constexpr int kNiche = SceneGroupId(19, 2);
constexpr int kGargoyle = SceneGroupId(19, 3);

// Scene 19 is built in code; its fixture writes the scene folder's files (pictures, sounds,
// videos, texts and emitter paths) from the manifests, which Init reads through the real
// loaders, and gives every dialogue of the scene a record that plays until the test ends it.
class cScene19Test : public DataDrivenSceneTest<cScene19> {
protected:
    void SetUp() override
    {
        // The base fixture comes up first, since the lines below work through it. The assert on
        // the file count ends the setup here if nothing was written, instead of letting tests fail
        // later on absent pictures or sounds.
        DataDrivenSceneTest<cScene19>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene19/"), 0);
        // The two talks carry a scene step, so ending one moves the scene on. The idle and charge
        // videos below are added without a step, and nothing in the scene can wait for their end.
        Dialogues().Add(S::kFirstTalk, Step(S::kFirstTalkDone));
        Dialogues().Add(S::kSecondTalkDialogue, Step(S::kTalkDone));
        for (int id : {S::kIdle, S::kCharge1, S::kCharge2, S::kCharge3})
            Dialogues().Add(id);
    }

    // The parameter n is a bit index, not a mask: the word is shifted down by n and its lowest bit
    // kept.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    float Rotation(int group, int id) { return Component(group, id)->GetRotation(); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // Input counts as locked just when neither the centre nor a point near a corner is accepted.
    // With one point alone, an input area covering another part of the screen would pass for a
    // lock.
    bool InputLocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    // A later visit: the first talk is over.
    ProfileBuilder& Visited() { return Profile().Bit(kScene, S::kBitVisited); }
    // The bomb is ready, the syrup and the recipe page long taken.
    void BombReady()
    {
        // The syrup and both recipe bits keep the reward and the page's flight out of the blast's
        // timeline. The three part bits then enable the starter on entry; kBitBlown stays clear,
        // so the blast is still to come.
        Visited().Found(S::kSyrup).Bit(kScene, S::kBitRecipePlaced).Bit(kScene, S::kBitRecipeTaken);
        for (int bit : {S::kBitBarrel, S::kBitWire, S::kBitDetonator})
            Profile().Bit(kScene, bit);
    }
    // The last EVT_COLLECT_ITEM's window, or null.
    void* LastCollected()
    {
        // The result is meant for comparing identity with a component's pointer. Null means that
        // no such event was recorded since the last Clear, or that the event carried no data.
        const sRecordedEvent* e = Recorder().Last(EVT_COLLECT_ITEM);
        return e ? e->data : nullptr;
    }
    // Shows the close-up directly, without the click in the main view that opens it. Tests that
    // look at the interest bits or at the close-up counting as open click the main view's spot
    // first.
    void Open(int group) { Gui().ShowGroup(group, false, false); }
};

// --- The gnome, the syrup and the recipe page ---

TEST_F(cScene19Test, TheFirstVisitPlaysTheMelodyUnderTheFirstTalkWhichHandsOverTheSyrup)
{
    // Sound has to be open before the scene is entered, because the melody is started on entry.
    OpenSound();
    HearSoundEvents();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitVisited));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFirstTalk));
    EXPECT_FALSE(Enabled(kMain, 138)) << "the page waits for the syrup";

    Dialogues().End(S::kFirstTalk);
    // The talk's end reaches the scene as a step event, so one frame is run before looking for its
    // effects.
    Frame(kFrameStep);
    EXPECT_EQ(LastCollected(), Component(kMain, S::kSyrup));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kIdle));
    EXPECT_TRUE(m_scene.IsSyrupPending());
    RunWithSound(1.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody)) << "the talk's end fades it out";

    // Cleared here so that the flight count at the end covers both EVT_BACK posts and nothing
    // earlier.
    Recorder().Clear();
    // EVT_BACK stands for the reward window closing. The scene acts on it only while the syrup is
    // pending: the first post places the page and clears that state, so the second one finds
    // nothing to do.
    Post(EVT_BACK);
    EXPECT_TRUE(Bit(S::kBitRecipePlaced));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(451));
    EXPECT_FALSE(m_scene.IsSyrupPending());
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(Step(S::kRecipeFlight)), 1) << "a second reward window starts no flight";
}

TEST_F(cScene19Test, ALaterVisitHandsOverTheSyrupAgainAndThePageFliesWhenItsRewardCloses)
{
    OpenSound();
    Visited();
    EnterScene();
    EXPECT_FALSE(Dialogues().IsPlaying(S::kFirstTalk));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kIdle));
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    // The profile has the visited bit but no syrup, the state left when a player quits before
    // receiving it. The scene then hands it over by itself about 0.5 s after entry; the 1.0 is the
    // longest wait.
    const double handed = RunUntil(EVT_COLLECT_ITEM, 1.0);
    EXPECT_NEAR(handed, 0.5, 0.05);
    EXPECT_EQ(LastCollected(), Component(kMain, S::kSyrup));
    EXPECT_FALSE(Bit(S::kBitRecipePlaced)) << "the page waits for the reward window";

    Post(EVT_BACK);
    iGUIComponent* page = Component(kMain, 138);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(451));
    // The flight ends at 3.1 s. The page is checked at 3.0 s, still disabled, and at 3.15 s,
    // enabled and at its resting place; by 3.25 s the glow shows.
    Run(3.0);
    EXPECT_FALSE(page->IsEnabled()) << "still flying at 3.0 s";
    Run(0.15);
    EXPECT_TRUE(page->IsEnabled()) << "at rest at 3.1 s";
    EXPECT_NEAR(page->GetCentre().x, 0.03684f, 1e-3f);
    EXPECT_NEAR(page->GetCentre().y, -0.1902f, 1e-3f);
    Run(0.1);
    EXPECT_TRUE(Visible(kMain, 139)) << "its glow";

    Click(kMain, 138);
    EXPECT_TRUE(Bit(S::kBitRecipeTaken));
    EXPECT_FALSE(page->IsVisible());
    const sRecordedEvent* part = Recorder().Last(EVT_RECIPE_PART_FOUND);
    ASSERT_NE(part, nullptr);
    // The event's data is a wide-character path. Wrapping it in a string compares the text, where
    // comparing the raw pointers would compare addresses.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(part->data)), L"data/Bag/about_mushrooms.png");
}

TEST_F(cScene19Test, APlacedPageLiesAtRestAtOnceWithoutItsSoundOrGlowAndATakenOneIsGone)
{
    OpenSound();
    Visited().Found(S::kSyrup).Bit(kScene, S::kBitRecipePlaced);
    EnterScene();
    iGUIComponent* page = Component(kMain, 138);
    EXPECT_NEAR(page->GetCentre().x, 0.03684f, 1e-4f);
    EXPECT_NEAR(page->GetCentre().y, -0.1902f, 1e-4f);
    EXPECT_TRUE(page->IsEnabled());
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(451));
    // After a flight the glow shows within 0.15 s of landing, so 1.5 s is ample to prove that a
    // restored page gets none.
    Run(1.5);
    EXPECT_FALSE(Visible(kMain, 139));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0) << "the syrup is in the bag";
    LeaveScene();

    // The profile keeps its state between visits, so adding this one bit turns the placed page
    // into a taken one.
    Profile().Bit(kScene, S::kBitRecipeTaken);
    EnterScene();
    EXPECT_FALSE(Visible(kMain, 138));
    EXPECT_FALSE(Enabled(kMain, 138));
}

TEST_F(cScene19Test, TheGnomeComments)
{
    Visited().Found(S::kSyrup);
    EnterScene();
    Click(kMain, 3209);
    EXPECT_EQ(LastText(), L"The gnome has said all he wants to say.");
}

// --- The barrel niche ---

TEST_F(cScene19Test, TheNicheTakesTheBarrelTheWireAndTheDetonatorInTurn)
{
    struct sCase {
        int held; // -1: none
        bool barrel;
        bool wire;
        const wchar_t* text; // null: accepted
        int bitSet;
    };
    // The answer depends on the first part still absent, not on what is held. With the barrel in
    // and no wire, an empty hand and the detonator both get the wire's text, and the item is not
    // used up. The detonator's accepted case has its own test below, as it also closes the niche.
    const sCase cases[] = {
        {-1, false, false, L"A bomb needs powder first.", -1},
        {S::kWire, false, false, L"A bomb needs powder first.", -1},
        {S::kDetonator, false, false, L"A bomb needs powder first.", -1},
        {S::kBarrel, false, false, nullptr, S::kBitBarrel},
        {-1, true, false, L"The powder needs a wire to lead the spark.", -1},
        {S::kDetonator, true, false, L"The powder needs a wire to lead the spark.", -1},
        {S::kWire, true, false, nullptr, S::kBitWire},
        {-1, true, true, L"Only the detonator is missing now.", -1},
        {S::kMagnet, true, true, L"Only the detonator is missing now.", -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.held);
        // A fresh record per row, since the bits set by an accepted item survive LeaveScene and
        // would leak into the next row. Items found in earlier rows stay in the profile; the held
        // one is set anew each time.
        Record() = cSceneRecord{};
        Visited().Found(S::kSyrup).Bit(kScene, S::kBitBarrel, c.barrel).Bit(kScene, S::kBitWire, c.wire);
        if (c.held >= 0)
            Profile().Found(c.held);
        Profile().Held(c.held);
        EnterScene();
        // Drops what entering the scene recorded, so the counts of 0 or 1 below belong to the
        // click alone.
        Recorder().Clear();
        Open(kNiche);
        Click(kNiche, 692);
        if (c.text) {
            EXPECT_EQ(LastText(), c.text);
            EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
        } else {
            EXPECT_TRUE(Bit(c.bitSet));
            EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
            EXPECT_TRUE(Visible(kNiche, c.bitSet == S::kBitBarrel ? 301 : 302));
        }
        // The test empties the hand itself, so that the next row does not begin with this row's
        // item.
        Profile().Held(-1);
        LeaveScene();
    }
}

TEST_F(cScene19Test, TheDetonatorClosesTheNicheAndTheStarterTakesClicksASecondLater)
{
    Visited().Found(S::kSyrup).Bit(kScene, S::kBitBarrel).Bit(kScene, S::kBitWire);
    Profile().Found(S::kDetonator).Held(S::kDetonator);
    EnterScene();
    // The click on the main view's spot marks the niche as an interest. Without it the later check
    // that the interest is gone would prove nothing.
    Click(kMain, 3102);
    EXPECT_TRUE(Interest(S::kInterestNiche));
    Open(kNiche);
    Recorder().Clear();
    Click(kNiche, 692);
    EXPECT_TRUE(Bit(S::kBitDetonator));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kMain, 3102));
    EXPECT_FALSE(Interest(S::kInterestNiche));
    for (int id : {113, 110, 108})
        EXPECT_TRUE(Visible(kMain, id)) << id;
    Profile().Held(-1).Used(S::kDetonator);
    // The glow is sampled near its peak at 0.5 s. The starter is then checked at 0.95 s and 1.05
    // s, on either side of the 1 s mark, when the glow has faded again.
    Run(0.5);
    for (int id : {111, 109})
        EXPECT_GT(Component(kMain, id)->GetAlpha(), 0.5f) << id << ": the starter glows up";
    Run(0.45);
    EXPECT_FALSE(Enabled(kMain, 3105)) << "not before 1 s";
    Run(0.1);
    EXPECT_TRUE(Enabled(kMain, 3105)) << "at 1 s";
    EXPECT_LT(Component(kMain, 111)->GetAlpha(), 0.1f) << "and down again";
}

// --- The blast ---

TEST_F(cScene19Test, PressingTheStarterBlowsTheBouldersAwayAndOpensTheWayNorth)
{
    BombReady();
    EnterScene();
    ASSERT_TRUE(Enabled(kMain, 3105));
    // Read before the click, because the press moves the handle and the check below needs its
    // resting height.
    const Vec2 handle = Component(kMain, 108)->GetCentre();
    Click(kMain, 3105);
    EXPECT_TRUE(Bit(S::kBitBlown));
    EXPECT_TRUE(InputLocked());
    // The four scenes are revealed on the map at the click, together with kBitBlown. The progress
    // is therefore kept even if the player leaves before the blast is over.
    for (int scene : {20, 21, 70, 27})
        EXPECT_TRUE(getBit(Record(scene).map_sceneDiscoveredFlag, cSceneRecord::kMapRevealedBit)) << scene;
    EXPECT_FALSE(Enabled(kMain, 3209));
    EXPECT_FALSE(Enabled(kMain, 3105));

    Run(0.55);
    EXPECT_NEAR(Component(kMain, 108)->GetCentre().y, handle.y - 0.009f, 1e-4f) << "the handle went down";
    // This makes 1.55 s since the click, just after the zoom has reached its end values at 1.5 s
    // and before the first flash at 1.7 s.
    Run(1.0);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kCaveLayer);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.51f, 1e-3f) << "at 1.5 s";
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, -0.105f, 1e-3f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, -0.08f, 1e-3f);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kCharge1));

    // The three flashes at 1.7, 1.9 and 2.1 s; the shake around the zoomed view.
    const int charges[] = {S::kCharge1, S::kCharge2, S::kCharge3};
    // Time stands at 1.55 s here. The passes check at 1.67 and 1.72 s, then 1.87 and 1.92 s, then
    // 2.07 and 2.12 s, so each flash is caught within 0.05 s.
    for (int i = 0; i < 3; ++i) {
        Run(i == 0 ? 0.12 : 0.15);
        EXPECT_FALSE(Dialogues().IsPlaying(charges[i])) << charges[i];
        Run(0.05);
        EXPECT_TRUE(Dialogues().IsPlaying(charges[i])) << charges[i];
    }
    EXPECT_TRUE(m_scene.GetShake().IsActive());
    // The zoomed view rests at x = -0.105, so adding 0.105 leaves the shake's share alone. That
    // may reach 0.007 to either side; the tiny extra allows for float rounding.
    const float dx = Batch().GetLayerTransformOffset().x + 0.105f;
    EXPECT_LE(std::fabs(dx), 0.007f + 1e-5f);

    // From 2.12 s this leads to 6.17 s, and the next run to 6.27 s, around the end of the blast at
    // 6.2 s. Input stays locked until then.
    Run(4.05);
    EXPECT_FALSE(Enabled(kMain, 3208)) << "not before 6.2 s";
    EXPECT_TRUE(InputLocked());
    EXPECT_FALSE(Bit(S::kBitSecondTalk));
    Run(0.1);
    EXPECT_TRUE(Enabled(kMain, 3208)) << "at 6.2 s";
    EXPECT_FALSE(InputLocked());
    // The bit is set when the second talk starts, not when it ends, so leaving in the middle of
    // the talk does not repeat it.
    EXPECT_TRUE(Bit(S::kBitSecondTalk));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kSecondTalkDialogue));
    EXPECT_FALSE(m_scene.GetShake().IsActive());
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 1.0f, 1e-3f) << "the view is back";
    for (int id : {106, 113, 110, 108, 112})
        EXPECT_NEAR(Component(kMain, id)->GetAlpha(), 0.0f, 1e-4f) << id << ": the bomb and the boulders are gone";
}

TEST_F(cScene19Test, LeavingDuringTheBlastLeavesNothingAndTheNextVisitFinishesIt)
{
    BombReady();
    EnterScene();
    Click(kMain, 3105);
    // At 2.5 s the flashes have started and the end at 6.2 s is far off, so the shake, the zoom
    // and the input lock are all in force and leaving has to undo each of them.
    Run(2.5);
    ASSERT_TRUE(m_scene.GetShake().IsActive());
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_FALSE(m_scene.GetShake().IsActive());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch())) << "no zoom left";
    EXPECT_FALSE(InputLocked());
    EXPECT_FALSE(m_scene.IsCameraRunning());
    EXPECT_EQ(m_scene.GetBuilderCount(), 0);
    for (int k = 0; k <= 53; ++k)
        ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
    for (int group : {kMain, kWell, kNiche, kGargoyle})
        EXPECT_EQ(Gui().FindGroup(group), nullptr);
    // Together with the 2.5 s before leaving this passes 6.2 s, so a step that had survived would
    // have fired by now.
    Run(5.0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch())) << "nothing of the visit moves the layers later";

    // The click had set kBitBlown but the second talk had not begun. The new visit therefore opens
    // the way north and removes the boulders at once, keeps the gnome, and starts the talk after
    // 0.5 s.
    EnterScene();
    EXPECT_TRUE(Enabled(kMain, 3208));
    EXPECT_TRUE(Visible(kMain, 132));
    EXPECT_TRUE(Enabled(kMain, 3209));
    EXPECT_FALSE(Visible(kMain, 106));
    Run(0.45);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kSecondTalkDialogue)) << "not before 0.5 s";
    Run(0.1);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kSecondTalkDialogue));
    EXPECT_TRUE(Bit(S::kBitSecondTalk));
}

TEST_F(cScene19Test, AfterTheSecondTalkTheGnomeIsGone)
{
    BombReady();
    Profile().Bit(kScene, S::kBitBlown).Bit(kScene, S::kBitSecondTalk);
    EnterScene();
    EXPECT_FALSE(Visible(kMain, 132));
    EXPECT_FALSE(Visible(kMain, 140));
    EXPECT_FALSE(Enabled(kMain, 3209));
    // Null means the video component was never created, which is stricter than being hidden. The
    // charge videos are left out in the same way once the boulders are blown.
    EXPECT_EQ(Component(kMain, S::kIdle), nullptr) << "no idle video is made";
    EXPECT_EQ(Component(kMain, S::kCharge1), nullptr);
    EXPECT_TRUE(Enabled(kMain, 3208));
    // A second talk still owed would start at 0.5 s, so a full second shows that none is coming.
    Run(1.0);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kSecondTalkDialogue));
}

// --- The well ---

TEST_F(cScene19Test, TheMagnetPullsTheRivetPartOutOfTheWell)
{
    Visited().Found(S::kSyrup).Found(S::kMagnet).Held(S::kMagnet);
    EnterScene();
    // This click makes the scene treat the well as open, which is why handing over the part later
    // sends EVT_ZOOM_CLOSE.
    Click(kMain, 3101);
    EXPECT_TRUE(m_scene.IsWellOpen());
    EXPECT_TRUE(Interest(S::kInterestWell));
    Open(kWell);
    Recorder().Clear();
    Click(kWell, 5602);
    EXPECT_TRUE(Bit(S::kBitMagnet));
    EXPECT_FALSE(Interest(S::kInterestWell));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Visible(kWell, 202));
    EXPECT_FALSE(Enabled(kWell, 5602));
    Profile().Held(-1).Used(S::kMagnet);

    // The magnet's ride takes 3.0 s. kBitMagnet is set at its start and kBitRivet at its end,
    // which lets a later visit tell an interrupted ride from a finished one.
    const double collected = RunUntil(EVT_COLLECT_ITEM, 4.0);
    EXPECT_NEAR(collected, 3.0, 0.05);
    EXPECT_EQ(LastCollected(), Component(kWell, S::kRivet));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, S::kRivet);
    EXPECT_TRUE(Bit(S::kBitRivet));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1) << "the open well closes";
    EXPECT_FALSE(Enabled(kMain, 3101));
}

TEST_F(cScene19Test, TheWellWithoutTheMagnetComments)
{
    Visited().Found(S::kSyrup).Found(S::kHandle).Held(S::kHandle);
    EnterScene();
    Open(kWell);
    Click(kWell, 5602);
    EXPECT_FALSE(Bit(S::kBitMagnet));
    EXPECT_EQ(LastText(), L"The rope hangs deep into the well. Something could fetch what lies down there.");
}

TEST_F(cScene19Test, LeavingDuringTheRideHandsThePartOverOnTheNextVisit)
{
    Visited().Found(S::kSyrup).Found(S::kMagnet).Held(S::kMagnet);
    EnterScene();
    Open(kWell);
    Click(kWell, 5602);
    Profile().Held(-1).Used(S::kMagnet);
    // One second into the 3 s ride: the magnet is used up but the part has not been handed over.
    Run(1.0);
    LeaveScene();
    Run(3.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0) << "nothing of the ride fires after leaving";

    // With kBitMagnet set and kBitRivet clear, the scene does not replay the ride. It hands the
    // part over after 0.5 s and leaves the well's spot disabled, so the part cannot be lost.
    EnterScene();
    EXPECT_FALSE(Enabled(kMain, 3101));
    const double collected = RunUntil(EVT_COLLECT_ITEM, 1.0);
    EXPECT_NEAR(collected, 0.5, 0.05);
    EXPECT_EQ(LastCollected(), Component(kWell, S::kRivet));
}

// --- The gargoyle ---

TEST_F(cScene19Test, TheWholeScepterLowersTheArmAndFreesTheHeartAndTheSign)
{
    Visited().Found(S::kSyrup).Found(S::kHandle).Found(S::kBall).Held(S::kHandle);
    EnterScene();
    Open(kGargoyle);
    // These four pieces turn together as one arm: 0.7 when raised, 0 when lowered. A piece with
    // another angle would come apart from the rest.
    for (int id : {408, 409, 410, 411})
        EXPECT_NEAR(Rotation(kGargoyle, id), 0.7f, 1e-4f) << "raised " << id;
    Click(kGargoyle, 4001);
    EXPECT_TRUE(Bit(S::kBitHandle));
    EXPECT_TRUE(Visible(kGargoyle, 409));
    EXPECT_TRUE(Visible(kMain, 126));
    // The handle goes in first and the ball second; the ball completes the scepter and sets the
    // arm moving.
    Profile().Held(S::kBall).Used(S::kHandle);
    Click(kGargoyle, 4001);
    EXPECT_TRUE(Bit(S::kBitBall));
    EXPECT_FALSE(Enabled(kGargoyle, 4001));
    Profile().Held(-1).Used(S::kBall);

    Run(1.0);
    EXPECT_TRUE(m_scene.IsArmShaking());
    EXPECT_TRUE(m_scene.IsTrembleRunning());
    // The shiver uses the same layer transform of the sprite batch as the blast's zoom, so it has
    // to return to neutral or the layers would stay displaced.
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kArmLayer) << "the arm's layer shivers";
    // Checked at 3.15 s and 3.25 s, around the end of the movement at 3.2 s. The heart and the
    // sign cannot be taken before the arm is down.
    Run(2.15);
    EXPECT_FALSE(Enabled(kGargoyle, S::kHeart)) << "not before 3.2 s";
    Run(0.1);
    EXPECT_FALSE(m_scene.IsArmShaking());
    EXPECT_FALSE(m_scene.IsTrembleRunning());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch())) << "the shiver ends at rest";
    EXPECT_TRUE(Enabled(kGargoyle, S::kHeart));
    EXPECT_TRUE(Enabled(kGargoyle, S::kSign));
    for (int id : {408, 409, 410, 411})
        EXPECT_NEAR(Rotation(kGargoyle, id), 0.0f, 1e-4f) << "lowered " << id;
    EXPECT_NEAR(Rotation(kGargoyle, 405), 0.3f, 1e-4f);
    EXPECT_NEAR(Rotation(kGargoyle, 404), -0.3f, 1e-4f);
    EXPECT_NEAR(Rotation(kGargoyle, 402), -0.51f, 1e-4f);
    LeaveScene();

    // No time is run after this entry, so the lowered angles must come from restoring the record
    // and not from playing the movement again.
    EnterScene();
    for (int id : {408, 409, 410, 411})
        EXPECT_NEAR(Rotation(kGargoyle, id), 0.0f, 1e-4f) << "restored " << id;
    EXPECT_NEAR(Rotation(kGargoyle, 405), 0.3f, 1e-4f);
    EXPECT_NEAR(Rotation(kGargoyle, 404), -0.3f, 1e-4f);
    EXPECT_NEAR(Rotation(kGargoyle, 402), -0.51f, 1e-4f);
    EXPECT_TRUE(Enabled(kGargoyle, S::kHeart));
    EXPECT_TRUE(Enabled(kGargoyle, S::kSign));
    EXPECT_TRUE(Visible(kGargoyle, 411));
    EXPECT_TRUE(Visible(kMain, 127));
    EXPECT_FALSE(Enabled(kGargoyle, 4001));
}

TEST_F(cScene19Test, TheGargoyleClosesAfterItsSecondTreasureInEitherOrder)
{
    for (bool signFirst : {true, false}) {
        SCOPED_TRACE(signFirst);
        // The first pass leaves both treasure bits set; without a fresh record the second pass
        // would find the gargoyle already empty.
        Record() = cSceneRecord{};
        Visited().Found(S::kSyrup).Used(S::kHandle).Used(S::kBall).Bit(kScene, S::kBitHandle).Bit(kScene, S::kBitBall);
        EnterScene();
        Click(kMain, 3103);
        Open(kGargoyle);
        Recorder().Clear();
        Click(kGargoyle, signFirst ? S::kSign : S::kHeart);
        // The first treasure, whichever it is, is collected without closing the view, and the spot
        // in the main view stays enabled for the other one.
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
        EXPECT_TRUE(Enabled(kMain, 3103));
        Click(kGargoyle, signFirst ? S::kHeart : S::kSign);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        EXPECT_FALSE(Enabled(kMain, 3103));
        EXPECT_FALSE(Interest(S::kInterestGargoyle));
        EXPECT_TRUE(Bit(S::kBitHeart));
        EXPECT_TRUE(Bit(S::kBitSign));
        LeaveScene();
    }
}

TEST_F(cScene19Test, TheGargoyleWithoutItsScepterComments)
{
    // The ball belongs to the scepter but comes too early here: with no handle in place it is
    // refused and its bit stays clear.
    Visited().Found(S::kSyrup).Found(S::kBall).Held(S::kBall);
    EnterScene();
    Open(kGargoyle);
    Click(kGargoyle, 4001);
    EXPECT_FALSE(Bit(S::kBitBall));
    EXPECT_EQ(LastText(), L"The gargoyle holds half a scepter. The rest must be somewhere.");
}

// --- Figures, puzzle and light ---

TEST_F(cScene19Test, TheSecondFigureStopsItsBlinkAndStaysFound)
{
    Visited().Found(S::kSyrup);
    EnterScene();
    Run(1.6);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kBlink))) << "it blinks";
    Click(kMain, 136);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitFigure2));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kBlink)));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    LeaveScene();
    EnterScene();
    for (int id : {134, 135, 136})
        EXPECT_FALSE(Visible(kMain, id)) << id;
    // On the first visit the blink step was pending after 1.6 s, so 2.0 s is long enough to show
    // that a found figure never starts it.
    Run(2.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kBlink))) << "a hidden figure does not blink";
}

TEST_F(cScene19Test, TheFourSeasonsPuzzleShowsItsStateInTheCave)
{
    Visited().Found(S::kSyrup);
    EnterScene();
    EXPECT_FALSE(Visible(kMain, 107));
    EXPECT_TRUE(Enabled(kMain, 3108));
    LeaveScene();
    // The puzzle's state lives in the record of scene 66 and is read on entry, so the bits are set
    // between two visits.
    Profile().Bit(66, 1).Bit(66, 2);
    EnterScene();
    EXPECT_TRUE(Visible(kMain, 107));
    EXPECT_FALSE(Enabled(kMain, 3108));
}

TEST_F(cScene19Test, TheCandlesFlickerWithinTheirRange)
{
    // Samples 20 s in steps of 0.01 s, about 2000 levels, since the range has to hold at any
    // moment and not just at the start.
    for (float t = 0.0f; t < 20.0f; t += 0.01f) {
        const float l = cScene19::FlickerLevel(t);
        ASSERT_GE(l, 0.35f) << t;
        ASSERT_LE(l, 1.0f) << t;
    }
    EXPECT_FLOAT_EQ(cScene19::FlickerLevel(0.0f), 1.0f) << "capped";
    Visited().Found(S::kSyrup);
    EnterScene();
    Frame(kFrameStep);
    // The bounds come from the lowest level, 0.35: component 122 has at least 0.7 * 0.35 = 0.245,
    // and 120 at most the remainder of 0.7, which is 0.455.
    EXPECT_GE(Component(kMain, 122)->GetAlpha(), 0.7f * 0.35f - 1e-5f);
    EXPECT_LE(Component(kMain, 120)->GetAlpha(), 0.7f - 0.7f * 0.35f + 1e-5f);
}

// --- Hints ---

TEST_F(cScene19Test, HintsFollowTheProgress)
{
    struct sCase {
        const char* what;
        // A std::function, because some rows capture the helper below and others capture nothing,
        // so their lambdas have different types.
        std::function<void(ProfileBuilder&)> make;
        int open; // the group in front
        sHintAnswer answer;
    };
    // Settles the syrup and the recipe page, whose hint would otherwise be the answer. The rows
    // capture this helper by reference, so it must outlive the table.
    auto done = [](ProfileBuilder& p) {
        p.Found(S::kSyrup).Bit(kScene, S::kBitRecipePlaced).Bit(kScene, S::kBitRecipeTaken);
    };
    // In the main view an item ready for use expects HintKeptAt, while the page and the starter,
    // which are clicked directly, expect HintAt. The sun symbol's row also holds the barrel, which
    // fixes their order: the symbol's hint wins.
    const sCase cases[] = {
        {"the page", [](ProfileBuilder& p) { p.Found(S::kSyrup); }, kMain, HintAt(0.0398f, -0.1932f)},
        {"the barrel", [&](ProfileBuilder& p) { done(p); p.Found(S::kBarrel); }, kMain, HintKeptAt(0.1075f, 0.1105f)},
        {"the sun symbol", [&](ProfileBuilder& p) { done(p); p.Found(S::kSunSymbol).Found(S::kBarrel); }, kMain,
         HintKeptAt(0.5465f, 0.1466f)},
        {"the handle", [&](ProfileBuilder& p) { done(p); p.Found(S::kHandle); }, kMain,
         HintKeptAt(-0.1706f, 0.1255f)},
        {"the magnet", [&](ProfileBuilder& p) { done(p); p.Found(S::kMagnet); }, kMain, HintKeptAt(0.3947f, -0.1436f)},
        {"the starter",
         [&](ProfileBuilder& p) {
             done(p);
             // Marking the three parts as used is enough for the starter's hint; the scene's own
             // part bits are not set here. Adding kBitBlown in the next row leaves no hint.
             p.Used(S::kBarrel).Used(S::kWire).Used(S::kDetonator);
         },
         kMain, HintAt(0.2368f, -0.2729f)},
        {"all done",
         [&](ProfileBuilder& p) {
             done(p);
             p.Used(S::kBarrel).Used(S::kWire).Used(S::kDetonator).Bit(kScene, S::kBitBlown);
         },
         kMain, NoHint(19)},
        {"the niche's wire",
         [&](ProfileBuilder& p) {
             done(p);
             p.Used(S::kBarrel).Found(S::kWire);
         },
         kNiche, HintAt(0.0308f, 0.0639f)},
        {"the gargoyle's ball",
         [&](ProfileBuilder& p) {
             done(p);
             p.Used(S::kHandle).Found(S::kBall);
         },
         kGargoyle, HintAt(-0.2699f, 0.0699f)},
        {"the well's magnet", [&](ProfileBuilder& p) { done(p); p.Found(S::kMagnet); }, kWell,
         HintAt(-0.0699f, -0.2173f)},
        {"the well without one", done, kWell, NoHint(19)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record() = cSceneRecord{};
        Profile().Bit(kScene, S::kBitVisited);
        c.make(Profile());
        EnterScene();
        if (c.open != kMain)
            Open(c.open);
        AskHint();
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
        // Resetting the record does not touch the bag, so the items the rows hand out are removed
        // here. Otherwise a barrel found in one row would still count in the next.
        for (int item : {S::kSyrup, S::kBarrel, S::kSunSymbol, S::kHandle, S::kMagnet, S::kWire, S::kDetonator,
                         S::kBall})
            Profile().Get().RemoveItem(item);
    }
}

// --- Leaving ---

// Leaving mid-ride, mid-arm and mid-flight twenty times: nothing of a visit stays pending or
// made, and each visit builds its groups anew.
TEST_F(cScene19Test, LeavingEndsTheVisitAndOnlyTheVisit)
{
    for (int visit = 0; visit < 20; ++visit) {
        Record() = cSceneRecord{};
        // With the handle already in place, the held ball completes the scepter and the click
        // starts the arm.
        Visited().Found(S::kSyrup).Bit(kScene, S::kBitHandle).Found(S::kBall).Held(S::kBall);
        EnterScene();
        Open(kGargoyle);
        Click(kGargoyle, 4001);
        Profile().Held(-1);
        // Posting the step directly starts the page's flight beside the arm's movement. At 1.5 s
        // both are under way, as they end at 3.1 s and 3.2 s.
        Post(Step(S::kRecipeFlight), nullptr, -1);
        Run(1.5);
        ASSERT_TRUE(m_scene.IsTrembleRunning());
        LeaveScene();
        // One more frame gives anything left behind by the visit the chance to act before the
        // checks.
        Frame(kFrameStep);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_FALSE(m_scene.IsTrembleRunning());
        EXPECT_FALSE(m_scene.IsArmShaking());
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
        for (int k = 0; k <= 999; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
        for (int id : {S::kFirstTalk, S::kSecondTalkDialogue, S::kIdle})
            EXPECT_FALSE(Dialogues().IsPlaying(id)) << id;
        // The ball is taken out of the bag so that the next round can find and hold it afresh.
        Profile().Get().RemoveItem(S::kBall);
    }
}

} // namespace
