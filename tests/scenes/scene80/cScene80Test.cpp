/*
 * Plays scene 80 frame by frame against fake clips, dialogues and a test profile, and checks what
 * each entry, click and exit leaves behind. A test first sets up the profile and the media, then
 * enters the scene and steps time, because the entry decides from the profile bits whether the
 * opening runs. Results are read from the shown groups, the component alphas, the profile and the
 * recorder, which keeps events until it is cleared. The profile outlives LeaveScene, so a test can
 * enter again and check a later visit.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene80/cScene80.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

using S = cScene80;

// Groups of the scene. The constant kCurtain is a group id, while S::kCurtain is the component
// inside that group whose alpha is checked.
constexpr int kBoat = SceneGroupId(80, 0);
constexpr int kCurtain = SceneGroupId(80, 1);
constexpr int kCutSceneGroup = SceneGroupId(80, 2);
constexpr int kHudBar = 103000;
constexpr float kClip = 6.0f; // V, the fake cut-scene's length
// Seconds a measured moment may differ from the planned one, since time advances in frames.
constexpr double kTolerance = 0.05;

// The event that travels to scene 81. Tests look for it in the recorder as proof that the scene
// was left for the camp.
int GotoCamp()
{
    return cSceneTable::SceneNumberToTravelEvent(81);
}

// Fixture for scene 80. The helpers that read components need an entered scene, since they use the
// component without a null check.
class cScene80Test : public HandBuiltSceneTest<cScene80> {
protected:
    // Runs before each test, so pictures, texts and dialogues are in place before EnterScene reads
    // them.
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/scene80/");
        WriteTexts({"text0=Title", "jane0=First", "jane1=Second", "hint_portal=Go through"});
        // The second argument is the step sent when the dialogue ends, so End(S::kCutScene) leads
        // to kCutSceneEnded. The portal's idle dialogue reports no end.
        Dialogues().Add(S::kCutScene, Step(S::kCutSceneEnded));
        Dialogues().Add(S::kPortalIdle);
    }
    // Writes the text file as UTF-16 little-endian by putting a zero byte after each character, so
    // the lines must be plain ASCII. "text0=Title" with its line end is 13 characters and becomes
    // 26 bytes.
    void WriteTexts(std::initializer_list<std::string> lines)
    {
        // Byte order mark of UTF-16 little-endian.
        std::string bytes = "\xFF\xFE";
        for (const std::string& line : lines)
            for (char ch : line + "\r\n") {
                bytes += ch;
                // Appended as a character, because a string literal would stop at the zero and add
                // nothing.
                bytes += '\0';
            }
        Tree().Write("data/CE/scene80/text.txt", bytes);
    }
    // The HUD parts the chapter's first entry sets, as the HUD shows them with advisor and map.
    void AddHud()
    {
        // Kept so that a test can read the alpha factors the scene puts on the speaker picture.
        m_speaker = AddHudPicture();
        Gui().AddGroup(kHudBar);
        for (int id : {10000, 9999, 9998, 506, 507}) {
            cWindow* w = Gui().AddWindow(kHudBar);
            w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
            // 9998 starts hidden and the others visible, so each one has to change on the first
            // entry: 9998 rises to 1 while the rest checked fall to 0.
            w->SetAlpha(id == 9998 ? 0.0f : 1.0f);
        }
        Gui().AddButton(kHudBar)->Init(0, 1030, &GetNullTexture(), &GetNullTexture(), &GetNullTexture(),
                                       {0.0f, 0.0f}, {0.1f, 0.1f});
    }
    iGUIComponent* Bar(int id) { return Component(kHudBar, id); }
    // Hides the base version, so that a clip gets its length right after the entry that creates
    // it. Without an opening there is no player and nothing is set.
    void EnterScene()
    {
        HandBuiltSceneTest::EnterScene();
        if (cLibtheoraPlayer* clip = m_scene.GetCutScenePlayer())
            Videos().Set(clip, kClip, 0);
    }
    // The opening's first update: S.
    void RunToOpening() { ASSERT_GE(RunUntil(Step(S::kOpening), 0.5), 0.0); }
    // Probes one point, the origin. That tells shut input from open input, but not the shape of
    // the input rectangles.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    float CurtainAlpha() { return Component(kCurtain, S::kCurtain)->GetAlpha(); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // Enters as on a later visit: the three bits rule out the opening, the change to the HUD and
    // Jane's first line. The one frame then sends what the entry has posted.
    void EnterAfterTheOpening()
    {
        Profile().Bit(80, S::kBitOpeningSeen).Bit(80, S::kBitChapterEntered).Bit(80, S::kBitJaneSpoke);
        EnterScene();
        Frame(kFrameStep);
    }

    // The drawing order of a component within the boat group; -1 when missing.
    int IndexOf(int id)
    {
        // A missing group ends the loop before it starts and also gives -1. A lower index is drawn
        // earlier and so lies underneath.
        cGUIMenu* group = Gui().FindGroup(kBoat);
        for (int i = 0; group && i < group->GetComponentCount(); ++i)
            if (group->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    }

    // Null until AddHud has run.
    cWindow* m_speaker = nullptr;
};

// Two entries with one profile. The first takes things away and sets kBitChapterEntered; the
// second finds that bit and must leave everything alone.
TEST_F(cScene80Test, TheFirstEntryTakesAdvisorMapAndRecipesAwayOnce)
{
    AddHud();
    ASSERT_NE(m_speaker, nullptr);
    // A reference to the live profile, so the checks below see what the scene wrote.
    cPlayerProfile& profile = Profile().Get();
    profile.isFeyInInventory = 1;
    profile.isMapAvailable = 1;
    profile.discoveredRecipes.emplace_back();
    // A factor set beforehand: if the entry left an existing one in place, 0.5 would be read
    // instead of 0.
    m_speaker->AddAlphaMultiplier(0.5f, 2);

    EnterScene();
    EXPECT_TRUE(Bit(S::kBitChapterEntered));
    EXPECT_EQ(profile.isFeyInInventory, 0);
    EXPECT_EQ(profile.isMapAvailable, 0);
    EXPECT_TRUE(profile.discoveredRecipes.empty());
    EXPECT_FLOAT_EQ(m_speaker->GetAlphaMultiplier(2), 0.0f) << "the old key-2 factor replaced";
    EXPECT_FLOAT_EQ(Bar(10000)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Bar(9999)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Bar(9998)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Bar(506)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Bar(507)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Bar(507)->IsEnabled());
    LeaveScene();
    Frame(kFrameStep); // cancelled events go with the next dispatch
    EXPECT_TRUE(NothingOfTheScenePending());

    // What the chapter gives back later stays on a second entry.
    profile.isFeyInInventory = 1;
    profile.isMapAvailable = 1;
    profile.discoveredRecipes.emplace_back();
    m_speaker->RemoveAlphaMultiplier(2);
    Bar(507)->SetEnabled(true);
    Bar(10000)->SetAlpha(1.0f);
    EnterScene();
    EXPECT_EQ(profile.isFeyInInventory, 1);
    EXPECT_EQ(profile.isMapAvailable, 1);
    EXPECT_EQ(profile.discoveredRecipes.size(), 1u);
    // With no factor under key 2 the reading is 1, so the second entry has added none.
    EXPECT_FLOAT_EQ(m_speaker->GetAlphaMultiplier(2), 1.0f);
    EXPECT_TRUE(Bar(507)->IsEnabled());
    EXPECT_FLOAT_EQ(Bar(10000)->GetAlpha(), 1.0f);
}

// Follows the whole opening. Each RunUntil returns the seconds since the previous check, so the
// expected values are differences between moments and not times since S.
TEST_F(cScene80Test, TheOpeningRunsTitleCutSceneAndCurtainOnTheClipsClock)
{
    EnterScene();
    ASSERT_NE(m_scene.GetCutScenePlayer(), nullptr);
    EXPECT_FALSE(Bit(S::kBitOpeningSeen)) << "marked when the opening begins";
    RunToOpening();
    EXPECT_TRUE(Bit(S::kBitOpeningSeen));
    EXPECT_TRUE(Gui().IsGroupShown(kCurtain));
    EXPECT_FALSE(Gui().IsGroupShown(kBoat));
    EXPECT_FLOAT_EQ(CurtainAlpha(), 1.0f);

    // The last check was at S itself, so this is the 4.2 s from the opening to the clip.
    EXPECT_NEAR(RunUntil(Step(S::kPlayCutScene), 6.0), 4.2, kTolerance);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kCutScene));
    EXPECT_TRUE(Gui().IsGroupShown(kCutSceneGroup));
    EXPECT_FALSE(Gui().IsGroupShown(kCurtain)) << "the title's curtain went at the same moment";
    EXPECT_TRUE(m_scene.IsCutScenePlaying());
    EXPECT_TRUE(InputOpen());

    // From S+4.2: the curtain falls 1.5 s before the clip's end (S+2.7+V).
    EXPECT_NEAR(RunUntil(Step(S::kCutSceneClosing), 10.0), kClip - 1.5, kTolerance);
    EXPECT_FALSE(InputOpen());
    EXPECT_TRUE(Gui().IsGroupShown(kCurtain));
    // The fall takes the full 1.5 s, so the picture is black just as the clip is due to end.
    Run(1.5);
    EXPECT_NEAR(CurtainAlpha(), 1.0f, 0.02f);
    // The fake dialogue is ended by hand here, which sends kCutSceneEnded.
    Dialogues().End(S::kCutScene); // the clip ends under the black curtain
    Frame(kFrameStep);
    EXPECT_TRUE(Gui().IsGroupShown(kBoat));
    EXPECT_FALSE(Gui().IsGroupShown(kCutSceneGroup));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kPortalIdle));
    EXPECT_FALSE(InputOpen());

    // Curtain hidden at S+6.2+V, input back at S+6.7+V: 3.5 s and 4.0 s after 200009.
    EXPECT_NEAR(RunUntil(Step(S::kCurtainGone), 3.0) + 1.5 + kFrameStep, 3.5, 2 * kTolerance);
    EXPECT_FALSE(Gui().IsGroupShown(kCurtain));
    EXPECT_FALSE(InputOpen());
    EXPECT_GE(RunUntil(Step(S::kInputBack), 1.0), 0.0);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Bit(S::kBitJaneSpoke)) << "Jane's first line 2.3 s after the clip";
}

// Leaving while the curtain falls over the clip, before the input comes back, leaves the
// mouse working.
TEST_F(cScene80Test, LeavingBeforeTheInputComesBackGivesItBack)
{
    EnterScene();
    RunToOpening();
    ASSERT_GE(RunUntil(Step(S::kPlayCutScene), 6.0), 0.0);
    ASSERT_GE(RunUntil(Step(S::kCutSceneClosing), 10.0), 0.0);
    ASSERT_FALSE(InputOpen());
    // The input is due back 4.0 s after the closing step, so at 2.0 s it must still be shut.
    Run(2.0);
    ASSERT_FALSE(InputOpen());
    LeaveScene();
    EXPECT_TRUE(InputOpen());
    // Runs to 5.0 s after the closing step, past the moment the input was due, to show that no
    // leftover event shuts it again.
    Run(3.0);
    EXPECT_TRUE(InputOpen());
}

// The cut-scene ends before its closing step, so the curtain must not fall over the boat
// afterwards.
TEST_F(cScene80Test, AnEarlyEndOfTheCutSceneShowsTheBoatAtOnceAndKeepsTheInput)
{
    EnterScene();
    RunToOpening();
    ASSERT_GE(RunUntil(Step(S::kPlayCutScene), 6.0), 0.0);
    Frame(kFrameStep);
    Post(Step(S::kCutSceneEnded));
    Frame(kFrameStep);
    EXPECT_TRUE(Gui().IsGroupShown(kBoat));
    EXPECT_FALSE(Gui().IsGroupShown(kCutSceneGroup));
    EXPECT_FALSE(m_scene.IsCutScenePlaying());
    // The closing step was due 4.5 s after the clip's start. Running 6 s passes that moment, so
    // its absence means it was cancelled.
    Run(kClip);
    EXPECT_FALSE(Recorder().Saw(Step(S::kCutSceneClosing)));
    EXPECT_TRUE(InputOpen());
}

TEST_F(cScene80Test, AClickBeforeTheClipRunsSilencesJanesFirstLine)
{
    EnterScene();
    RunToOpening();
    ASSERT_GE(RunUntil(Step(S::kPlayCutScene), 6.0), 0.0);
    // Jane's line is queued twice, at once and with a delay of 2.0. The delay outlasts the two
    // frames below, so the event can only be gone if the click cancelled it.
    Post(Step(S::kJaneFirstLine), nullptr, -1);
    cEventQueue::Instance().Post(Step(S::kJaneFirstLine), nullptr, -1, 2.0f);
    Post(EVT_MOUSE_LEFT_UP);
    Frame(kFrameStep);
    // The first frame delivers the click, the second delivers the kEarlyClick step that follows
    // from it.
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(Step(S::kEarlyClick)));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kJaneFirstLine)));

    // Once the clip runs a click changes nothing.
    Videos().SetTime(m_scene.GetCutScenePlayer(), 0.5f);
    cEventQueue::Instance().Post(Step(S::kJaneFirstLine), nullptr, -1, 2.0f);
    Post(EVT_MOUSE_LEFT_UP);
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kJaneFirstLine)));
}

// Covers the way out through the portal, then a return with kBitPortalUsed still set in the
// profile.
TEST_F(cScene80Test, ThePortalZoomsTheCameraFadesToBlackAndTravelsToTheCamp)
{
    OpenSound();
    WriteTones("data/CE/scene80/", {"610.ogg"}, 2);
    EnterAfterTheOpening();
    ASSERT_TRUE(Component(kBoat, S::kPortal)->IsEnabled());
    Click(kBoat, S::kPortal);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitPortalUsed));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kPortalSound));
    // Disabled at once, so a second click cannot start the trip again.
    EXPECT_FALSE(Component(kBoat, S::kPortal)->IsEnabled());
    EXPECT_TRUE(m_scene.GetCamera().IsRunning());

    EXPECT_NEAR(RunUntil(Step(S::kFadeToBlack), 3.0), 2.0, kTolerance);
    EXPECT_TRUE(Gui().IsGroupShown(kCurtain));
    // Half of the 0.7 s fade. An alpha between the limits shows that the curtain darkens
    // gradually, and the other 0.35 s pass before the travel event.
    Run(0.35);
    EXPECT_GT(CurtainAlpha(), 0.1f);
    EXPECT_LT(CurtainAlpha(), 0.9f);
    EXPECT_NEAR(RunUntil(GotoCamp(), 1.0), 0.35, kTolerance);
    Run(0.1);
    // First and last layer are the same, so the zoom moves that one layer and leaves the curtain
    // unscaled.
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kCameraLayer);
    EXPECT_EQ(Batch().GetLayerTransformLast(), S::kCameraLayer);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.6f, 1e-3);
    EXPECT_FALSE(m_scene.GetCamera().IsRunning());

    LeaveScene();
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), 1.0f) << "the layers are put back";
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());

    // Back again: on to the camp inside Start.
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(GotoCamp()));
}

TEST_F(cScene80Test, BackgroundClicksAlternateJanesLineAndTheHintUntilThePortalIsUsed)
{
    EnterAfterTheOpening();
    // The line first, then the text, then the line again.
    const int expectedLines[] = {1, 1, 2};
    const int expectedTexts[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        Click(kBoat, S::kBackground);
        Frame(kFrameStep);
        // A second frame, because the click is delivered in the first and what it posts may go out
        // in the next.
        Frame(kFrameStep);
        EXPECT_EQ(Recorder().Count(Step(S::kSayJane1)), expectedLines[i]) << i;
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), expectedTexts[i]) << i;
    }
    EXPECT_EQ(LastText(), L"Go through");

    Click(kBoat, S::kPortal);
    Frame(kFrameStep);
    Recorder().Clear();
    for (int i = 0; i < 2; ++i) {
        Click(kBoat, S::kBackground);
        Frame(kFrameStep);
    }
    EXPECT_FALSE(Recorder().Saw(Step(S::kSayJane1)));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
}

// Asks once during the first visit and once after the opening; both must give the same answer.
TEST_F(cScene80Test, TheHintAlwaysMarksThePortal)
{
    EnterScene();
    Frame(kFrameStep);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    Frame(kFrameStep);
    ExpectHintAnswer(Recorder(), HintOn(kBoat, S::kPortal));
    LeaveScene();

    EnterAfterTheOpening();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    Frame(kFrameStep);
    ExpectHintAnswer(Recorder(), HintOn(kBoat, S::kPortal));
}

TEST_F(cScene80Test, AfterTheOpeningThePortalIdlesAtOnceWithoutCutSceneMedia)
{
    OpenSound();
    // The cut-scene's sounds are put on disk too. That way IsLoaded being false means the scene
    // skipped them, not that a file was absent.
    WriteTones("data/CE/scene80/", {"melody2.ogg", "610.ogg", "video_jane_1.ogg", "video_jane_2.ogg",
                                    "cutscene_music.ogg", "cutscene_sfx.ogg", "cutscene_vo.ogg"},
               2);
    EnterAfterTheOpening();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_EQ(m_scene.GetCutScenePlayer(), nullptr);
    EXPECT_FALSE(sound.IsLoaded(S::kCutSceneMusic));
    EXPECT_FALSE(sound.IsLoaded(S::kCutSceneSfx));
    EXPECT_FALSE(sound.IsLoaded(S::kCutScene));
    EXPECT_FALSE(sound.IsLoaded(S::kJane0Sound)) << "Jane's first line was spoken";
    EXPECT_TRUE(sound.IsLoaded(S::kJane1Sound));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kPortalIdle));
    EXPECT_FALSE(Recorder().Saw(Step(S::kOpening)));
    // The three dust sets together: 5 + 50 + 70.
    EXPECT_EQ(m_scene.GetDust().GetParticleCount(), 125);
    Run(1.0);

    LeaveScene();
    RunWithSound(kFrameStep); // cancelled events and unloaded sounds go with the next step
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "no particle relaunch";
    EXPECT_FALSE(sound.IsLoaded(S::kMelody));
    EXPECT_FALSE(sound.IsLoaded(S::kPortalSound));
    EXPECT_FALSE(sound.IsLoaded(S::kJane1Sound));
    EXPECT_FALSE(Gui().FindGroup(kBoat));
    EXPECT_FALSE(Gui().FindGroup(kCurtain));
    EXPECT_FALSE(Gui().FindGroup(kCutSceneGroup));
}

// Leaves in the middle of the clip. The opening is marked as seen when it begins, so the next
// entry goes straight to the idle portal.
TEST_F(cScene80Test, LeavingDuringTheCutSceneLeavesNothingAndTheNextEntrySkipsIt)
{
    OpenSound();
    WriteTones("data/CE/scene80/", {"cutscene_music.ogg", "cutscene_sfx.ogg", "cutscene_vo.ogg"}, 20);
    EnterScene();
    RunToOpening();
    ASSERT_GE(RunUntil(Step(S::kPlayCutScene), 6.0), 0.0);
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kCutSceneMusic));
    // A product below 1 means that other sound is turned down while the cut-scene plays.
    EXPECT_LT(cSoundEngine::Instance().GetSettledModifierProduct(0), 1.0f);
    LeaveScene();
    RunWithSound(kFrameStep); // cancelled events and unloaded sounds go with the next step
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kCutScene));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kCutSceneMusic));

    Recorder().Clear();
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.GetCutScenePlayer(), nullptr);
    EXPECT_FALSE(Recorder().Saw(Step(S::kOpening)));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kPortalIdle));
}

TEST_F(cScene80Test, TheDustDriftsRightFromItsOwnWindowsAndTheRopesSway)
{
    EnterAfterTheOpening();
    const FloatingParticleSets& dust = m_scene.GetDust();
    EXPECT_EQ(dust.SpawnTarget().groupId, kBoat);
    EXPECT_EQ(dust.GetParticleCount(), 5 + 50 + 70);
    // Sets 2 and 1 under the far boat, set 0 above the ropes.
    for (int id : {5250, 5250 + 69, 5250 + 70, 5250 + 119, 5250 + 120, 5250 + 124})
        EXPECT_NE(Component(kBoat, id), nullptr) << id;
    EXPECT_LT(IndexOf(5250 + 119), IndexOf(S::kFarBoat));
    EXPECT_GT(IndexOf(5250 + 119), IndexOf(103));
    EXPECT_GT(IndexOf(5250 + 120), IndexOf(S::kRopeRight));
    iGUIComponent* rope = Component(kBoat, S::kRopeLeft);
    ASSERT_NE(rope, nullptr);
    // Copied before time runs, because only a change of angle shows the sway, whatever angle the
    // rope starts from.
    const float before = rope->GetAngles3D().x;
    Run(2.0);
    EXPECT_NE(rope->GetAngles3D().x, before);
    LeaveScene();
    EnterAfterTheOpening();
    EXPECT_EQ(m_scene.GetDust().GetParticleCount(), 125) << "a second visit refills, never adds";
}

} // namespace
