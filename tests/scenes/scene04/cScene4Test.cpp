/*
 * Exercises the fourth scene through its bells, fog, den, mushroom and jellyfish, with clicks and
 * timed frames as input. The profile's bits carry progress: hanging a bell sets one, and the scene
 * derives from them which hooks, ways and fog layers are active, both at once and on a later
 * visit. Tests seed those bits and the held item, enter, act, and then compare component state,
 * recorded events and shown texts. Several loop over cases on one profile, so each round has to
 * undo or set again what the previous one left behind.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenes/scene04/cScene4.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(4);
constexpr int kDen = SceneGroupId(4, 1);
constexpr int kHangClick = ScenePrivateEvent(4, 16);
constexpr int kRingClick = ScenePrivateEvent(4, 19);
constexpr int kFogBack = ScenePrivateEvent(4, 23);

class cScene4Test : public HandBuiltSceneTest<cScene4> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene4/", "data/Inventory/"})
            WriteManifestPictures(folder);
        // Tests match these lines in full through Texts() and SawText(). The keys ending in _1 and
        // _2 supply lines that alternate or follow one another, so their order matters to the
        // expectations.
        Tree().Write("data/Scene4/text.txt", Utf16LeWithBom(u"need_bell=A bell would hang there.\r\n"
                                                            u"need_ferret=Something small could get in there.\r\n"
                                                            u"need_pen_knife=It is too tough to pick.\r\n"
                                                            u"bell_scares_fog_1=The fog shrinks back!\r\n"
                                                            u"bell_scares_fog_2=The fog shrinks back again.\r\n"
                                                            u"fog_blocking_the_way_1=The fog is too thick.\r\n"
                                                            u"fog_blocking_the_way_2=I cannot see a thing.\r\n"));
    }
    // A fresh sound engine that plays into a buffer, so the scene's sound sets take effect.
    void WithSound()
    {
        // The order is fixed: close, drop the singleton, open again. Ambience() reads the engine's
        // state, so a sound set left from an earlier engine would otherwise be mistaken for a new
        // request.
        CloseSound();
        cSoundEngine::Destroy();
        OpenSound();
    }
    // The ambience the scene asked for last; -1 for none.
    int Ambience()
    {
        // The newest request wins. A queued set comes first; otherwise the current set is asked
        // for its cross-fade target, then its queued ambience, then the one in play, negative
        // values meaning none. With no queued set, crossAmbience -1, queuedAmbience 105009 and
        // ambience 105010, the result is 105009.
        const cSoundEngine& sound = cSoundEngine::Instance();
        if (const cSoundSet* set = sound.GetQueuedSoundSet())
            return set->ambience;
        const cSoundSet* set = sound.GetCurrentSoundSet();
        if (!set)
            return -1;
        if (set->crossAmbience >= 0)
            return set->crossAmbience;
        return set->queuedAmbience >= 0 ? set->queuedAmbience : set->ambience;
    }
    void EnterScene()
    {
        // The extra frame lets the scene's per-frame update run once, so component states can be
        // checked straight after entry.
        HandBuiltSceneTest::EnterScene();
        Frame(kFrameStep);
    }
    // A returning player: the first-visit line was heard.
    void Returning() { Profile().Bit(4, 0); }
    iGUIComponent* Main(int id) { return Component(kMain, id); }
    std::vector<std::wstring> Texts()
    {
        // Keeps the order in which the texts were shown, counted from the recorder's last Clear().
        // Text events without a string payload are skipped, so the dereference is valid.
        std::vector<std::wstring> texts;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_TEXT && e.Payload<std::wstring>())
                texts.push_back(*e.Payload<std::wstring>());
        return texts;
    }
    bool SawText(const std::wstring& text)
    {
        for (const std::wstring& t : Texts())
            if (t == text)
                return true;
        return false;
    }
    // A single probe point stands for the screen: while the scene blocks the mouse, no input
    // rectangle contains it.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }

};

// Hooks 0 to 3 are components 4 to 7. Only the next free one may be enabled, so hanging a bell on
// component 4 must set bit 5, leave bit 6 alone and hand the turn to component 5.
TEST_F(cScene4Test, HooksTakeBellsOnlyInOrderAndTheFirstClearsItsFog)
{
    Returning();
    Profile().Found(500013).Held(500013);
    EnterScene();
    EXPECT_TRUE(Main(4)->IsEnabled());
    for (int id : {5, 6, 7, 2, 0, 1})
        EXPECT_FALSE(Main(id)->IsEnabled()) << id;
    EXPECT_FLOAT_EQ(Main(14)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Main(15)->GetAlpha(), 0.0f);

    // Entering may already have shown sparkles, so the test looks for an increase. The newest
    // sparkle must mark the hook that is next, not the one just used.
    const int sparklesBefore = Recorder().Count(EVT_SHOW_SPARKLE);
    Click(kMain, 4);
    EXPECT_TRUE(Bit(5));
    EXPECT_FALSE(Bit(6));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Main(4)->IsEnabled());
    EXPECT_TRUE(Main(5)->IsEnabled());
    ASSERT_GT(Recorder().Count(EVT_SHOW_SPARKLE), sparklesBefore);
    const cSparkleInfo* sparkle = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleInfo>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->target, Main(5));
    const Vec2 hook1 = pixelToWorld(332, 244);
    EXPECT_FLOAT_EQ(sparkle->x, hook1.x);
    EXPECT_FLOAT_EQ(sparkle->y, hook1.y);

    // Layers 14 and 15 swap: 14 fades from 1 to 0 while 15 rises from 0 to 1, and both must be
    // done within 1.1 s.
    Run(1.1);
    EXPECT_NEAR(Main(14)->GetAlpha(), 0.0f, 1e-4);
    EXPECT_NEAR(Main(15)->GetAlpha(), 1.0f, 1e-4);
    EXPECT_NEAR(Main(53)->GetAlpha(), 1.0f, 1e-4);
    EXPECT_NEAR(Main(48)->GetAlpha(), 1.0f, 1e-4);
    // The hung bell rings from the next frame on.
    EXPECT_TRUE(Main(4)->IsEnabled());
    // The same component changes its role: as an empty hook it takes a bell, and with the bell
    // hung its click event becomes the ring.
    EXPECT_EQ(Main(4)->GetClickEvent(0.0f, 0.0f), kRingClick);
}

TEST_F(cScene4Test, WhatIsHeldDecidesWhatAHookDoes)
{
    struct sCase {
        int held;
        bool hangs;
        bool needBell;
    };
    // An empty hand brings the comment, a wrong item brings neither comment nor bell, and
    // different bells are accepted on the same hook, so the hook does not ask for one particular
    // bell.
    const sCase cases[] = {{-1, false, true}, {500008, false, false}, {500011, true, false}, {500014, true, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.held);
        Returning();
        // Clears the bit that a successful round has just set; otherwise hook 0 would already be
        // occupied in the next case.
        Profile().Bit(4, 5, false).Held(c.held);
        EnterScene();
        Recorder().Clear();
        Click(kMain, 4);
        EXPECT_EQ(Bit(5), c.hangs);
        EXPECT_EQ(Recorder().Saw(EVT_HELD_ITEM_CONSUMED), c.hangs);
        EXPECT_EQ(SawText(L"A bell would hang there."), c.needBell);
        LeaveScene();
        Profile().Held(-1);
    }
}

TEST_F(cScene4Test, FourthBellOpensTheWaysAndSendsTheJellyfishEverywhere)
{
    Returning();
    // Three bells already hang, so component 7 is the next hook and this click completes the set.
    Profile().Bit(4, 5).Bit(4, 6).Bit(4, 7).Found(500014).Held(500014);
    WithSound();
    EnterScene();
    EXPECT_FLOAT_EQ(Main(17)->GetAlpha(), 1.0f);
    // Before the last bell a jellyfish is confined to an area of 8 corners. The wide area checked
    // below has 12, so the size alone already tells the two apart.
    const size_t narrow = m_scene.GetJellyfish(0).GetPolygon().size();
    EXPECT_EQ(narrow, 8u);
    EXPECT_EQ(Ambience(), 105010);
    // A fresh engine shows the change of ambience without the cross-fade of a set in play.
    WithSound();

    Click(kMain, 7);
    EXPECT_TRUE(Bit(8));
    EXPECT_TRUE(Main(0)->IsEnabled());
    EXPECT_TRUE(Main(1)->IsEnabled());
    EXPECT_FALSE(Main(8)->IsEnabled());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(5).IsOnMap());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(6).IsOnMap());
    EXPECT_EQ(Ambience(), 105009);
    const std::vector<Vec2> wide = [] {
        // Pixel pairs, x then y, 24 numbers for 12 corners. They are compared corner by corner, so
        // the sequence counts as well as the shape; the negative x values lie left of the
        // picture's origin.
        static const int points[] = {3,   2,   -125, 142, -120, 643, 272,  663, 330,  464, 469,  453,
                                     700, 418, 796,  566, 862,  648, 1146, 656, 1151, 201, 963, 16};
        std::vector<Vec2> v;
        for (size_t i = 0; i < std::size(points); i += 2)
            v.push_back(pixelToWorld(points[i], points[i + 1]));
        return v;
    }();
    for (int i = 0; i < cScene4::kJellyfishCount; ++i) {
        const std::vector<Vec2>& polygon = m_scene.GetJellyfish(i).GetPolygon();
        // Stops here on a size mismatch, because the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(polygon.size(), wide.size()) << i;
        for (size_t p = 0; p < wide.size(); ++p) {
            EXPECT_FLOAT_EQ(polygon[p].x, wide[p].x);
            EXPECT_FLOAT_EQ(polygon[p].y, wide[p].y);
        }
    }
    // From the next frame no bell rings any more.
    Frame(kFrameStep);
    // Covers component 3 as well as the four hooks. The bells are switched off by the update after
    // the click, hence the frame before this check.
    for (int id = 3; id <= 7; ++id)
        EXPECT_FALSE(Main(id)->IsEnabled()) << id;

    // A later visit finds the ways open and no fog at all.
    LeaveScene();
    Profile().Held(-1);
    // With a new engine, the ambience read at the end can only come from this second entry, not
    // from the click on the last hook.
    WithSound();
    EnterScene();
    EXPECT_TRUE(Main(0)->IsEnabled());
    EXPECT_TRUE(Main(1)->IsEnabled());
    EXPECT_FALSE(Main(8)->IsEnabled());
    for (int id = 3; id <= 7; ++id)
        EXPECT_FALSE(Main(id)->IsEnabled()) << id;
    for (int fog = 14; fog <= 17; ++fog)
        EXPECT_FLOAT_EQ(Main(fog)->GetAlpha(), 0.0f) << fog;
    EXPECT_EQ(m_scene.GetJellyfish(1).GetPolygon().size(), wide.size());
    EXPECT_EQ(Ambience(), 105009);
}

TEST_F(cScene4Test, RingBlocksInputUntilTheFogComesBack)
{
    Returning();
    EnterScene();
    ASSERT_TRUE(InputOpen());
    Click(kMain, 3);
    EXPECT_TRUE(Bit(2));
    // Index -1 goes with component 3, the bell one place before hook 0 at component 4. It rings
    // without any hook being filled.
    EXPECT_TRUE(m_scene.IsRinging(-1));
    EXPECT_TRUE(m_scene.IsRingInProgress());
    EXPECT_FALSE(InputOpen());
    // Input returns together with this event, about 1.65 s after the click, and not when the fog
    // has finished fading. The fade back to full alpha gets another 1.2 s below.
    const double back = RunUntil(kFogBack, 3.0);
    EXPECT_NEAR(back, 1.65, 0.03);
    EXPECT_TRUE(InputOpen());
    EXPECT_FALSE(m_scene.IsRingInProgress());
    Run(1.2);
    EXPECT_NEAR(Main(14)->GetAlpha(), 1.0f, 1e-3);
    EXPECT_FALSE(m_scene.IsRinging(-1));
    // The first ring of the game and the later ones speak differently.
    EXPECT_TRUE(SawText(L"The fog shrinks back!"));
    Click(kMain, 3);
    // Long enough to get past the 1.65 s ring, so the second line has been shown by the time the
    // texts are searched.
    Run(2.1);
    EXPECT_TRUE(SawText(L"The fog shrinks back again."));
}

TEST_F(cScene4Test, LeavingDuringARingGivesTheMouseBack)
{
    Returning();
    EnterScene();
    Click(kMain, 3);
    ASSERT_FALSE(InputOpen());
    LeaveScene();
    EXPECT_TRUE(InputOpen());
    // Runs well past the 1.65 s at which the fog would return, so a delayed event surviving the
    // scene's exit would be seen.
    Run(3.0);
    EXPECT_FALSE(Recorder().Saw(kFogBack));
}

TEST_F(cScene4Test, AClickOnAHookOverTheFogNeverAlsoShowsTheFogText)
{
    // (670, 200) lies inside both hook 0 and the fog.
    const Vec2 p = pixelToWorld(670, 200);
    struct sCase {
        const char* name;
        bool hung;
    };
    for (const sCase c : {sCase{"empty hook", false}, sCase{"ringable bell", true}}) {
        SCOPED_TRACE(c.name);
        Returning();
        Profile().Bit(4, 5, c.hung);
        EnterScene();
        Run(0.1);
        Recorder().Clear();
        // Sends the click by position instead of naming a component, so both areas under the point
        // are hit, as they are with a real mouse.
        Gui().OnLeftUp(p.x, p.y);
        EXPECT_TRUE(Recorder().Saw(c.hung ? kRingClick : kHangClick));
        // The fog's click event does arrive; the scene must swallow its text when it handles that
        // event. Checking for the event keeps the two checks below from passing merely because the
        // fog was missed.
        EXPECT_TRUE(Recorder().Saw(Step(30)));
        EXPECT_FALSE(SawText(L"The fog is too thick."));
        EXPECT_FALSE(SawText(L"I cannot see a thing."));
        // A frame later the fog speaks again.
        Run(2.5);
        Recorder().Clear();
        cEventQueue::Instance().Post(Step(30), Main(8), -1, 0.0f);
        EXPECT_EQ(Texts().size(), 1u);
        LeaveScene();
    }
}

TEST_F(cScene4Test, FogTextAlternatesOnlyAfterABellRang)
{
    Returning();
    EnterScene();
    for (int i = 0; i < 2; ++i)
        Click(kMain, 8);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"The fog is too thick.", L"The fog is too thick."}));
    // Set while the scene is running: the fog has to read the bit at the time of the click, not
    // remember its value from entry.
    Profile().Bit(4, 2);
    Recorder().Clear();
    for (int i = 0; i < 3; ++i)
        Click(kMain, 8);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"The fog is too thick.", L"I cannot see a thing.",
                                                  L"The fog is too thick."}));
}

TEST_F(cScene4Test, KnifeOnTheMushroomComesBackOnlyWhileTheSapIsMissing)
{
    struct sCase {
        bool sapFound;
    };
    // The case without the sap goes first, because a found item stays in the profile for the
    // rounds after it.
    for (const sCase c : {sCase{false}, sCase{true}}) {
        SCOPED_TRACE(c.sapFound);
        Returning();
        // Marks the knife as used again in each round, since the first round ends with that mark
        // taken away.
        Profile().Used(500008).Held(500008);
        if (c.sapFound)
            Profile().Found(500017);
        EnterScene();
        Recorder().Clear();
        Click(kMain, 500038);
        EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
        EXPECT_FALSE(Main(42)->IsVisible());
        EXPECT_FALSE(Main(500038)->IsEnabled());
        const sRecordedEvent* give = Recorder().Last(EVT_GIVE_ITEM);
        if (c.sapFound) {
            EXPECT_EQ(give, nullptr);
            EXPECT_TRUE(Profile().Get().IsItemUsed(500008));
        } else {
            ASSERT_NE(give, nullptr);
            EXPECT_EQ(give->param, 500008);
            // Giving the knife back means forgetting it: both the used and the found mark must be
            // gone, so that it can be collected afresh. With the sap found, no give event is sent
            // and the used mark stays.
            EXPECT_FALSE(Profile().Get().IsItemUsed(500008));
            EXPECT_FALSE(Profile().Get().IsItemFound(500008));
        }
        LeaveScene();
        Profile().Held(-1);
    }
}

TEST_F(cScene4Test, MushroomWithoutTheKnifeOnlyComments)
{
    Returning();
    EnterScene();
    Click(kMain, 500038);
    EXPECT_TRUE(SawText(L"It is too tough to pick."));
    EXPECT_TRUE(Main(500038)->IsEnabled());
}

TEST_F(cScene4Test, TheFerretBringsTheBellOutOfTheLeaves)
{
    Returning();
    // Bits 5 and 6 stand for the first two bells. With none hung, component 2 is disabled, as the
    // hook test shows.
    Profile().Bit(4, 5).Bit(4, 6).Found(500016).Held(500016);
    EnterScene();
    EXPECT_TRUE(Main(2)->IsEnabled());
    Click(kMain, 2);
    EXPECT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    // Bit 1 is set by this click and cleared when the ferret is sent in, while bit 3 records that
    // it went. Bit 4 follows when the bell is taken, and that shuts component 2 for good.
    EXPECT_TRUE(Bit(1));
    Click(kDen, 83);
    EXPECT_TRUE(Bit(3));
    EXPECT_FALSE(Bit(1));
    EXPECT_FALSE(Component(kDen, 83)->IsEnabled());
    // Sending the ferret restarts the leaf timer. The bell can be taken only after Step(9), which
    // has to arrive within 4 s.
    EXPECT_LT(m_scene.GetLeafTimer().GetElapsed(), 1.0f);
    ASSERT_GE(RunUntil(Step(9), 4.0), 0.0);
    iGUIComponent* bell = Component(kDen, 500012);
    EXPECT_TRUE(bell->IsEnabled());
    Click(kDen, 500012);
    EXPECT_TRUE(Bit(4));
    EXPECT_FALSE(bell->IsEnabled());
    EXPECT_FALSE(Main(2)->IsEnabled());
    EXPECT_FLOAT_EQ(Component(kDen, 71)->GetAlpha(), 0.0f);
}

// Later visits show the den as the ferret left it: the ferret by the leaves, the bell taken
// with its shadow, the way into the den shut; with the fourth bell the ways stand open.
TEST_F(cScene4Test, ALaterVisitShowsTheDenAndTheWaysAsTheyWereLeft)
{
    struct sCase {
        const char* name;
        bool bellTaken;
    };
    for (const sCase c : {sCase{"ferret sent", false}, sCase{"den bell taken", true}}) {
        SCOPED_TRACE(c.name);
        Returning();
        // Bit 4 is written in both cases, cleared or set, so a round does not depend on what the
        // profile held before.
        Profile().Bit(4, 5).Bit(4, 6).Bit(4, 3).Used(500016).Bit(4, 4, c.bellTaken);
        if (c.bellTaken)
            Profile().Found(500012);
        EnterScene();
        EXPECT_FLOAT_EQ(Component(kDen, 73)->GetAlpha(), 1.0f);
        EXPECT_FALSE(Component(kDen, 83)->IsEnabled());
        EXPECT_TRUE(Main(30)->IsVisible());
        EXPECT_EQ(Component(kDen, 500012)->IsEnabled(), !c.bellTaken);
        EXPECT_FLOAT_EQ(Component(kDen, 71)->GetAlpha(), c.bellTaken ? 0.0f : 1.0f);
        EXPECT_EQ(Main(2)->IsEnabled(), !c.bellTaken);
        EXPECT_FALSE(Main(0)->IsEnabled());
        LeaveScene();
        Frame(kFrameStep);
    }
    // Adds the last two hooks to the bits 5 and 6 already seeded above, which makes all four bells
    // hung and opens the ways on entry.
    Profile().Bit(4, 7).Bit(4, 8);
    EnterScene();
    EXPECT_TRUE(Main(0)->IsEnabled());
    EXPECT_TRUE(Main(1)->IsEnabled());
    EXPECT_FALSE(Main(8)->IsEnabled());
    for (int id = 3; id <= 7; ++id)
        EXPECT_FALSE(Main(id)->IsEnabled()) << id;
}

TEST_F(cScene4Test, FirstVisitHoldsTheMouseUntilTheLineStarts)
{
    // Bit 0 is left unset here, which makes this a first visit. The scene must set it itself by
    // the time Step(0) arrives.
    Dialogues().Add(5017, -1);
    EnterScene();
    EXPECT_FALSE(InputOpen());
    EXPECT_GE(RunUntil(Step(0), 1.0), 0.0);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Bit(0));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, 5017);
}

TEST_F(cScene4Test, JellyfishGlowAndSqueezeStayInTheirBounds)
{
    Returning();
    EnterScene();
    for (int i = 0; i < cScene4::kJellyfishCount; ++i) {
        // Samples the formulas directly, 20 s in steps of 0.05 s for each index. The slack of 1e-6
        // allows float rounding at the limits of 0.1 to 0.5 for the glow and 0 to 0.44 for the
        // squeeze.
        for (float t = 0.0f; t < 20.0f; t += 0.05f) {
            const float a = cScene4Jellyfish::GlowAlpha(i, t);
            EXPECT_GE(a, 0.1f - 1e-6f);
            EXPECT_LE(a, 0.5f + 1e-6f);
            const float w = cScene4Jellyfish::Squeeze(i, t);
            EXPECT_GE(w, -1e-6f);
            EXPECT_LE(w, 0.44f + 1e-6f);
        }
    }
    Run(0.5);
    // Read after the last frame and with no further frame before the comparisons, so the formula
    // is evaluated for the same moment that the windows show.
    const float t = m_scene.EffectsTime();
    for (int i = 0; i < cScene4::kJellyfishCount; ++i) {
        cScene4Jellyfish& j = m_scene.GetJellyfish(i);
        ASSERT_NE(j.GetWindow(), nullptr);
        ASSERT_NE(j.GetGlow(), nullptr);
        EXPECT_NEAR(j.GetGlow()->GetAlpha(), cScene4Jellyfish::GlowAlpha(i, t), 1e-5);
        EXPECT_NEAR(j.GetGlow()->GetCentre().x, j.GetWindow()->GetCentre().x, 1e-6);
        EXPECT_NEAR(j.GetGlow()->GetCentre().y, j.GetWindow()->GetCentre().y, 1e-6);
        // Odd ones on the left of the clearing, even ones on the right, until the fog is gone.
        EXPECT_EQ(j.GetWindow()->GetCentre().x < 0.0f, i % 2 == 1) << i;
        // The sparkles are drawn just behind their jellyfish.
        cGUIMenu* group = Gui().FindGroup(kMain);
        bool behind = false;
        // Looks for the sparkles directly before their window in the group's component order. The
        // loop stops one short of the end so that n + 1 stays valid, and the flag stays false if
        // the sparkles are not found.
        for (int n = 0; n + 1 < group->GetComponentCount(); ++n)
            if (group->GetComponentAt(n) == j.GetSparkles())
                behind = group->GetComponentAt(n + 1) == j.GetWindow();
        EXPECT_TRUE(behind) << i;
    }
}

TEST_F(cScene4Test, HintPointsAtTheNextHookWhileABellWaitsInTheBag)
{
    Returning();
    // One bell is found and already used on hook 0, the other is found and unused. That second one
    // makes the hint point at hook 1, the same spot the sparkle marks after the first bell is
    // hung.
    Profile().Bit(4, 5).Found(500011).Used(500011).Found(500013);
    EnterScene();
    Run(0.1);
    cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const Vec2 hook1 = pixelToWorld(332, 244);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, hook1.x);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, hook1.y);
}

} // namespace
