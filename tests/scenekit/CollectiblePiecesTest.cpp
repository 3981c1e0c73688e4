/*
 * Takes a small data-driven scene through entering, clicking and leaving, and checks its hidden
 * figures, its snow, its puzzle help and its music. The scene's files are written from a manifest
 * string before each test, so a test only has to enter the scene. Starting the scene respawns the
 * snow and then shows the figures, and clicks reach the figures through the scene's event handler.
 * Results are read from profile bits, recorded events and the shared event queue. The profile bits
 * are what carries a find over to the next visit.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenekit/CollectiblePieces.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

using namespace scenekit_test;

namespace {

constexpr int kScene = 88;
constexpr int kGuid = 208900;
// The first id a flake's window gets. The 306 flakes of a visit take 40960 to 41265, which leaves
// 41266 as the next id.
constexpr int kFirstFlake = 40960;

// Scene 88's four hidden figures.
constexpr sCollectiblePiece kPieces[] = {
    {223, 13, 1172300, "1_f.png"},
    {224, 14, 1172301, "2_f.png"},
    {225, 15, 1172302, "3_f.png"},
    {226, 16, 1172303, "f_4.png"},
};

// An unindented line names a file to write, and the indented lines below it are its content. The
// sprites start invisible and inactive, so a figure that a test finds on show was put there by the
// pieces.
const char* kManifest = R"(# The test scene of the bonus chapter's kit parts.
data/ce/Scene88/scene.mis xml
    <scene dictionary="text.txt">
      <layers>
        <layer>
          <sprite guid="223" x="100" y="100" texture="1_f.png" visible="false" active="false"/>
          <sprite guid="224" x="200" y="100" texture="2_f.png" visible="false" active="false"/>
          <sprite guid="225" x="300" y="100" texture="3_f.png" visible="false" active="false"/>
          <sprite guid="226" x="400" y="100" texture="f_4.png" visible="false" active="false"/>
        </layer>
      </layers>
    </scene>
data/ce/Scene88/text.txt table
    help0=Set the machine going.
data/ce/Scene88/1_f.png png size=32x32
data/ce/Scene88/2_f.png png size=32x32
data/ce/Scene88/3_f.png png size=32x32
data/ce/Scene88/f_4.png png size=32x32
)";

// A callback target that is no flake, so a test can see whose callbacks a cancel removes.
class Counter : public CallbackTarget {
public:
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

// A data-driven location of the chapter: its hidden figures, its snow and its music.
class ChapterScene : public cDataDrivenScene {
public:
    ChapterScene() : cDataDrivenScene(kScene, kGuid, 87, "data/ce/Scene88/")
    {
        SetSceneFiles("scene.mis", nullptr);
        // The number passed in comes out as the set's ambience; the tracks come from
        // ChapterSoundSet itself.
        SetSoundSet(ChapterSoundSet(105134));
        SetFootstepSurface(8);
        // The member is constructed after the base class, so it can first be used here in the
        // constructor's body.
        OwnParticleSets(snow);
    }
    void Init() override
    {
        cDataDrivenScene::Init();
        // Set again on every visit, because spawning moves the next id on. Without this a second
        // visit would number its flakes from 41266.
        snow.SetSpawnTarget(kGuid, kFirstFlake, 0, -90.0f);
        snow.InitSnowfall();
    }
    void Start() override
    {
        cDataDrivenScene::Start();
        // InitSnowfall only made the particles; this gives them their windows and one pending
        // relaunch each.
        ResetFloatingParticleSets(snow);
        pieces.Show(*this);
    }

    FloatingParticleSets snow;
    CollectiblePieces pieces{kPieces};

protected:
    void OnSceneEvent(int eventId, void* data, int param) override { pieces.OnEvent(*this, eventId, data, param); }
};

class CollectiblePiecesTest : public DataDrivenSceneTest<ChapterScene> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<ChapterScene>::SetUp();
        UseManifest(kManifest);
        // The scene, its text table and four pictures. A fatal failure in SetUp keeps the test
        // body from running, so no test works on a half-written scene.
        ASSERT_EQ(WriteSceneFiles(), 6);
    }
    // The click event is compared only for a figure on offer, so callers pass 0 for a hidden one.
    // The assertion on a missing window ends this helper, not the calling test.
    void ExpectPiece(int id, bool offered, int click)
    {
        iGUIComponent* c = Find(kGuid, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->IsVisible(), offered) << id;
        EXPECT_EQ(c->IsEnabled(), offered) << id;
        if (offered) {
            EXPECT_EQ(c->GetClickEvent(0.0f, 0.0f), click) << id;
        }
    }
    // Matches the event's data pointer against the listed addresses and never looks into the
    // objects. Each match adds true, which counts as 1.
    int PendingCallbacksOf(const std::set<const void*>& targets)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending(
            [&](const sPendingEvent& e) { n += e.id == EVT_CALLBACK && targets.count(e.data) != 0; });
        return n;
    }
    std::set<const void*> Flakes()
    {
        std::set<const void*> all;
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < m_scene.snow.Set(s).GetCount(); ++i)
                all.insert(m_scene.snow.Set(s).GetParticle(i));
        return all;
    }
};

TEST_F(CollectiblePiecesTest, AFigureShowsWhileItsBitIsClearAndFliesToTheBookWhenClicked)
{
    // Bit 13 belongs to figure 223, so that one counts as found before the scene is entered.
    Profile().Bit(kScene, 13);
    EnterScene();
    ExpectPiece(223, false, 0);
    ExpectPiece(224, true, 1172301);
    ExpectPiece(225, true, 1172302);
    ExpectPiece(226, true, 1172303);

    Click(kGuid, 224);
    EXPECT_TRUE(Bit(14));
    ASSERT_EQ(Recorder().Count(EVT_COLLECTIBLE_FOUND), 1);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    EXPECT_EQ(found->param, -1);
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, Find(kGuid, 224));
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(record->texture, FindTexture(m_scene.MakePath("2_f.png").c_str()));
    // Without this, a lookup that answered every name with one fallback texture would pass the
    // check above.
    EXPECT_NE(record->texture, FindTexture(m_scene.MakePath("3_f.png").c_str()));
    // The rows of kPieces stop at the picture name, so this is the lift of a row that gives none.
    EXPECT_EQ(record->lift, 40);
    EXPECT_EQ(record->variant, -1);

    // A click that names no window finds nothing.
    Post(1172302);
    EXPECT_FALSE(Bit(15));
    EXPECT_EQ(Recorder().Count(EVT_COLLECTIBLE_FOUND), 1);

    // The click on 224 set bit 14, so it now stays hidden like 223. Figure 225, whose click
    // without a window was ignored, is still on offer.
    LeaveScene();
    EnterScene();
    ExpectPiece(223, false, 0);
    ExpectPiece(224, false, 0);
    ExpectPiece(225, true, 1172302);
}

TEST_F(CollectiblePiecesTest, AFigureWithACompanionPictureTakesItAway)
{
    // Scene 90's first figure: picture 182 goes with figure 181.
    constexpr sCollectiblePiece withCompanion[] = {{223, 20, 1172300, "1_f.png", 40, 224}};
    // EnterScene has the scene's own table show its figures; this object then works on the same
    // windows, but goes by bit 20.
    const CollectiblePieces pieces(withCompanion);
    EnterScene();
    pieces.Show(m_scene);
    EXPECT_TRUE(Find(kGuid, 224)->IsVisible());
    // Called directly rather than through the scene, which drops the result: true for an event in
    // the table, false for 1172304 below, which no row has.
    EXPECT_TRUE(pieces.OnEvent(m_scene, 1172300, Find(kGuid, 223), -1));
    EXPECT_TRUE(Bit(20));
    EXPECT_FALSE(Find(kGuid, 224)->IsVisible());
    EXPECT_FALSE(pieces.OnEvent(m_scene, 1172304, Find(kGuid, 223), -1));
}

TEST_F(CollectiblePiecesTest, LeavingDropsTheSnowsRelaunchesAndPendingClicksOnly)
{
    EnterScene();
    ASSERT_EQ(m_scene.snow.GetParticleCount(), 306);
    EXPECT_EQ(PendingCallbacksOf(Flakes()), 306);
    EXPECT_EQ(m_scene.snow.SpawnTarget().nextId, kFirstFlake + 306);
    Counter hud;
    hud.Schedule(0, 1.0f);
    // Due at 0.5 seconds, and the HUD's callback at 1.0, so the 1.5 seconds run below would
    // deliver both. Only the click may be lost by leaving, which is why bit 16 stays clear.
    cEventQueue::Instance().Post(1172303, Find(kGuid, 226), -1, 0.5f);

    LeaveScene();
    EXPECT_EQ(PendingCallbacksOf(Flakes()), 0);
    int clicks = 0;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { clicks += e.id == 1172303; });
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(PendingCallbacksOf({&hud}), 1) << "the HUD's callbacks stay";
    Run(1.5);
    EXPECT_EQ(hud.calls, 1);
    EXPECT_FALSE(Bit(16));

    // The next visit fills the sets afresh from the first id.
    EnterScene();
    EXPECT_EQ(PendingCallbacksOf(Flakes()), 306);
    EXPECT_EQ(m_scene.snow.SpawnTarget().nextId, kFirstFlake + 306);
}

TEST_F(CollectiblePiecesTest, APuzzleScreenTakesItsHelpFromTheScenesTable)
{
    EnterScene();
    // Forgets what entering the scene recorded, so that the list of ids holds just the three
    // events of the puzzle mode, in order.
    Recorder().Clear();
    m_scene.PostPuzzleMode(L"help0", true, SceneNumberToTravelEvent(87));
    EXPECT_EQ(Recorder().Ids(), (std::vector<int>{EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, SceneNumberToTravelEvent(87));
    EXPECT_EQ(Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>()->instruction, L"Set the machine going.");
    EXPECT_EQ(Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>()->sceneNumber, kScene);

    LogCapture log;
    // A key the table lacks still posts the events, with an empty instruction, and the log names
    // the key. The false flag goes out as the reset button's 0.
    m_scene.PostPuzzleMode(L"help9", false, -1);
    EXPECT_EQ(Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>()->instruction, L"");
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_TRUE(log.Text().find("help9") != std::string::npos);
}

TEST_F(CollectiblePiecesTest, StartPlaysTheChaptersMusic)
{
    OpenSound();
    EnterScene();
    // The set may still wait in the queue or already be the current one; either will do.
    const cSoundSet* set = cSoundEngine::Instance().GetQueuedSoundSet();
    if (!set)
        set = cSoundEngine::Instance().GetCurrentSoundSet();
    ASSERT_NE(set, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(set->tracks[i], i % 2 == 0 ? 105060 : 105061);
    EXPECT_EQ(set->ambience, 105134);
    EXPECT_EQ(set->intro, -1);
    EXPECT_TRUE(set->keepIntro);
}

} // namespace
