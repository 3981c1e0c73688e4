/*
 * These tests run the lake scene with its swimming swans, the ladder behind two ferns and the
 * locked chest in a close-up. A test sets the scene record and inventory, enters, clicks or posts
 * steps, runs frames and compares components with recorded events. The swans' position is kept as
 * text in the record and is rewritten at each swim step, so several tests feed a text in and read
 * the next one back. Collecting an item posts an event, and the tests then mark it as found
 * themselves, because the scene reads the inventory to decide what is left. Times are checked to
 * within a frame or two.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene13/cScene13.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kLake = SceneGroupId(13);
constexpr int kChest = SceneGroupId(13, 1);
constexpr double kStep = 1.0 / 60.0;

// Entering is left to the tests, since the swans' text, the inventory and the bits are read on
// entry and have to be in place by then.
class cScene13Test : public HandBuiltSceneTest<cScene13> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        // Pictures from three folders are needed: besides the scene's own, those of the inventory
        // and the common ones.
        for (const char* folder : {"data/Scene13/", "data/Inventory/", "data/Common/"})
            WriteManifestPictures(folder);
        Tree().Write("data/Scene13/text.txt", Utf16LeWithBom(u"need_metal_star=star\r\n"));
        Profile().Bit(13, 0); // the first visit's dialogue has played
    }
    // A sound engine on a mixer the test drives, with tones for the scene's two sounds.
    void WithSound()
    {
        WriteTones("data/scene13/", {183, 184});
        OpenSound();
    }
    bool Bit(int bit) { return Record().GetBit(bit); }
    // n is a bit number here and not a mask, so Interest(1) tests the value 2.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // The logical pixel that pixelToWorldF maps onto the window's top-left corner.
    Vec2 Pixel(int id)
    {
        // Two sample points give the offset and the size of one pixel on each axis, which is
        // enough to invert the mapping as long as it is linear. Subtracting the origin and
        // dividing by the unit turns a world position back into pixels.
        const Vec2 origin = pixelToWorldF(0.0f, 0.0f);
        const Vec2 unit = pixelToWorldF(1.0f, 1.0f) - origin;
        const Vec2 p = *Component(kLake, id)->GetPosition();
        return {(p.x - origin.x) / unit.x, (p.y - origin.y) / unit.y};
    }
    float PixelX(int id) { return Pixel(id).x; }
    float PixelY(int id) { return Pixel(id).y; }
    // Frames until the swan's next swim step has been dispatched; false after a second.
    bool RunToSwimStep(int index)
    {
        // Counts the swim steps of one swan, told apart by the event's param. Comparing with the
        // count at the start keeps steps already recorded from ending the wait at once.
        const auto count = [&] {
            int n = 0;
            for (const sRecordedEvent& e : Recorder().All())
                n += e.id == Step(cScene13::kSwim) && e.param == index;
            return n;
        };
        const int before = count();
        for (double t = 0.0; t <= 1.0; t += kStep) {
            Frame(kStep);
            if (count() > before)
                return true;
        }
        return false;
    }
    // The params of the private step since the recorder was cleared.
    std::vector<int> StepParams(int k)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(k))
                params.push_back(e.param);
        return params;
    }
};

// --- The swans ---

TEST_F(cScene13Test, TheSwansTextPlacesTheSwansOnlyWhenEveryFieldChecks)
{
    struct sCase {
        const wchar_t* text;
        int side;
        int x1, x2;
    };
    // The first letter gives the side, so "Left" works like "L". Both numbers must lie between
    // -120 and 710: -120 and 710 pass, -121 and 800 do not. A single bad field discards the whole
    // text, including a valid side, and the right side at 200 and 170 is used.
    const sCase cases[] = {
        {L"R,200,170", 1, 200, 170},
        {L"L,100,130", 0, 100, 130},
        {L"R,-120,710", 1, -120, 710},
        {L"Left,300,280", 0, 300, 280},
        // rejected: the right-hand side at 200 and 170
        {L"X,1,2", 1, 200, 170},
        {L"L,800,3", 1, 200, 170},
        {L"L,5", 1, 200, 170},
        {L"", 1, 200, 170},
        {L"R,-121,0", 1, 200, 170},
        {L"L,1,2,3", 1, 200, 170},
        {L"L,12x,30", 1, 200, 170},
        {L"L, 12,30", 1, 200, 170},
        {L"L,,30", 1, 200, 170},
        {L"L,99999999999999999999,30", 1, 200, 170},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        Profile().ExtraInfo(13, c.text);
        EnterScene();
        EXPECT_EQ(m_scene.GetSwanSide(), c.side);
        // Each side has its own pair of windows. The second swan's window follows the first one's,
        // which is why first + 1 and other + 1 are used.
        const int first = c.side == 0 ? cScene13::kSwanLeft0 : cScene13::kSwanRight0;
        const int other = c.side == 0 ? cScene13::kSwanRight0 : cScene13::kSwanLeft0;
        // No frame has run since entering, so the swans are still exactly where the text put them.
        EXPECT_NEAR(PixelX(first), c.x1, 0.01f);
        EXPECT_NEAR(PixelY(first), 361.0f, 0.01f);
        EXPECT_NEAR(PixelX(first + 1), c.x2, 0.01f);
        EXPECT_NEAR(PixelY(first + 1), 341.0f, 0.01f);
        EXPECT_TRUE(Component(kLake, first)->IsVisible());
        EXPECT_TRUE(Component(kLake, first + 1)->IsVisible());
        EXPECT_FALSE(Component(kLake, other)->IsVisible());
        EXPECT_FALSE(Component(kLake, other + 1)->IsVisible());
        // The first swim step writes the swans back in the checked form.
        const std::wstring written = std::wstring(c.side == 0 ? L"L," : L"R,") + std::to_wstring(c.x1) + L"," +
                                     std::to_wstring(c.x2);
        // The written text is in the short form whatever was read: "Left,300,280" comes back as
        // "L,300,280", and a rejected text is replaced by "R,200,170".
        EXPECT_EQ(Record().extrainfo, written);
        LeaveScene();
    }
}

TEST_F(cScene13Test, TheSwansTextIsWrittenInWholeNumbersOfTheIntRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions are cut towards zero, so 200.9 gives 200 and -19.7 gives -19, not -20. Values
    // beyond the int range, infinities included, stop at its limits, and a NaN becomes 0;
    // converting such floats directly would be undefined in C++.
    EXPECT_EQ(cScene13::FormatSwansText(1, 200.9f, -19.7f), L"R,200,-19");
    EXPECT_EQ(cScene13::FormatSwansText(0, 1e30f, -1e30f), L"L,2147483647,-2147483648");
    EXPECT_EQ(cScene13::FormatSwansText(1, inf, -inf), L"R,2147483647,-2147483648");
    EXPECT_EQ(cScene13::FormatSwansText(0, std::nanf(""), 5.0f), L"L,0,5");

    // A swan thrown far off the lake is written as it stands and read back as no text at all.
    EnterScene();
    // 3e9 pixels do not fit an int, so the text gets 2147483647. That is far above the accepted
    // 710, and the next entry therefore falls back to 200 and 170.
    Component(kLake, cScene13::kSwanRight0)->SetPosition(pixelToWorldF(3e9f, 361.0f));
    Post(Step(cScene13::kSwim), nullptr, 0);
    EXPECT_FALSE(m_scene.IsSwanSwimming(0));
    // Just the start of the text is compared, because the second swan's number is not the subject
    // here.
    EXPECT_EQ(Record().extrainfo.rfind(L"R,2147483647,", 0), 0u) << testing::PrintToString(Record().extrainfo);
    LeaveScene();
    EnterScene();
    EXPECT_NEAR(PixelX(cScene13::kSwanRight0), 200.0f, 0.01f);
    EXPECT_NEAR(PixelX(cScene13::kSwanRight1), 170.0f, 0.01f);
}

TEST_F(cScene13Test, ASwanSwimsFourPixelsAStepAndWaitsPastTheEdgeForTheOther)
{
    // 611 is just past the right edge and 300 is well inside, so one swan has to wait while the
    // other swims.
    Profile().ExtraInfo(13, L"R,611,300");
    EnterScene();
    Recorder().Clear();
    EXPECT_FALSE(m_scene.IsSwanSwimming(0)) << "the swan that left the lake stays where it was";
    EXPECT_TRUE(m_scene.IsSwanSwimming(1));
    // When swan 1's next step arrives, the move of the previous one is complete: 300 + 4 = 304.
    // The text is written at the same moment and shows the same number.
    ASSERT_TRUE(RunToSwimStep(1));
    EXPECT_NEAR(PixelX(cScene13::kSwanRight0), 611.0f, 0.01f);
    EXPECT_NEAR(PixelX(cScene13::kSwanRight1), 304.0f, 0.01f);
    EXPECT_EQ(m_scene.GetSwanSide(), 1);
    EXPECT_EQ(Record().extrainfo, L"R,611,304");
    Run(1.0);
    // Swan 0 has no further step in the queue. It would start again with the change of side, which
    // needs both swans past the edge.
    for (int param : StepParams(cScene13::kSwim))
        EXPECT_EQ(param, 1) << "only the swimming swan takes further steps";
}

TEST_F(cScene13Test, BothSwansPastTheRightEdgeTurnTheSwansToTheLeftSide)
{
    // With both swans past the right edge the side changes during the entry itself, so the checks
    // below need no frames.
    Profile().ExtraInfo(13, L"R,611,640");
    EnterScene();
    EXPECT_EQ(m_scene.GetSwanSide(), 0);
    EXPECT_TRUE(m_scene.IsSwanSwimming(0));
    EXPECT_TRUE(m_scene.IsSwanSwimming(1));
    EXPECT_TRUE(Component(kLake, cScene13::kSwanLeft0)->IsVisible());
    EXPECT_TRUE(Component(kLake, cScene13::kSwanLeft1)->IsVisible());
    EXPECT_FALSE(Component(kLake, cScene13::kSwanRight0)->IsVisible());
    EXPECT_FALSE(Component(kLake, cScene13::kSwanRight1)->IsVisible());

    EXPECT_NEAR(PixelX(cScene13::kSwanLeft0), 610.0f, 0.01f);
    const float second = PixelX(cScene13::kSwanLeft1);
    // The gap between the swans is not fixed, so the test recovers it from the positions: the
    // first swan is at 610, the second 20 to 40 pixels before or behind it. Rounding removes the
    // error of the conversion to world units.
    const int g = static_cast<int>(std::lround(second - 610.0f));
    EXPECT_GE(std::abs(g), 20);
    EXPECT_LE(std::abs(g), 40);
    EXPECT_NEAR(PixelY(cScene13::kSwanLeft1), 341.0f, 0.01f);
    // The stored text has to use the very gap that is on screen. With g = -25, for example, it
    // would read "L,610,585".
    EXPECT_EQ(Record().extrainfo, L"L,610," + std::to_wstring(610 + g));

    // And they swim to the left from there.
    ASSERT_TRUE(RunToSwimStep(0));
    EXPECT_NEAR(PixelX(cScene13::kSwanLeft0), 606.0f, 0.01f);
    EXPECT_EQ(Record().extrainfo.rfind(L"L,606,", 0), 0u);
    ASSERT_TRUE(RunToSwimStep(1));
    // Each swan moves four pixels to the left, so the gap g is unchanged: 610 + g - 4 = 606 + g.
    EXPECT_NEAR(PixelX(cScene13::kSwanLeft1), 606.0f + static_cast<float>(g), 0.01f);
}

TEST_F(cScene13Test, BothSwansPastTheLeftEdgeComeBackFromTheLeft)
{
    // The mirrored case: -21 and -60 are both past the left edge, so the side becomes right and
    // the first swan starts at -20.
    Profile().ExtraInfo(13, L"L,-21,-60");
    EnterScene();
    EXPECT_EQ(m_scene.GetSwanSide(), 1);
    EXPECT_NEAR(PixelX(cScene13::kSwanRight0), -20.0f, 0.01f);
    const int g = static_cast<int>(std::lround(PixelX(cScene13::kSwanRight1) + 20.0f));
    EXPECT_GE(std::abs(g), 20);
    EXPECT_LE(std::abs(g), 40);
    EXPECT_EQ(Record().extrainfo, L"R,-20," + std::to_wstring(-20 + g));
}

// --- The ladder ---

TEST_F(cScene13Test, TwoClicksPushTheFernsAsideAndTheThirdTakesTheLadder)
{
    // The sound engine has to exist before the scene is entered, so that the sound of the first
    // click can be heard.
    WithSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(Interest(1));
    Recorder().Clear();

    // The same window takes three clicks with different effects. Bits 1 and 2 record the ferns
    // already pushed, and the scene reads from them what the next click does.
    Click(kLake, cScene13::kLadder);
    EXPECT_TRUE(Bit(1));
    EXPECT_FALSE(Bit(2));
    EXPECT_EQ(StepParams(cScene13::kFernPush), std::vector<int>{0});
    EXPECT_TRUE(sound.IsSfxPlaying(183));
    iGUIComponent* fern0 = Component(kLake, 17);
    // The tint is set with the click itself, before any frame has run: red is 150 of 255 while
    // blue stays full.
    const Vec3 tint = fern0->GetColour();
    EXPECT_NEAR(tint.x, 150.0f / 255.0f, 1e-3);
    EXPECT_NEAR(tint.z, 1.0f, 1e-3);
    // 0.75 seconds is enough for the fern to fade and to reach its end position.
    Run(0.75);
    EXPECT_NEAR(fern0->GetAlpha(), 0.0f, 1e-3);
    EXPECT_NEAR(fern0->GetCentre().x, 0.9374f, 1e-3);
    EXPECT_NEAR(fern0->GetCentre().y, 0.2729f, 1e-3);
    EXPECT_TRUE(Recorder().Saw(Step(cScene13::kGlintUp)));
    EXPECT_FALSE(Recorder().Saw(Step(cScene13::kGlintDown))) << "one fern gone: no glint yet";
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));

    // The first push may still be sounding. Stopped here, the sound can only be playing below if
    // the second push has started it.
    sound.StopSfx(183, 0.0f);
    Click(kLake, cScene13::kLadder);
    EXPECT_TRUE(Bit(2));
    EXPECT_EQ(StepParams(cScene13::kFernPush), (std::vector<int>{0, 1}));
    EXPECT_TRUE(sound.IsSfxPlaying(183));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    // Both ferns are gone and the glint is at its peak of 0.8 after 1.05 seconds; a further 1.7
    // seconds take it back to 0.
    Run(1.05);
    EXPECT_NEAR(Component(kLake, 18)->GetAlpha(), 0.0f, 1e-3);
    EXPECT_NEAR(Component(kLake, 18)->GetCentre().x, 0.2308f, 1e-3);
    EXPECT_NEAR(Component(kLake, 21)->GetAlpha(), 0.8f, 1e-3) << "both ferns gone: the ladder glints";
    Run(1.7);
    EXPECT_NEAR(Component(kLake, 21)->GetAlpha(), 0.0f, 1e-3);

    Click(kLake, cScene13::kLadder);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kLake, cScene13::kLadder));
    // Still the two pushes from before: the third click collects the ladder and starts no further
    // fern step.
    EXPECT_EQ(StepParams(cScene13::kFernPush).size(), 2u);
    EXPECT_FALSE(Component(kLake, 20)->IsVisible());
    EXPECT_FALSE(Component(kLake, cScene13::kLadder)->IsEnabled());

    // The next visit finds ferns and ladder gone.
    LeaveScene();
    // The collect event alone does not put the ladder into the inventory here, so the test does it
    // before the next entry reads it.
    Profile().Found(cScene13::kLadder);
    EnterScene();
    EXPECT_FALSE(Component(kLake, 17)->IsVisible());
    EXPECT_FALSE(Component(kLake, 18)->IsVisible());
    EXPECT_FALSE(Component(kLake, 20)->IsVisible());
    EXPECT_FALSE(Component(kLake, cScene13::kLadder)->IsEnabled());
    EXPECT_FALSE(Interest(1));
}

TEST_F(cScene13Test, LeavingDuringTheFernPushCancelsItsSteps)
{
    EnterScene();
    // Both pushes are started without a frame between them, so fades, glints and petals of both
    // are under way when the scene is left.
    Click(kLake, cScene13::kLadder);
    Click(kLake, cScene13::kLadder);
    Run(0.2);
    LeaveScene();
    // Cleared after leaving, so whatever is recorded in the next three seconds was still waiting
    // in the queue or was sent by something left over.
    Recorder().Clear();
    Run(3.0);
    for (int k = 0; k < cScene13::kStepCount; ++k)
        EXPECT_FALSE(Recorder().Saw(Step(k))) << k;
    EXPECT_FALSE(Recorder().Saw(EVT_CALLBACK)) << "no petal outlives its windows";

    // Entering again must start the swans as usual. Cancelling the steps on exit may not keep
    // later ones from arriving.
    EnterScene();
    Run(0.6);
    EXPECT_TRUE(Recorder().Saw(Step(cScene13::kSwim)));
}

// --- The chest ---

TEST_F(cScene13Test, TheLockWithoutTheStarOnlyComments)
{
    EnterScene();
    // -1 means an empty hand. The other two are items of this scene that do not fit the lock, and
    // they must neither be used up nor open it.
    for (int held : {-1, cScene13::kStickyHand, cScene13::kLadder}) {
        SCOPED_TRACE(held);
        Recorder().Clear();
        Profile().Held(held);
        Click(kChest, 21039);
        EXPECT_EQ(LastText(), L"star");
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_TRUE(Component(kChest, 21039)->IsEnabled());
        // The chest opens 0.6 seconds after the right item is used, so 0.7 seconds would be enough
        // to see it open by mistake.
        Run(0.7);
        EXPECT_FALSE(Recorder().Saw(Step(cScene13::kChestOpens)));
    }
}

TEST_F(cScene13Test, TheStarOpensTheChestAndBothObjectsTakenCloseIt)
{
    // The star has to be found as well as held, as it would be in a running game.
    Profile().Found(cScene13::kMetalStar).Held(cScene13::kMetalStar);
    EnterScene();
    Click(kLake, 1);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kChest);
    EXPECT_TRUE(Interest(2));
    // The click in the room only asks for the close-up through an event. The test shows the group
    // itself so that clicks in the chest count.
    Gui().ShowGroup(kChest);

    // Drops what the entry has posted, the lock's own sparkle among it, so that the sparkles
    // collected below are those of the opening.
    Recorder().Clear();
    Click(kChest, 21039);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kChest, 21039)->IsEnabled());
    // The scene reports the star as consumed, and the test carries that out in the inventory
    // before time goes on.
    Profile().Used(cScene13::kMetalStar).Held(-1);
    Run(0.15);
    EXPECT_NEAR(Component(kChest, 21037)->GetAlpha(), 1.0f, 1e-3);
    // The objects stay out of reach while the lid is moving; they become clickable with the
    // kChestOpens step.
    EXPECT_FALSE(Component(kChest, cScene13::kPearls)->IsEnabled());

    const double opens = RunUntil(Step(cScene13::kChestOpens), 1.0);
    // RunUntil measures from its own start, so the 0.15 seconds already run are added. Two frames
    // of tolerance cover the rounding to whole frames.
    EXPECT_NEAR(opens + 0.15, 0.6, 2 * kStep);
    EXPECT_TRUE(Component(kChest, cScene13::kPearls)->IsEnabled());
    EXPECT_TRUE(Component(kChest, cScene13::kStickyHand)->IsEnabled());
    // Target and position are kept together and in the order posted, so a sparkle at the wrong
    // object is noticed as well as one at the wrong place.
    std::vector<std::pair<iGUIComponent*, Vec2>> sparkles;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>())
            sparkles.emplace_back(e.Payload<cSparkleInfo>()->target,
                                  Vec2{e.Payload<cSparkleInfo>()->x, e.Payload<cSparkleInfo>()->y});
    ASSERT_EQ(sparkles.size(), 2u);
    EXPECT_EQ(sparkles[0].first, Component(kChest, cScene13::kPearls));
    EXPECT_NEAR(sparkles[0].second.x, pixelToWorld(345, 388).x, 1e-5);
    EXPECT_NEAR(sparkles[0].second.y, pixelToWorld(345, 388).y, 1e-5);
    EXPECT_EQ(sparkles[1].first, Component(kChest, cScene13::kStickyHand));
    EXPECT_NEAR(sparkles[1].second.x, pixelToWorld(634, 357).x, 1e-5);
    // Opening the chest in the close-up also changes its picture in the room.
    EXPECT_FALSE(Component(kLake, 16)->IsVisible());
    EXPECT_TRUE(Component(kLake, 15)->IsVisible());
    Run(0.35);
    EXPECT_NEAR(Component(kChest, 21033)->GetAlpha(), 0.0f, 1e-3);
    EXPECT_NEAR(Component(kChest, 21037)->GetAlpha(), 0.0f, 1e-3);

    // The pearls alone: a reward window closed does not close the chest.
    Click(kChest, cScene13::kPearls);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kChest, cScene13::kPearls));
    EXPECT_FALSE(Component(kChest, 21036)->IsVisible());
    EXPECT_FALSE(Component(kChest, cScene13::kPearls)->IsEnabled());
    Profile().Found(cScene13::kPearls);
    EXPECT_TRUE(Interest(2));
    // EVT_BACK stands for the closed reward window. With the hand still in the chest it must not
    // lead to a close, and 0.7 seconds exceed the half second a close would take.
    Post(EVT_BACK);
    Run(0.7);
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_TRUE(Component(kLake, 1)->IsEnabled());

    Click(kChest, cScene13::kStickyHand);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kChest, cScene13::kStickyHand));
    EXPECT_FALSE(Component(kChest, 21038)->IsVisible());
    Profile().Found(cScene13::kStickyHand);
    EXPECT_FALSE(Interest(2)) << "the chest is empty";
    Post(EVT_BACK);
    const double closes = RunUntil(EVT_ZOOM_CLOSE, 1.0);
    // The close-up closes half a second after the last reward, and by then the chest in the room
    // no longer takes clicks.
    EXPECT_NEAR(closes, 0.5, 2 * kStep);
    EXPECT_FALSE(Component(kLake, 1)->IsEnabled());
}

TEST_F(cScene13Test, EnteringWithTheChestOpenRestoresWhatIsLeftInIt)
{
    struct sCase {
        bool pearls, hand;
    };
    // The cases name what has been taken: both objects, the pearls' counterpart alone, or nothing.
    // What is missing from the inventory has to be back in the chest.
    for (const sCase c : {sCase{true, true}, sCase{false, true}, sCase{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.pearls << c.hand);
        // Each case starts from an empty inventory. The star counts as used in all of them, which
        // is what makes the scene show the chest open.
        Profile().Get().foundInvObjects.clear();
        Profile().Used(cScene13::kMetalStar);
        if (c.pearls)
            Profile().Found(cScene13::kPearls);
        if (c.hand)
            Profile().Found(cScene13::kStickyHand);
        Recorder().Clear();
        EnterScene();
        EXPECT_FALSE(Component(kLake, 16)->IsVisible());
        EXPECT_TRUE(Component(kLake, 15)->IsVisible());
        EXPECT_FLOAT_EQ(Component(kChest, 21033)->GetAlpha(), 0.0f);
        EXPECT_FALSE(Component(kChest, 21039)->IsEnabled());
        EXPECT_EQ(Component(kChest, 21036)->IsVisible(), !c.pearls);
        EXPECT_EQ(Component(kChest, cScene13::kPearls)->IsEnabled(), !c.pearls);
        EXPECT_EQ(Component(kChest, 21038)->IsVisible(), !c.hand);
        EXPECT_EQ(Component(kChest, cScene13::kStickyHand)->IsEnabled(), !c.hand);
        EXPECT_EQ(Component(kLake, 1)->IsEnabled(), !(c.pearls && c.hand));
        int sparkles = 0;
        // Sparkles aimed at windows of the lake are left out by comparing the target's group. The
        // expected number is 3 with both objects left, 2 with one and 1 with none.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>() &&
                e.Payload<cSparkleInfo>()->target->GetGroup() == Gui().FindGroup(kChest))
                ++sparkles;
        EXPECT_EQ(sparkles, 1 + int(!c.pearls) + int(!c.hand)) << "the lock's own and one per object left";
        LeaveScene();
    }
}

TEST_F(cScene13Test, OpeningTheChestWithAnObjectHeldCancelsItsDropTest)
{
    Profile().Found(cScene13::kMetalStar).Held(cScene13::kMetalStar);
    EnterScene();
    // The drop test is already waiting with a delay of 0.05 seconds when the click opens the
    // chest. The click has to take it out of the queue, or the held object would be dropped while
    // the close-up opens.
    cEventQueue::Instance().Post(EVT_HELD_ITEM_DROPPED, nullptr, -1, 0.05f);
    Click(kLake, 1);
    EXPECT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    Run(0.2);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_DROPPED));
}

// --- Collectibles, dialogue, hints ---

TEST_F(cScene13Test, TheCollectibleFiguresTellTheirNumbers)
{
    EnterScene();
    struct sCase {
        int id;
        int number;
        bool picture;
    };
    // Only the first figure brings a picture to show instead of its own; the other two must pass a
    // null pointer.
    for (const sCase c : {sCase{21028, 42, true}, sCase{21029, 8, false}, sCase{21031, 11, false}}) {
        SCOPED_TRACE(c.id);
        Click(kLake, c.id);
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        const CollectibleFound* record = found->Payload<CollectibleFound>();
        ASSERT_NE(record, nullptr);
        // In order: the window, the picture to show instead, the figure's number, -1.
        const auto& [window, picture, number, last] = *record;
        EXPECT_EQ(window, Component(kLake, c.id));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(picture, c.picture ? FindTexture(L"data/Scene13/zodod_0_found.png") : nullptr);
        EXPECT_EQ(last, -1);
        // Guards the comparison above: if the picture were not loaded, the lookup would give null
        // and a missing picture in the record would pass as equal.
        EXPECT_NE(FindTexture(L"data/Scene13/zodod_0_found.png"), nullptr);
    }
}

TEST_F(cScene13Test, TheFirstVisitPlaysTheDialogueOnce)
{
    // Takes back the bit from SetUp, so that this entry counts as the first visit.
    Profile().Get().GetSceneRecord(13).SetBit(0, false);
    Dialogues().Add(cScene13::kSpeakerDialogue);
    EnterScene();
    // The exact delay is not checked here, just that the step arrives within a second.
    EXPECT_GE(RunUntil(Step(cScene13::kDialogue), 1.0), 0.0);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene13::kSpeakerDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"av_086");
    EXPECT_EQ(avatar->param, cScene13::kSpeakerDialogue);
    // The dialogue is ended before leaving, so the second visit starts without one still playing.
    Dialogues().End(cScene13::kSpeakerDialogue);
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(1.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene13::kDialogue)));
}

TEST_F(cScene13Test, HintsPointAtWhatIsLeftInTheOpenView)
{
    struct sCase {
        const char* name;
        std::vector<int> found, used;
        bool closeUp61Done;
        int view;
        int px, py; // -1: nothing left here
    };
    const int star = cScene13::kMetalStar, pearls = cScene13::kPearls, hand = cScene13::kStickyHand;
    const int ladder = cScene13::kLadder, item61 = cScene13::kCloseUp61Item;
    // In the room the ladder comes first as long as the chest cannot be worked on. With the star
    // found or used the chest takes precedence until it is empty, then the ladder, then the way to
    // scene 61. In the close-up the order is lock, pearls, hand.
    const sCase cases[] = {
        {"nothing yet: the ladder", {}, {}, false, kLake, 892, 244},
        {"the star found: the chest", {star}, {}, false, kLake, 133, 462},
        {"the star used, the hand left: the chest", {pearls}, {star}, false, kLake, 133, 462},
        {"chest emptied, ladder left", {pearls, hand}, {star}, false, kLake, 892, 244},
        {"the way to scene 61", {ladder, item61}, {}, false, kLake, 728, 375},
        {"scene 61 done", {ladder, item61}, {}, true, kLake, -1, -1},
        {"without its object scene 61 waits", {ladder}, {}, false, kLake, -1, -1},
        {"close-up: the lock", {star}, {}, false, kChest, 504, 304},
        {"close-up: the pearls", {}, {star}, false, kChest, 328, 378},
        {"close-up: the hand", {pearls}, {star}, false, kChest, 633, 361},
        {"close-up: nothing without the star", {}, {}, false, kChest, -1, -1},
        {"close-up: emptied", {pearls, hand}, {star}, false, kChest, -1, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared for every case, so each row is complete in itself and the rows
        // can be reordered.
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        // Written in every case, true or false, so that a bit set by an earlier row does not carry
        // over.
        Profile().Bit(61, 5, c.closeUp61Done);
        EnterScene();
        // The same request is answered by the view in front, so the close-up has to be shown after
        // entering and before the request.
        if (c.view == kChest)
            Gui().ShowGroup(kChest);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (c.px < 0) {
            ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
            // An answer without a target carries the scene's number, and no position may be sent
            // along with it.
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 13);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->x, pixelToWorld(c.px, c.py).x, 1e-5);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->y, pixelToWorld(c.px, c.py).y, 1e-5);
        }
        LeaveScene();
    }
}

TEST_F(cScene13Test, TheWayToScene61ClosesOnceItsCloseUpIsDone)
{
    EnterScene();
    EXPECT_EQ(Component(kLake, 0)->GetClickEvent(0.0f, 0.0f), 119178);
    EXPECT_TRUE(Component(kLake, 0)->IsEnabled());
    LeaveScene();
    // The bit belongs to another scene's record and is read on entry, which is why the scene is
    // left and entered again to see the way closed.
    Profile().Bit(61, 5);
    EnterScene();
    EXPECT_FALSE(Component(kLake, 0)->IsEnabled());
    // Entering also sets the target of the back button, here still the same with the way closed.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 110082);
}

} // namespace
