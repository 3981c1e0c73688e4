/*
 * Plays scene 2 from a prepared player profile and checks what the plant, phoenix, glints, hints,
 * sound and tutorial do in response. A test sets progress bits and held items first, then enters
 * the scene, which takes its starting state from them. It then posts scene steps as a click would
 * and advances time by hand. Results are read from component state, from progress bits and from
 * the recorder, which keeps the events that were sent. Because the recorder and profile outlast a
 * visit, tests that enter more than once clear or reset them where a stale event or bit would
 * satisfy a later check.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene02/cScene2.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(2);
constexpr int kNestView = SceneGroupId(2, 1);
constexpr int kKnifeView = SceneGroupId(2, 2);
constexpr int kFerretView = SceneGroupId(2, 3);
constexpr int kPaperView = SceneGroupId(2, 4);

class cScene2Test : public HandBuiltSceneTest<cScene2> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene2/", "data/Inventory/", "data/Common/", "data/UI/"})
            WriteManifestPictures(folder);
        // The values are short stand-alone words so that LastText() can be compared exactly: when
        // the scene asks for need_net, the test expects L"net". The keys have to match those the
        // scene looks up.
        Tree().Write("data/Scene2/text.txt", Utf16LeWithBom(u"need_cage=cage\r\n"
                                                            u"need_weed_killer=weed killer\r\n"
                                                            u"need_net=net\r\n"
                                                            u"need_bird_seed_1=seed one\r\n"
                                                            u"need_bird_seed_2=seed two\r\n"
                                                            u"beautiful_bird=beautiful\r\n"
                                                            u"so_this_is_the_phoenix=phoenix\r\n"));
    }
    // A sound engine on a mixer the test drives, with tones for the plant's sounds.
    void WithSound()
    {
        WriteTones("data/Scene2/", {205, 206});
        OpenSound();
    }
    // A returning player: the first visit has been.
    void Returning() { Profile().Bit(2, 0); }
    // Rejects infinities as well as NaN in position, size, alpha and rotation. The component and
    // the two pointers it returns are dereferenced unchecked, so callers pass an existing
    // component.
    bool Finite(iGUIComponent* c)
    {
        const Vec2 p = *c->GetPosition();
        const Vec2 s = *c->GetSize();
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(s.x) && std::isfinite(s.y) &&
               std::isfinite(c->GetAlpha()) && std::isfinite(c->GetRotation());
    }
};

// Brackets the lunge's waiting time with two gaps: after 2 s a second exit click does nothing,
// after 4 s the plant lunges again with sound and comment. Each gap gets its own sound engine and
// its own visit.
TEST_F(cScene2Test, LungesComeOnlyWhenTheLastOneIsLongEnoughAgo)
{
    struct sCase {
        double gap;
        bool secondPlays;
    };
    for (const sCase c : {sCase{2.0, false}, sCase{4.0, true}}) {
        SCOPED_TRACE(c.gap);
        WithSound();
        Returning();
        EnterScene();
        cSoundEngine& sound = cSoundEngine::Instance();
        ASSERT_TRUE(sound.IsLoaded(205));
        Run(0.5);
        // State 9 is the plant at rest and state 3 its lunge, so the click below is made from a
        // settled plant.
        EXPECT_EQ(m_scene.GetPlant().GetState(), 9);

        Post(Step(cScene2::kExitNorthWest));
        EXPECT_TRUE(sound.IsSfxPlaying(205));
        EXPECT_EQ(LastText(), L"weed killer");
        EXPECT_EQ(m_scene.GetPlant().GetState(), 3);
        // Baseline taken after the first lunge's comment. The second click must leave it unchanged
        // for the 2 s gap and raise it by one for the 4 s gap.
        const int comments = Recorder().Count(EVT_SHOW_TEXT);

        Run(c.gap);
        // Silences what may be left of the first lunge's tone; otherwise IsSfxPlaying(205) could
        // not tell a second lunge from the first.
        sound.StopSfx(205, 0.0f);
        Post(Step(cScene2::kExitNorthEast));
        EXPECT_EQ(sound.IsSfxPlaying(205), c.secondPlays);
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), comments + (c.secondPlays ? 1 : 0));
        EXPECT_FALSE(Recorder().Saw(110096)) << "the living plant keeps the exit shut";

        // The scene is left while the sound engine still exists, and only then is the engine
        // destroyed and the fixture's flag for it cleared. Clearing the recorder keeps this pass's
        // events out of the next one's checks.
        LeaveScene();
        cSoundEngine::Destroy();
        m_sound = false;
        Recorder().Clear();
    }
}

// Follows the plant's death through states 11, 15, 16 and 17. Each wait starts where the previous
// one stopped, so the expected times are intervals between stages, not times since the click.
TEST_F(cScene2Test, WeedKillerBitesWithersAndCrumblesThePlantAndOpensTheExits)
{
    Returning();
    Profile().Found(cScene2::kWeedKiller).Held(cScene2::kWeedKiller);
    EnterScene();
    Run(0.2);
    cScene2::Plant& plant = m_scene.GetPlant();
    ASSERT_TRUE(Component(kMain, 3)->IsEnabled());

    Post(Step(cScene2::kPlantClick));
    // Using the weed killer also puts these three scenes on the map at once, before any of the
    // plant's animation has run.
    for (int scene : {15, 18, 19})
        EXPECT_TRUE(Profile().Get().GetSceneRecord(scene).IsOnMap()) << scene;
    // Bit 1 records the plant as killed. It is set by the click itself, not at the end of the
    // withering.
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kMain, 3)->IsEnabled());
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT)) << "the weed killer is no threat to answer";

    EXPECT_NEAR(RunUntilTrue([&] { return plant.GetState() == 11; }, 1.0), 0.2, 0.03);
    // The comparison with 0.0 is the success check: a wait that runs out of time gives a negative
    // result instead of the elapsed seconds.
    ASSERT_GE(RunUntilTrue([&] { return plant.GetState() == 15; }, 3.0), 0.0);
    ASSERT_GE(RunUntilTrue([&] { return plant.GetState() == 16; }, 1.0), 0.0) << "the wither follows the last bite";
    iParticleEmitter* dust = Component(kMain, 61)->AsParticleEmitter();
    ASSERT_NE(dust, nullptr);
    EXPECT_FALSE(dust->IsStarted());
    // Counted from the start of state 16: the dust begins 2.38 s into the withering, and the next
    // wait requires it to last at least 2.4 s.
    EXPECT_NEAR(RunUntilTrue([&] { return dust->IsStarted(); }, 4.0), 2.38, 0.03);
    EXPECT_GE(RunUntilTrue([&] { return !dust->IsStarted(); }, 4.0), 2.4);
    Run(0.5);
    EXPECT_EQ(plant.GetState(), 17);
    for (int id : {33, 32, 31, 62, 63, 24, 34})
        EXPECT_NEAR(Component(kMain, id)->GetAlpha(), 0.0f, 1e-4f) << id;

    // The same two exit steps that provoke a lunge from the living plant now send the scene-change
    // events 110090 and 110096.
    Post(Step(cScene2::kExitNorthWest));
    EXPECT_TRUE(Recorder().Saw(110090));
    Post(Step(cScene2::kExitNorthEast));
    EXPECT_TRUE(Recorder().Saw(110096));
}

// Holding the wrong item counts as a threat: the plant lunges, the comment asks for weed killer,
// the net stays in hand and bit 1 stays clear.
TEST_F(cScene2Test, AnythingButTheWeedKillerMakesThePlantLunge)
{
    Returning();
    Profile().Found(cScene2::kNet).Held(cScene2::kNet);
    EnterScene();
    Run(0.2);
    Post(Step(cScene2::kPlantClick));
    EXPECT_FALSE(Bit(1));
    EXPECT_EQ(m_scene.GetPlant().GetState(), 3);
    EXPECT_EQ(LastText(), L"weed killer");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
}

// Walks the whole chain in one visit: bit 2 for the knife, 6 for the placed cage, 7 for the seed
// and 8 for the take-off. It then re-enters to check that these bits alone rebuild the finished
// picture.
TEST_F(cScene2Test, CageSeedAndFlightCatchThePhoenixWhichWaitsInTheShutCageOnReturn)
{
    Returning();
    Profile().Found(cScene2::kBirdCage).Held(cScene2::kBirdCage);
    EnterScene();
    Run(0.1);
    EXPECT_FALSE(Component(kMain, 4)->IsEnabled()) << "the cage spot opens with the knife";

    Post(Step(cScene2::kKnifeTake), Component(kKnifeView, cScene2::kKnife), kItemTargetTag);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Component(kMain, 4)->IsEnabled());
    // Taking the knife in its close-up must also hide its picture in the main view.
    EXPECT_FALSE(Component(kMain, 20)->IsVisible());

    Post(Step(cScene2::kCageSpot), Component(kMain, 4), kItemTargetTag);
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kMain, 4)->IsEnabled());
    EXPECT_TRUE(Component(kMain, cScene2::kCagedPhoenix)->IsEnabled());
    Run(0.6);
    for (int id : {84, 86, 88, 90})
        EXPECT_NEAR(Component(kMain, id)->GetAlpha(), 1.0f, 1e-4f) << id;

    Profile().Found(cScene2::kBirdSeed).Held(cScene2::kBirdSeed);
    Post(Step(cScene2::kCageClick), Component(kMain, cScene2::kCagedPhoenix), kItemTargetTag);
    EXPECT_TRUE(Bit(7));
    // Seed and take-off are separate bits: 7 is set with the click, 8 follows about 0.3 s later.
    // The cage cannot be clicked in between, and is enabled again once the phoenix is inside.
    EXPECT_FALSE(Bit(8));
    EXPECT_FALSE(Component(kMain, cScene2::kCagedPhoenix)->IsEnabled());
    EXPECT_NEAR(RunUntilTrue([&] { return Bit(8); }, 1.0), 0.3, 0.03);
    EXPECT_FALSE(Component(kMain, 68)->IsEnabled());

    // The flight ends in the cage: the lid shuts and the caged phoenix is offered.
    ASSERT_GE(RunUntil(Step(cScene2::kLidShut), 15.0), 0.0);
    EXPECT_TRUE(Component(kMain, 7)->IsEnabled()) << "the nest opens once the phoenix has flown past";
    ASSERT_GE(RunUntil(Step(cScene2::kCageOffered), 1.0), 0.0);
    EXPECT_TRUE(Component(kMain, cScene2::kCagedPhoenix)->IsEnabled());
    EXPECT_NEAR(Component(kMain, 87)->GetAlpha(), 1.0f, 1e-4f);
    LeaveScene();

    EnterScene();
    Run(0.1);
    // The shut cage shows a different set of pictures from the empty one: 85 and 89 are now lit,
    // while 90, lit when the cage was placed, is dark.
    for (int id : {84, 85, 86, 88, 89})
        EXPECT_FLOAT_EQ(Component(kMain, id)->GetAlpha(), 1.0f) << id;
    EXPECT_FLOAT_EQ(Component(kMain, 90)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Component(kMain, 87)->GetAlpha(), 1.0f);
    EXPECT_TRUE(Component(kMain, 7)->IsEnabled());
    EXPECT_TRUE(Component(kMain, cScene2::kCagedPhoenix)->IsEnabled());
    for (int id = 68; id <= 71; ++id) {
        EXPECT_FLOAT_EQ(Component(kMain, id)->GetAlpha(), 0.0f) << id;
        EXPECT_FALSE(Component(kMain, id)->IsEnabled()) << id;
    }
    // The first take-off came 0.3 s after the seed, so 2 s is ample for a wrongly repeated one to
    // show.
    Run(2.0);
    EXPECT_EQ(m_scene.GetBird().GetState(), 0) << "no second take-off";
}

// A later visit shows what was taken: the knife, the ferret, the handle and the paper.
TEST_F(cScene2Test, ALaterVisitShowsWhatWasTaken)
{
    Returning();
    // Bits 2 to 5 stand for the knife, ferret, handle and paper, in that order. No time is run
    // after entering, so pictures and click spots must already be right on entry.
    Profile().Bit(2, 2).Bit(2, 3).Bit(2, 4).Bit(2, 5);
    EnterScene();
    for (int id : {20, 93, 95, 96, 83})
        EXPECT_FALSE(Component(kMain, id)->IsVisible()) << id;
    for (int id : {5, 6, 7, 8})
        EXPECT_FALSE(Component(kMain, id)->IsEnabled()) << id;
    EXPECT_TRUE(Component(kMain, 4)->IsEnabled()) << "the cage spot, open once the knife is gone";
    EXPECT_FALSE(Component(kKnifeView, 103)->IsVisible());
    EXPECT_FALSE(Component(kKnifeView, cScene2::kKnife)->IsEnabled());
    EXPECT_FALSE(Component(kNestView, cScene2::kHandle)->IsVisible());
    EXPECT_FALSE(Component(kNestView, cScene2::kHandle)->IsEnabled());
    EXPECT_FALSE(Component(kPaperView, 3143)->IsVisible());
}

// Starts from the state after the flight, with bits 2, 6, 7 and 8 set. One click must send a
// single collect event, disable the cage and remove its pictures, which leaves nothing to collect
// twice.
TEST_F(cScene2Test, TheCagedPhoenixIsTakenOnce)
{
    Returning();
    Profile().Bit(2, 2).Bit(2, 6).Bit(2, 7).Bit(2, 8);
    EnterScene();
    Run(0.1);
    iGUIComponent* cage = Component(kMain, cScene2::kCagedPhoenix);
    ASSERT_TRUE(cage->IsEnabled());
    Post(Step(cScene2::kCageClick));
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    // The event carries the clicked component itself, so the pointer is compared, not just an id.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, cage);
    EXPECT_FALSE(cage->IsEnabled());
    EXPECT_FALSE(Component(kMain, 87)->IsVisible());
    for (int id : {84, 85, 86, 88, 89, 90})
        EXPECT_FLOAT_EQ(Component(kMain, id)->GetAlpha(), 0.0f) << id;
}

// Three clicks are needed to show that the comments alternate: the third must return to the first
// text. With no seed in hand, bit 7 stays clear.
TEST_F(cScene2Test, EmptyCageAnswersTheTwoSeedCommentsInTurn)
{
    Returning();
    Profile().Bit(2, 2).Bit(2, 6);
    EnterScene();
    const wchar_t* expected[3] = {L"seed one", L"seed two", L"seed one"};
    for (const wchar_t* text : expected) {
        Post(Step(cScene2::kCageClick));
        EXPECT_EQ(LastText(), text);
    }
    EXPECT_FALSE(Bit(7));
}

// Tries the wrong item first, in the same visit, to show that a failed attempt costs nothing and
// does not block the later catch.
TEST_F(cScene2Test, ANetCatchesTheFerretAndAnythingElseAsksForOne)
{
    Returning();
    Profile().Found(cScene2::kBirdSeed).Held(cScene2::kBirdSeed);
    EnterScene();
    iGUIComponent* ferret = Component(kFerretView, cScene2::kFerret);
    Post(Step(cScene2::kFerretClick), ferret, kItemTargetTag);
    EXPECT_EQ(LastText(), L"net");
    EXPECT_FALSE(Bit(3));

    Profile().Found(cScene2::kNet).Held(cScene2::kNet);
    Post(Step(cScene2::kOpenFerret));
    Post(Step(cScene2::kFerretClick), ferret, kItemTargetTag);
    EXPECT_TRUE(Bit(3));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, ferret);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, kItemTargetTag);
    EXPECT_FALSE(Component(kMain, 6)->IsEnabled());
    EXPECT_FALSE(Component(kMain, 93)->IsVisible());
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 1.0), 0.4, 0.03);
    // Counted after the view has closed, so any ear loop step in the following 8 s would raise the
    // number and fail the check.
    const int loops = Recorder().Count(Step(cScene2::kEarLoop));
    Run(8.0);
    EXPECT_EQ(Recorder().Count(Step(cScene2::kEarLoop)), loops) << "the ear loop ends with the catch";
}

// Each case adds progress to a returning profile and expects the first task still open. For
// example, an empty profile gives the knife, but finding the net puts the ferret ahead of it; with
// bit 2 set the hint moves on to the paper.
TEST_F(cScene2Test, HintsFollowTheOrderOfTheTasks)
{
    struct sCase {
        const char* name;
        std::function<void(ProfileBuilder&)> setUp;
        int kind; // 0 none, 1 a point, 2 from one point to another
        // Expected position in world coordinates. For kind 2 this is the starting point; the end
        // point is not compared.
        Vec2 at;
    };
    const sCase cases[] = {
        {"ferret with the net", [](ProfileBuilder& p) { p.Found(cScene2::kNet); }, 1, {-0.3075f, -0.1f}},
        {"knife", [](ProfileBuilder&) {}, 1, pixelToWorld(169, 568)},
        {"paper", [](ProfileBuilder& p) { p.Bit(2, 2); }, 1, pixelToWorld(818, 563)},
        {"cage", [](ProfileBuilder& p) { p.Bit(2, 2).Bit(2, 5).Found(cScene2::kBirdCage); }, 2, pixelToWorld(150, 272)},
        {"caged phoenix", [](ProfileBuilder& p) { p.Bit(2, 2).Bit(2, 5).Bit(2, 6).Bit(2, 7).Bit(2, 8); }, 1,
         pixelToWorld(228, 537)},
        {"plant", [](ProfileBuilder& p) { p.Bit(2, 2).Bit(2, 5).Bit(2, 4).Found(cScene2::kWeedKiller); }, 1,
         pixelToWorld(582, 457)},
        {"nothing", [](ProfileBuilder& p) { p.Bit(2, 1).Bit(2, 2).Bit(2, 5).Bit(2, 4); }, 0, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old builder is destroyed before the new one is made on the same folder. Assigning
        // directly would construct the new one while the old still existed.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
        Returning();
        c.setUp(Profile());
        EnterScene();
        Run(0.05);
        // Drops whatever entering the scene sent, so the hint and comment checked below can come
        // only from this request.
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (c.kind == 0) {
            ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 2);
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
            EXPECT_EQ(hint->Payload<cHintTarget>()->kind, c.kind);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->x, c.at.x, 1e-5f);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->y, c.at.y, 1e-5f);
        }
        if (c.kind == 2) {
            EXPECT_EQ(LastText(), L"cage") << "the hint and the comment come together";
        }
        LeaveScene();
    }
}

// Returning() is left out on purpose, which makes this a first visit. The waits add up: the plant
// rises for 7.0 s, and its click spot opens 1.44 s later, at about 8.44 s.
TEST_F(cScene2Test, FirstVisitRaisesThePlantAndPlaysTheDialogueAndTheCutScene)
{
    EnterScene();
    // Set on entry, not when the introduction ends, so an interrupted first visit still counts as
    // made.
    EXPECT_TRUE(Bit(0));
    ASSERT_TRUE(Recorder().Saw(EVT_DIALOG_AVATAR));
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, cScene2::kDialogueId);
    cScene2::Plant& plant = m_scene.GetPlant();
    EXPECT_EQ(plant.GetState(), 1);
    EXPECT_FALSE(Component(kMain, 3)->IsEnabled());
    EXPECT_NEAR(RunUntilTrue([&] { return plant.GetState() == 2; }, 8.0), 7.0, 0.03);
    EXPECT_NEAR(RunUntilTrue([&] { return Component(kMain, 3)->IsEnabled(); }, 2.0), 1.44, 0.03);
    EXPECT_GE(RunUntilTrue([&] { return plant.GetState() == 9; }, 5.0), 0.0) << "it shakes and comes to rest";
    EXPECT_NEAR(Component(kMain, 26)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_GE(RunUntil(Step(cScene2::kCutsceneBegin), 30.0), 0.0);
    EXPECT_NEAR(RunUntil(Step(cScene2::kCutsceneIn), 2.0), 1.0, 0.03);
}

// The first-visit dialogue holds the music under its melody and hides the HUD's speaker picture
// for a while; a scene left before the melody's end or the picture's return never hears them,
// so leaving gives both back.
TEST_F(cScene2Test, TheFirstVisitDialogueGivesTheMusicAndThePictureBackWhenItEndsOrTheSceneIsLeft)
{
    WriteTones("data/Scene2/", {"melody6.ogg"}, 8);
    WithSound();
    Dialogues().Add(cScene2::kDialogueId);
    cWindow* picture = AddHudPicture();
    ASSERT_NE(picture, nullptr);
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left mid-dialogue" : "stays");
        // Entering sets bit 0, so it is cleared for each pass; without this the second pass would
        // be a later visit with no dialogue.
        Profile().Bit(2, 0, false);
        EnterScene();
        RunWithSound(1.0);
        ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene2::kMelody));
        ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
        ASSERT_FLOAT_EQ(picture->GetAlpha(), 0.0f);
        if (leave) {
            LeaveScene();
        } else {
            // Together with the first second this reaches 5.8 s, just past the picture's return at
            // 5 s but with the dialogue still open, so the two releases can be told apart.
            RunWithSound(4.8);
            EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f) << "faded back in at 5 s";
            EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "held while the dialogue lasts";
            Dialogues().End(cScene2::kDialogueId);
        }
        // Runs in both passes, even with the scene already left: the music's return to full volume
        // is a fade that needs time after its release.
        RunWithSound(1.6);
        EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene2::kMelody));
        EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
        EXPECT_TRUE(picture->IsVisible());
        EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);
        if (m_entered)
            LeaveScene();
    }
    // A later visit plays no melody and leaves the picture alone.
    picture->SetAlpha(0.5f);
    EnterScene();
    RunWithSound(1.0);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene2::kMelody));
    LeaveScene();
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    // The 0.5 set before entering is neither the hidden value 0 nor the restored value 1, so any
    // interference with the picture would show.
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 0.5f);
}

// Leaves at 2 s, well inside the 7 s rise. The next visit must skip the introduction and show the
// plant settled and clickable from the start.
TEST_F(cScene2Test, AVisitCutShortLeavesThePlantAtRestOnTheNext)
{
    EnterScene();
    Run(2.0);
    LeaveScene();
    // The first visit's dialogue event is still recorded and would fail the check that the second
    // visit sends none.
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(m_scene.GetPlant().GetState(), 9);
    EXPECT_TRUE(Component(kMain, 3)->IsEnabled());
    EXPECT_FLOAT_EQ(Component(kMain, 26)->GetAlpha(), 1.0f);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    Run(40.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene2::kCutsceneBegin)));
}

// Combines the busiest states: a first visit, with the seed placed but bit 8 still clear, so the
// take-off happens during the run.
TEST_F(cScene2Test, NoWindowEverHoldsANaNAndTheFirstGlintStaysDark)
{
    // The first visit (the plant rises and shakes) with the phoenix's flight under way.
    Profile().Bit(2, 2).Bit(2, 6).Bit(2, 7);
    EnterScene();
    const cScene2Glints& glints = m_scene.GetGlints();
    int flashes = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frame(kFrameStep);
        ASSERT_FLOAT_EQ(glints.GetGlint(0)->GetAlpha(), 0.0f) << "frame " << frame;
        // Adds one per bright glint per frame, so a single flash counts several times; the test
        // needs only a total above zero.
        for (int i = 1; i < cScene2Glints::kCount; ++i)
            flashes += glints.GetGlint(i)->GetAlpha() > 0.5f;
        // The glints are checked on all 1200 frames, the full sweep over every component on each
        // tenth, giving 120 sweeps.
        if (frame % 10 != 0)
            continue;
        for (int group : {kMain, kNestView, kKnifeView, kFerretView, kMain + 4}) {
            cGUIMenu* g = Gui().FindGroup(group);
            ASSERT_NE(g, nullptr);
            for (int c = 0; c < g->GetComponentCount(); ++c)
                ASSERT_TRUE(Finite(g->GetComponentAt(c)))
                    << "group " << group << " component " << g->GetComponentAt(c)->GetId() << " frame " << frame;
        }
    }
    EXPECT_GT(flashes, 0) << "the other glints flash";
}

TEST_F(cScene2Test, GlintPeriodsShrinkFromTheSecondGlintOn)
{
    // Both values fit 3.0 + 45 / i * 0.02: glint 1 gives 3.9 and glint 44 about 3.0205. Index 0
    // would divide by zero, so the checks start at 1.
    EXPECT_NEAR(cScene2Glints::FlashPeriod(1), 3.9f, 1e-5f);
    EXPECT_NEAR(cScene2Glints::FlashPeriod(44), 3.0f + 45.0f / 44.0f * 0.02f, 1e-5f);
    for (int i = 2; i < cScene2Glints::kCount; ++i)
        EXPECT_LT(cScene2Glints::FlashPeriod(i), cScene2Glints::FlashPeriod(i - 1));
}

TEST_F(cScene2Test, TheRecipePartBringsTheBagStepOfTheTutorial)
{
    // The groups are added before the scene is entered; the tutorial panel must exist for the test
    // to show it further down.
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    Returning();
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // Longer than the 1.0 s delay measured below, so a tutorial step started by entering alone
    // would be caught here.
    Run(1.5);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW)) << "not before the recipe part";

    Post(Step(cScene2::kPaperTake));
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(Recorder().Saw(EVT_RECIPE_PART_FOUND));
    // The delay runs from the closing of the bag window. Until the step appears the point (0, 0)
    // lies outside the input rectangles, and once it appears the point lies inside.
    Post(EVT_BAG_WINDOW_CLOSE);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_NEAR(RunUntil(EVT_TUTORIAL_SHOW, 2.0), 1.0, 0.03);
    EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &m_scene.GetTutorialRecord());
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));

    // The test shows the panel itself, then releases the mouse button: that dismisses the step,
    // hides the panel and stores the done bit in the profile.
    Gui().ShowGroup(kTutorialPanelGroup);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.05);
    EXPECT_TRUE(getBit(Profile().Get().tutbits, cScene2::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
}

} // namespace
