/*
 * Drives the travel map through a running HUD by posting the events its buttons would send, then
 * reads back the parts of the map group, the profile and the recorded events. A location click
 * passes through the amulet's charge: while it is charging a notice opens, once charged the
 * shutters close, the location's load event goes out and the charge starts over. The fixture makes
 * scene 1 the current one and marks some scenes as visited before a test opens the map, since the
 * points are filled from those records. The click catcher that hides a notice and the story events
 * that unlock the map are covered too.
 */
#include "HudPanelsTestSupport.h"
#include "game/hud/cOutsideClickCatcher.h"
#include "game/hud/cTeleportCharge.h"
#include "game/hud/cTravelMap.h"
#include "game/hud/hudRecords.h"

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

constexpr int kMap = cTravelMap::kGroup;
constexpr int kNotice = cTravelMap::kNoticeGroup;
constexpr int kGoto1 = 110062;
constexpr int kGoto2 = 110064;

class TravelMapTest : public HudPanelsTest {
protected:
    void SetUp() override
    {
        HudPanelsTest::SetUp();
        WritePng("data/map/mapse.jpg", 1024, 2048);
        WritePng("data/map/amulet.png", 256, 256);
        // Four locations lie on page 0 and one on page 1. Location 7 has -1 as its load event, so
        // it can be shown but not travelled to.
        LoadMap(R"(<mapdb>
  <location index="1" level="0" pos="100,200" loadevent="110062"/>
  <location index="2" level="0" pos="300,400" loadevent="110064"/>
  <location index="3" level="1" pos="500,300" loadevent="110066"/>
  <location index="5" level="0" pos="600,600" loadevent="110070"/>
  <location index="7" level="0" pos="700,500" loadevent="-1"/>
</mapdb>)");
        LoadTexts(u"amulet0=Charging\r\namulet1=Charged\r\namulet2=Wait\r\n");
        m_profile->gameDifficulty = 1;
        m_profile->isMapAvailable = 1;
        StartHud();
        // Scene 5 is left out on purpose: it is in the map data but must not get a point.
        for (int scene : {1, 2, 3, 7})
            m_profile->GetSceneRecord(scene).MarkMapVisited();
        m_profile->GetSceneRecord(2).map_sceneDiscoveredInterests = 4;
        // Makes scene 1 current, which is why its point is disabled and carries the marker.
        Post(EVT_SCENE_STATE_CHANGED, nullptr, 1);
    }
    iGUIComponent* MapPart(int id) { return Part(kMap, id); }
    iGUIComponent* Point(int n) { return MapPart(cTravelMap::kFirstPoint + n); }
    void OpenMap()
    {
        Post(EVT_MAP_BUTTON_CLICK, BarComponent(1030), -1);
        Frame();
    }
    // Returns the parameter of the latest event with this id. The -2 means that none was posted,
    // and stays distinct from -1, which events here do carry.
    int LastParam(int id) const
    {
        int param = -2;
        for (const auto& e : Events())
            if (e.id == id)
                param = e.param;
        return param;
    }
    // Compares the centre, not the corner, in screen pixels and allows one pixel of rounding.
    static void ExpectAt(iGUIComponent* c, float x, float y)
    {
        const Vec2 p = Pixel(c->GetCentre());
        EXPECT_NEAR(p.x, x, 1.0f);
        EXPECT_NEAR(p.y, y, 1.0f);
    }
};

TEST_F(TravelMapTest, OnlyVisitedLocationsOfThePageShowAndTheCurrentOneIsMarkedAndDisabled)
{
    OpenMap();
    ASSERT_TRUE(Gui().IsGroupShown(kMap));
    EXPECT_EQ(m_hud->GetTravelMap().GetLevel(), 0);
    // Scenes 1, 2 and 7 are visited on page 0; 5 is not visited and 3 lies on page 1.
    EXPECT_EQ(Point(0)->GetEventTag(), 1);
    EXPECT_EQ(Point(1)->GetEventTag(), 2);
    EXPECT_EQ(Point(2)->GetEventTag(), 7);
    EXPECT_EQ(Point(3)->GetEventTag(), -1);
    EXPECT_FALSE(Point(3)->IsEnabled());
    ExpectAt(Point(0), 100, 200);
    ExpectAt(Point(1), 300, 400);
    EXPECT_FALSE(Point(0)->IsEnabled());
    EXPECT_TRUE(Point(1)->IsEnabled());
    ExpectAt(MapPart(cTravelMap::kMarker), 100, 200);
    // The visible part of the picture is its bottom page, 906 x 638 from (61, 66).
    const Vec2 topLeft = Pixel(*MapPart(cTravelMap::kPicture)->GetPosition());
    EXPECT_NEAR(topLeft.x, 61.0f, 1.5f);
    EXPECT_NEAR(topLeft.y, 66.0f, 1.5f);
    EXPECT_FALSE(MapPart(cTravelMap::kPageDown)->IsVisible());
    EXPECT_TRUE(MapPart(cTravelMap::kPageUp)->IsVisible());

    Post(EVT_MAP_PAGE_UP, MapPart(cTravelMap::kPageUp), -1);
    // Gives the page change time to finish before the texture is measured.
    Frames(40);
    EXPECT_EQ(m_hud->GetTravelMap().GetLevel(), 1);
    EXPECT_EQ(Point(0)->GetEventTag(), 3);
    EXPECT_EQ(Point(1)->GetEventTag(), -1);
    EXPECT_TRUE(MapPart(cTravelMap::kPageDown)->IsVisible());
    // The picture shows the band above: its texture moved up one page.
    EXPECT_NEAR(MapPart(cTravelMap::kPicture)->GetCornerUV(0)->y, 1.0f - 638.0f / 2048.0f, 1e-3f);
}

TEST_F(TravelMapTest, TheMapStaysShutInModeThreeOrBeforeTheStoryGivesIt)
{
    m_profile->isMapAvailable = 0;
    OpenMap();
    EXPECT_FALSE(Gui().IsGroupShown(kMap));
    // With the map given again, the mode alone has to keep it shut.
    m_profile->isMapAvailable = 1;
    m_profile->gameDifficulty = 3;
    OpenMap();
    EXPECT_FALSE(Gui().IsGroupShown(kMap));
}

TEST_F(TravelMapTest, OnlyShortFramesOfModesOneAndTwoRechargeTheAmulet)
{
    struct Case {
        int mode;
        float frame;
        float left;
    };
    // Mode 1 takes off the whole frame (60 - 0.05 = 59.95), mode 2 half of it (60 - 0.025 =
    // 59.975), modes 0 and 3 nothing. The limit is exclusive: a frame of 0.099 still counts, one
    // of 0.1 does not.
    const Case cases[] = {{1, 0.05f, 59.95f}, {1, 0.099f, 59.901f}, {1, 0.1f, 60.0f}, {1, 0.5f, 60.0f},
                          {2, 0.05f, 59.975f}, {2, 0.1f, 60.0f},    {3, 0.05f, 60.0f}, {0, 0.05f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", frame " + std::to_string(c.frame));
        m_profile->gameDifficulty = c.mode;
        // Set anew for each case, so that one case's recharge does not shift the next.
        m_profile->teleportChargeTime = 60.0f;
        Frame(c.frame);
        EXPECT_NEAR(m_profile->teleportChargeTime, c.left, 1e-4f);
    }
}

TEST_F(TravelMapTest, AClickWhileChargingShowsTheAmuletNoticeAndDoesNotTravel)
{
    m_profile->teleportChargeTime = 30.0f;
    OpenMap();
    Post(EVT_MAP_POINT_CLICK, Point(1), 2);
    EXPECT_TRUE(Gui().IsGroupShown(kNotice));
    EXPECT_STREQ(TextOf(Part(kNotice, 2)), L"Wait");
    // The parameter tells the catcher which group to hide on a click beside it.
    EXPECT_EQ(LastParam(EVT_OUTSIDE_CLICK_ARM), kNotice);
    EXPECT_EQ(CountEvents(EVT_UI_SOUND_OPEN), 1);
    EXPECT_FALSE(InputLocked());
    // Longer than the 64 frames within which a charged click travels, so a trip that had started
    // by mistake would show up here.
    Frames(90);
    EXPECT_EQ(CountEvents(kGoto2), 0);

    // The amulet tells whether it charges.
    Post(EVT_MAP_AMULET_CLICK, MapPart(cTravelMap::kAmulet), -1);
    EXPECT_STREQ(TextOf(Part(kNotice, 2)), L"Charging");
    // Zero already counts as charged; the limit belongs to the charged side.
    m_profile->teleportChargeTime = 0.0f;
    Post(EVT_MAP_AMULET_CLICK, MapPart(cTravelMap::kAmulet), -1);
    EXPECT_STREQ(TextOf(Part(kNotice, 2)), L"Charged");
    Post(EVT_MAP_NOTICE_CLOSE);
    EXPECT_FALSE(Gui().IsGroupShown(kNotice));
}

TEST_F(TravelMapTest, AChargedClickClosesTheShuttersThenTravelsAndEmptiesTheAmulet)
{
    // The countdown may end below zero, and that has to count as charged as well.
    m_profile->teleportChargeTime = -0.5f;
    OpenMap();
    ASSERT_EQ(Point(1)->GetEventTag(), 2);
    Post(EVT_MAP_POINT_CLICK, Point(1), 2);
    EXPECT_TRUE(InputLocked());
    // The shutters are still closing: the load event must wait for them, and input stays locked so
    // that no second click gets in.
    Frames(54);
    EXPECT_EQ(CountEvents(kGoto2), 0);
    EXPECT_TRUE(InputLocked());
    Frames(10);
    ASSERT_EQ(CountEvents(kGoto2), 1);
    EXPECT_EQ(LastParam(kGoto2), -1);
    EXPECT_FALSE(InputLocked());
    // The trip sets the charge back to 60. The tolerance covers the frames that run after it and
    // may already recharge the amulet.
    EXPECT_NEAR(m_profile->teleportChargeTime, 60.0f, 0.2f);
    // The shutters met in the middle of the screen.
    ExpectAt(MapPart(cTravelMap::kShutterTop), 512, 192);
    ExpectAt(MapPart(cTravelMap::kShutterBottom), 512, 576);
}

TEST_F(TravelMapTest, ALocationThatCannotBeTravelledToIsReported)
{
    m_profile->teleportChargeTime = 0.0f;
    OpenMap();
    ASSERT_EQ(Point(2)->GetEventTag(), 7);
    // Location 7 has no load event. The click must be refused before input is locked, as no trip
    // would follow to unlock it.
    Post(EVT_MAP_POINT_CLICK, Point(2), 7);
    EXPECT_TRUE(Reported(2900));
    EXPECT_FALSE(InputLocked());
    // A click without a sender names no point and is reported under a number of its own.
    Post(EVT_MAP_POINT_CLICK, nullptr, -1);
    EXPECT_TRUE(Reported(2872));
}

TEST_F(TravelMapTest, TheChargedAmuletShowsOnceWithItsSoundWhileTheMapIsOpen)
{
    LoadSounds({cTravelMap::kChargedSound});
    // Short enough to run out within a few frames, yet above zero, so the map opens with the
    // amulet still charging.
    m_profile->teleportChargeTime = 0.1f;
    OpenMap();
    iGUIComponent* charged = MapPart(cTravelMap::kAmuletCharged);
    EXPECT_EQ(charged->GetEventTag(), -1);
    EXPECT_FLOAT_EQ(charged->GetAlpha(), 0.0f);
    // Frames of 0.05 stay under the 0.1 limit and do recharge. Two of them use up the 0.1, and the
    // others leave time for the charged picture to fade in past one half.
    Frames(8, 0.05f);
    EXPECT_EQ(charged->GetEventTag(), 0);
    EXPECT_TRUE(Playing(cTravelMap::kChargedSound));
    EXPECT_GT(charged->GetAlpha(), 0.5f);
    // The glow turns from -2.1 rad right after a jump to -0.13 when charged.
    EXPECT_NEAR(MapPart(cTravelMap::kAmuletGlow)->GetRotation(), -0.13f, 1e-4f);
}

TEST_F(TravelMapTest, InTheBonusChapterThePageButtonsAreOffTheScreen)
{
    m_profile->chapterindex = 1;
    OpenMap();
    for (int id : {cTravelMap::kPageUp, cTravelMap::kPageDown}) {
        // The buttons are moved by their offset while their centre stays put, so the two are added
        // to get the place on the screen.
        const Vec2 at = Pixel({MapPart(id)->GetCentre().x + MapPart(id)->GetOffset()->x,
                               MapPart(id)->GetCentre().y + MapPart(id)->GetOffset()->y});
        EXPECT_GT(at.x, 2000.0f);
        EXPECT_LT(at.y, -1000.0f);
    }
    Post(EVT_MAP_CLOSE);
    m_profile->chapterindex = 0;
    OpenMap();
    // Opening the map outside the bonus chapter has to take the offset back, or the buttons would
    // stay away.
    EXPECT_FLOAT_EQ(MapPart(cTravelMap::kPageUp)->GetOffset()->x, 0.0f);
}

TEST_F(TravelMapTest, ThirtyOneVisitedLocationsOnOnePageFillThirtyPointsAndTheRestIsRefused)
{
    std::string xml = "<mapdb>";
    // Scenes 10 to 40 make 31 locations, one more than there are points.
    for (int scene = 10; scene < 41; ++scene)
        xml += "<l index=\"" + std::to_string(scene) + "\" level=\"0\" pos=\"" + std::to_string(scene * 20) +
               ",300\" loadevent=\"110100\"/>";
    LoadMap(xml + "</mapdb>");
    for (int scene = 10; scene < 41; ++scene)
        m_profile->GetSceneRecord(scene).MarkMapVisited();
    iGUIComponent* dark = MapPart(cTravelMap::kDark);
    // Taken before the map opens, to show later that the refused location has not moved this part.
    const Vec2 darkAt = *dark->GetPosition();
    OpenMap();
    // Point 0 holds scene 10, so the last point, 29, holds scene 39; scene 40 is the one reported.
    EXPECT_EQ(Point(29)->GetEventTag(), 39);
    EXPECT_TRUE(Reported(2951));
    EXPECT_EQ(dark->GetEventTag(), -1);
    EXPECT_FLOAT_EQ(dark->GetPosition()->x, darkAt.x);
}

TEST_F(TravelMapTest, BadArgumentsOpenNothing)
{
    cTravelMap& map = m_hud->GetTravelMap();
    // A negative height is refused.
    map.OpenMap(L"data/map/mapse.jpg", 3, 906, -1, 0, false);
    EXPECT_TRUE(Reported(2361));
    // The size is valid now, but page 3 is refused; pages count from 0.
    map.OpenMap(L"data/map/mapse.jpg", 3, 906, 638, 3, false);
    EXPECT_TRUE(Reported(2367));
    EXPECT_FALSE(Gui().IsGroupShown(kMap));
}

TEST_F(TravelMapTest, TheDarkAreaClosesTheMapButThePictureAndTheAmuletDoNot)
{
    OpenMap();
    // The three closes are posted with the same sender, so only the pointer's position decides.
    // This one is on the picture, which covers x 61 to 967 and y 66 to 704.
    PointAt(500, 400);
    Post(EVT_MAP_CLOSE, MapPart(cTravelMap::kDark), -1);
    EXPECT_TRUE(Gui().IsGroupShown(kMap));
    PointAt(100, 600);
    Post(EVT_MAP_CLOSE, MapPart(cTravelMap::kDark), -1);
    EXPECT_TRUE(Gui().IsGroupShown(kMap));
    // Right of the picture and above it, so only the dark area is under the pointer.
    PointAt(1000, 30);
    Post(EVT_MAP_CLOSE, MapPart(cTravelMap::kDark), -1);
    EXPECT_FALSE(Gui().IsGroupShown(kMap));
    // Closing also lets go of the map picture: the part is back on the null texture.
    EXPECT_EQ(MapPart(cTravelMap::kPicture)->AsWindow()->GetTexture(), &GetNullTexture());
}

TEST_F(TravelMapTest, TheCatcherHidesANoticeOnAClickBesideItFromTheSecondFrame)
{
    Gui().ShowGroup(kNotice, false, false);
    HudRect rect = PxRect(245.0f, 224.0f, 785.0f, 528.0f);
    Post(EVT_OUTSIDE_CLICK_ARM, &rect, kNotice);
    ASSERT_TRUE(Gui().IsGroupShown(cOutsideClickCatcher::kGroup));
    iGUIComponent* catcher = Part(cOutsideClickCatcher::kGroup, 0);
    const Vec2 inside = Px(500.0f, 400.0f);
    const Vec2 outside = Px(100.0f, 100.0f);
    // The hit test is turned round: the catcher is hit beside the rectangle and lets clicks inside
    // it through to the notice.
    EXPECT_FALSE(catcher->IsMouseOver(inside.x, inside.y));
    EXPECT_TRUE(catcher->IsMouseOver(outside.x, outside.y));
    // Comes before a frame has passed, so the catcher is still disabled. Without that wait, the
    // click that opens a notice could also close it.
    Gui().OnLeftUp(outside.x, outside.y);
    EXPECT_TRUE(Gui().IsGroupShown(kNotice));
    Frames(2);
    Gui().OnLeftUp(inside.x, inside.y);
    EXPECT_TRUE(Gui().IsGroupShown(kNotice));
    Gui().OnLeftUp(outside.x, outside.y);
    EXPECT_FALSE(Gui().IsGroupShown(kNotice));
    // The catcher goes with the notice; left shown, it would go on taking clicks beside the
    // rectangle.
    EXPECT_FALSE(Gui().IsGroupShown(cOutsideClickCatcher::kGroup));

    // Armed again, it starts from its saved state: disabled until two frames have passed.
    Gui().ShowGroup(kNotice, false, false);
    Post(EVT_OUTSIDE_CLICK_ARM, &rect, kNotice);
    EXPECT_FALSE(catcher->IsEnabled());
    Post(EVT_OUTSIDE_CLICK_ARM, nullptr, kNotice);
}

TEST_F(TravelMapTest, TheStoryMakesTheMapAvailableAndTheAdvisorJoinsOnce)
{
    m_profile->isMapAvailable = 0;
    Post(EVT_HO_LIST_CLEAR);
    Post(EVT_ADVISOR_JOINS);
    EXPECT_EQ(m_profile->isFeyInInventory, 1);
    // Lets the cross-fade finish: one part ends opaque, the other clear.
    Frames(70);
    EXPECT_FLOAT_EQ(BarComponent(10000)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(BarComponent(9998)->GetAlpha(), 0.0f);
    Post(EVT_MAP_BUTTON_UPDATE);
    EXPECT_EQ(m_profile->isMapAvailable, 1);
    EXPECT_FLOAT_EQ(BarComponent(507)->GetAlpha(), 1.0f);
    EXPECT_TRUE(BarComponent(507)->IsEnabled());
    EXPECT_FLOAT_EQ(BarComponent(506)->GetAlpha(), 1.0f);
    // Joining again only shows the advisor as it is.
    BarComponent(10000)->SetAlpha(0.3f);
    Post(EVT_ADVISOR_JOINS);
    EXPECT_FLOAT_EQ(BarComponent(10000)->GetAlpha(), 1.0f);
}

} // namespace
