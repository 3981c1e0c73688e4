/*
 * Tests the base class of scenes that are built from data files, through a small scene with two
 * close-up objects. The fixture writes the manifest's files, and entering the scene loads them,
 * creates the objects and starts the location. Tests then post events or click spots and read the
 * recorder, which keeps the posted events in order, and the GUI groups. Leaving is tested as
 * closely as entering: input, layers, sound, pending events and registered members must be given
 * back, while what belongs to others stays. Several tests enter twice to tell state of one visit
 * from state that lasts.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cSequencePlayer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 15;
// Also the id of the location's main GUI group; the window made in code, the spot and the dust are
// found under it.
constexpr int kGuid = 135900;
// The zoomer's guid in the scene file, which becomes a GUI group of its own holding the close-up's
// components.
constexpr int kBasketGroup = 161616;
constexpr int kBasketSpot = 170;
constexpr int kBasketPlace = 1648;
constexpr int kOpenBasket = 16003;
// Handled by the test scene alone: param 0 refreshes the location and param 1 the basket.
constexpr int kRefresh = 16022;
constexpr int kTakeFruit = 16204;
constexpr int kMelodyBit = 0;
constexpr int kSolvedBit = 12;
// Has to equal the spriteGuid of action 101 in the manifest, and no element of the scene file has
// it.
constexpr int kCodeWindow = 4242;

// A location with one close-up, a few sounds, dust and one action: as small as the scene
// files of a data-driven scene get.
const char* kManifest = R"(# The test scene of the data-driven scene base.
data/Scene15/scene.mis xml
    <scene dictionary="text.txt">
      <layers>
        <layer>
          <hotlink guid="170" x="760" y="540" w="90" h="90" active="false"/>
          <hotlink guid="172" x="240" y="450" w="90" h="90" active="false"/>
          <sprite guid="3364" x="300" y="300" texture="1_f.png"/>
          <zoomer guid="161616" w="400" h="300">
            <hotlink guid="1648" x="600" y="230" w="60" h="60" active="false"/>
          </zoomer>
        </layer>
      </layers>
    </scene>
data/Scene15/animations.anim text
    <?xml version="1.0"?>
    <actions>
      <action name="delay" id="100" time="30" auto="true"/>
      <action name="fade" id="101" spriteGuid="4242" alfaStart="1" alfaEnd="0.25" time="0.1"/>
    </actions>
data/Scene15/text.txt table
    hint1=Pour something in.
    hint2=Not yet.
data/Scene15/1_f.png png size=40x40
data/Scene15/406.ogg ogg length=0.2
data/Scene15/407.ogg ogg length=0.2
data/Scene15/15000.ogg ogg length=3
data/Common/dust_particle.png png size=32x32
)";

// Counts its refreshes and consumes the fruit event, which makes it the object that keeps an event
// from those added later.
class Basket : public cCloseUpObject {
public:
    Basket() : cCloseUpObject(kBasketGroup) {}
    void Refresh() override
    {
        ++refreshes;
        SetSpot(kBasketPlace, 16203, EVT_CURSOR_GEARS);
        SparkleSpot(kBasketPlace, 632, 258);
    }
    int refreshes = 0;

protected:
    // True ends the event's way through the objects, so the watcher, added second, doesn't hear
    // kTakeFruit.
    bool OnCloseUpEvent(int eventId, void*, int) override { return eventId == kTakeFruit; }
};

// Added after the basket: hears what the basket leaves.
class Watcher : public cCloseUpObject {
public:
    Watcher() : cCloseUpObject(kBasketGroup) {}
    std::vector<int> heard;

protected:
    // Returning false leaves each event unconsumed, so listening here doesn't change what others
    // receive.
    bool OnCloseUpEvent(int eventId, void*, int) override
    {
        heard.push_back(eventId);
        return false;
    }
};

class TestScene : public cDataDrivenScene {
public:
    // The 2 is the scene that the back target leads to, and the folder is where the scene's files
    // are read from. The sounds, dust and footstep surface set here are seen again when the scene
    // is entered or left.
    TestScene() : cDataDrivenScene(kScene, kGuid, 2, "data/Scene15/")
    {
        SetSceneSounds(406, 407);
        SetAmbience(105043);
        AddDust({kGuid, 190001, 5, 200, 500, 0.1f, 0.15f, 40.0f, 50.0f, 0.25f, -1, -1});
        SetFootstepSurface(5);
    }
    // The base runs first; the refresh then sets up the spot and posts the first sparkle, so one
    // entry already counts as one refresh of the location.
    void Start() override
    {
        cDataDrivenScene::Start();
        RefreshLocation();
    }
    // May run many times in one visit: the spot is set again and its sparkle posted again, but the
    // sparkle's window is made once.
    void RefreshLocation()
    {
        SetSpot(kGuid, kBasketSpot, kOpenBasket, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kBasketSpot, 805, 587);
    }
    // As a close-up does: its state is its location's.
    void ReportLocation() { SetStateScene(2); }

    Basket* basket = nullptr;
    Watcher* watcher = nullptr;
    bool heardHintRequest = false;
    std::vector<std::pair<int, void*>> heard;

protected:
    // A window of the code's own that an action names.
    void OnSceneFileLoaded() override
    {
        // The scene file's group exists by now, and the window is there in time for action 101 to
        // find it by id.
        if (cWindow* window = cGUIManager::Instance()->AddWindow(kGuid))
            window->Init(0, kCodeWindow, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    }
    void CreateObjects() override
    {
        // The order of adding is the order of hearing: the basket gets an event before the
        // watcher.
        basket = AddObject<Basket>();
        watcher = AddObject<Watcher>();
    }
    void OnHintRequest() override
    {
        // The solved bit lives in the profile's scene record, so a test can switch the answer from
        // a position to none without touching the scene.
        if (!GetSceneBit(kSolvedBit))
            AnswerHintAtScenePixel(805, 587);
        else
            AnswerNoHint();
    }
    void OnSceneEvent(int eventId, void* data, int param) override
    {
        // Stays true once set. The hint test expects it to remain false, since a hint request goes
        // to OnHintRequest and not here.
        heardHintRequest = heardHintRequest || eventId == EVT_HINT_REQUEST;
        // Noted before any handling, with the data pointer as it arrives here, which can differ
        // from the one posted.
        heard.emplace_back(eventId, data);
        if (eventId == kOpenBasket)
            basket->Open();
        else if (eventId == kRefresh && param == 0)
            RefreshLocation();
        else if (eventId == kRefresh && param == 1)
            basket->Refresh();
    }
};

class cDataDrivenSceneTest : public DataDrivenSceneTest<TestScene> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<TestScene>::SetUp();
        UseManifest(kManifest);
        // Seven entries of the manifest lie in the scene's folder and one in the common folder.
        // The counts catch an entry that is dropped or misread before a test fails for a less
        // obvious reason.
        ASSERT_EQ(WriteSceneFiles(), 7);
        ASSERT_EQ(WriteManifestFiles("data/Common/"), 1);
    }

    // The sparkles posted for the spot, with their windows' ids.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>() && e.Payload<cSparkleRecord>()->target &&
                e.Payload<cSparkleRecord>()->target->GetId() == spot)
                ids.push_back(e.Payload<cSparkleRecord>()->sparkleWindow->GetId());
        return ids;
    }
    // Goes through the components by index instead of looking up the id, since a lookup would hide
    // duplicates. A group that doesn't exist counts as 0.
    int CountInGroup(int group, int id)
    {
        cGUIMenu* menu = Gui().FindGroup(group);
        int n = 0;
        for (int i = 0; menu && i < menu->GetComponentCount(); ++i)
            n += menu->GetComponentAt(i)->GetId() == id;
        return n;
    }
};

TEST_F(cDataDrivenSceneTest, InitLoadsTheSceneFilesAndStartEntersTheLocation)
{
    EnterScene();
    EXPECT_NE(Find(kGuid, kBasketSpot), nullptr);
    EXPECT_NE(Find(kBasketGroup, kBasketPlace), nullptr);
    // Action 100 is marked auto and lasts 30 s, so it runs from entry without a Play call.
    EXPECT_TRUE(Actions::ActionList::Instance().IsRunning(100));
    EXPECT_TRUE(Gui().IsGroupShown(kGuid));
    EXPECT_NE(Find(kGuid, 190001), nullptr) << "the dust's first mote";
    // The argument is a filter whose order doesn't matter; the result is in posting order. The
    // scene state stands second in the filter but comes last in the result, and twice.
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET, EVT_SCENE_STATE_CHANGED, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE,
                              EVT_HUD_NORMAL_MODE}),
              (std::vector<int>{EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE,
                                EVT_SCENE_STATE_CHANGED, EVT_SCENE_STATE_CHANGED}));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, SceneNumberToTravelEvent(2));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kScene);
    // The spot takes its click and cursor.
    iGUIComponent* spot = Find(kGuid, kBasketSpot);
    // The scene file lists this hotlink as inactive, so SetSpot is what enabled it.
    EXPECT_TRUE(spot->IsEnabled());
    EXPECT_EQ(spot->GetClickEvent(0.0f, 0.0f), kOpenBasket);
    EXPECT_EQ(spot->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_EQ(spot->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
}

TEST_F(cDataDrivenSceneTest, ACloseUpReportsTheStateOfItsLocation)
{
    // Set before entering, because both reports are posted during the entry.
    m_scene.ReportLocation();
    EnterScene();
    std::vector<int> reported;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SCENE_STATE_CHANGED)
            reported.push_back(e.param);
    EXPECT_EQ(reported, (std::vector<int>{2, 2})) << "the framework start's and the scene's own";
}

TEST_F(cDataDrivenSceneTest, AWindowMadeAfterTheSceneFileIsThereForTheActions)
{
    EnterScene();
    iGUIComponent* window = Find(kGuid, kCodeWindow);
    ASSERT_NE(window, nullptr);
    // Hotlink 170 stands first in the scene file's layer. Its alpha is kept to show that the fade
    // didn't fall on it in place of the window.
    const float first = Find(kGuid, kBasketSpot)->GetAlpha();
    ASSERT_TRUE(Actions::ActionList::Instance().Play(101, false));
    // The fade lasts 0.1 s, so after 0.2 s the window rests at the action's end value of 0.25.
    Run(0.2);
    EXPECT_NEAR(window->GetAlpha(), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(Find(kGuid, kBasketSpot)->GetAlpha(), first) << "not the group's first component";
}

TEST_F(cDataDrivenSceneTest, TwoRefreshesMakeOneSparkleWindowAndPostItsSparkleTwice)
{
    EnterScene();
    // The second refresh; the first came with Start. Both post a sparkle, and both use window
    // 5170.
    Post(kRefresh, nullptr, 0);
    EXPECT_EQ(CountInGroup(kGuid, 5170), 1);
    EXPECT_EQ(SparkleWindows(kBasketSpot), (std::vector<int>{5170, 5170}));
    const cSparkleRecord* sparkle = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleRecord>();
    const Vec2 at = ToScenePoint(805, 587);
    EXPECT_FLOAT_EQ(sparkle->x, at.x);
    EXPECT_FLOAT_EQ(sparkle->y, at.y);
    // The refresh passes no period, so this is the value SparkleSpot gives by itself.
    EXPECT_FLOAT_EQ(sparkle->period, 4.0f);

    // A disabled spot shows no sparkle.
    Find(kGuid, kBasketSpot)->SetEnabled(false);
    // No record comes back and none is posted: the count below stays at the two from before.
    EXPECT_EQ(m_scene.SparkleSpot(kGuid, kBasketSpot, 805, 587), nullptr);
    EXPECT_EQ(SparkleWindows(kBasketSpot).size(), 2u);
}

TEST_F(cDataDrivenSceneTest, ThreeCloseUpRefreshesMakeOneMarkerFromTheFirstMarkerId)
{
    EnterScene();
    // Goes the player's way: the click posts kOpenBasket, the scene opens the basket, and opening
    // refreshes it once. With the two posts below that makes three refreshes.
    Click(kGuid, kBasketSpot);
    ASSERT_TRUE(m_scene.basket->IsOpen());
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kBasketGroup);
    Post(kRefresh, nullptr, 1);
    Post(kRefresh, nullptr, 1);
    EXPECT_EQ(m_scene.basket->refreshes, 3);
    // Three sparkles were posted, all on the marker window made by the first refresh. A second
    // marker would have taken the id 179101.
    EXPECT_EQ(SparkleWindows(kBasketPlace), (std::vector<int>{179100, 179100, 179100}));
    EXPECT_EQ(CountInGroup(kBasketGroup, 179100), 1);
    EXPECT_EQ(CountInGroup(kBasketGroup, 179101), 0);

    // The HUD's close closes it; the objects saw every event and so did the scene.
    Post(EVT_ZOOM_CLOSE);
    EXPECT_FALSE(m_scene.basket->IsOpen());

    // The next visit's marker takes the next id: the counter runs on.
    LeaveScene();
    EnterScene();
    Click(kGuid, kBasketSpot);
    // The recorder still holds the sparkles of the first visit, so only the last entry belongs to
    // this one.
    EXPECT_EQ(SparkleWindows(kBasketPlace).back(), 179101);
}

TEST_F(cDataDrivenSceneTest, AnEventAnObjectHandlesStopsAtTheObjectsButReachesTheScene)
{
    EnterScene();
    // Its address serves as a recognisable data pointer; the value is not used.
    int marker = 0;
    Post(kTakeFruit, &marker, -1);
    EXPECT_EQ(std::count(m_scene.watcher->heard.begin(), m_scene.watcher->heard.end(), kTakeFruit), 0);
    ASSERT_FALSE(m_scene.heard.empty());
    // The scene receives the event last and with its data intact, although the basket consumed it.
    EXPECT_EQ(m_scene.heard.back(), std::make_pair(kTakeFruit, static_cast<void*>(&marker)));

    // What no object consumes reaches them all; a keyboard event carries no data.
    Post(16205, &marker, 107418);
    EXPECT_EQ(m_scene.watcher->heard.back(), 16205);
    EXPECT_EQ(m_scene.heard.back(), std::make_pair(16205, static_cast<void*>(nullptr)));
}

TEST_F(cDataDrivenSceneTest, HintsPointAtAScenePointOrSayNothingWithTheSceneNumber)
{
    EnterScene();
    // Drops what the entry posted, so the checks below see the answer to this request alone.
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const Vec2 at = ToScenePoint(805, 587);
    EXPECT_EQ(hint->Payload<cHintTarget>()->kind, 1);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, at.x);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, at.y);
    EXPECT_FALSE(m_scene.heardHintRequest) << "the hint request ends at the hint routine";

    // With the bit set, OnHintRequest takes its other branch and answers that there is no hint.
    Profile().Get().GetSceneRecord(kScene).SetBit(kSolvedBit, true);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 0);
    ASSERT_EQ(Recorder().Count(EVT_HINT_NONE), 1);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, kScene);
}

TEST_F(cDataDrivenSceneTest, DelayedTextsAreTheScenesOwnStepsAndShowTheirText)
{
    EnterScene();
    Recorder().Clear();
    m_scene.ShowCommentLater(L"hint1", 0.5f);
    // Brackets the delay of 0.5 s: nothing after 0.4 s, the text after 0.6 s.
    Run(0.4);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    Run(0.2);
    EXPECT_EQ(LastText(), L"Pour something in.");

    // The same text twice and another one: each shows when due.
    m_scene.ShowCommentLater(L"hint2", 0.2f);
    m_scene.ShowCommentLater(L"hint1", 0.4f);
    m_scene.ShowCommentLater(L"hint2", 0.6f);
    // 0.7 s outlasts the longest of the three delays. If a repeated key replaced the pending one,
    // a "Not yet." would be missing from the list.
    Run(0.7);
    // The recorder wasn't cleared after the first text, so four are expected: that one and the
    // three queued here.
    std::vector<std::wstring> texts;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_TEXT)
            texts.push_back(*e.Payload<std::wstring>());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Pour something in.", L"Not yet.", L"Pour something in.", L"Not yet."}));
}

TEST_F(cDataDrivenSceneTest, CollectibleRecordCarriesTheWindowTheScenePictureAndTheLift)
{
    EnterScene();
    iGUIComponent* figure = Find(kGuid, 3364);
    // The picture is named by file alone, and the record must carry the texture loaded under the
    // scene folder's path. The variant isn't given and is expected as -1.
    m_scene.PostCollectibleFound(figure, "1_f.png", 40);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    ASSERT_NE(found->Payload<CollectibleFound>()->texture, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene15/1_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);
}

// A callback target and a sequence player that belong to someone else.
class ForeignTarget : public CallbackTarget {
public:
    // A cancelled callback leaves the count at 0, and one that was left alone makes it 1.
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

TEST_F(cDataDrivenSceneTest, ReleaseUndoesItsOwnAndLeavesOthersPending)
{
    // Opened before the scene is entered, since the melody and the modifier product checked below
    // need the sound engine.
    OpenSound();
    EnterScene();
    cSpriteRenderEngine* batch = Gui().GetSpriteBatch();
    ASSERT_NE(batch, nullptr);

    // The scene locks input, moves layers and holds the music under its first-visit melody.
    m_scene.LockInput(true);
    // These asserts prove that input and music really are held before leaving; otherwise the
    // checks after it would pass without anything having been undone.
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    m_scene.SetLayerTransform(0, 5, 1.2f, {0.1f, 0.0f});
    ASSERT_TRUE(m_scene.PlayFirstVisitMelody(kMelodyBit));
    ASSERT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 0.0f);

    // Its own pending things.
    ForeignTarget own;
    // Only this call makes the target the scene's own. The foreign target below has the same type
    // and delay but isn't handed over, and it must still be called.
    m_scene.OwnCallbacks(&own);
    own.Schedule(1, 1.0f);
    cSequencePlayer ownPlayer(false, 1);
    ownPlayer.AddStep({[](int, int) { return 0.0f; }, 0, 0});
    m_scene.OwnSequencePlayer(&ownPlayer);
    // Leaves a sequence step pending that carries the player's address as its data, which is how
    // the loop below tells the two players apart.
    ownPlayer.Advance(1.0f);
    m_scene.ShowCommentLater(L"hint2", 1.0f);
    m_scene.PostStep(5, 1.0f);
    // 16010 lies within this range and is cancelled because of it. 172302, posted further down,
    // lies outside and is still expected to be gone after leaving.
    m_scene.CancelRangeOnRelease(16000, 16027);
    Post(16010, nullptr, -1);
    cEventQueue::Instance().Post(16010, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(172302, nullptr, -1, 1.0f);

    // Others'.
    ForeignTarget foreign;
    foreign.Schedule(2, 1.0f);
    cSequencePlayer foreignPlayer(false, 1);
    foreignPlayer.AddStep({[](int, int) { return 0.0f; }, 0, 0});
    foreignPlayer.Advance(1.0f);
    // The scene posts this same event on entry, so cancelling by event id alone would lose it. The
    // param 7 identifies this post.
    cEventQueue::Instance().Post(EVT_HUD_NORMAL_MODE, nullptr, 7, 1.0f);

    LeaveScene();
    // Cleared after leaving, so events posted during the release don't count. What is pending was
    // due after 1 s, and 1.5 s would let anything not cancelled arrive.
    Recorder().Clear();
    Run(1.5);

    // The centre and two opposite corners are tested, so an input area restored only in part would
    // show.
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.99f, 0.99f));
    EXPECT_TRUE(Gui().IsPointInInputRects(-0.99f, -0.99f));
    EXPECT_EQ(batch->GetLayerTransformFirst(), -100);
    EXPECT_EQ(batch->GetLayerTransformLast(), -100);
    EXPECT_FLOAT_EQ(batch->GetLayerTransformZoom(), 1.0f);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);

    EXPECT_EQ(own.calls, 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_EQ(Recorder().Count(172302), 0);
    EXPECT_EQ(Recorder().Count(16010), 0);
    EXPECT_EQ(Recorder().Count(ScenePrivateEvent(kScene, 5)), 0);
    for (const sRecordedEvent& e : Recorder().All()) {
        EXPECT_NE(e.data, &ownPlayer);
        EXPECT_NE(e.data, &own);
    }

    // One callback and one sequence step in total, and both are the foreign ones: the scene's own
    // were cancelled and nothing came twice.
    EXPECT_EQ(foreign.calls, 1);
    EXPECT_EQ(Recorder().Count(EVT_CALLBACK), 1);
    EXPECT_EQ(Recorder().Count(EVT_SEQUENCE_STEP), 1);
    EXPECT_EQ(Recorder().Last(EVT_SEQUENCE_STEP)->data, &foreignPlayer);
    ASSERT_EQ(Recorder().Count(EVT_HUD_NORMAL_MODE), 1);
    EXPECT_EQ(Recorder().Last(EVT_HUD_NORMAL_MODE)->param, 7);

    // The groups its files made are gone, the actions released.
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kBasketGroup), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
}

TEST_F(cDataDrivenSceneTest, TheMelodyPlaysOnTheFirstVisitOnly)
{
    OpenSound();
    EnterScene();
    EXPECT_TRUE(m_scene.PlayFirstVisitMelody(kMelodyBit));
    EXPECT_TRUE(Bit(kMelodyBit));
    LeaveScene();
    EnterScene();
    // The bit set on the first visit outlasts the leaving, so the melody is refused. The product
    // of 1 shows that the refusal doesn't hold the music down either.
    EXPECT_FALSE(m_scene.PlayFirstVisitMelody(kMelodyBit));
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);
}

TEST_F(cDataDrivenSceneTest, ALookupOfAnIdTheSceneFilesLackFailsWithIdAndGroup)
{
    EnterScene();
    // The macro wants exactly one failure with this text. The inner check must therefore pass: a
    // lookup that reported the id but still returned a component would add a second failure. 4242
    // does exist, but in the location's group and not in this one.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(m_scene.Component(kBasketGroup, 4242), nullptr),
                            "the scene files lack component 4242 of group 161616");
    // Never the group's first component in its place.
    EXPECT_NONFATAL_FAILURE(m_scene.SetSpot(kGuid, 9999, kOpenBasket, EVT_CURSOR_ZOOM),
                            "component 9999 of group 135900");
    // The failed SetSpot must not have touched another component, so the spot keeps the event it
    // had.
    EXPECT_EQ(Find(kGuid, kBasketSpot)->GetClickEvent(0.0f, 0.0f), kOpenBasket);
}

} // namespace

namespace {

TEST_F(cDataDrivenSceneTest, ItsOwnFootstepsOnLeavingMakeNoNewActionList)
{
    EnterScene();
    // Stop and Release are called by hand to keep the scene active while it releases. Its
    // footsteps then come back to it after the actions are gone, and handling them must not bring
    // the list back to life.
    m_scene.Stop();
    m_scene.Release(); // still active: it hears its own footsteps
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 5);
    // Exists asks without creating, whereas going through Instance could make the list that the
    // check is meant to miss.
    EXPECT_FALSE(Actions::ActionList::Exists());
    m_scene.SetActive(false);
    // The scene has been left by hand, so the fixture's record of being inside it is taken back
    // here.
    m_entered = false;
}

} // namespace

namespace {

// Without a manifest of its own the fixture reads the repository's: the files of a shared
// folder come from the manifest that lists them.
class DataDrivenSceneFixtureTest : public DataDrivenSceneTest<TestScene> {};

TEST_F(cDataDrivenSceneTest, PuzzleModeTellsTheHudTheSceneItsInstructionAndTheResetButton)
{
    EnterScene();
    Recorder().Clear();
    m_scene.EnterPuzzleMode(L"hint1", 0);
    // Cleared just before, the recorder holds these two events and nothing else, in this order.
    EXPECT_EQ(Recorder().Ids(), (std::vector<int>{EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, kScene);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    // The record carries the text that the scene's table gives for the key hint1, not the key
    // itself.
    EXPECT_EQ(puzzle->instruction, L"Pour something in.");
    EXPECT_FLOAT_EQ(puzzle->textX, -0.6593f);
    EXPECT_FLOAT_EQ(puzzle->textY, 0.4999f);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
}

TEST_F(cDataDrivenSceneTest, TutorialEventsReachTheScenesStepsAndLeavingGivesHeldInputBack)
{
    TutorialStepParams record;
    cTutorialController::sStep step;
    // The step keeps a pointer to the record, and the show event later carries that same address,
    // so the record has to outlive the scene's visit.
    step.record = &record;
    step.doneBit = 12;
    step.showEvent = ScenePrivateEvent(kScene, 68);
    step.completesOnClick = true;
    m_scene.Tutorial().AddStep(step);
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // The scene files have no tutorial panel, so the test supplies the group that is shown further
    // down.
    Gui().AddGroup(kTutorialPanelGroup);

    Post(EVT_TUTORIAL_CHECK, nullptr, -1);
    // Input is held from the check until the step shows, which happens within the next 1.05 s.
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Run(1.05);
    ASSERT_TRUE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &record);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    // A left release completes the step on the next frame.
    Gui().ShowGroup(kTutorialPanelGroup);
    Post(EVT_MOUSE_LEFT_UP, nullptr, -1);
    // A frame without any time passing is enough for the completion.
    Frame(0.0);
    EXPECT_TRUE(cTutorialController::GetTutBit(12));

    // A new step due: leaving before it shows gives the mouse back and cancels the show.
    cTutorialController::sStep next = step;
    // Bit 12 is set by now, so the first step is done and this one, with its own bit and event, is
    // the step that is due.
    next.doneBit = 13;
    next.showEvent = ScenePrivateEvent(kScene, 69);
    m_scene.Tutorial().AddStep(next);
    Recorder().Clear();
    Post(EVT_TUTORIAL_CHECK, nullptr, -1);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    LeaveScene();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    // Longer than the 1.05 s in which the first step showed, so a show that wasn't cancelled would
    // have been recorded.
    Run(1.2);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
}

TEST_F(DataDrivenSceneFixtureTest, FilesOfASharedFolderComeFromTheRepositoryManifests)
{
    // No manifest is set here, so the count depends on the repository and is only required to be
    // above zero.
    EXPECT_GT(WriteManifestFiles("data/Common/"), 0);
    EXPECT_TRUE(std::filesystem::exists(Tree() / "data/Common/dust_particle.png"));
    EXPECT_FALSE(std::filesystem::exists(Tree() / "data/Scene1"));
}

// Reads its scene from a file of another name and has no actions, though the folder has some.
class OtherFileScene : public cDataDrivenScene {
public:
    // A null second name means that the scene has no actions file.
    OtherFileScene() : cDataDrivenScene(kScene, kGuid, 2, "data/Scene15/") { SetSceneFiles("scene.xml", nullptr); }
};

class OtherFileSceneTest : public DataDrivenSceneTest<OtherFileScene> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<OtherFileScene>::SetUp();
        UseManifest(kManifest);
        // The manifest's files are written as well, so scene.mis and animations.anim lie next to
        // scene.xml. Without them the test couldn't tell a file that is ignored from one that is
        // absent.
        ASSERT_EQ(WriteSceneFiles(), 7);
        Tree().Write("data/Scene15/scene.xml", R"(<scene><layers><layer>
            <hotlink guid="180" x="100" y="100" w="50" h="50"/>
          </layer></layers></scene>)");
    }
};

TEST_F(OtherFileSceneTest, TheNamedSceneFileIsReadAndNoActionsAreLoaded)
{
    EnterScene();
    EXPECT_EQ(CountInGroup(kGuid, 180), 1);
    EXPECT_EQ(CountInGroup(kGuid, kBasketSpot), 0) << "scene.mis is left alone";
    EXPECT_FALSE(Actions::ActionList::Instance().IsRunning(100)) << "animations.anim is left alone";
    Run(0.1);
    LeaveScene();
    // The group came from scene.xml, and leaving removes it just as it does for the default file
    // name.
    EXPECT_FALSE(Gui().FindGroup(kGuid));
}

} // namespace

// What the scene hands the kit for its visits is ended, unloaded and reset at every leaving,
// not only the first.
TEST_F(cDataDrivenSceneTest, EveryLeavingEndsTheVisitsObjectsUnloadsTheScenesSoundsAndResetsItsMembers)
{
    // Its destructor is the only place that counts, so the number shows how many visit objects
    // have been destroyed.
    struct Counted {
        explicit Counted(int* ends) : ends(ends) {}
        ~Counted() { ++*ends; }
        int* ends;
    };
    OpenSound();
    int ends = 0;
    // The sound and the member are registered once, before the first visit, and must be honoured
    // at both leavings. The object and the loaded sound are made anew in each visit.
    m_scene.UnloadSoundOnRelease(15000);
    m_scene.ResetOnRelease(m_scene.heardHintRequest);
    for (int visit = 1; visit <= 2; ++visit) {
        EnterScene();
        m_scene.MakeForVisit<Counted>(&ends);
        ASSERT_TRUE(cSoundEngine::Instance().LoadSound(L"data/Scene15/15000.ogg", 15000, false, 0));
        m_scene.heardHintRequest = true;
        LeaveScene();
        RunWithSound(0.1);
        // Equal to the visit number, so the object was destroyed once per leaving: not kept until
        // later and not ended twice.
        EXPECT_EQ(ends, visit) << "visit " << visit;
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(15000)) << "visit " << visit;
        EXPECT_FALSE(m_scene.heardHintRequest) << "visit " << visit;
    }
}

// The base passes the same points of leaving: a first ending sees the scene file's group, one
// after the groups does not.
TEST_F(cDataDrivenSceneTest, EndingsSeeTheScenesGroupFirstAndNotAfterTheGroups)
{
    struct Probe {
        // Notes at the moment it is called whether the scene's group still exists, which places
        // the call before or after the removal of the groups.
        void Note() { seen.push_back(cGUIManager::Instance()->FindGroup(kGuid) != nullptr); }
        std::vector<bool> seen;
    };
    Probe first;
    Probe after;
    m_scene.EndOnRelease(first, &Probe::Note, eVisitEnd::kFirst);
    m_scene.EndOnRelease(after, &Probe::Note, eVisitEnd::kAfterGroups);
    EnterScene();
    LeaveScene();
    // A list of one element also shows that the ending ran exactly once.
    EXPECT_EQ(first.seen, std::vector<bool>{true});
    EXPECT_EQ(after.seen, std::vector<bool>{false});
}
