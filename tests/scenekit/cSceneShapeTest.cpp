/*
 * Tests the shared scene base class through three small scenes that are little more than tables of
 * rows. Restore, pick-up and hint rows are set in the constructor, Init() builds the groups and
 * pictures, and Start() brings the view into line with the profile. Tests therefore set the
 * profile before EnterScene() when the restored state matters. Events go in through Post(),
 * Click() or a direct call, and their effects are read from the scene's own vectors, its
 * components or the recorder. The last tests cover what a visit owns, from objects and melodies to
 * delayed events, and that leaving ends it.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/state/cHintTarget.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 40;
constexpr int kLocation = 160900;
constexpr int kCloseUp = 160901;
constexpr int kKey = 500010;
constexpr int kCoin = 500020;
constexpr int kMelody = 1001;
constexpr int kSolvedBit = 3;
constexpr int kFlag = 500030;

// Builds the event id the way the scene does, so that tests can speak of steps by their small
// numbers.
int PrivateStep(int k)
{
    return ScenePrivateEvent(kScene, k);
}

// Counts its callbacks and its deaths; it calls itself back every half second.
struct Ticker : CallbackTarget {
    explicit Ticker(int* deaths) : deaths(deaths) { Schedule(0, 0.5f); }
    ~Ticker() override { ++*deaths; }
    void OnCallback(int) override
    {
        ++ticks;
        Schedule(0, 0.5f);
    }
    // Points to a counter in the test, which can still be read once the ticker is gone.
    int* deaths;
    int ticks = 0;
};

// A row holds the bit, the view, the component, then visible, enabled and alpha, whether it is for
// the clear bit, and the pixel of a sparkle. A value of -1 leaves that property as it is, so the
// third row changes only the alpha of component 20 in the close-up.
constexpr sRestore kRestore[] = {
    {kSolvedBit, 0, 10, 0},        // the lock goes
    {kSolvedBit, 0, 11, 1, 1, -1.0f, false, 120, 130}, // the open door shows, takes clicks and sparkles
    {kSolvedBit, 1, 20, -1, -1, 0.25f},
    {kSolvedBit, 0, 12, 1, -1, -1.0f, true}, // the sign shows while the door is shut
};

// The coin has two rows, one for its picture 30 and one for its hotspot, and both go when it is
// taken. The flag's row names bit 6, so its state is read from that bit and not from the found
// items.
constexpr sPickUp kPickUps[] = {
    {kCoin, 0, 30},
    {kCoin, 0, kCoin},
    {kFlag, 0, 31, 6},
};

// The least scene on the kit's shape: a location with a lock, a door, a sign, a coin with its
// hotspot and a flag, a close-up, a hint table, an intro melody and objects of the visit.
class ShapeScene : public cHandBuiltScene {
public:
    ShapeScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        SetRestoreRows(kRestore);
        SetPickUps(kPickUps);
        // A row gives the view, a condition, a fixed reply and optionally a function that makes
        // the reply when asked. The first row that holds answers, so the coin comes before the
        // lock. A null condition always holds. The lambdas capture this and read the profile at
        // each request.
        SetHints({
            {0, [this] { return !IsItemFound(kCoin); }, sHintReply::Pixel(100, 200)},
            {0, [this] { return !GetBit(kSolvedBit); }, {}, [] { return sHintReply::FromTo(0.1f, 0.2f, 0.3f, 0.4f); }},
            {1, nullptr, sHintReply::World(0.5f, -0.5f)},
        });
    }

    // The groups are added first because the pictures and hotspots go into them. Door 11 starts
    // hidden and disabled, the state that its restore row undoes once the bit is set.
    void Init() override
    {
        AddSceneGroup(0);
        AddSceneGroup(1);
        static constexpr sPicture pictures[] = {
            {10, L"lock.png", 100, 100},
            {11, L"door.png", 100, 100, kPictureHidden | kPictureDisabled},
            {12, L"sign.png", 300, 100, kPictureHidden},
            {30, L"coin.png", 400, 400, kPictureLinear | kPictureAdditive},
            {31, L"flag.png", 500, 400},
            {13, L"button.png", 200, 300, kPictureHotspot | kPictureItemTarget, 0, 7, -1, 210, 310, 260, 340},
        };
        AddPictures(0, pictures);
        // An area without a picture, under the same id as the coin's second pick-up row, which is
        // how taking the coin also switches off the click.
        static constexpr sHotspot spots[] = {{kCoin, 400, 400, 440, 440, 5, EVT_CURSOR_HAND}};
        AddHotspots(0, spots);
        AddPicture(1, {20, L"inside.png", 300, 200, kPictureClear});
    }
    void Start() override { StartLocation(105040, GotoSceneEvent(39)); }
    void Update() override {}

    using cHandBuiltScene::Intro;
    using cHandBuiltScene::MakeForVisit;
    using cHandBuiltScene::MakeSequencePlayer;
    using cHandBuiltScene::PostSharedLater;
    using cHandBuiltScene::PostStep;
    using cHandBuiltScene::SolveStep;
    using cHandBuiltScene::TakePickUp;

    std::vector<int> steps;
    std::vector<int> stepParams;
    std::vector<std::pair<int, int>> used;
    // Every other event in the order heard, the skip and reset hooks as these two marks.
    std::vector<int> shared;
    // These marks share a vector with event ids, so they must differ from every id that can be
    // heard.
    static constexpr int kSkipHeard = -1;
    static constexpr int kResetHeard = -2;
    int backs = 0;

protected:
    void OnStep(int k, void*, int param) override
    {
        steps.push_back(k);
        stepParams.push_back(param);
    }
    // Noted before the answer is given, so that refused uses are seen as well. Only the key is
    // accepted; false lets the click go on as a step.
    bool OnItemUsed(int target, int item) override
    {
        used.emplace_back(target, item);
        return item == kKey;
    }
    void OnBack() override { ++backs; }
    void OnSharedEvent(int eventId, void*, int) override { shared.push_back(eventId); }
    void OnPuzzleSkipped() override { shared.push_back(kSkipHeard); }
    void OnPuzzleReset() override { shared.push_back(kResetHeard); }
};

class cSceneShapeTest : public HandBuiltSceneTest<ShapeScene> {
protected:
    // Here k is the index of the view: 0 is the location and any other value the close-up.
    iGUIComponent* At(int k, int id) { return Component(k ? kCloseUp : kLocation, id); }
    static void ExpectHitRect(iGUIComponent* c, int left, int top, int right, int bottom)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(c->IsHitRectEnabled());
        const Vec2 a = pixelToWorld(left, top);
        const Vec2 b = pixelToWorld(right, bottom);
        const sWorldRect* r = c->GetHitRect();
        EXPECT_NEAR(r->left, a.x, 1e-5f);
        EXPECT_NEAR(r->top, a.y, 1e-5f);
        EXPECT_NEAR(r->right, b.x, 1e-5f);
        EXPECT_NEAR(r->bottom, b.y, 1e-5f);
    }
    // Gives the last hint since the recorder was cleared, or null. A test that expects no hint
    // must clear the recorder first, or it reads an older one.
    const cHintTarget* LastHint()
    {
        const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
        return hint ? hint->Payload<cHintTarget>() : nullptr;
    }
};

// --- Building from rows ---

TEST_F(cSceneShapeTest, PictureRowsCarryTheirFlagsAndHotspotsTheirEvents)
{
    EnterScene();
    EXPECT_TRUE(At(0, 10)->IsVisible());
    EXPECT_FALSE(At(0, 11)->IsVisible());
    EXPECT_FALSE(At(0, 11)->IsEnabled());
    // The kPictureClear flag shows as an alpha of zero.
    EXPECT_FLOAT_EQ(At(1, 20)->GetAlpha(), 0.0f);
    const Vec2 corner = pixelToWorld(100, 100);
    EXPECT_NEAR(At(0, 10)->GetPosition()->x, corner.x, 1e-5f);
    EXPECT_NEAR(At(0, 10)->GetPosition()->y, corner.y, 1e-5f);

    iGUIComponent* button = At(0, 13);
    EXPECT_EQ(button->GetClickEvent(0.0f, 0.0f), PrivateStep(7));
    EXPECT_EQ(button->GetEventTag(), kItemTargetTag);
    ExpectHitRect(button, 210, 310, 260, 340);

    iGUIComponent* coin = At(0, kCoin);
    EXPECT_EQ(coin->GetClickEvent(0.0f, 0.0f), PrivateStep(5));
    EXPECT_EQ(coin->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    ExpectHitRect(coin, 400, 400, 440, 440);
}

TEST_F(cSceneShapeTest, LookupIsStrictByDefault)
{
    EnterScene();
    // Id 99 exists nowhere, while 10 exists only in the location and is asked of the close-up;
    // neither lookup falls back to another component.
    EXPECT_EQ(m_scene.Component(0, 99), nullptr);
    EXPECT_EQ(m_scene.Component(1, 10), nullptr);
}

// --- Restoring from rows ---

TEST_F(cSceneShapeTest, StartShowsEverySolvedStepAndTakenPickUpFromTheRecord)
{
    struct sCase {
        bool solved, coinFound, flagBit;
    };
    for (const sCase c : {sCase{false, false, false}, sCase{true, true, true}}) {
        SCOPED_TRACE(c.solved);
        // Has to come before EnterScene(), since Start() reads the profile as the scene comes in.
        // The first round leaves everything unsolved and the second solves and takes it all.
        Profile().Bit(kScene, kSolvedBit, c.solved).Bit(kScene, 6, c.flagBit);
        if (c.coinFound)
            Profile().Found(kCoin);
        EnterScene();
        EXPECT_EQ(At(0, 10)->IsVisible(), !c.solved);
        EXPECT_EQ(At(0, 11)->IsVisible(), c.solved);
        EXPECT_EQ(At(0, 11)->IsEnabled(), c.solved);
        EXPECT_FLOAT_EQ(At(1, 20)->GetAlpha(), c.solved ? 0.25f : 0.0f);
        EXPECT_EQ(At(0, 12)->IsVisible(), !c.solved) << "a row of the clear bit";
        EXPECT_EQ(At(0, 30)->IsVisible(), !c.coinFound);
        EXPECT_EQ(At(0, kCoin)->IsEnabled(), !c.coinFound);
        EXPECT_EQ(At(0, 31)->IsVisible(), !c.flagBit) << "taken by its bit";
        LeaveScene();
        Frame(kFrameStep);
    }
}

TEST_F(cSceneShapeTest, SolvingAStepSetsItsBitAndShowsItsRowsAtOnce)
{
    EnterScene();
    m_scene.SolveStep(kSolvedBit);
    EXPECT_TRUE(Bit(kSolvedBit));
    EXPECT_FALSE(At(0, 10)->IsVisible());
    EXPECT_TRUE(At(0, 11)->IsEnabled());
    // Start() showed the sign while the bit was still clear; solving the step applies only the
    // rows of the set bit and leaves the sign alone.
    EXPECT_TRUE(At(0, 12)->IsVisible()) << "rows of the clear bit are Start's only";
}

TEST_F(cSceneShapeTest, ARowWithASparkleSparklesWhenStartOrTheSolvedStepAppliesIt)
{
    // Counts the sparkles heard since the last clear and checks each for the door and its pixel
    // 120, 130, so a sparkle of another component fails the test as well.
    auto doorSparkles = [this] {
        int count = 0;
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleInfo* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleInfo>() : nullptr) {
                EXPECT_EQ(s->target, At(0, 11));
                const Vec2 at = pixelToWorld(120, 130);
                EXPECT_FLOAT_EQ(s->x, at.x);
                EXPECT_FLOAT_EQ(s->y, at.y);
                ++count;
            }
        return count;
    };
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(doorSparkles(), 0);
    m_scene.SolveStep(kSolvedBit);
    Frame(kFrameStep);
    EXPECT_EQ(doorSparkles(), 1);
    LeaveScene();
    Frame(kFrameStep);
    // The count is over all recorded events, so the first visit's sparkle has to go before the
    // second is counted.
    Recorder().Clear();
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(doorSparkles(), 1) << "the later visit";
}

TEST_F(cSceneShapeTest, TakingAPickUpHidesItsPicturesAndSendsItsOwnComponentToTheBag)
{
    EnterScene();
    // The event's data is the coin's hotspot, the component with the item's own id, and not
    // picture 30. The second argument arrives as the event's param.
    m_scene.TakePickUp(kCoin, kItemTargetTag);
    EXPECT_FALSE(At(0, 30)->IsVisible());
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, At(0, kCoin));
    EXPECT_EQ(collect->param, kItemTargetTag);

    // The flag has a bit in its row, so taking it sets bit 6, the same bit that Start() reads on a
    // later visit.
    m_scene.TakePickUp(kFlag);
    EXPECT_TRUE(Bit(6));
    EXPECT_FALSE(At(0, 31)->IsVisible());
}

// --- Dispatch ---

TEST_F(cSceneShapeTest, PrivateEventsReachTheHandlersAndItemsTheirTargetFirst)
{
    EnterScene();
    Post(PrivateStep(4), nullptr, 9);
    Frame(kFrameStep);
    ASSERT_EQ(m_scene.steps, std::vector<int>{4});
    EXPECT_EQ(m_scene.stepParams[0], 9);

    // Clicked with nothing held: a step.
    Click(kLocation, 13);
    // With no item in hand, the click on an item target goes straight to the step.
    Frame(kFrameStep);
    EXPECT_TRUE(m_scene.used.empty());
    EXPECT_EQ(m_scene.steps.back(), 7);

    // With the key: the item use, and no step.
    Profile().Held(kKey);
    m_scene.steps.clear();
    Click(kLocation, 13);
    Frame(kFrameStep);
    ASSERT_EQ(m_scene.used.size(), 1u);
    EXPECT_EQ(m_scene.used[0], std::make_pair(7, kKey));
    EXPECT_TRUE(m_scene.steps.empty());

    // With an object the target does not take: the use is refused and the step follows.
    Profile().Held(kCoin);
    Click(kLocation, 13);
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.used.back(), std::make_pair(7, kCoin));
    // The steps were cleared before the key was used and the key added none, so this single 7
    // comes from the refused coin.
    EXPECT_EQ(m_scene.steps, std::vector<int>{7});

    // Back has a handler of its own, while closing a zoom arrives through OnSharedEvent().
    Post(EVT_BACK);
    Post(EVT_ZOOM_CLOSE);
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.backs, 1);
    EXPECT_EQ(m_scene.shared.back(), EVT_ZOOM_CLOSE);
}

TEST_F(cSceneShapeTest, APuzzlesSkipAndResetReachTheirHandlersJustBeforeTheSharedOne)
{
    EnterScene();
    Frame(kFrameStep);
    // Drops what was heard while entering, so that the whole sequence can be compared exactly.
    m_scene.shared.clear();
    Post(EVT_PUZZLE_SKIPPED);
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    const std::vector<int> expected{ShapeScene::kSkipHeard, EVT_PUZZLE_SKIPPED, ShapeScene::kResetHeard,
                                    EVT_PUZZLE_RESET};
    EXPECT_EQ(m_scene.shared, expected);
}

TEST_F(cSceneShapeTest, HintsWalkTheTableOfTheOpenViewInOrder)
{
    EnterScene();
    // The same request is made three times while the profile changes. With the coin still to be
    // found, the first row answers; once it is found, the lock's row does, with an arrow; with the
    // lock solved too, no row of the location is left. The close-up's row has no condition but
    // stays silent, because its view is not open.
    Post(EVT_HINT_REQUEST);
    Frame(kFrameStep);
    const Vec2 coin = pixelToWorld(100, 200);
    ASSERT_NE(LastHint(), nullptr);
    EXPECT_FLOAT_EQ(LastHint()->x, coin.x);
    EXPECT_FLOAT_EQ(LastHint()->y, coin.y);

    Profile().Found(kCoin);
    Post(EVT_HINT_REQUEST);
    Frame(kFrameStep);
    EXPECT_EQ(LastHint()->kind, 2) << "the row's own answer: an arrow";
    EXPECT_FLOAT_EQ(LastHint()->x2, 0.3f);

    Profile().Bit(kScene, kSolvedBit);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    Frame(kFrameStep);
    EXPECT_EQ(LastHint(), nullptr);
    EXPECT_TRUE(Recorder().Saw(EVT_HINT_NONE)) << "no row holds in the location";
}

// A close-up of scene 8 on the kit: a row for its inner view, one for whatever is in front
// while the coin is held, and else the search goes on from scene 8.
class CloseUpHintScene : public cHandBuiltScene {
public:
    CloseUpHintScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        // The last row has no condition and fits any view, so this table always has an answer.
        // NoneFrom(8) sends the redirect event with 8 as its param in place of EVT_HINT_NONE.
        SetHints({
            {1, nullptr, sHintReply::World(0.5f, -0.5f)},
            {sHint::kAnyView, [this] { return HasItem(kCoin); }, {}, [] { return sHintReply::Pixel(300, 400); }},
            {sHint::kAnyView, nullptr, sHintReply::NoneFrom(8)},
        });
    }
    void Init() override
    {
        AddSceneGroup(0);
        AddSceneGroup(1);
    }
    void Start() override { StartLocation(105040, GotoSceneEvent(8)); }
    void Update() override {}
};

class cCloseUpHintTest : public HandBuiltSceneTest<CloseUpHintScene> {
protected:
    // Clears the recorder, asks, runs one frame and returns whichever of the three kinds of answer
    // came, or null. Read each answer before asking again, as the next call clears the recorder.
    const sRecordedEvent* Ask()
    {
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        Frame(kFrameStep);
        for (int id : {EVT_HINT_SHOW_POS, EVT_HINT_NONE, EVT_HINT_NONE_REDIRECT})
            if (const sRecordedEvent* e = Recorder().Last(id))
                return e;
        return nullptr;
    }
};

TEST_F(cCloseUpHintTest, AnyViewRowsHoldWhateverIsInFrontAndNoneFromSendsTheSearchOn)
{
    EnterScene();
    const sRecordedEvent* none = Ask();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->id, EVT_HINT_NONE_REDIRECT) << "not the scene's own 'nothing here'";
    EXPECT_EQ(none->param, 8);
    EXPECT_EQ(Recorder().Count(EVT_HINT_NONE), 0);

    Profile().Found(kCoin);
    const sRecordedEvent* coin = Ask();
    ASSERT_NE(coin, nullptr);
    ASSERT_EQ(coin->id, EVT_HINT_SHOW_POS);
    const Vec2 at = pixelToWorld(300, 400);
    EXPECT_FLOAT_EQ(coin->Payload<cHintTarget>()->x, at.x);
    EXPECT_FLOAT_EQ(coin->Payload<cHintTarget>()->y, at.y);

    // With no view taking input the any-view rows still answer; the inner view's row does not.
    cGUIManager::Instance()->HideGroup(Group(0));
    ASSERT_FALSE(cGUIManager::Instance()->IsGroupActive(Group(0)));
    const sRecordedEvent* hidden = Ask();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->id, EVT_HINT_SHOW_POS);
    EXPECT_FLOAT_EQ(hidden->Payload<cHintTarget>()->x, at.x);
    // A used coin is no longer held although it was found, so the middle row fails and the last
    // one answers again.
    Profile().Used(kCoin);
    const sRecordedEvent* usedUp = Ask();
    ASSERT_NE(usedUp, nullptr);
    EXPECT_EQ(usedUp->id, EVT_HINT_NONE_REDIRECT);
    EXPECT_EQ(usedUp->param, 8);
}

TEST_F(cCloseUpHintTest, AnOpenViewsRowComesBeforeTheAnyViewRowsAfterIt)
{
    EnterScene();
    Profile().Found(kCoin);
    cGUIManager::Instance()->ShowGroup(Group(1), false, false);
    ASSERT_TRUE(cGUIManager::Instance()->IsGroupActive(Group(1)));
    // Both the inner view's row and the coin's row hold now. The reply at 0.5, -0.5 shows that the
    // earlier row wins, not the any-view one at pixel 300, 400.
    const sRecordedEvent* inner = Ask();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->id, EVT_HINT_SHOW_POS);
    EXPECT_FLOAT_EQ(inner->Payload<cHintTarget>()->x, 0.5f);
    EXPECT_FLOAT_EQ(inner->Payload<cHintTarget>()->y, -0.5f);
}

// Rows that name what they point at: a button that can be hidden or disabled, and a row before
// it naming a component the location does not have.
class TargetHintScene : public cHandBuiltScene {
public:
    static constexpr int kButton = 13;
    TargetHintScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        // On() ties a row to a component. The first row names 99, which Init() never adds, so with
        // the view built it is passed over and the button's row gets its turn.
        SetHints({
            sHint(0, nullptr, sHintReply::World(0.3f, 0.4f)).On(99),
            sHint(0, nullptr, sHintReply::World(0.1f, 0.2f)).On(kButton),
        });
    }
    void Init() override
    {
        AddSceneGroup(0);
        AddPicture(0, {kButton, L"button.png", 200, 300});
    }
    void Start() override { StartLocation(105040, GotoSceneEvent(39)); }
    void Update() override {}
};

class cTargetHintTest : public HandBuiltSceneTest<TargetHintScene> {
protected:
    void Ask()
    {
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
    }
};

TEST_F(cTargetHintTest, ARowWaitsForWhatItPointsAtToTakeClicks)
{
    struct sCase {
        const char* name;
        bool visible, enabled;
        sHintAnswer answer;
    };
    // Being hidden or being disabled is enough by itself to silence the button's row, and with row
    // 99 out as well the scene then answers that it has no hint.
    const sCase cases[] = {
        {"shown and taking clicks", true, true, HintAt(0.1f, 0.2f)},
        {"hidden", false, true, NoHint(kScene)},
        {"disabled", true, false, NoHint(kScene)},
    };
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iGUIComponent* button = Component(Group(), TargetHintScene::kButton);
        ASSERT_NE(button, nullptr);
        button->SetVisible(c.visible);
        button->SetEnabled(c.enabled);
        Ask();
        ExpectHintAnswer(Recorder(), c.answer);
    }
}

// The search asks scenes that are not built: their rows answer on their conditions.
TEST_F(cTargetHintTest, AskedWhileItsViewIsNotBuiltTheConditionAloneDecides)
{
    cGUIManager::Instance()->SetInputMode(1);
    Recorder().Clear();
    // The scene is never entered in this test, so the request is handed to it directly with its
    // own number as the param. With no view to look the targets up in, the row for 99 answers
    // first, at 0.3, 0.4. The input mode is changed only around this call.
    m_scene.OnEvent(EVT_HINT_REQUEST, nullptr, kScene);
    cGUIManager::Instance()->SetInputMode(-1);
    ExpectHintAnswer(Recorder(), HintAt(0.3f, 0.4f));
}

// --- What the visit owns ---

TEST_F(cSceneShapeTest, LeavingEndsEveryObjectOfTheVisitAndItsPendingCalls)
{
    int deaths = 0;
    EnterScene();
    // The argument is passed on to the ticker's constructor. The test gets only a reference,
    // because the visit owns the object and destroys it on leaving.
    Ticker& ticker = m_scene.MakeForVisit<Ticker>(&deaths);
    cSequencePlayer& player = m_scene.MakeSequencePlayer(true, 0);
    player.AddStep({[](int, int) { return 0.3f; }, 0, 0});
    player.Advance(0.0f);
    Run(1.2);
    // Ticks come at 0.5 s and 1.0 s, so a run of 1.2 s holds at least two.
    EXPECT_GE(ticker.ticks, 2);
    LeaveScene();
    EXPECT_EQ(deaths, 1);
    Frame(kFrameStep); // cancelled records leave the queue
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
    Run(2.0);

    // The next visit starts with none.
    EnterScene();
    Run(1.0);
    // The count stays at one: the first ticker is not destroyed a second time, and none was made
    // for this visit.
    EXPECT_EQ(deaths, 1);
}

// Replaces the scenes' own tests of leaving during an intro melody: the kit holds the intro,
// so every scene that plays one through Intro() gives the music and the picture back.
TEST_F(cSceneShapeTest, LeavingDuringTheIntroMelodyGivesBackTheMusicAndTheHudPicture)
{
    OpenSound();
    WriteTones("data/scene40/", {kMelody}, 4);
    cWindow* picture = AddHudPicture();
    ASSERT_NE(picture, nullptr);
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    ASSERT_TRUE(sound.LoadSound(L"data/scene40/1001.ogg", kMelody, false, 0));
    m_scene.Intro().PlayMelody(kMelody);
    m_scene.Intro().HideHudPicture();
    RunWithSound(1.0);
    // A product of 0 means that the music is silenced. Without that and the hidden picture there
    // would be nothing to give back, so both are asserted before leaving.
    ASSERT_FLOAT_EQ(sound.GetModifierProduct(0), 0.0f);
    ASSERT_FALSE(picture->IsVisible());
    LeaveScene();
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 1.0f);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);
    // Gives any late fade or change of volume time to show itself.
    RunWithSound(5.0);
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 1.0f) << "nothing of the melody comes later";
}

TEST_F(cSceneShapeTest, AMelodyThatEndsGivesTheMusicBackWhileTheSceneStays)
{
    OpenSound();
    HearSoundEvents();
    WriteTones("data/scene40/", {kMelody}, 1);
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    ASSERT_TRUE(sound.LoadSound(L"data/scene40/1001.ogg", kMelody, false, 0));
    m_scene.Intro().PlayMelody(kMelody);
    // Posted without a dialogue as its data, which is enough for a melody that is not bound to a
    // particular one.
    Post(EVT_DIALOG_ENDED);
    RunWithSound(3.0);
    EXPECT_FALSE(m_scene.Intro().IsMusicHeld());
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3f);
}

// A melody bound to one dialogue fades when that dialogue ends and no other; one bound to none
// plays on through every dialogue's end.
TEST_F(cSceneShapeTest, AMelodyFadesOnlyWithTheDialogueItEndsWith)
{
    struct sCase {
        const char* name;
        int endsWith;
        int ended; // -1: no dialogue as data
        bool fades;
    };
    // The third and fourth cases matter most: a melody bound to 3011 ignores both the end of 3010
    // and an end that names no dialogue.
    const sCase cases[] = {
        {"any dialogue", cDialogueIntro::kAnyDialogue, 3011, true},
        {"its own dialogue", 3011, 3011, true},
        {"another dialogue", 3011, 3010, false},
        {"no dialogue as data", 3011, -1, false},
        {"bound to none", cDialogueIntro::kNoDialogue, 3011, false},
    };
    OpenSound();
    HearSoundEvents();
    WriteTones("data/scene40/", {kMelody}, 4);
    cSoundEngine& sound = cSoundEngine::Instance();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnterScene();
        ASSERT_TRUE(sound.LoadSound(L"data/scene40/1001.ogg", kMelody, false, 0));
        m_scene.Intro().PlayMelody(kMelody, c.endsWith);
        RunWithSound(0.1);
        // Lives for one loop round and is posted by address, so the event has to be delivered by
        // the run below, before the round ends.
        cNPCDialog dialogue;
        dialogue.id = c.ended;
        Post(EVT_DIALOG_ENDED, c.ended >= 0 ? &dialogue : nullptr);
        RunWithSound(1.0);
        // A faded melody has stopped and given the music back; the others still hold it.
        EXPECT_EQ(!m_scene.Intro().IsMusicHeld(), c.fades);
        // Leaving also ends the melodies that did not fade, so the next case starts with the music
        // given back.
        LeaveScene();
        RunWithSound(0.1);
    }
}

// --- Shared events with the scene's data ---

TEST_F(cSceneShapeTest, ASharedEventPostedLaterArrivesOnlyWhileTheSceneIsIn)
{
    EnterScene();
    iGUIComponent* coin = At(0, kCoin);
    m_scene.PostSharedLater(EVT_COLLECT_ITEM, coin, 4, 0.5f);
    // The event is asked for after 0.5 s; the bound of 0.45 leaves a little room for the frame
    // steps.
    ASSERT_GE(RunUntil(EVT_COLLECT_ITEM, 1.0), 0.45);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    EXPECT_EQ(collect->data, coin);
    EXPECT_EQ(collect->param, 4);

    Recorder().Clear();
    // The scene is left well before the 0.2 s are over, and the run of a full second would show
    // the event if it still came.
    m_scene.PostSharedLater(EVT_COLLECT_ITEM, coin, 4, 0.2f);
    LeaveScene();
    Run(1.0);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM)) << "leaving takes the window's event along";
}

} // namespace
