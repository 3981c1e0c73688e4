/*
 * Checks what cHandBuiltScene does for the scenes built on it: entry events, component lookup,
 * hotlinks and pictures, close-ups, puzzle mode, hints, and the cleanup when a scene is left.
 * MiniScene and RowScene are small scenes that make protected helpers public, so a test can enter
 * one, call a helper and read the event recorder or the GUI. Many tests depend on time: events are
 * queued with a delay, and Frame moves the clock past it to show whether they still arrive. The
 * last part covers table rows that bring a location's components back to the state held in the
 * profile.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cSequencePlayer.h"
#include "support/ImageTestFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 40;
// These equal SceneGroupId(40, 0) and SceneGroupId(40, 1). The helpers take the small index k, 0
// for the location and 1 for the close-up, while the GUI is asked by the full id.
constexpr int kLocation = 160900;
constexpr int kCloseUp = 160901;
constexpr int kHeldDrop = EVT_HELD_ITEM_DROPPED;

// Counts the callbacks that arrive, whatever their id, so a cancelled one shows as a count that
// stays at 0.
class Counter : public CallbackTarget {
public:
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

// The counter is shared by the whole test program, so a test that uses it has to set it to 0
// first.
int& StepsRun()
{
    static int n = 0;
    return n;
}

// The returned 0.5 is the wait in seconds before the player's next step.
float CountedStep(int, int)
{
    ++StepsRun();
    return 0.5f;
}

// The least scene the frame makes: a location and a close-up with one window each, a callback
// member and a sequence player of its own, footsteps on surface 3.
class MiniScene : public cHandBuiltScene {
public:
    // The constructor runs once however many visits follow, so the callback member is named as
    // owned here, while the sequence player is named in Init on each visit.
    MiniScene() : cHandBuiltScene(kScene, L"data/scene40/") { OwnCallbacks(&creature); }

    void Init() override
    {
        // Sound and texts load on entry, so a test that needs a text file has to write it before
        // Enter.
        LoadSceneSound(L"160.ogg", 160);
        LoadSceneTexts();
        for (int k = 0; k < 2; ++k) {
            AddSceneGroup(k);
            cWindow* w = cGUIManager::Instance()->AddWindow(GetGroupId(k));
            // Both groups get the same id 5: a lookup that mixed up the groups would still find a
            // window, but the wrong one.
            w->Init(0, 5, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        }
        OwnSequencePlayer(&sequence);
        SetFootstepSurface(3);
    }
    void Start() override { StartPrologue(105040, GotoSceneEvent(39)); }
    void Update() override {}
    void OnEvent(int eventId, void* data, int param) override
    {
        // Sequence steps are offered to the scene's own players first, and one that is taken does
        // not count as a private step.
        if (HandleSequenceStep(eventId, data, param))
            return;
        // Both ends belong to the block, so PostStep(999), the last event of scene 40 at 160999,
        // is counted as well.
        if (eventId >= GetPrivateFirst() && eventId <= GetPrivateLast())
            ++privateSteps;
    }

    using cHandBuiltScene::AnswerHintFromToWorld;
    using cHandBuiltScene::BindDialogueVideo;
    using cHandBuiltScene::OwnVideoPlayer;
    using cHandBuiltScene::AnswerNoHint;
    using cHandBuiltScene::OpenCloseUp;
    using cHandBuiltScene::PostCollectibleFound;
    using cHandBuiltScene::PostPopupFrame;
    using cHandBuiltScene::PostStep;
    using cHandBuiltScene::SetLayerTransform;
    using cHandBuiltScene::UseLenientLookup;
    using cHandBuiltScene::Show;
    using cHandBuiltScene::Enable;
    using cHandBuiltScene::SetComponentAlpha;
    using cHandBuiltScene::SparkleOnComponent;
    using cHandBuiltScene::AddHotlink;
    using cHandBuiltScene::AddHotlinkPixelRect;
    using cHandBuiltScene::AddHotlinkRegion;
    using cHandBuiltScene::AddHotlinkWorldRegion;
    using cHandBuiltScene::AddClickablePicture;
    using cHandBuiltScene::AddPicture;
    using cHandBuiltScene::AddMeshPicture;
    using cHandBuiltScene::AnswerHintAtPixel;
    using cHandBuiltScene::StartLocation;
    using cHandBuiltScene::EnterPuzzleMode;

    Counter creature;
    cSequencePlayer sequence{false, 1};
    int privateSteps = 0;
};

class cHandBuiltSceneTest : public SceneKitTest {
protected:
    MiniScene m_scene;
};

// One pixel is about 0.0015 world units. The corners are not mirror images, -0.7706 against
// 0.7690, because the world's zero lies about half a pixel past (512, 384).
TEST(SceneCoordinates, LogicalScreenCornersInWorldUnits)
{
    const Vec2 topLeft = pixelToWorld(0, 0);
    const Vec2 bottomRight = pixelToWorld(1024, 768);
    EXPECT_NEAR(topLeft.x, -0.7706f, 1e-4f);
    EXPECT_NEAR(topLeft.y, 0.5781f, 1e-4f);
    EXPECT_NEAR(bottomRight.x, 0.7690f, 1e-4f);
    EXPECT_NEAR(bottomRight.y, -0.5766f, 1e-4f);
}

// The ids are plain arithmetic on the scene number: for scene 40, group k is 160900 + k and
// private event n is 160000 + n. Group ids therefore fall within the number range of the private
// events, and only their use tells them apart.
TEST(SceneIds, BlocksOfAScene)
{
    EXPECT_EQ(SceneCartridgeId(40), 110040);
    EXPECT_EQ(SceneGroupId(40), 160900);
    EXPECT_EQ(SceneGroupId(40, 2), 160902);
    EXPECT_EQ(ScenePrivateEvent(40, 1), 160001);
    EXPECT_EQ(ScenePrivateEventLast(40), 160999);
    EXPECT_EQ(GotoSceneEvent(39), 110138);
}

using LocationEventList = SceneEventRecorder::LocationEventList;

// The whole list is compared, so an extra event fails as well as a wrong order. The state change
// comes last, after the HUD is back in its normal layout.
TEST_F(cHandBuiltSceneTest, StartShowsTheLocationAndTellsTheHudInOrder)
{
    Enter(m_scene);
    EXPECT_TRUE(Gui().IsGroupShown(kLocation));
    EXPECT_EQ(Recorder().LocationEvents(true), (LocationEventList{{EVT_SET_BACK_TARGET, nullptr, 110138},
                                                   {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                   {EVT_SKIP_DISABLE, nullptr, -1},
                                                   {EVT_HUD_NORMAL_MODE, nullptr, -1},
                                                   {EVT_SCENE_STATE_CHANGED, nullptr, kScene}}));
}

// For scenes that tell their state later: everything of the prologue but the state change; a
// location entered makes a puzzle left behind lose its skip, so the skip goes off with the
// puzzle buttons before the normal layout comes back.
TEST_F(cHandBuiltSceneTest, StartLocationLeavesTheStateChangeToTheScene)
{
    Enter(m_scene);
    Frame(kFrameStep);
    // Entry has already run StartPrologue. Its events are dropped after a frame, so the list below
    // holds what StartLocation posts and nothing else.
    Recorder().Clear();
    m_scene.StartLocation(105040, GotoSceneEvent(38));
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().LocationEvents(true), (LocationEventList{{EVT_SET_BACK_TARGET, nullptr, GotoSceneEvent(38)},
                                                   {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                   {EVT_SKIP_DISABLE, nullptr, -1},
                                                   {EVT_HUD_NORMAL_MODE, nullptr, -1}}));
    Leave(m_scene);
}

// Leaving cancels what the scene queued and nothing else: the HUD's callbacks, another
// cartridge's delayed event and another player's sequence step still arrive.
TEST_F(cHandBuiltSceneTest, ReleaseCancelsOnlyTheScenesOwnEventsAndPutsTheLayersBack)
{
    Enter(m_scene);
    Counter hudCallback;
    cSequencePlayer otherSequence(false, 1);
    cEventQueue& queue = cEventQueue::Instance();
    // One event from within the private block and, on the next line, the last one of it, so the
    // cancelled range has to include its end.
    m_scene.PostStep(3, 0.5f);
    m_scene.PostStep(999, 0.5f);
    m_scene.creature.Schedule(0, 0.5f);
    // The two sequence steps share one event id, and only the data pointer says whose step it is.
    // Cancelling by id alone would also remove the other player's step.
    queue.Post(EVT_SEQUENCE_STEP, &m_scene.sequence, -1, 0.5f);
    queue.Post(EVT_SEQUENCE_STEP, &otherSequence, -1, 0.5f);
    hudCallback.Schedule(1, 0.5f);
    queue.Post(EVT_BAG_WINDOW_CLOSE, nullptr, -1, 0.5f);
    queue.Post(ScenePrivateEvent(41, 0), nullptr, -1, 0.5f); // the next scene's block
    m_scene.SetLayerTransform(0, 10, 1.2f, {0.05f, 0.0f});

    // Everything above is due after 0.5 s and the scene is left before that. The one-second frame
    // then delivers whatever is still queued.
    Leave(m_scene);
    Recorder().Clear();
    Frame(1.0);

    EXPECT_EQ(m_scene.privateSteps, 0);
    EXPECT_EQ(m_scene.creature.calls, 0);
    EXPECT_EQ(hudCallback.calls, 1);
    EXPECT_EQ(Recorder().Count(EVT_BAG_WINDOW_CLOSE), 1);
    EXPECT_EQ(Recorder().Count(ScenePrivateEvent(41, 0)), 1);
    ASSERT_EQ(Recorder().Count(EVT_SEQUENCE_STEP), 1);
    // One step is left, and its data must be the foreign player.
    EXPECT_EQ(Recorder().Last(EVT_SEQUENCE_STEP)->data, &otherSequence);

    const cSpriteRenderEngine* batch = Gui().GetSpriteBatch();
    ASSERT_NE(batch, nullptr);
    // The range -100 to -100 with zoom 1 and offset 0 is the state Release puts back.
    EXPECT_EQ(batch->GetLayerTransformFirst(), -100);
    EXPECT_EQ(batch->GetLayerTransformLast(), -100);
    EXPECT_FLOAT_EQ(batch->GetLayerTransformZoom(), 1.0f);
    EXPECT_FLOAT_EQ(batch->GetLayerTransformOffset().x, 0.0f);
    EXPECT_EQ(Gui().FindGroup(kLocation), nullptr);
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
}

// Shakes and camera paths move the layers on the batch directly.
TEST_F(cHandBuiltSceneTest, ReleasePutsBackLayersMovedWithoutTheHelper)
{
    Enter(m_scene);
    // Set on the batch itself, without going through SetLayerTransform, so Release cannot rely on
    // the helper having been called.
    Gui().GetSpriteBatch()->SetLayerTransform(2, 3, 1.0f, {0.0f, 0.01f});
    Leave(m_scene);
    EXPECT_EQ(Gui().GetSpriteBatch()->GetLayerTransformFirst(), -100);
    EXPECT_FLOAT_EQ(Gui().GetSpriteBatch()->GetLayerTransformOffset().y, 0.0f);
}

// A player handed back must not stay behind in a dialogue binding.
TEST_F(cHandBuiltSceneTest, ReleaseHandsBackOwnedPlayersAndUnbindsThem)
{
    Enter(m_scene);
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    // From here on the scene has to hand the player back to the resource manager when it is left.
    m_scene.OwnVideoPlayer(player);
    Dialogues().Add(3006);
    cNPCDialogs::Instance().Bind(3006, kLocation, player, nullptr);
    Leave(m_scene);
    // The pointer is only looked up, not followed, since the player may be gone by now.
    EXPECT_FALSE(resourceManager::Instance().Contains(player));
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(3006);
    // Either no binding or one without a video will do; what must not remain is a pointer to the
    // returned player.
    EXPECT_TRUE(binding == nullptr || binding->video == nullptr);
}

TEST_F(cHandBuiltSceneTest, ReleaseUnbindsTheDialoguesOfOwnedVideos)
{
    // Decoding in step with the caller keeps the result independent of thread timing.
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
    TempDir dir;
    testsupport::TheoraClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 2;
    const std::string clip = dir.Write("talk.ogv", testsupport::MakeTheoraClip(spec));
    const std::wstring path(clip.begin(), clip.end());

    Enter(m_scene);
    // The video is a local that outlives the visit, so it can still be asked for its player after
    // Leave. It has to answer null, because the scene gave that player back.
    cVideo video;
    video.SetDefaults().SetGroup(m_scene.GetGroupId(0)).SetId(77).SetFile(path.c_str());
    video.Load();
    ASSERT_NE(video.GetPlayer(), nullptr);
    Dialogues().Add(3006);
    m_scene.BindDialogueVideo(3006, video);
    Leave(m_scene);
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(3006);
    EXPECT_TRUE(binding == nullptr || binding->video == nullptr);
    EXPECT_EQ(video.GetPlayer(), nullptr);
}

// The scene steps its own players and leaves another cartridge's alone.
TEST_F(cHandBuiltSceneTest, SequenceStepsAdvanceOnlyTheScenesOwnPlayers)
{
    // Another test may have left the shared counter above 0.
    StepsRun() = 0;
    m_scene.sequence.AddStep({&CountedStep, 0, -1});
    m_scene.sequence.AddStep({&CountedStep, 0, -1});
    cSequencePlayer other(false, 1);
    other.AddStep({&CountedStep, 0, -1});
    Enter(m_scene);
    // If the scene ran this foreign step, the counter would already be 1 at the next check.
    cEventQueue::Instance().Post(EVT_SEQUENCE_STEP, &other, -1, 0.0f);
    EXPECT_EQ(StepsRun(), 0);
    // Advance(0) runs the first step at once, so the count is 1. That step returns 0.5, and the
    // frame of 0.6 s goes past it and runs the second.
    m_scene.sequence.Advance(0.0f);
    EXPECT_EQ(StepsRun(), 1);
    Frame(0.6);
    EXPECT_EQ(StepsRun(), 2);
    Leave(m_scene);
}

// Members named once stay the scene's own on every later visit.
TEST_F(cHandBuiltSceneTest, OwnedMembersAreCancelledOnEveryVisit)
{
    // The second pass is the one that matters: Release must not forget the members named in the
    // constructor, which does not run again. Each frame of 1 s goes past the callback's 0.5 s.
    for (int visit = 0; visit < 2; ++visit) {
        Enter(m_scene);
        m_scene.creature.Schedule(0, 0.5f);
        Leave(m_scene);
        Frame(1.0);
    }
    EXPECT_EQ(m_scene.creature.calls, 0);
}

TEST_F(cHandBuiltSceneTest, ReleasePostsTheFootstepsOnce)
{
    Enter(m_scene);
    // Cleared after entry, so the single footsteps event counted comes from leaving. Its param is
    // the surface set in Init.
    Recorder().Clear();
    Leave(m_scene);
    ASSERT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 3);
}

// The container may release a scene whose Init never ran (or ran before the GUI was made).
TEST_F(cHandBuiltSceneTest, ReleasingWhatWasNeverMadeIsHarmless)
{
    // The first call finds no groups to remove, and the second must bear coming after a Release.
    m_scene.Release();
    m_scene.Release();
    EXPECT_EQ(Gui().GetGroupCount(), 0);
}

TEST_F(cHandBuiltSceneTest, ASecondVisitFindsTheNewComponentsThroughAnEmptiedCache)
{
    Enter(m_scene);
    iGUIComponent* first = m_scene.GetSceneComponent(5);
    ASSERT_NE(first, nullptr);
    // The second request must give the same component as the first, which by then can come from
    // the cache.
    EXPECT_EQ(m_scene.GetSceneComponent(5), first);
    Leave(m_scene);
    // The cache holds pointers to components of the group being removed, so they must be gone
    // before the next visit.
    EXPECT_TRUE(m_scene.GetCache().IsEmpty());
    Frame(0.02); // the old groups go

    Enter(m_scene);
    iGUIComponent* second = m_scene.GetSceneComponent(5);
    ASSERT_NE(second, nullptr);
    // Membership in the new group is checked, and not that the pointer differs from the first,
    // because a new window may be given the old one's address.
    EXPECT_TRUE(Gui().FindGroup(kLocation)->Contains(second));
    Leave(m_scene);
}

// Both groups hold a window 5; the location holds nothing else, so its first component is that
// window. Strict lookup is the default; lenient is what scenes not yet on the kit's shape ask.
struct sLookupCase {
    const char* name;
    bool strict;
    int k;
    int id;
    int expectGroup; // the group whose window 5 is the answer; 0: null
};

class LookupTest : public cHandBuiltSceneTest, public ::testing::WithParamInterface<sLookupCase> {};

// Each row asks twice, since the first answer may fill the cache and the second come from it; both
// must agree.
TEST_P(LookupTest, FindsTheComponentOfTheRightGroup)
{
    const sLookupCase& c = GetParam();
    if (!c.strict)
        m_scene.UseLenientLookup();
    Enter(m_scene);
    iGUIComponent* expected = c.expectGroup ? Component(c.expectGroup, 5) : nullptr;
    // Stops the test when the expected window is missing. Otherwise a null answer would match a
    // null expectation and pass.
    ASSERT_TRUE(!c.expectGroup || expected);
    EXPECT_EQ(m_scene.Component(c.k, c.id), expected);
    // Asked again, through the cache where it is the location.
    EXPECT_EQ(m_scene.Component(c.k, c.id), expected);
    Leave(m_scene);
}

// Id 7 exists in neither group. Lenient lookup in the location answers with window 5, the first
// component, while the strict one gives null; a close-up gives null both ways. Group 3 is not
// added by MiniScene at all.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupTest,
    ::testing::Values(sLookupCase{"LocationThroughTheCache", false, 0, 5, kLocation},
                      sLookupCase{"LocationStrict", true, 0, 5, kLocation},
                      // the cache's Get answers a missing id with the group's first component
                      sLookupCase{"MissingInTheLocationFallsBack", false, 0, 7, kLocation},
                      sLookupCase{"MissingInTheLocationStrictIsNull", true, 0, 7, 0},
                      sLookupCase{"CloseUpNotTheLocationsWindow", false, 1, 5, kCloseUp},
                      sLookupCase{"MissingInACloseUpIsNull", false, 1, 7, 0},
                      sLookupCase{"MissingInACloseUpStrictIsNull", true, 1, 7, 0},
                      sLookupCase{"MissingGroupIsNull", false, 3, 5, 0}),
    [](const ::testing::TestParamInfo<sLookupCase>& info) { return std::string(info.param.name); });

TEST_F(cHandBuiltSceneTest, ShowEnableAndAlphaTouchOnlyTheNamedComponent)
{
    Enter(m_scene);
    iGUIComponent* location = Component(kLocation, 5);
    iGUIComponent* closeUp = Component(kCloseUp, 5);
    ASSERT_NE(location, nullptr);
    ASSERT_NE(closeUp, nullptr);
    // 0.5 differs from both the starting alpha and the 0.25 used below, so a write to the wrong
    // window shows.
    location->SetAlpha(0.5f);

    // Missing ids leave everything alone, the location's first component too.
    for (int k : {0, 1}) {
        // If a helper fell back to the group's first component, window 5 would be hidden, disabled
        // and faded here.
        m_scene.Show(k, 7, false);
        m_scene.Enable(k, 7, false);
        m_scene.SetComponentAlpha(k, 7, 0.25f);
    }
    for (iGUIComponent* c : {location, closeUp}) {
        EXPECT_TRUE(c->IsVisible());
        EXPECT_TRUE(c->IsEnabled());
    }
    EXPECT_FLOAT_EQ(location->GetAlpha(), 0.5f);

    // Id 5 exists in both groups, so the index k alone has to pick the close-up's window.
    m_scene.Show(1, 5, false);
    m_scene.Enable(1, 5, false);
    m_scene.SetComponentAlpha(1, 5, 0.25f);
    EXPECT_FALSE(closeUp->IsVisible());
    EXPECT_FALSE(closeUp->IsEnabled());
    EXPECT_FLOAT_EQ(closeUp->GetAlpha(), 0.25f);
    EXPECT_TRUE(location->IsVisible());
    EXPECT_TRUE(location->IsEnabled());
    EXPECT_FLOAT_EQ(location->GetAlpha(), 0.5f);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, SparkleGoesToTheNamedComponentAtTheLogicalPixel)
{
    Enter(m_scene);
    m_scene.SparkleOnComponent(0, 7, 10, 20); // missing: no sparkle
    m_scene.SparkleOnComponent(1, 5, 512, 300);
    Frame(kFrameStep);
    // Two calls and one event: the call on the missing id 7 posted none.
    ASSERT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 1);
    const cSparkleInfo* info = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->target, Component(kCloseUp, 5));
    const Vec2 at = pixelToWorld(512, 300);
    EXPECT_FLOAT_EQ(info->x, at.x);
    EXPECT_FLOAT_EQ(info->y, at.y);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, HotlinksCarryTheirEventsTagLayerAndArea)
{
    Enter(m_scene);
    cHotlink* plain = m_scene.AddHotlink(0, 20);
    // The braces hold the click event, the hover event, whether a held item can be used on it, and
    // the layer. Left out, as for the plain hotlink above, they give -1, -1, no tag and layer 0.
    cHotlink* target = m_scene.AddHotlinkPixelRect(1, 21, 100, 200, 300, 400, {42, 43, true, 2});
    static const float triangle[] = {0, 0, 100, 0, 0, 100};
    // The 3 counts points, not floats: the array holds three x, y pairs in logical pixels.
    cHotlink* region = m_scene.AddHotlinkRegion(1, 22, triangle, 3, {44, 45});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(region, nullptr);

    EXPECT_EQ(Component(kLocation, 20), plain);
    EXPECT_EQ(plain->GetClickEvent(0.0f, 0.0f), -1);
    EXPECT_EQ(plain->GetHoverEvent(0.0f, 0.0f), -1);
    EXPECT_EQ(plain->GetEventTag(), -1);
    EXPECT_EQ(plain->GetLayer(), 0);

    EXPECT_EQ(Component(kCloseUp, 21), target);
    EXPECT_EQ(target->GetClickEvent(0.0f, 0.0f), 42);
    EXPECT_EQ(target->GetHoverEvent(0.0f, 0.0f), 43);
    EXPECT_EQ(target->GetEventTag(), kItemTargetTag);
    EXPECT_EQ(target->GetLayer(), 2);
    ExpectHitRectAtPixels(target, 100, 200, 300, 400);

    EXPECT_EQ(Component(kCloseUp, 22), region);
    EXPECT_EQ(region->GetClickEvent(0.0f, 0.0f), 44);
    EXPECT_EQ(region->GetEventTag(), -1);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, WorldRegionHotlinkIsHitInsideItsPolygonOnly)
{
    Enter(m_scene);
    // A right triangle with its right angle at the top left.
    static const float triangle[] = {-0.2f, 0.2f, 0.2f, 0.2f, -0.2f, -0.2f};
    cHotlink* h = m_scene.AddHotlinkWorldRegion(1, 23, triangle, 3, {46, 47, true});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Component(kCloseUp, 23), h);
    EXPECT_EQ(h->GetClickEvent(0.0f, 0.0f), 46);
    EXPECT_EQ(h->GetHoverEvent(0.0f, 0.0f), 47);
    EXPECT_EQ(h->GetEventTag(), kItemTargetTag);
    ASSERT_EQ(h->GetHitPolygon().size(), 3u);
    EXPECT_FLOAT_EQ(h->GetHitPolygon()[1].x, 0.2f);
    EXPECT_FLOAT_EQ(h->GetHitPolygon()[2].y, -0.2f);
    // The long side runs along y = x from (0.2, 0.2) to (-0.2, -0.2), and the area lies above it.
    // (-0.1, 0.1) is above and hit, (0.1, -0.1) is below, and (0.3, 0.1) lies past the right
    // corner.
    EXPECT_TRUE(h->IsMouseOver(-0.1f, 0.1f));
    EXPECT_FALSE(h->IsMouseOver(0.1f, -0.1f)) << "beyond the long side";
    EXPECT_FALSE(h->IsMouseOver(0.3f, 0.1f));
    EXPECT_NE(m_scene.AddHotlinkWorldRegion(1, 24, nullptr, 3), nullptr) << "no points: a hotlink with no area";
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, MeshPictureShowsTheScenesFileAtTheLogicalPixel)
{
    // Width and height differ, so a mix-up of the two would show in the size checked below.
    plat::CpuImage image = plat::CpuImage::Make(64, 32);
    image.Fill(0xFF808080u);
    // The scene is given the bare file name and puts its own folder in front, so the file has to
    // be there under data/scene40/.
    Tree().Write("data/scene40/mesh.png", testsupport::AsString(testsupport::MakePng(image)));
    Enter(m_scene);
    cMesh* m = m_scene.AddMeshPicture(1, 31, L"mesh.png", 100, 50, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Component(kCloseUp, 31), m);
    const Vec2 at = pixelToWorldF(100.0f, 50.0f);
    EXPECT_FLOAT_EQ(m->GetPosition()->x, at.x);
    EXPECT_FLOAT_EQ(m->GetPosition()->y, at.y);
    // No size is passed to AddMeshPicture; it comes from the image, 64 by 32 pixels turned into
    // world units.
    const Vec2 size = pixelSizeToWorld(64, 32);
    EXPECT_NEAR(m->GetSize()->x, size.x, 1e-5f);
    EXPECT_NEAR(m->GetSize()->y, size.y, 1e-5f);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, ClickablePicturePostsItsStepOnItsOwnRectangle)
{
    Enter(m_scene);
    // The clickable area, 60, 70, 80, 90, is given apart from the picture's own place at 40, 50.
    // The final 7 is the private step, posted as event 160007.
    cWindow* w = m_scene.AddClickablePicture(1, {30, L"figure.png", 40, 50, 60, 70, 80, 90, 7});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Component(kCloseUp, 30), w);
    EXPECT_EQ(Component(kLocation, 30), nullptr);
    EXPECT_EQ(w->GetClickEvent(0.0f, 0.0f), ScenePrivateEvent(kScene, 7));
    ExpectHitRectAtPixels(w, 60, 70, 80, 90);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, PictureRowsSetTheirAddressingBlendAndFilter)
{
    // The flags and the four values expected in the window's quad record. Wrapping turns the
    // address mode from 3 to 1, additive turns the destination blend from 6 to 2, and linear turns
    // the filter from 1 to 2; a flag leaves the other values alone.
    struct sCase {
        unsigned flags;
        int addressMode, srcBlend, destBlend, filter;
    };
    // Clamped, alpha-blended and point-filtered unless the row says otherwise.
    const sCase cases[] = {
        {0, 3, 5, 6, 1},
        {kPictureWrapped, 1, 5, 6, 1},
        {kPictureAdditive, 3, 5, 2, 1},
        {kPictureWrapped | kPictureAdditive, 1, 5, 2, 1},
        {kPictureWrapped | kPictureLinear | kPictureClear, 1, 5, 6, 2},
    };
    Enter(m_scene);
    int id = 40;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each row gets an id of its own, 40 to 44, since all the windows stay in the same group.
        cWindow* w = m_scene.AddPicture(1, {id++, L"water.png", 0, 0, c.flags});
        ASSERT_NE(w, nullptr);
        const cSpriteQuad& q = w->GetRecord();
        EXPECT_EQ(q.addressMode, c.addressMode);
        EXPECT_EQ(q.srcBlend, c.srcBlend);
        EXPECT_EQ(q.destBlend, c.destBlend);
        EXPECT_EQ(q.filter, c.filter);
        // The clear flag makes the picture start fully transparent; it is still created and can be
        // faded in later.
        EXPECT_FLOAT_EQ(w->GetAlpha(), (c.flags & kPictureClear) ? 0.0f : 1.0f);
    }
    Leave(m_scene);
}

struct sZoomCase {
    const char* name;
    int held;          // -1: nothing held
    bool dropSurvives; // the drop test of this frame and the pending one still count
};

class OpenCloseUpTest : public cHandBuiltSceneTest, public ::testing::WithParamInterface<sZoomCase> {};

// Opening a close-up with an item in hand has to drop both the drop test of this frame and the one
// still waiting. With nothing held, both are left alone.
TEST_P(OpenCloseUpTest, HeldItemDropTestsGoBeforeTheZoomOpens)
{
    const sZoomCase& c = GetParam();
    Enter(m_scene);
    Profile().Held(c.held);
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(kHeldDrop, nullptr, -1, 0.0f);
    queue.Post(kHeldDrop, nullptr, -1, 0.5f);
    // Makes sure there is something to remove; without it the held case could pass on an empty
    // queue.
    ASSERT_TRUE(queue.WasPostedThisFrame(kHeldDrop));

    m_scene.OpenCloseUp(1);

    EXPECT_EQ(queue.WasPostedThisFrame(kHeldDrop), c.dropSurvives);
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->Payload<ZoomRequest>(), nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kCloseUp);
    EXPECT_EQ(open->Payload<ZoomRequest>()->excludedLayer, -1);
    // Forgets the drop test already recorded this frame, so the count after the next second is
    // that of the delayed one: 0 with an item held, 1 without.
    Recorder().Clear();
    Frame(1.0);
    EXPECT_EQ(Recorder().Count(kHeldDrop), c.dropSurvives ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenCloseUpTest,
                         ::testing::Values(sZoomCase{"Held", 500010, false}, sZoomCase{"NothingHeld", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cHandBuiltSceneTest, PopupFrameOfACloseUp)
{
    Enter(m_scene);
    // The arguments are the close-up's index, the frame's width and height, and its centre in
    // logical pixels.
    m_scene.PostPopupFrame(1, 640, 480, 512, 384);
    const sRecordedEvent* e = Recorder().Last(EVT_SHOW_POPUP);
    ASSERT_NE(e, nullptr);
    const PopupWindowDesc* frame = e->Payload<PopupWindowDesc>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 640);
    EXPECT_EQ(frame->h, 480);
    EXPECT_EQ(frame->group, kCloseUp);
    EXPECT_EQ(frame->start_id, 112000);
    EXPECT_EQ(frame->centreX, 512);
    EXPECT_EQ(frame->centreY, 384);
    EXPECT_EQ(frame->closeButton, 1);
    // Closing the frame posts the event that closes the zoom, so the two go together.
    EXPECT_EQ(frame->on_close, EVT_ZOOM_CLOSE);
    EXPECT_EQ((std::vector<int>{frame->curtainLeft, frame->curtainRight, frame->decorTopLeft, frame->decorBottomRight,
                                frame->titleBar}),
              (std::vector<int>{0, 0, 1, 1, 0}));
}

TEST_F(cHandBuiltSceneTest, PuzzleModeCarriesTheSceneTheKeysTextAndTheResetButton)
{
    // Written before Enter, because Init reads the scene's texts. The line gives key help the
    // value "Turn the wheels.", without its line end.
    Tree().Write("data/scene40/text.txt", Utf16LeWithBom(u"help=Turn the wheels.\r\n"));
    Enter(m_scene);
    Recorder().Clear();
    // The second argument travels as the reset button's param. The later call leaves it out, and
    // -1 is posted in its place.
    m_scene.EnterPuzzleMode(L"help", 0);
    EXPECT_EQ(Recorder().Ids(), (std::vector<int>{EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, kScene);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Turn the wheels.");
    // Logical pixel (74, 52).
    EXPECT_NEAR(puzzle->textX, pixelToWorld(74, 52).x, 1e-4f);
    EXPECT_NEAR(puzzle->textY, pixelToWorld(74, 52).y, 1e-4f);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);

    // A missing key is reported; the puzzle still opens, without words.
    LogCapture log;
    m_scene.EnterPuzzleMode(L"nothing");
    // The error is logged under a name made with the scene's number.
    EXPECT_EQ(log.ErrorsFrom("cScene40"), 1);
    EXPECT_EQ(Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>()->instruction, L"");
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    Leave(m_scene);
}

TEST_F(cHandBuiltSceneTest, HintAnswersAndCollectibleRecords)
{
    Enter(m_scene);
    // The first pair is where the hint starts and the second where it ends; the second pair
    // arrives as x2 and y2.
    m_scene.AnswerHintFromToWorld(0.1f, 0.2f, -0.3f, -0.4f);
    const cHintTarget* hint = Recorder().Last(EVT_HINT_SHOW_POS)->Payload<cHintTarget>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->kind, 2);
    EXPECT_FLOAT_EQ(hint->x2, -0.3f);
    EXPECT_FLOAT_EQ(hint->y2, -0.4f);
    EXPECT_EQ(hint->last, -1);

    m_scene.AnswerNoHint();
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, kScene);

    m_scene.AnswerHintAtPixel(512, 300);
    const cHintTarget* atPixel = Recorder().Last(EVT_HINT_SHOW_POS)->Payload<cHintTarget>();
    ASSERT_NE(atPixel, nullptr);
    const Vec2 pixel = pixelToWorld(512, 300);
    EXPECT_FLOAT_EQ(atPixel->x, pixel.x);
    EXPECT_FLOAT_EQ(atPixel->y, pixel.y);

    iGUIComponent* figure = m_scene.GetSceneComponent(5);
    // The window pointer and the 2 are passed on as they are. A null texture is accepted, and the
    // variant not given here arrives as -1.
    m_scene.PostCollectibleFound(figure, nullptr, 2);
    const CollectibleFound* found = Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->window, figure);
    EXPECT_EQ(found->texture, nullptr);
    EXPECT_EQ(found->lift, 2);
    EXPECT_EQ(found->variant, -1);
}

} // namespace

// --- Rows of the record ---

namespace {

constexpr int kRowBit = 3;
constexpr int kJar = 500001;   // the object rows hang on
constexpr int kKey = 500002;   // a pick-up hidden and disabled once taken
constexpr int kCoin = 500003;  // a pick-up only disabled once taken

// Windows 5..8 stand for a bit alone, a bit with the jar found, the jar used and the jar not
// used; 9 and 10 go with the key, kKey and kCoin are the pick-ups' own windows.
constexpr sRestore kRows[] = {
    sRestore(kRowBit, 0, 5, 0),
    sRestore(kRowBit, 0, 6, 0, 0).OnItem(kJar, kItemFound),
    sRestore(sRestore::kNoBit, 0, 7, 0).OnItem(kJar, kItemUsed),
    sRestore(sRestore::kNoBit, 0, 8, -1, -1, 0.25f).OnItem(kJar, kItemNotUsed),
};
// The flag at the end of the first row makes the key's own window hide when taken. The coin's row
// lacks it, so its window stays visible and is only disabled. Window 9 belongs to the key without
// being its pick-up, and it hides along with it.
constexpr sPickUp kTakes[] = {{kKey, 0, kKey, -1, true}, {kKey, 0, 9}, {kCoin, 0, kCoin}};

class RowScene : public cHandBuiltScene {
public:
    RowScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        // Set once for all visits. Both tables have static storage, so they outlive any scene that
        // uses them.
        SetRestoreRows(kRows);
        SetPickUps(kTakes);
    }
    void Init() override
    {
        AddSceneGroup(0);
        // The objects' ids serve as component ids too, which is how a pick-up row finds its own
        // window.
        for (int id : {5, 6, 7, 8, 9, kKey, kCoin}) {
            cWindow* w = cGUIManager::Instance()->AddWindow(GetGroupId(0));
            w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        }
    }
    void Start() override { StartLocation(105040, GotoSceneEvent(39)); }
    void Update() override {}
    void OnEvent(int, void*, int) override {}

    using cHandBuiltScene::ShowItemRows;
    using cHandBuiltScene::ShowSolved;
    using cHandBuiltScene::SolveStep;
};

// The first three fields set up the profile and the rest is what entry must show. Window 6 is
// checked for enabled as well, since its row switches off both.
struct sRowCase {
    bool bit, found, used;
    bool shown5, shown6, enabled6, shown7;
    // 0.25 while the jar is not used, and the untouched 1.0 once it is.
    float alpha8;
};

class RestoreRowsTest : public SceneKitTest, public ::testing::WithParamInterface<sRowCase> {
protected:
    RowScene m_scene;
};

// A row on the bit and the jar holds only when both do; a row on the jar alone ignores the bit.
const sRowCase kRowCases[] = {
    {false, false, false, true, true, true, true, 0.25f},
    {true, false, false, false, true, true, true, 0.25f},
    {false, true, false, true, true, true, true, 0.25f},
    {true, true, false, false, false, false, true, 0.25f},
    {false, true, true, true, true, true, false, 1.0f},
    {true, true, true, false, false, false, false, 1.0f},
};

} // namespace

// With the bit set and the jar found but not used, windows 5 and 6 are hidden and 6 is disabled as
// well. Window 7 stays, as it waits for the jar's use, and window 8 has alpha 0.25.
TEST_P(RestoreRowsTest, EntryAppliesTheRowsWhoseBitAndObjectConditionsHold)
{
    const sRowCase& c = GetParam();
    Profile().Bit(kScene, kRowBit, c.bit);
    // Used is set without Found, yet the last case expects window 6 to be hidden: a used object
    // also meets the condition of being found.
    if (c.used)
        Profile().Used(kJar);
    else if (c.found)
        Profile().Found(kJar);
    // The profile has to be complete by now, since the rows are applied during entry.
    Enter(m_scene);
    EXPECT_EQ(Component(kLocation, 5)->IsVisible(), c.shown5);
    EXPECT_EQ(Component(kLocation, 6)->IsVisible(), c.shown6);
    EXPECT_EQ(Component(kLocation, 6)->IsEnabled(), c.enabled6);
    EXPECT_EQ(Component(kLocation, 7)->IsVisible(), c.shown7);
    EXPECT_FLOAT_EQ(Component(kLocation, 8)->GetAlpha(), c.alpha8);
    Leave(m_scene);
}

INSTANTIATE_TEST_SUITE_P(BitAndJar, RestoreRowsTest, ::testing::ValuesIn(kRowCases));

TEST_F(cHandBuiltSceneTest, RowsOnAnObjectApplyLiveOnlyOnceEveryConditionHolds)
{
    RowScene scene;
    Enter(scene);
    // Sets the bit and applies its rows at once. The row of window 5 needs nothing else; that of
    // window 6 also needs the jar.
    scene.SolveStep(kRowBit);
    EXPECT_FALSE(Component(kLocation, 5)->IsVisible());
    EXPECT_TRUE(Component(kLocation, 6)->IsVisible()) << "the jar is not found yet";

    Profile().Found(kJar);
    // Called after the profile has changed, because the rows' conditions are checked against it.
    // The bit set earlier still holds, so window 6 now goes.
    scene.ShowItemRows(kJar);
    EXPECT_FALSE(Component(kLocation, 6)->IsVisible());
    EXPECT_TRUE(Component(kLocation, 7)->IsVisible()) << "found is not used";

    Profile().Used(kJar);
    scene.ShowItemRows(kJar);
    EXPECT_FALSE(Component(kLocation, 7)->IsVisible());
    Leave(scene);
}

TEST_F(cHandBuiltSceneTest, ATakenPickUpMarkedSoIsHiddenAsWellAsDisabledOnEntry)
{
    // Both objects are found before entry, so the difference between the two windows comes from
    // their rows alone.
    Profile().Found(kKey).Found(kCoin);
    RowScene scene;
    Enter(scene);
    EXPECT_FALSE(Component(kLocation, kKey)->IsVisible());
    EXPECT_FALSE(Component(kLocation, kKey)->IsEnabled());
    EXPECT_FALSE(Component(kLocation, 9)->IsVisible());
    EXPECT_TRUE(Component(kLocation, kCoin)->IsVisible());
    EXPECT_FALSE(Component(kLocation, kCoin)->IsEnabled());
    Leave(scene);
}
