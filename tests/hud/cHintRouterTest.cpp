/*
 * Sends hint requests through fake scenes and a small map, and checks which scenes are asked,
 * where the marker lands and whether the stored hint is spent. A click asks the active scene
 * first. If that scene has nothing, the router asks the other locations in map order and shows an
 * arrow at the exit towards the first one with a hint, or a text if none has any. The search
 * origin is -1 between searches, and a search has to restore it for the next to start.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "HintTestSupport.h"
#include "game/hud/cHintButton.h"
#include "game/hud/cHintMarker.h"
#include "game/hud/cHintRouter.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <vector>

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

// Three locations in a row on the map: A (20) - B (21) - C (22). Each location's entry holds
// where, in the scene before it, the exit towards it is, and which way the arrow points.
constexpr int kA = 20, kB = 21, kC = 22;
// The close-up has no entry in the map, so a request from it is resolved through the scene it
// belongs to.
constexpr int kCloseUp = 45;

// To read an entry: location 21 follows 20, and the exit to it is at pixel 300,400 in scene 20
// with arrow 1. The entries describe only the way forward; going back uses one fixed arrow at
// 516,637 with direction 3.
constexpr const char* kMap = R"(<mapdb>
  <location index="20" level="0" pos="100,100" previndex="-1" prevhintpos="0,0" prevhintarrow="0" loadevent="110100"/>
  <location index="21" level="0" pos="200,100" previndex="20" prevhintpos="300,400" prevhintarrow="1" loadevent="110102"/>
  <location index="22" level="0" pos="300,100" previndex="21" prevhintpos="600,200" prevhintarrow="2" loadevent="110104"/>
</mapdb>)";

class HintRouterTest : public HudSoundTest {
protected:
    void SetUp() override
    {
        HudSoundTest::SetUp();
        m_scenes.Install();
        Write("data/scripts/map.xml", kMap);
        m_map.Load(L"data/scripts/map.xml");
        // The router gets the map before the HUD starts, and the map is already loaded by then.
        m_hud->GetHintRouter().SetMap(&m_map);
        Write("data/Text/ui.txt", Utf16LeWithBom(u"nohinttoshowtip0=Nothing to do here\r\n"));
        m_texts.Load(L"data/Text/ui.txt");
        for (int scene : {kA, kB, kC})
            m_profile->GetSceneRecord(scene).MarkMapVisited();
        m_profile->gameDifficulty = 1;
        // One stored hint lets each test see whether the answer spent it.
        m_profile->hints = 1;
        StartHud();
        Post(EVT_HUD_NORMAL_MODE);
    }

    void Click()
    {
        // The log is cleared so that event counts belong to this click. The list of asked scenes
        // is not, so it grows over several clicks.
        Events().clear();
        Post(EVT_HINT_BUTTON_CLICK, BarComponent(cHintButton::kButton), 0);
    }
    const HintMarker& Marker() const { return m_hud->GetHintMarker().GetRecord(); }
    void ExpectMarkerAt(int x, int y, int arrow)
    {
        const Vec2 p = pixelToWorld(x, y);
        EXPECT_NEAR(Marker().first.x, p.x, 1e-4f);
        EXPECT_NEAR(Marker().first.y, p.y, 1e-4f);
        EXPECT_EQ(Marker().arrow, arrow);
        // An arrow has a single point, and the second one stays at its unused value of -2,-2.
        EXPECT_FLOAT_EQ(Marker().second.x, -2.0f);
        EXPECT_FLOAT_EQ(Marker().second.y, -2.0f);
    }

    cMapDatabase m_map;
    cStringTable m_texts;
    FakeScenes m_scenes;
};

TEST_F(HintRouterTest, ASceneWithAHintShowsItsPointAndUsesTheHint)
{
    m_scenes.active = kA;
    m_scenes.Point(kA, 0.1f, -0.2f);
    Click();
    EXPECT_TRUE(State().markerShown);
    EXPECT_FLOAT_EQ(Marker().first.x, 0.1f);
    EXPECT_FLOAT_EQ(Marker().first.y, -0.2f);
    EXPECT_EQ(Marker().arrow, -1);
    EXPECT_FLOAT_EQ(State().markerTimeUnit, 0.5f);
    EXPECT_EQ(m_profile->hints, 0);
    // The list holds the scenes asked by the search, so it stays empty when the active scene
    // answers for itself.
    EXPECT_TRUE(m_scenes.asked.empty());
    EXPECT_EQ(CountEvents(EVT_ZOOM_CLOSE), 0);
}

struct ExitCase {
    const char* name;
    int origin;
    int hintScene;
    bool closeUp;     // the request came from a close-up of the origin
    int x, y, arrow;  // where the arrow shows
};

class HintExitArrow : public HintRouterTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(HintExitArrow, PointsAtTheExitTowardsTheSceneWithTheHint)
{
    const ExitCase c = GetParam();
    for (int scene : {kA, kB, kC})
        m_scenes.Nothing(scene);
    // This replaces the empty answer just given to the same scene, so it has to come after the
    // loop.
    m_scenes.Point(c.hintScene, 0.3f, 0.3f);
    m_scenes.active = c.origin;
    if (c.closeUp) {
        m_scenes.CloseUp(kCloseUp, c.origin);
        // The request now comes from the close-up, while the arrow must still be the one for its
        // origin.
        m_scenes.active = kCloseUp;
    }
    Click();
    ASSERT_TRUE(State().markerShown);
    ExpectMarkerAt(c.x, c.y, c.arrow);
    // The arrow leaves the stored hint and closes an open close-up so that it can be seen.
    EXPECT_EQ(m_profile->hints, 1);
    // The close event goes out twice for every arrow, also in the cases where no close-up is open.
    EXPECT_EQ(CountEvents(EVT_ZOOM_CLOSE), 2);
    // The search leaves nothing behind: no origin, no redirect, and the next marker consumes a
    // hint again.
    EXPECT_EQ(m_hud->GetHintRouter().GetSearchOrigin(), -1);
    EXPECT_FALSE(State().hintRedirect);
    EXPECT_TRUE(State().hintConsume);
}

// From A to C the way is A, B, C. The first step is B, so B's entry gives 300,400 and arrow 1, the
// same result as when B itself has the hint.
INSTANTIATE_TEST_SUITE_P(
    Map, HintExitArrow,
    ::testing::Values(ExitCase{"TwoStepsAheadUsesTheFirstSceneOnTheWay", kA, kC, false, 300, 400, 1},
                      ExitCase{"NextSceneAhead", kA, kB, false, 300, 400, 1},
                      ExitCase{"BackTheWayWeCame", kC, kA, false, 516, 637, 3},
                      ExitCase{"FromACloseUpAlwaysTheBackArrow", kA, kC, true, 516, 637, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintRouterTest, EachSceneIsAskedOnceInMapOrderUntilOneHasAHint)
{
    for (int scene : {kA, kB, kC})
        m_scenes.Nothing(scene);
    m_scenes.Point(kC, 0.3f, 0.3f);
    m_scenes.active = kB;
    Click();
    // B is missing from the list because its own empty answer started the search.
    EXPECT_EQ(m_scenes.asked, (std::vector<int>{kA, kC}));
    // C lies ahead of B: its own entry names the exit.
    ExpectMarkerAt(600, 200, 2);
}

TEST_F(HintRouterTest, NothingAnywhereSaysSoAndKeepsTheHintAndTheCountdown)
{
    LoadSounds({cHintRouter::kNothingSound});
    for (int scene : {kA, kB, kC})
        m_scenes.Nothing(scene);
    m_scenes.active = kA;
    // 12 differs from the full 35, so a restarted countdown would show up in the check below.
    m_profile->hintRechargeAmount = 12.0f;
    Click();
    EXPECT_EQ(m_scenes.asked, (std::vector<int>{kB, kC}));
    EXPECT_FALSE(State().markerShown);
    ASSERT_EQ(CountEvents(EVT_SHOW_TEXT), 1);
    for (const auto& e : Events())
        if (e.id == EVT_SHOW_TEXT) {
            ASSERT_NE(e.data, nullptr);
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(e.data)), L"Nothing to do here");
            EXPECT_EQ(e.param, 0);
        }
    EXPECT_TRUE(Playing(cHintRouter::kNothingSound));
    EXPECT_EQ(m_profile->hints, 1);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 12.0f);
    EXPECT_TRUE(State().hintConsume);
    EXPECT_EQ(m_hud->GetHintRouter().GetSearchOrigin(), -1);

    // A second request searches again from the start.
    Click();
    // The second half repeats the first, so the scenes already asked were forgotten when the first
    // search ended.
    EXPECT_EQ(m_scenes.asked, (std::vector<int>{kB, kC, kB, kC}));
}

TEST_F(HintRouterTest, AModeWithoutHintsNeverSearches)
{
    m_scenes.Nothing(kA);
    m_scenes.Point(kB, 0.3f, 0.3f);
    m_profile->gameDifficulty = 3;
    // A scene's report of nothing while the button is off screen.
    Events().clear();
    // The report is posted directly, since a click does nothing in this mode. B has a hint but is
    // not asked, and the player gets the text at once.
    Post(EVT_HINT_NONE, nullptr, kA);
    EXPECT_TRUE(m_scenes.asked.empty());
    EXPECT_EQ(CountEvents(EVT_SHOW_TEXT), 1);
    EXPECT_FALSE(State().markerShown);
}

TEST_F(HintRouterTest, ASceneThatAnswersNothingAtAllDoesNotEndTheSearch)
{
    m_scenes.Nothing(kA);
    // B is not built and stays silent; C, behind it, has the hint.
    m_scenes.Point(kC, 0.3f, 0.3f);
    m_scenes.active = kA;
    Click();
    // B's silence counts as nothing found and the search goes on to C. The arrow still uses B's
    // entry, because B is the first step on the way there.
    EXPECT_EQ(m_scenes.asked, (std::vector<int>{kB, kC}));
    ExpectMarkerAt(300, 400, 1);
}

TEST_F(HintRouterTest, AHintThatKeepsTheStoredHintStillRestartsTheCountdown)
{
    m_profile->hints = 1;
    m_profile->hintRechargeAmount = 3.0f;
    cHintTarget target;
    target.x = 0.2f;
    Post(EVT_HINT_SHOW_POS_KEEP, &target, -1);
    EXPECT_TRUE(State().markerShown);
    EXPECT_EQ(m_profile->hints, 1);
    // The countdown jumps from 3 to 35 although the hint is kept.
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    // The next marker uses a hint again.
    Post(EVT_HINT_SHOW_POS, &target, -1);
    // Keeping the hint holds for one marker only.
    EXPECT_EQ(m_profile->hints, 0);
}

TEST_F(HintRouterTest, ASearchFromOutsideTheSceneRangeIsReportedAndDoesNotBlockTheNext)
{
    // Neither 100 nor -1 is accepted as an origin. Each is reported under its own number, and the
    // origin must stay -1 or the click below could not start its search.
    Post(cHintRouter::kSearch, nullptr, 100);
    EXPECT_TRUE(Reported(1850));
    m_hud->FindHintScene(-1);
    EXPECT_TRUE(Reported(1845));
    EXPECT_EQ(m_hud->GetHintRouter().GetSearchOrigin(), -1);
    m_scenes.Nothing(kA);
    m_scenes.Point(kB, 0.3f, 0.3f);
    m_scenes.active = kA;
    Click();
    EXPECT_TRUE(State().markerShown);
}

TEST_F(HintRouterTest, TheRetryAsksTheSceneAgainWithTheSameData)
{
    // Only the address matters here: the retry must hand on the same pointer and param without
    // looking into them.
    int marker = 7;
    Events().clear();
    Post(EVT_HO_HINT_RETRY, &marker, 5);
    ASSERT_EQ(CountEvents(EVT_HINT_REQUEST), 1);
    for (const auto& e : Events())
        if (e.id == EVT_HINT_REQUEST) {
            EXPECT_EQ(e.data, &marker);
            EXPECT_EQ(e.param, 5);
        }
}

} // namespace
