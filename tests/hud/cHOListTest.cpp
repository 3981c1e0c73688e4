/*
 * Drives a HUD through posted events and checks its hidden-object list, the copies that fly from
 * the scene to that list, and the task text beside it. The usual path is MakeRound, then ShowList,
 * then Find, with frames run until the HUD posts the expected event. MakeRound has to come first
 * because the list request and the finds both read the round it fills. Results are read back from
 * the bar's components, the flight group, the reported error numbers and the event log, whose
 * counts run over the whole test.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "HudTestSupport.h"
#include "game/hud/hudEventIds.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cHiddenObject.h"
#include "game/state/cHiddenObjectManager.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Random.h"
#include "support/VorbisTestFile.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace hudtest;
using guimgr::CountEvents;

namespace {

// Components 0 to 9 of this group are the flying copies; the tests scan exactly these ten through
// Copy().
constexpr int kFlights = 103178;
constexpr int kGuard = 103176;
// Object i has id 1001 + i, so a round of six covers 1001 to 1006.
constexpr int kFirstObject = 1001;

// The HUD with a hidden-object round of its own: scene windows 1001.. drawn into the round in
// a seeded order, a searched picture of 40 x 20 and a found one of 30 x 30 for each.
class HOListTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        WritePng("data/t/searched.png", 40, 20);
        WritePng("data/t/found.png", 30, 30);
        WritePng("data/t/object.png", 32, 32);
        m_pictures.Load(L"data/t/searched.png");
        m_pictures.Load(L"data/t/found.png");
        m_pictures.Load(L"data/t/object.png");
        Gui().AddGroup(kGuard);
        StartHud();
    }
    // The order matters: the round goes before the pictures its objects point to, and the sound
    // engine before the platform layer beneath it. Setting the output back to Device keeps the
    // Manual choice of LoadFindSounds from leaking into later tests.
    void TearDown() override
    {
        m_round.ClearAll();
        m_pictures.ReleaseAll();
        if (m_sound) {
            cSoundEngine::Destroy();
            plat::sound::Close();
            plat::sound::SetOutput(plat::sound::Output::Device);
        }
        HudTest::TearDown();
    }

    cTexture* Searched() const { return m_pictures.Find(L"data/t/searched.png"); }
    cTexture* Found() const { return m_pictures.Find(L"data/t/found.png"); }

    // n scene objects, all drawn into the round; list points along the bar.
    void MakeRound(int n, int drawn)
    {
        // List points belong to the object, not to the slot: object 2 gets x = 40 + 120 = 160
        // wherever the draw puts it. That is why tests compare a slot with the listPoint of its
        // drawn object and not with this formula.
        for (int i = 0; i < n; ++i) {
            cWindow* w = SceneWindow(kSceneGroup, kFirstObject + i, 60 + 50 * i, 200, 32, 32);
            w->SetTexture(m_pictures.Find(L"data/t/object.png"));
            m_round.AddObject(w, nullptr, Searched(), Found(), pixelToWorld(40 + 60 * i, 700));
        }
        // The fixed seed makes the draw repeatable. Tests still ask GetOriginalAt for the order,
        // so they do not depend on what this seed yields.
        plat::SeedRandom(7);
        // drawn may be smaller than n; the remaining objects then have a scene window but no place
        // in the list.
        m_round.PickObjectsToFind(drawn, 0, -1, -1, -1, true);
        Gui().ShowGroup(kSceneGroup, false, false);
    }
    TaskPopupParams ListRequest()
    {
        TaskPopupParams r;
        r.Reset();
        r.show = true;
        // Borrowed pointer: the fixture's round must outlive whatever the HUD keeps of it.
        r.hiddenObjects = &m_round;
        return r;
    }
    // The address is that of the by-value parameter, which dies when this call returns, so the
    // event has to be delivered before Post comes back.
    void ShowList(TaskPopupParams r) { Post(EVT_HO_LIST_SHOW, &r); }
    void ShowList() { ShowList(ListRequest()); }

    iGUIComponent* Slot(int j) { return BarComponent(110 + j); }
    iGUIComponent* Copy(int k) { return Gui().FindGroup(kFlights)->GetComponent(k); }
    bool BarInput() { return Gui().FindGroup(kBar)->IsEnabled(); }

    // A click as the scene takes it: the object marked found, its window hidden, then the
    // round's lists and the window posted to the HUD.
    void Find(int id)
    {
        // The order copies a real click: the round already counts the object as found and its
        // window is already hidden when the HUD hears of it, and the HUD gets the list source
        // before the effect that flies to it.
        m_round.MarkFound(id);
        iGUIComponent* w = m_round.FindById(id)->window;
        w->SetVisible(false);
        Post(EVT_HO_LIST_SOURCE, &m_round);
        Post(EVT_HO_FOUND_EFFECT, w, id);
    }
    // Frames until the event has been posted n times in all (at most ten seconds).
    bool RunUntil(int eventId, int n = 1)
    {
        // The count includes events from before the call, so this can return without running a
        // frame. A second wait for the same event needs a higher n.
        for (int i = 0; i < 600 && CountEvents(eventId) < n; ++i)
            Frame();
        return CountEvents(eventId) >= n;
    }

    void LoadFindSounds()
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        // Set before the loading assertions, so TearDown closes the sound system even when a file
        // fails to load.
        m_sound = true;
        testsupport::VorbisSpec spec;
        spec.rate = 22050;
        spec.channels = 1;
        // 66150 frames at 22050 Hz last three seconds, long enough for a started sound to be still
        // playing when the test looks.
        spec.frames = 22050 * 3;
        const std::string bytes = testsupport::MakeVorbis(spec);
        for (int id : {48, 84, 85}) {
            const std::string path = "sfx/" + std::to_string(id) + ".ogg";
            Write(path, bytes);
            ASSERT_TRUE(cSoundEngine::Instance().LoadSound(std::wstring(path.begin(), path.end()).c_str(), id, false));
        }
    }

    // Declared before m_round and therefore destroyed after it, since the round's objects refer to
    // these textures.
    cTextureGroup m_pictures;
    cHiddenObjectManager m_round;
    bool m_sound = false;
};

void ExpectNear(const Vec2& a, const Vec2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST_F(HOListTest, TwelveObjectsFillTheTwelveSlotsAtTheirListPoints)
{
    MakeRound(12, 12);
    ShowList();
    for (int j = 0; j < 12; ++j) {
        const cHiddenObject* o = m_round.GetOriginalAt(j);
        iGUIComponent* slot = Slot(j);
        EXPECT_TRUE(slot->IsVisible()) << j;
        EXPECT_EQ(slot->GetEventTag(), o->GetId()) << j;
        EXPECT_EQ(slot->AsWindow()->GetTexture(), Searched()) << j;
        EXPECT_FLOAT_EQ(slot->GetAlpha(), 1.0f) << j;
        ExpectNear(slot->GetCentre(), o->listPoint);
        ExpectNear(*slot->GetSize(), textureWorldSize(Searched()));
    }
    // Twelve is the limit that still fits; the next test shows the same report appearing with
    // thirteen.
    EXPECT_FALSE(Reported(7191));
}

TEST_F(HOListTest, AThirteenthObjectIsReportedAndNeverShown)
{
    MakeRound(13, 13);
    ShowList();
    EXPECT_TRUE(Reported(7191));
    // Index 12 is the thirteenth in draw order, the first one beyond slots 0 to 11.
    const int thirteenth = m_round.GetOriginalAt(12)->GetId();
    for (int j = 0; j < 12; ++j) {
        EXPECT_TRUE(Slot(j)->IsVisible());
        EXPECT_NE(Slot(j)->GetEventTag(), thirteenth);
    }
}

TEST_F(HOListTest, FewerObjectsLeaveTheLaterSlotsHiddenAndFoundOnesShowTheirFoundPicture)
{
    MakeRound(5, 5);
    const int found = m_round.GetOriginalAt(2)->GetId();
    // Marked before the list is shown, so the found picture must come from the showing itself and
    // not from a flight.
    m_round.MarkFound(found);
    ShowList();
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(Slot(j)->IsVisible(), j < 5) << j;
    EXPECT_EQ(Slot(2)->AsWindow()->GetTexture(), Found());
    // The slot takes the size of its new picture, 30 x 30, instead of keeping the 40 x 20 of the
    // searched one.
    ExpectNear(*Slot(2)->GetSize(), textureWorldSize(Found()));
    EXPECT_EQ(Slot(1)->AsWindow()->GetTexture(), Searched());
}

TEST_F(HOListTest, AStaggeredListFadesEachSlotInAtItsOwnTime)
{
    MakeRound(3, 3);
    TaskPopupParams r = ListRequest();
    r.fadeDuration = 0.5f;
    r.slotStagger = 0.1f;
    ShowList(r);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(Slot(j)->IsVisible());
        EXPECT_FLOAT_EQ(Slot(j)->GetAlpha(), 0.0f);
    }
    // Slot n (from 1) starts after n x 0.1 s and takes 0.5 s.
    const float step = 0.01f;
    // -1 means not seen yet. A slot that never starts keeps it and fails the checks below.
    float started[3] = {-1.0f, -1.0f, -1.0f};
    float full[3] = {-1.0f, -1.0f, -1.0f};
    // The last slot starts at 0.3 s and is full at 0.8 s, so 1.2 s leaves room for all three. The
    // tolerances below allow for the 0.01 s sampling.
    for (float t = step; t < 1.2f; t += step) {
        Frame(step);
        for (int j = 0; j < 3; ++j) {
            const float a = Slot(j)->GetAlpha();
            if (started[j] < 0.0f && a > 0.0f)
                started[j] = t;
            if (full[j] < 0.0f && a >= 1.0f)
                full[j] = t;
        }
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(started[j], 0.1f * static_cast<float>(j + 1), 0.025f) << j;
        EXPECT_NEAR(full[j] - started[j], 0.5f, 0.03f) << j;
    }
}

TEST_F(HOListTest, HidingAtOnceOrWithAFadeThatKeepsTheSlotsVisibleAtZero)
{
    MakeRound(4, 4);
    ShowList();
    TaskPopupParams hide = ListRequest();
    hide.show = false;
    ShowList(hide);
    for (int j = 0; j < 4; ++j)
        EXPECT_FALSE(Slot(j)->IsVisible());

    ShowList();
    hide.fadeDuration = 0.3f;
    ShowList(hide);
    // 20 x 0.02 s = 0.4 s, past the end of the 0.3 s fade.
    Frames(20, 0.02f);
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(Slot(j)->IsVisible());
        EXPECT_FLOAT_EQ(Slot(j)->GetAlpha(), 0.0f);
    }
    // One event per faded slot; the immediate hide earlier in the test is expected to add none.
    EXPECT_EQ(CountEvents(EVT_HUD_FADED_OUT), 4);
}

TEST_F(HOListTest, AFindFliesToItsSlotMarksItFoundAndTellsTheSceneWithTheObjectInTheLayer)
{
    MakeRound(6, 6);
    ShowList();
    const cHiddenObject* object = m_round.GetOriginalAt(3);
    const int id = object->GetId();
    Find(id);
    EXPECT_FALSE(BarInput());
    iGUIComponent* copy = Copy(0) ->IsVisible() ? Copy(0) : nullptr;
    for (int k = 0; k < 10 && !copy; ++k)
        if (Copy(k)->IsVisible())
            copy = Copy(k);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLayer(), id);
    EXPECT_EQ(copy->GetEventTag(), id);
    // The copy starts where the object was, although Find has already hidden that window.
    ExpectNear(copy->GetCentre(), object->window->GetCentre());

    // The handler captures this local by reference, so it has to be removed before the test ends.
    // An ASSERT that fails in between leaves it installed.
    cHiddenObject* doneObject = nullptr;
    guimgr::OnEvent() = [&](int eventId, void* data, int) {
        if (eventId != EVT_HO_OBJECT_DONE)
            return;
        // As the scene reads it: the copy's layer is the found object's id.
        auto* t = static_cast<cGUITransform*>(data);
        doneObject = m_round.FindById(t->GetComponent()->GetLayer());
    };
    ASSERT_TRUE(RunUntil(EVT_HO_LIST_MARK_FOUND));
    EXPECT_EQ(Slot(3)->AsWindow()->GetTexture(), Found());
    // A neighbouring slot shows that just the found object's slot changed.
    EXPECT_EQ(Slot(2)->AsWindow()->GetTexture(), Searched());
    ASSERT_TRUE(RunUntil(EVT_HO_OBJECT_DONE));
    guimgr::OnEvent() = nullptr;
    EXPECT_EQ(doneObject, object);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(BarInput());
    Frame();
    EXPECT_FALSE(m_hud->GetHOFlight().IsTrailRunning());
}

TEST_F(HOListTest, TenFlightsAtOnceHoldTheGuardAndTheBarUntilTheLastCopyHasFaded)
{
    MakeRound(12, 12);
    ShowList();
    for (int j = 0; j < 9; ++j) {
        Find(m_round.GetOriginalAt(j)->GetId());
        EXPECT_FALSE(Gui().IsGroupShown(kGuard)) << j;
    }
    Find(m_round.GetOriginalAt(9)->GetId());
    EXPECT_TRUE(Gui().IsGroupShown(kGuard));
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(Copy(k)->IsVisible()) << k;
    // An eleventh find has no set left.
    Find(m_round.GetOriginalAt(10)->GetId());
    EXPECT_TRUE(Reported(7521));

    // Looks for the bar taking input again while fewer than ten flights have reported done. It is
    // sampled inside the event handler because a check after RunUntil would miss a brief early
    // release.
    bool barBackEarly = false;
    guimgr::OnEvent() = [&](int eventId, void*, int) {
        if (eventId == EVT_HO_OBJECT_DONE && CountEvents(EVT_HO_OBJECT_DONE) < 10 && BarInput())
            barBackEarly = true;
    };
    // Eleven finds but ten done events: the find that got no copy is not waited for.
    ASSERT_TRUE(RunUntil(EVT_HO_OBJECT_DONE, 10));
    guimgr::OnEvent() = nullptr;
    EXPECT_FALSE(barBackEarly);
    EXPECT_TRUE(BarInput());
    EXPECT_FALSE(Gui().IsGroupShown(kGuard));
}

TEST_F(HOListTest, UnloadingTheScenesEndsEveryFlightAndLetsGoOfTheScenesPictures)
{
    MakeRound(3, 3);
    ShowList();
    Find(m_round.GetOriginalAt(0)->GetId());
    Find(m_round.GetOriginalAt(1)->GetId());
    Frame();
    Post(EVT_SCENES_UNLOADED);
    for (int k = 0; k < 10; ++k) {
        EXPECT_FALSE(Copy(k)->IsVisible()) << k;
        EXPECT_NE(Copy(k)->AsWindow()->GetTexture(), m_pictures.Find(L"data/t/object.png")) << k;
    }
    EXPECT_FALSE(Gui().IsGroupShown(kGuard));
    EXPECT_TRUE(BarInput());
    // The scene's pictures may go now: nothing drawn still points at them.
    m_pictures.ReleaseAll();
    // Runs on after the unload to catch a flight that was hidden but not ended, which would still
    // post its done event.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(CountEvents(EVT_HO_OBJECT_DONE), 0);
}

TEST_F(HOListTest, FindSoundsCycle84Then85Then48)
{
    LoadFindSounds();
    MakeRound(4, 4);
    ShowList();
    std::vector<int> heard;
    for (int j = 0; j < 4; ++j) {
        // Each sound lasts three seconds, so earlier ones are stopped first; whatever plays after
        // Find was started by that find.
        for (int id : {48, 84, 85})
            cSoundEngine::Instance().StopSfx(id, 0.0f);
        Find(m_round.GetOriginalAt(j)->GetId());
        for (int id : {48, 84, 85})
            if (cSoundEngine::Instance().IsSfxPlaying(id))
                heard.push_back(id);
    }
    // The fourth find is needed to show the cycle wrapping back to 84.
    EXPECT_EQ(heard, (std::vector<int>{84, 85, 48, 84}));
}

TEST_F(HOListTest, AFlightWhoseSlotIsMissingStillEndsAndGivesTheBarBack)
{
    // Object 1006 is in the scene but was never drawn into the list.
    MakeRound(6, 5);
    ShowList();
    // Which object was left out depends on the draw, so it is searched for by asking the round.
    int outside = -1;
    for (int i = 0; i < 6 && outside < 0; ++i)
        if (!m_round.IsActive(kFirstObject + i))
            outside = kFirstObject + i;
    ASSERT_GT(outside, 0);
    Find(outside);
    EXPECT_FALSE(BarInput());
    ASSERT_TRUE(RunUntil(EVT_HO_OBJECT_DONE));
    EXPECT_TRUE(BarInput());
    EXPECT_EQ(CountEvents(EVT_HO_LIST_MARK_FOUND), 0);
    for (int k = 0; k < 10; ++k)
        EXPECT_FALSE(Copy(k)->IsVisible());
}

TEST_F(HOListTest, AFlightThatLosesItsListSourceStillEnds)
{
    MakeRound(3, 3);
    ShowList();
    Find(m_round.GetOriginalAt(0)->GetId());
    // Taken away in mid-flight: the missing source is reported at once, and a second report
    // follows by the time the copy finishes.
    Post(EVT_HO_LIST_SOURCE, nullptr);
    EXPECT_TRUE(Reported(7671));
    ASSERT_TRUE(RunUntil(EVT_HO_OBJECT_DONE));
    EXPECT_TRUE(Reported(7718));
    EXPECT_TRUE(BarInput());
}

TEST_F(HOListTest, WithoutAListTheCopyFliesToTheTaskTextAndBothTextsPulse)
{
    MakeRound(3, 3);
    TaskPopupParams text;
    text.Reset();
    text.show = true;
    text.text = L"Find three things";
    Post(EVT_TASK_BUBBLE, &text);
    // Find still posts the round as list source, but no list was shown, so the task text is the
    // target.
    Find(m_round.GetOriginalAt(0)->GetId());
    ASSERT_TRUE(RunUntil(EVT_HO_FLIGHT_ARRIVED));
    iGUIComponent* copy = nullptr;
    for (int k = 0; k < 10 && !copy; ++k)
        if (Copy(k)->IsVisible())
            copy = Copy(k);
    ASSERT_NE(copy, nullptr);
    ExpectNear(copy->GetCentre(), BarComponent(100)->GetCentre());
    // It only fades to 0.75 before its own fade-out.
    Frames(20, 0.02f);
    EXPECT_NEAR(copy->GetAlpha(), 0.75f, 0.05f);
    // Checked 0.4 s after arrival, while the text's pulse is still running.
    EXPECT_TRUE(BarComponent(100)->GetTransform()->IsRunning());
    ASSERT_TRUE(RunUntil(EVT_HO_OBJECT_DONE));
    EXPECT_EQ(CountEvents(EVT_HO_LIST_MARK_FOUND), 0);
    EXPECT_TRUE(BarInput());
}

TEST_F(HOListTest, ACrossFadeMovesTheOldWordsToTheTwinAndFadesThemOut)
{
    TaskPopupParams r;
    r.Reset();
    r.show = true;
    r.text = L"three left";
    Post(EVT_TASK_BUBBLE, &r);
    cText* text = BarComponent(100)->AsText();
    cText* old = BarComponent(200)->AsText();
    EXPECT_TRUE(text->IsVisible());
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
    EXPECT_FALSE(old->IsVisible());

    // The request is reused, so what is not set again here keeps its value from the first post.
    r.text = L"two left";
    r.crossFade = true;
    r.fadeDuration = 0.5f;
    r.textPosition = {-0.3762f, -0.4157f};
    r.oldTextPosition = {-0.2f, -0.3f};
    Post(EVT_TASK_BUBBLE, &r);
    EXPECT_TRUE(old->IsVisible());
    EXPECT_EQ(std::wstring(old->GetText()), L"three left");
    EXPECT_EQ(std::wstring(text->GetText()), L"two left");
    ExpectNear(*old->GetPosition(), {-0.2f, -0.3f});
    ExpectNear(*text->GetPosition(), {-0.3762f, -0.4157f});
    // 30 x 0.02 s = 0.6 s, longer than the 0.5 s cross-fade.
    Frames(30, 0.02f);
    EXPECT_FLOAT_EQ(old->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);

    // A later text without the cross-fade puts the twin away at once.
    r.crossFade = false;
    Post(EVT_TASK_BUBBLE, &r);
    EXPECT_FALSE(old->IsVisible());
}

TEST_F(HOListTest, HidingWithKeepTextKeepsTheWordsAndReportsTheFadeOut)
{
    TaskPopupParams r;
    r.Reset();
    r.show = true;
    r.text = L"one left";
    Post(EVT_TASK_BUBBLE, &r);
    r.show = false;
    r.keepText = true;
    // With keepText set this text must not replace the shown one, so the old words are what fades.
    r.text = L"ignored";
    r.fadeDuration = 0.5f;
    Post(EVT_TASK_BUBBLE, &r);
    cText* text = BarComponent(100)->AsText();
    EXPECT_EQ(std::wstring(text->GetText()), L"one left");
    Frames(30, 0.02f);
    // After a faded hide the text stays visible at alpha zero; a check of visibility alone would
    // not tell that it is gone.
    EXPECT_TRUE(text->IsVisible());
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
    EXPECT_EQ(CountEvents(EVT_HUD_FADED_OUT), 1);
}

TEST_F(HOListTest, ALongTaskTextIsHeldWhole)
{
    TaskPopupParams r;
    r.Reset();
    r.show = true;
    r.text.assign(2000, L'w');
    Post(EVT_TASK_BUBBLE, &r);
    EXPECT_EQ(std::wstring(BarComponent(100)->AsText()->GetText()).size(), 2000u);
}

TEST_F(HOListTest, TheResetAfterARoundHidesTheListAndPutsTheTaskTextsBack)
{
    MakeRound(4, 4);
    ShowList();
    TaskPopupParams r;
    r.Reset();
    r.show = true;
    r.text = L"words";
    Post(EVT_TASK_BUBBLE, &r);
    Post(EVT_HUD_RESET_LAYOUT);
    for (int j = 0; j < 12; ++j)
        EXPECT_FALSE(Slot(j)->IsVisible());
    EXPECT_FALSE(BarComponent(100)->IsVisible());
    EXPECT_FALSE(BarComponent(200)->IsVisible());
}

// The list's round is the scene's: when it goes, the HUD keeps no pointer to it.
TEST_F(HOListTest, TheListSourceGoesWithItsRound)
{
    // Held by pointer so that the test picks the moment each round is destroyed.
    auto round = std::make_unique<cHiddenObjectManager>();
    auto other = std::make_unique<cHiddenObjectManager>();
    Post(EVT_HO_LIST_SOURCE, round.get());
    ASSERT_EQ(m_hud->GetState().hoListSource, round.get());
    // This round was never posted, so its end must not clear a source that points elsewhere.
    other.reset();
    EXPECT_EQ(m_hud->GetState().hoListSource, round.get()) << "another round going leaves it";
    round.reset();
    // No event is posted between the destruction and this check, so the round's end itself has to
    // clear the pointer.
    EXPECT_EQ(m_hud->GetState().hoListSource, nullptr);
}

TEST_F(HOListTest, TheRewardWindowClosingHidesAShownListAtOnce)
{
    MakeRound(3, 3);
    ShowList();
    Post(EVT_HO_LIST_SOURCE, &m_round);
    // No frame runs before the slots are checked, so a hide that fades would fail here.
    Post(EVT_BACK);
    for (int j = 0; j < 3; ++j)
        EXPECT_FALSE(Slot(j)->IsVisible());
}

} // namespace
