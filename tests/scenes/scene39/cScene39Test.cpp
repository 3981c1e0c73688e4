/*
 * Plays scene 39 against scripted dialogues and videos, and judges it by the events it posts, the
 * progress bits it leaves and the state of its components. Each test first writes the profile,
 * then enters the scene, since the scene picks its starting state from those bits and the
 * pendant's state. After that the test steps time, ends clips or posts clicks and reads the
 * recorder, which it clears when earlier events would blur the check. Progress runs from the
 * fairy's visit through the raised pendant and its use on the heroine to the portal into scene 1.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenes/scene39/cScene39.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kLocation = SceneGroupId(39);
constexpr int kCutScene = SceneGroupId(39, 1);
constexpr double kStep = 1.0 / 60.0;

// Fixture for all tests of this scene. It supplies what the scene expects around it: pictures, the
// text table, the HUD groups and dialogues whose ends the test controls. The scene itself is
// entered by each test, after the profile is prepared.
class cScene39Test : public HandBuiltSceneTest<cScene39> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene39/");
        // The values are short on purpose: the comment test compares the shown texts with "one"
        // and "two", so the keys and the values here must stay in step with it.
        WriteTexts({"must_use_medallion_1=one", "must_use_medallion_2=two", "must_take_medallion=take"});
        for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
            Gui().AddGroup(id);
        // Of the eight dialogues only 3011, the fairy's entry, is given an end event; the others
        // get -1. Ending 3011 is therefore how a test drives the scene past the entry clip.
        for (int id = 3007; id <= 3014; ++id)
            Dialogues().Add(id, id == 3011 ? Step(cScene39::kCutSceneEnded) : -1);
    }
    // A fresh sound engine on a mixer the test drives, with the portal melody's file.
    void WithSound()
    {
        WriteTones("data/scene39/", {"melody3.ogg"}, 20);
        // The old engine has to go before the new one is opened, and a test must take its
        // reference to the instance after this call, or it would refer to the destroyed engine.
        cSoundEngine::Destroy();
        OpenSound();
    }
    // The scene's text table as the game reads it: UTF-16LE with BOM, CR LF.
    void WriteTexts(std::initializer_list<std::string> lines)
    {
        std::string bytes = "\xFF\xFE";
        // Each character becomes two bytes, low byte first: 'o' is written as 6F 00. The zero high
        // byte is right for plain ASCII, so the lines passed in must stay ASCII. The zero is
        // appended as a char because a string literal would end at it.
        for (const std::string& line : lines)
            for (char ch : line + "\r\n") {
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/scene39/text.txt", bytes);
    }
    // Hides the base method to add clip lengths after it. Every player found gets 4 s at frame 0,
    // which is why later tests run 4.1 s to get past the pendant's video. Ids without a player are
    // skipped.
    void EnterScene()
    {
        HandBuiltSceneTest::EnterScene();
        // The players exist from Init on: give the clips a length.
        for (int id = 3007; id <= 3014; ++id)
            if (cLibtheoraPlayer* p = m_scene.GetVideoPlayer(id))
                Videos().Set(p, 4.0f, 0);
    }
    // Posts the event the heroine currently answers a click with, so the result follows her state:
    // comment, use of the pendant or portal. It goes round the mouse hit test, so it does not
    // prove that a real click would reach her. A failed assertion here leaves this helper, not the
    // calling test.
    void ClickHeroine()
    {
        iGUIComponent* c = Component(kLocation, cScene39::kHeroine);
        ASSERT_NE(c, nullptr);
        cEventQueue::Instance().Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag(), 0.0f);
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
};

TEST_F(cScene39Test, AfterThePortalTheSceneLeavesForSceneOneWithoutFootsteps)
{
    // Bit 4 is the one a click on the portal sets. With it the scene heads for scene 1 on entry,
    // and leaving posts no footsteps.
    Profile().Bit(39, 2).Bit(39, 4).Found(cScene39::kPendant).Used(cScene39::kPendant);
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(1)));
    LeaveScene();
    EXPECT_FALSE(Recorder().Saw(EVT_FOOTSTEPS));
}

TEST_F(cScene39Test, LeavingOnFootPostsTheFootsteps)
{
    Profile().Bit(39, 2).Bit(39, 5);
    EnterScene();
    LeaveScene();
    ASSERT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 2);
}

// Follows the first visit on one clock. The flash peaks at 0.2 s and is gone at 1.2 s, so the
// samples fall at 0.1, 0.22, 0.72 and 1.32 s. The entry videos must not start before the flash has
// ended, which the checks at 0.72 and 1.32 s pin down. From there the fairy's clip is moved by
// hand, since the scene reacts to its frame number.
TEST_F(cScene39Test, FirstVisitFlashEntryVideosCutSceneAndRaise)
{
    EnterScene();
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Bit(5));
    iGUIComponent* flash = Component(kLocation, 9999);
    ASSERT_NE(flash, nullptr);
    Run(0.1);
    EXPECT_GT(flash->GetAlpha(), 0.0f);
    Run(0.12);
    // Sampled at 0.22 s, just after the peak, so the alpha has already begun to fall; the
    // tolerance of 0.02 covers that.
    EXPECT_NEAR(flash->GetAlpha(), 0.3f, 0.02f) << "up to 0.3 in 0.2 s";
    Run(0.5);
    EXPECT_GT(flash->GetAlpha(), 0.0f);
    EXPECT_LT(flash->GetAlpha(), 0.3f);
    EXPECT_FALSE(Recorder().Saw(Step(cScene39::kEntryVideos)));
    Run(0.6);
    EXPECT_NEAR(flash->GetAlpha(), 0.0f, 1e-3) << "back to 0 in 1 s";
    EXPECT_TRUE(Recorder().Saw(Step(cScene39::kEntryVideos)));
    EXPECT_TRUE(Dialogues().IsPlaying(3011));
    EXPECT_TRUE(Dialogues().IsPlaying(3010));
    EXPECT_FALSE(Dialogues().IsPlaying(3013)) << "the fairy's idle loop gives way";

    // The fairy's entry clip passes frame 633: the cut-scene plays over it.
    cLibtheoraPlayer* fairy = m_scene.GetVideoPlayer(3011);
    ASSERT_NE(fairy, nullptr);
    // Frame 634 is one past the mark at 633. The scene notices it while a frame is stepped, so the
    // jump alone changes nothing until Frame runs.
    Videos().Set(fairy, 80.0f, 634);
    Frame(kStep);
    EXPECT_TRUE(Gui().IsGroupShown(kCutScene));
    EXPECT_TRUE(Dialogues().IsPlaying(3014));
    EXPECT_TRUE(Component(kCutScene, 3502)->IsVisible());
    EXPECT_EQ(m_scene.GetRaisePlayer()->GetIndex(), 0);

    // Frame 1775: the fairy raises the pendant; it becomes clickable at the float step.
    Videos().SetFrame(fairy, 1776);
    Frame(kStep);
    EXPECT_TRUE(Component(kLocation, 110)->IsVisible()) << "the raised hands";
    EXPECT_FALSE(Component(kLocation, cScene39::kPendant)->IsEnabled());
    // The hands show at once, but the pendant stays disabled until its float begins, within these
    // 0.65 s.
    Run(0.65);
    EXPECT_TRUE(Component(kLocation, cScene39::kPendant)->IsEnabled());
    EXPECT_TRUE(Component(kLocation, cScene39::kPendant)->GetTransformIfMade()->IsMovingAlongBezier());
}

TEST_F(cScene39Test, TheFairysEntryEndingEarlyStillRaisesThePendant)
{
    EnterScene();
    // The flash takes 1.2 s, so after 1.4 s the entry clip is playing and can be ended.
    Run(1.4);
    ASSERT_TRUE(Dialogues().IsPlaying(3011));
    // Ending 3011 before frame 633 posts the end event registered in SetUp. The idle loop comes
    // back and the raise starts without the cut-scene layer.
    Dialogues().End(3011);
    Frame(kStep);
    EXPECT_TRUE(Dialogues().IsPlaying(3013));
    EXPECT_TRUE(Dialogues().IsPlaying(3012));
    EXPECT_FALSE(Gui().IsGroupShown(kCutScene));
    Run(0.65);
    EXPECT_TRUE(Component(kLocation, cScene39::kPendant)->IsEnabled());
}

// Travel out of story order can bring the pendant back into the bag before the fairy came; she
// then offers nothing, so the one pendant is never taken twice.
TEST_F(cScene39Test, AFairyComingWhenThePendantIsAlreadyInTheBagDoesNotRaiseIt)
{
    Profile().Found(cScene39::kPendant);
    EnterScene();
    Run(1.4);
    ASSERT_TRUE(Dialogues().IsPlaying(3011));
    Dialogues().End(3011);
    // As long as the flight is given in the click test below, so a pendant that was raised by
    // mistake would be visible and enabled by now.
    Run(3.5);
    iGUIComponent* pendant = Component(kLocation, cScene39::kPendant);
    ASSERT_NE(pendant, nullptr);
    EXPECT_FALSE(pendant->IsEnabled());
    EXPECT_FALSE(pendant->IsVisible());
}

// The pendant takes clicks where it is seen: by the heroine at the end of its flight, no longer
// by the fairy's hands it left.
TEST_F(cScene39Test, TheFloatingPendantTakesClicksWhereItHangs)
{
    // The same point the hint for a raised pendant marks, so the hint and the clickable area
    // agree.
    const Vec2 byTheHeroine = {0.0098f, -0.0293f};
    const Vec2 byTheFairy = {-0.324f, -0.1722f};
    for (bool firstVisit : {true, false}) {
        SCOPED_TRACE(firstVisit ? "after the flight of the first visit" : "raised at once on a later visit");
        // The profile outlives a pass of the loop. Without the reset the second pass would start
        // from the bits the first one left.
        Profile().Get().GetSceneRecord(39).bits = 0;
        if (!firstVisit)
            Profile().Bit(39, 2).Bit(39, 5);
        EnterScene();
        if (firstVisit) {
            Run(1.4);
            Dialogues().End(3011);
        }
        Run(3.5);
        iGUIComponent* pendant = Component(kLocation, cScene39::kPendant);
        ASSERT_NE(pendant, nullptr);
        EXPECT_TRUE(pendant->IsEnabled());
        EXPECT_TRUE(pendant->IsMouseOver(byTheHeroine.x, byTheHeroine.y));
        EXPECT_FALSE(pendant->IsMouseOver(byTheFairy.x, byTheFairy.y));
        LeaveScene();
        Frame(kStep);
    }
}

TEST_F(cScene39Test, ClickingTheHeroineWithoutThePendantAlternatesTheComments)
{
    Profile().Bit(39, 2).Bit(39, 5);
    EnterScene();
    Frame(kStep);
    // Three clicks are needed to show the alternation: two would not tell a return to the first
    // text from a stop. The order starts with the second text.
    for (int i = 0; i < 3; ++i)
        ClickHeroine();
    std::vector<std::wstring> texts;
    // Collects all the texts in order, as the last event alone could not show the alternation. An
    // event without a payload becomes "(null)", so it fails the comparison instead of being
    // dereferenced.
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_TEXT)
            texts.push_back(e.Payload<std::wstring>() ? *e.Payload<std::wstring>() : L"(null)");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L"two");
    EXPECT_EQ(texts[1], L"one");
    EXPECT_EQ(texts[2], L"two");
    EXPECT_FALSE(Bit(0));
}

TEST_F(cScene39Test, UsingThePendantOnTheHeroine)
{
    Profile().Bit(39, 2).Bit(39, 3).Bit(39, 5).Found(cScene39::kPendant).Held(cScene39::kPendant);
    EnterScene();
    Frame(kStep);
    // Drops what entering recorded, so the back target of -1 below is known to come from the
    // click.
    Recorder().Clear();
    ClickHeroine();
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    ASSERT_TRUE(Recorder().Saw(EVT_SET_BACK_TARGET));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, -1);
    EXPECT_TRUE(Recorder().Saw(Step(cScene39::kPendantVideo)));
    EXPECT_TRUE(Gui().IsGroupShown(kCutScene));
    EXPECT_TRUE(Dialogues().IsPlaying(3007));
    EXPECT_FALSE(Component(kLocation, cScene39::kHeroine)->IsEnabled());
}

// After the pendant video the heroine becomes the portal, and a click on her reaches it.
TEST_F(cScene39Test, AfterThePendantVideoAClickOnTheHeroineEntersThePortal)
{
    Profile().Bit(39, 2).Bit(39, 3).Bit(39, 5).Found(cScene39::kPendant).Held(cScene39::kPendant);
    EnterScene();
    Frame(kStep);
    ClickHeroine();
    ASSERT_TRUE(Gui().IsGroupShown(kCutScene));
    // The clips last 4 s, so 4.1 s carries the pendant's video past its end. The portal then needs
    // about 3 s more before it is ready.
    Run(4.1);
    EXPECT_TRUE(Recorder().Saw(Step(cScene39::kPendantVideoDone)));
    EXPECT_FALSE(Gui().IsGroupShown(kCutScene)) << "the video's layer goes with the video";
    Run(3.1);
    ASSERT_TRUE(Recorder().Saw(Step(cScene39::kPortalReady)));
    Recorder().Clear();
    // A real press and release at a point on the heroine, so the click has to pass the hit test. A
    // layer still lying over her, or a heroine left disabled, would fail here, where ClickHeroine
    // would not notice.
    Gui().OnLeftDown(0.05f, -0.05f);
    Gui().OnLeftUp(0.05f, -0.05f);
    Frame(kStep);
    EXPECT_TRUE(Recorder().Saw(Step(cScene39::kIntoPortal)));
}

// The portal travels on before the pendant's melody is stopped: the scene that is left never
// hears its end, so leaving gives the music back.
TEST_F(cScene39Test, TravellingThroughThePortalDuringItsMelodyGivesTheMusicBack)
{
    Profile().Bit(39, 2).Bit(39, 3).Bit(39, 5).Found(cScene39::kPendant).Held(cScene39::kPendant);
    WithSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    Frame(kStep);
    ClickHeroine();
    Frame(kStep);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene39::kPortalMelody));
    ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
    // Covers the 4 s video and the opening of the portal in one go, 4.1 + 3.1 s in the test above.
    Run(7.2);
    ASSERT_TRUE(Recorder().Saw(Step(cScene39::kPortalReady)));
    ClickHeroine();
    Run(2.1);
    ASSERT_TRUE(Recorder().Saw(GotoSceneEvent(1)));
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene39::kPortalMelody)) << "stopped only 7 s after the transition";
    LeaveScene();
    RunWithSound(90 * kFrameStep);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene39::kPortalMelody));
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
}

TEST_F(cScene39Test, ThePortalZoomsTheLocationLayerIntoSceneOne)
{
    // Bit 0 and the used pendant make the heroine the portal from the moment of entry, so no video
    // has to be played first.
    Profile().Bit(39, 0).Bit(39, 2).Bit(39, 3).Bit(39, 5).Used(cScene39::kPendant);
    EnterScene();
    Frame(kStep);
    EXPECT_EQ(Component(kLocation, cScene39::kHeroine)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
    Recorder().Clear();
    ClickHeroine();
    EXPECT_TRUE(Bit(4));
    // Halfway through a zoom of about 2 s: the layer must be between 1 and its final 0.55, and the
    // travel event must still be missing.
    Run(1.0);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), 1100);
    EXPECT_LT(Batch().GetLayerTransformZoom(), 1.0f);
    EXPECT_GT(Batch().GetLayerTransformZoom(), 0.55f);
    EXPECT_FALSE(Recorder().Saw(GotoSceneEvent(1)));
    Run(1.1);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.55f, 1e-3);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, 0.0f, 1e-4);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, -0.05f, 1e-3);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(1))) << "the zoom's end event travels on";
    LeaveScene();
    EXPECT_FALSE(Recorder().Saw(EVT_FOOTSTEPS));
}

TEST_F(cScene39Test, ThePendantStepIsShownAndTakingThePendantFromTheBagCompletesIt)
{
    // Tutorial bit 0 means the opening question was answered and bit 2 that the tutorial is on;
    // without them the step would not be due.
    Profile().Difficulty(1).TutBits({0, 2}).Bit(39, 2).Bit(39, 3).Bit(39, 5).Found(cScene39::kPendant);
    EnterScene();
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "input waits for the step";
    Run(1.05);
    const sRecordedEvent* shown = Recorder().Last(EVT_TUTORIAL_SHOW);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->data, &m_scene.GetTutorialRecord());
    EXPECT_EQ(m_scene.GetTutorialRecord().onTop, 1);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    const sWorldRect* area = &Gui().FindGroup(kLocation)->GetRect();
    EXPECT_FLOAT_EQ(area->left, -0.3781f);
    EXPECT_FLOAT_EQ(area->bottom, -0.327f);

    // The pendant must be held before the slot click is posted, because the step is completed on
    // finding it in the hand. The area then goes back to the whole screen.
    Profile().Held(cScene39::kPendant);
    cEventQueue::Instance().Post(EVT_BAG_SLOT_CLICK, nullptr, -1, 0.0f);
    EXPECT_TRUE(getBit(Profile().Get().tutbits, cScene39::kPendantStepBit));
    area = &Gui().FindGroup(kLocation)->GetRect();
    EXPECT_FLOAT_EQ(area->left, -1.0f);
    EXPECT_FLOAT_EQ(area->bottom, -1.0f);
}

TEST_F(cScene39Test, HintsFollowThePendant)
{
    struct sCase {
        const char* name;
        bool fairyCame, found, used;
        int event;
        float x, y;
    };
    const sCase cases[] = {
        {"before the fairy came", false, false, false, EVT_HINT_SHOW_POS_KEEP, 0.0098f, -0.0293f},
        {"pendant raised", true, false, false, EVT_HINT_SHOW_POS, 0.0098f, -0.0293f},
        {"pendant in the bag", true, true, false, EVT_HINT_SHOW_POS, 0.0053f, -0.0278f},
        {"pendant used", true, true, true, EVT_HINT_SHOW_POS, -0.0293f, 0.0008f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its progress from nothing: the bits are cleared here and the pendant is
        // removed at the end, so no case inherits the one before.
        Profile().Get().GetSceneRecord(39).bits = 0;
        Profile().Bit(39, 5);
        if (c.fairyCame)
            Profile().Bit(39, 2);
        if (c.found)
            Profile().Found(cScene39::kPendant);
        if (c.used)
            Profile().Used(cScene39::kPendant);
        Enter(m_scene);
        // Asked before Start marks the fairy's coming.
        if (!c.fairyCame)
            Profile().Bit(39, 2, false);
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
        const sRecordedEvent* hint = Recorder().Last(c.event);
        ASSERT_NE(hint, nullptr);
        EXPECT_NEAR(hint->Payload<cHintTarget>()->x, c.x, 1e-5);
        EXPECT_NEAR(hint->Payload<cHintTarget>()->y, c.y, 1e-5);
        Leave(m_scene);
        Frame(kStep);
        Profile().Get().RemoveItem(cScene39::kPendant);
    }
}

// A hint uses up the button: while the pendant's video runs and the portal opens the heroine
// takes no click, so there is nothing to hint until she is the portal, and then she is marked.
TEST_F(cScene39Test, AfterThePendantIsUsedTheHintWaitsForThePortalAndMarksTheHeroine)
{
    Profile().Bit(39, 2).Bit(39, 3).Bit(39, 5).Found(cScene39::kPendant).Held(cScene39::kPendant);
    EnterScene();
    Frame(kStep);
    ClickHeroine();
    ASSERT_TRUE(Bit(0));
    // The HUD marks the held pendant used.
    Profile().Used(cScene39::kPendant);
    // Clears the recorder before each request, so an answer to an earlier one cannot satisfy the
    // check.
    auto ask = [this](const char* when, const sHintAnswer& expected) {
        SCOPED_TRACE(when);
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
        ExpectHintAnswer(Recorder(), expected);
    };
    ask("during the pendant's video", NoHint(39));
    Run(4.1);
    ASSERT_TRUE(Recorder().Saw(Step(cScene39::kPendantVideoDone)));
    ask("while the portal opens", NoHint(39));
    Run(3.1);
    ASSERT_TRUE(Recorder().Saw(Step(cScene39::kPortalReady)));
    ask("once she is the portal", HintAt(-0.0293f, 0.0008f));
}

} // namespace
