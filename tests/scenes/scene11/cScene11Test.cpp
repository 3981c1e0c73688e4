/*
 * Plays scene 11 of the game in a test harness and checks what a player would notice: which
 * components are enabled or visible, which texts appear, which events are dispatched and when. A
 * test puts held, found or used items and progress bits into the profile, usually before it enters
 * the scene. It then clicks components and lets the clock run in frames of 1/60 s. Results are
 * read from the components, the profile and the event recorder, which keeps events until it is
 * cleared. Tests that look for one event therefore often clear it or note its length first.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene11/cScene11.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

// The garden is the scene's base view, and the numbered groups are close-ups laid over it. The
// well, group 3, gets its constant further down; until then the tests write Group(3).
constexpr int kGarden = SceneGroupId(11);
constexpr int kGate = SceneGroupId(11, 1);
constexpr int kDoor = SceneGroupId(11, 2);
constexpr double kStep = 1.0 / 60.0;

// Swing events carry their angle as the raw bits of a float in an int parameter. Copying the bytes
// restores it, whereas a cast would convert the number: 3.0f travels as 1077936128 and must come
// back as 3.
float AngleOf(int bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Shared setup for the tests of this scene. The opening dialogue counts as heard, so a test starts
// at the point where the player can act, and the texts are short words that LastText can be
// compared with.
class cScene11Test : public HandBuiltSceneTest<cScene11> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene11/");
        WriteManifestPictures("data/Scene8/");
        WriteTexts({"need_key=key", "need_assembled_key=assembled", "need_gate_key=gate", "scary_fog=fog",
                    "need_glowing_crystal=crystal", "need_sticky_hand=hand", "need_ladder=ladder"});
        Profile().Bit(11, 0); // the opening dialogue has been heard
    }

    // Builds the text file as UTF-16 little endian: the two mark bytes first, then each character
    // followed by a zero byte, so 'k' becomes 6B 00. This holds for ASCII only, so keep the test
    // texts within it.
    void WriteTexts(std::initializer_list<std::string> lines)
    {
        std::string bytes = "\xFF\xFE";
        for (const std::string& line : lines)
            for (char ch : line + "\r\n") {
                bytes += ch;
                // The zero is appended as a single char. Appended as a C string it would end at
                // once and add nothing, and the characters would lose their second byte.
                bytes += '\0';
            }
        Tree().Write("data/Scene11/text.txt", bytes);
    }
    // The scene's own steps and the range it once used, dispatched since the index.
    int OwnStepsSince(size_t first)
    {
        int n = 0;
        const auto& all = Recorder().All();
        // The index is the recorder's length at an earlier moment. Clearing the recorder between
        // taking it and calling this would leave the index past the end and give a count of zero
        // whatever had been dispatched.
        for (size_t i = first; i < all.size(); ++i) {
            const int id = all[i].id;
            // The current range is half open, as kStepCount is one past the last step, while the
            // older range includes both of its ends.
            if ((id >= Step(0) && id < Step(cScene11::kStepCount)) || (id >= 123000 && id <= 123036))
                ++n;
        }
        return n;
    }
};

TEST_F(cScene11Test, TheHouseKeyAndTheHandleOpenTheDoorWhoseDoorwayWaitsForTheNextUpdate)
{
    Profile().Held(cScene11::kHouseKey);
    EnterScene();
    Frame(kStep);
    // The handle has to be off before the lock is clicked, or the later check that the key
    // switches it on would prove nothing.
    ASSERT_FALSE(Component(kDoor, 11094)->IsEnabled());

    Click(kDoor, 11093);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kDoor, 11093)->IsEnabled());
    EXPECT_TRUE(Component(kDoor, 11094)->IsEnabled());

    // -1 stands for an empty hand. The key was used up by the lock, and the handle is worked
    // without an item.
    Profile().Held(-1);
    Click(kDoor, 11094);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(12).IsOnMap());
    iGUIComponent* doorway = Component(kGarden, 11088);
    // The doorway already has its leaving event here but stays disabled until the next frame. Were
    // it enabled at once, the click still being handled could fall through to it and take the
    // player out of the scene.
    EXPECT_EQ(doorway->GetClickEvent(0.0f, 0.0f), 110084);
    EXPECT_FALSE(doorway->IsEnabled()) << "the click that opened the door must not leave";
    EXPECT_FALSE(Component(kGarden, 1014)->IsVisible());
    Frame(kStep);
    EXPECT_TRUE(doorway->IsEnabled());

    Run(1.5);
    EXPECT_TRUE(Component(kDoor, 11064)->IsVisible());
    // After the opening has played, the former lock area comes back with the same click event as
    // the garden's doorway, so the player can also leave from the close-up.
    EXPECT_EQ(Component(kDoor, 11093)->GetClickEvent(0.0f, 0.0f), 110084);
    EXPECT_TRUE(Component(kDoor, 11093)->IsEnabled());
}

TEST_F(cScene11Test, TheDoorLockWithoutTheKeyOnlyComments)
{
    EnterScene();
    Click(kDoor, 11093);
    EXPECT_FALSE(Bit(1));
    EXPECT_EQ(LastText(), L"key");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
}

TEST_F(cScene11Test, TheGateLockAnswersEachItem)
{
    // One item tried on the gate lock. The flag tells whether the item is expected to be sent back
    // to its place: each key half is, while the ladder, which has nothing to do with the lock,
    // only draws the plain comment.
    struct sCase {
        int held;
        bool returned;
        const wchar_t* text;
    };
    const sCase cases[] = {
        {cScene11::kGateKeyHalf1, true, L"assembled"},
        {cScene11::kGateKeyHalf2, true, L"assembled"},
        {cScene11::kLadder, false, L"gate"},
        {-1, false, L"gate"},
    };
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.held);
        // The scene is entered once for all cases, so without this an item returned in an earlier
        // case would count for the next one. For the same reason the lock must still be enabled at
        // the end of each round.
        Recorder().Clear();
        Profile().Held(c.held);
        Click(kGate, 11061);
        EXPECT_EQ(Recorder().Saw(EVT_HELD_ITEM_RETURN), c.returned);
        EXPECT_EQ(LastText(), c.text);
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_TRUE(Component(kGate, 11061)->IsEnabled());
    }
}

TEST_F(cScene11Test, TheGardenKeyTurnedOpensTheGateAndStretchesTheWing)
{
    Profile().Held(cScene11::kGardenKey);
    EnterScene();
    Click(kGate, 11061);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kGate, 11061)->IsEnabled());
    EXPECT_TRUE(Component(kGarden, 1050)->IsVisible());
    // The handle becomes usable only some time after the key is turned, so the clock has to run
    // before it can be clicked.
    Run(0.5);
    ASSERT_TRUE(Component(kGate, 11057)->IsEnabled());

    Profile().Held(-1);
    Click(kGate, 11057);
    EXPECT_TRUE(Bit(3));
    // The two garden areas for the gate change places: the one that led to the closed gate goes
    // off and the one for the open gate comes on.
    EXPECT_TRUE(Component(kGarden, 11086)->IsEnabled());
    EXPECT_FALSE(Component(kGarden, 11087)->IsEnabled());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(14).IsOnMap());

    // RunUntil gives the seconds waited, and a negative result means that the event did not come
    // within the limit.
    ASSERT_GE(RunUntil(Step(cScene11::kWingStretch), 5.0), 0.0);
    iGUIComponent* holder = Component(kGate, 11055);
    // Counted once the stretch has begun, so that the check below proves exactly one more close,
    // whatever came before.
    const int closes = Recorder().Count(EVT_ZOOM_CLOSE);
    Frame(kStep);
    EXPECT_NEAR(holder->GetPosition()->x, 1.0f, 0.01f);
    const double close = RunUntil(EVT_ZOOM_CLOSE, 2.0);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), closes + 1);
    // The close is due 0.9 s after the stretch starts, and one frame has already run since then.
    // That leaves 0.9 - 1/60, about 0.883 s, with two frames of tolerance.
    EXPECT_NEAR(close, 0.9 - kStep, 2 * kStep);
    Run(0.5);
    // The holder's x goes from 1.0 to 1.12 over the stretch. The half second before this check
    // takes it past the end, so the final value can be tested closely.
    EXPECT_NEAR(holder->GetPosition()->x, 1.12f, 1e-4);
    EXPECT_TRUE(Recorder().Saw(Step(cScene11::kWingDone)));
}

// The gate's close-up closes 0.9 s after its wing starts to stretch; a player who leaves first
// gets no close from the scene that is gone.
TEST_F(cScene11Test, LeavingWhileTheWingStretchesClosesNothingLater)
{
    Profile().Held(cScene11::kGardenKey);
    EnterScene();
    Click(kGate, 11061);
    Run(0.5);
    Profile().Held(-1);
    Click(kGate, 11057);
    ASSERT_GE(RunUntil(Step(cScene11::kWingStretch), 5.0), 0.0);
    // Well before the close at 0.9 s, so it is still pending when the scene is left. The full
    // second run afterwards covers the remaining 0.6 s.
    Run(0.3);
    LeaveScene();
    Recorder().Clear();
    Run(1.0);
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
}

TEST_F(cScene11Test, TheBellRingsOnceForTwoHoversAndSwingsDamped)
{
    EnterScene();
    // The bell stays silent for 3 s after a ring, and entering at clock 0 counts as one. Without
    // this wait the first hover would be ignored.
    Run(3.2); // the last ring is at clock 0
    const size_t first = Recorder().All().size();
    iGUIComponent* bell = Component(kDoor, cScene11::kBell);
    ASSERT_NE(bell, nullptr);
    cEventQueue::Instance().Post(Step(cScene11::kBellEnter), bell, -1, 0.0f);
    Run(1.0);
    // One second after the first hover, so inside the 3 s pause. The 4 s that follow let the swing
    // die out, which the checks on the last angle need.
    cEventQueue::Instance().Post(Step(cScene11::kBellEnter), bell, -1, 0.0f);
    Run(4.0);

    std::vector<float> angles;
    const auto& all = Recorder().All();
    for (size_t i = first; i < all.size(); ++i)
        if (all[i].id == Step(cScene11::kBellSwing))
            angles.push_back(AngleOf(all[i].param));
    ASSERT_GE(angles.size(), 3u);
    // Each swing is the one before times -0.75: 3, then -2.25, then 1.6875.
    EXPECT_FLOAT_EQ(angles[0], 3.0f);
    EXPECT_FLOAT_EQ(angles[1], -2.25f);
    EXPECT_FLOAT_EQ(angles[2], 1.6875f);
    int starts = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        // A ring starts at exactly 3, and the shrinking series never gets back there, so counting
        // the threes counts the rings.
        starts += angles[i] == 3.0f;
        if (i > 0) {
            EXPECT_FLOAT_EQ(angles[i], -0.75f * angles[i - 1]);
        }
    }
    EXPECT_EQ(starts, 1) << "the second hover within 3 s must not ring again";
    // The swing ends when the next angle would be 0.4 or less. From 3 the eighth angle is about
    // -0.4005, still above the limit in size; the ninth would be about 0.3003, so NextBellAngle
    // answers 0 instead.
    EXPECT_GT(std::fabs(angles.back()), 0.4f);
    EXPECT_LE(std::fabs(-0.75f * angles.back()), 0.4f);
    EXPECT_EQ(cScene11::NextBellAngle(angles.back()), 0.0f);
}

TEST_F(cScene11Test, AfterReleaseNoStepOfTheSceneIsDispatched)
{
    Profile().Held(cScene11::kGardenKey);
    EnterScene();
    Click(kGate, 11061);
    Run(0.5);
    Profile().Held(-1);
    Click(kGate, 11057);
    Run(2.0); // the flash and the plate's fade are under way
    // A further step is put in the queue just before leaving, so that the test covers posted
    // events as well as the timed ones.
    cEventQueue::Instance().Post(Step(cScene11::kBellEnter), nullptr, -1, 0.0f);
    LeaveScene();
    // Taken after leaving, so steps dispatched during the visit or by the leaving itself are not
    // counted.
    const size_t first = Recorder().All().size();
    Run(15.0);
    EXPECT_EQ(OwnStepsSince(first), 0);

    // A second visit starts clean and runs its own steps again.
    EnterScene();
    Run(1.5);
    EXPECT_TRUE(Recorder().Saw(Step(cScene11::kRaysDim)));
}

TEST_F(cScene11Test, TheCrystalPlaceAlternatesItsTextsFromTheFogOnEachVisit)
{
    EnterScene();
    std::vector<std::wstring> texts;
    for (int i = 0; i < 3; ++i) {
        Click(Group(3), 11083);
        texts.push_back(LastText());
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"fog", L"crystal", L"fog"}));
    // Three clicks have shown fog, crystal, fog, so the next in turn would be the crystal text.
    // Getting fog after coming back shows that the turn starts over with each visit.
    LeaveScene();
    EnterScene();
    Click(Group(3), 11083);
    EXPECT_EQ(LastText(), L"fog");
}

TEST_F(cScene11Test, BugsShrinkAwayFromTheMiddle)
{
    // The scale is a static function of the distance alone, so it can be checked without entering
    // the scene.
    EXPECT_FLOAT_EQ(cScene11Bug::ScaleAtDistance(0.0f), 0.45f);
    EXPECT_FLOAT_EQ(cScene11Bug::ScaleAtDistance(1.1f), 0.3f);
}

TEST_F(cScene11Test, EnteringWithoutTheLadderForgetsTheVisitBehindTheHatch)
{
    // Scene 59 lies behind the hatch. With bit 5 clear, meaning no ladder stands, entering wipes
    // its visited mark; with the bit set the mark is kept. The mark has to be set again for the
    // second half because the first entry removed it.
    Profile().Visited(59);
    EnterScene();
    EXPECT_FALSE(Profile().Get().GetSceneRecord(59).visited);
    LeaveScene();
    Profile().Visited(59).Bit(11, 5);
    EnterScene();
    EXPECT_TRUE(Profile().Get().GetSceneRecord(59).visited);
}

} // namespace

namespace {

// What a frame of the garden changes on a component.
enum class eMotion { Turns, Moves, Pulses };

// One motion expected of one component. A part that does two things has two rows, as 1035 and 1036
// do, which both turn and pulse.
struct sAnimated {
    int group;
    int id;
    eMotion motion;
};

// The lookups of the per-frame code and the ray cycle: a wrong id leaves its part still.
TEST_F(cScene11Test, EveryAnimatedPartOfTheGardenAndTheWellMoves)
{
    const sAnimated parts[] = {
        {kGarden, 1038, eMotion::Turns},  {kGarden, 1039, eMotion::Turns},  {kGarden, 1040, eMotion::Turns},
        {kGarden, 1027, eMotion::Turns},  {kGarden, 1028, eMotion::Turns},  {kGarden, 1046, eMotion::Turns},
        {kGarden, 1034, eMotion::Turns},  {kGarden, 1030, eMotion::Turns},  {kGarden, 1029, eMotion::Turns},
        {kGarden, 1035, eMotion::Turns},  {kGarden, 1036, eMotion::Turns},  {kGarden, 1045, eMotion::Moves},
        {kGarden, 1044, eMotion::Pulses}, {kGarden, 1035, eMotion::Pulses}, {kGarden, 1036, eMotion::Pulses},
        {kGarden, 1037, eMotion::Pulses}, {Group(3), 11079, eMotion::Turns},  {Group(3), 11078, eMotion::Turns},
        {Group(3), 11069, eMotion::Turns},  {Group(3), 11074, eMotion::Turns},  {Group(3), 11070, eMotion::Turns},
        {Group(3), 11072, eMotion::Moves},  {Group(3), 11073, eMotion::Moves},  {Group(3), 11071, eMotion::Moves},
        {Group(3), 11081, eMotion::Pulses}, {Group(3), 11077, eMotion::Pulses},
    };
    EnterScene();
    // What was seen of a part over the whole run. The alpha limits start at 2 and -1, outside the
    // range of 0 to 1, so the first frame replaces both.
    struct sSeen {
        iGUIComponent* c;
        float turn = 0.0f, lowAlpha = 2.0f, highAlpha = -1.0f, moved = 0.0f;
        Vec2 first;
    };
    std::vector<sSeen> seen;
    for (const sAnimated& p : parts) {
        iGUIComponent* c = Component(p.group, p.id);
        ASSERT_NE(c, nullptr) << p.id;
        // The position is copied, since the component's own one changes as the frames run and the
        // distance is measured from this start.
        seen.push_back({c, 0.0f, 2.0f, -1.0f, 0.0f, *c->GetPosition()});
    }
    // The ray cycle starts within a second and its first fades take 2 s.
    for (int f = 0; f < 240; ++f) {
        Frame(kStep);
        for (sSeen& s : seen) {
            // The largest value is kept over all frames. A part that swings may be back at zero on
            // the last one and would look still if only that were read.
            s.turn = std::max(s.turn, std::fabs(s.c->GetRotation()));
            s.lowAlpha = std::min(s.lowAlpha, s.c->GetAlpha());
            s.highAlpha = std::max(s.highAlpha, s.c->GetAlpha());
            const Vec2 p = *s.c->GetPosition();
            s.moved = std::max(s.moved, std::fabs(p.x - s.first.x) + std::fabs(p.y - s.first.y));
        }
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << parts[i].group << " " << parts[i].id);
        switch (parts[i].motion) {
        case eMotion::Turns:
            EXPECT_GT(seen[i].turn, 0.0f);
            break;
        case eMotion::Moves:
            EXPECT_GT(seen[i].moved, 0.0f);
            break;
        case eMotion::Pulses:
            EXPECT_GT(seen[i].highAlpha - seen[i].lowAlpha, 0.05f);
            break;
        }
    }
    // The group's first component, where a lookup that falls back would land, keeps still.
    iGUIComponent* sky = Component(kGarden, 0);
    ASSERT_NE(sky, nullptr);
    // Compared exactly, because a component that nothing animates keeps its values untouched.
    EXPECT_EQ(sky->GetRotation(), 0.0f);
    EXPECT_EQ(sky->GetAlpha(), 1.0f);
}

} // namespace

namespace {

constexpr int kWell = SceneGroupId(11, 3);

class cScene11WellTest : public cScene11Test {
protected:
    void SetUp() override
    {
        cScene11Test::SetUp();
        // The sticky hand's reach: two cells side by side.
        Tree().Write("data/Scene11/zw_anim_sticky_hand.xml",
                     "<?xml version=\"1.0\"?>\n<root>\n"
                     "<sprite file=\"hand0.png\" index=\"0\" rect=\"0,0,512,512\"/>\n"
                     "<sprite file=\"hand1.png\" index=\"1\" rect=\"512,0,512,512\"/>\n</root>\n");
    }
    // Gives the sound engine tones for the ids that the well tests ask about. Call it before
    // EnterScene, as these tests do, so that sounds started on entry are covered too.
    void WithSound()
    {
        WriteTones("data/scene11/", {171, 173, 174, 185});
        OpenSound();
    }
    bool Interest(int bit) { return (Profile().Get().GetSceneRecord(11).map_sceneDiscoveredInterests >> bit) & 1; }
    // The latest sparkle on the component is at the logical pixel.
    void ExpectSparkleAt(int group, int id, int x, int y)
    {
        iGUIComponent* target = Component(group, id);
        const cSparkleInfo* found = nullptr;
        // The search goes on to the end, so the last match wins. Events that yield no sparkle
        // payload give null and are passed over.
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleInfo* s = e.Payload<cSparkleInfo>(); s && s->target == target)
                found = s;
        ASSERT_NE(found, nullptr) << id;
        EXPECT_NEAR(found->x, pixelToWorld(x, y).x, 1e-5f) << id;
        EXPECT_NEAR(found->y, pixelToWorld(x, y).y, 1e-5f) << id;
    }
    // Waits for an event, checks that it comes within 0.03 s of the given time, just under two
    // frames, and returns the latest one. Time counts from the call, so calls in a row measure the
    // gaps between events. The result can be null, so check it before use.
    const sRecordedEvent* After(double seconds, int id)
    {
        const double t = RunUntil(id, seconds + 0.5);
        EXPECT_NEAR(t, seconds, 0.03) << id;
        return Recorder().Last(id);
    }
};

// The hints of the garden and of each close-up, first rule first.
TEST_F(cScene11Test, HintsPointAtWhatIsLeftInTheOpenView)
{
    const int key = cScene11::kHouseKey, bell = cScene11::kBell, gardenKey = cScene11::kGardenKey;
    const int ladder = cScene11::kLadder, owl = cScene11::kOwlLock, crystal = cScene11::kGlowingCrystal;
    const int picture = cScene11::kPictureSlide, hand = cScene11::kStickyHandItem;
    // The gate's one spot covers the whole close-up: the keyhole is the point itself.
    const sHintAnswer gateKeyhole = HintAt(pixelToWorld(519, 339).x, pixelToWorld(519, 339).y);
    // One state of progress and the hint it must give. The bits are those the clicks set: 1 lock
    // turned, 2 door open, 3 gate open, 4 crystal in the well, 5 ladder standing. The garden as
    // view means that no close-up is open.
    struct sCase {
        const char* name;
        int view;
        std::vector<int> bits, found, used;
        bool visited59;
        sHintAnswer answer;
    };
    const sCase cases[] = {
        {"the house key before the bell: the door", kGarden, {}, {key}, {}, false, HintOn(kGarden, 11088)},
        {"the bell", kGarden, {}, {}, {}, false, HintOn(kGarden, 11089)},
        {"door open: the bell", kGarden, {0, 1, 2}, {key}, {}, false, HintOn(kGarden, 11089)},
        {"the garden key: the gate", kGarden, {}, {bell, gardenKey}, {}, false, HintOn(kGarden, 11087)},
        {"the ladder: the hatch", kGarden, {}, {bell, ladder}, {}, false, HintOn(kGarden, 11091)},
        {"the ladder stands, 59 waits", kGarden, {5}, {bell}, {ladder}, false, HintKeptOn(kGarden, 11091)},
        {"the ladder stands, 59 visited", kGarden, {5}, {bell}, {ladder}, true, NoHint(11)},
        {"the owl lock", kGarden, {5}, {bell, owl}, {ladder}, true, HintKeptOn(kGarden, 11091)},
        {"the crystal: the well", kGarden, {}, {bell, crystal}, {}, false, HintOn(kGarden, 11090)},
        {"crystal in, the key in the well", kGarden, {4}, {bell}, {crystal}, false, HintKeptOn(kGarden, 11090)},
        {"crystal in, the picture and the hand", kGarden, {1, 2, 4}, {bell, key, hand}, {crystal}, false,
         HintKeptOn(kGarden, 11090)},
        {"crystal in, the picture without the hand", kGarden, {1, 2, 4}, {bell, key}, {crystal}, false, NoHint(11)},
        {"gate open", kGarden, {3}, {bell}, {gardenKey}, false, NoHint(11)},
        {"door: the bell", kDoor, {}, {key}, {}, false, HintOn(kDoor, bell)},
        {"door: the lock", kDoor, {}, {bell, key}, {}, false, HintOn(kDoor, 11093)},
        {"door: the handle", kDoor, {1}, {bell, key}, {}, false, HintOn(kDoor, 11093)},
        {"door: open", kDoor, {1, 2}, {bell, key}, {}, false, NoHint(11)},
        {"door: no key", kDoor, {}, {bell}, {}, false, NoHint(11)},
        {"well: the crystal", kWell, {}, {crystal}, {}, false, HintOn(kWell, 11083)},
        {"well: the key", kWell, {4}, {picture}, {crystal}, false, HintOn(kWell, key)},
        {"well: the picture", kWell, {4}, {key, hand}, {crystal}, false, HintOn(kWell, picture)},
        {"well: the picture without the hand", kWell, {4}, {key}, {crystal}, false, NoHint(11)},
        {"well: no crystal", kWell, {}, {}, {}, false, NoHint(11)},
        {"gate: the key", kGate, {}, {gardenKey}, {}, false, gateKeyhole},
        {"gate: open", kGate, {3}, {gardenKey}, {}, false, NoHint(11)},
        {"gate: no key", kGate, {}, {}, {}, false, NoHint(11)},
    };
    EnterScene();
    // The search reads the progress when asked.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene stays entered through all the cases, so progress is rebuilt from nothing each
        // time. Bit 0, the heard dialogue, goes back in first; items left over from the previous
        // case could make another rule answer.
        Profile().Get().GetSceneRecord(11).bits = 0;
        Profile().Bit(11, 0);
        for (int bit : c.bits)
            Profile().Bit(11, bit);
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        Profile().Get().GetSceneRecord(59).visited = c.visited59;
        // The garden matches none of the three, so its cases hide every close-up.
        for (int view : {kGate, kDoor, kWell})
            if (view == c.view)
                Gui().ShowGroup(view);
            else
                Gui().HideGroup(view);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
    }
}

// The glowing crystal lights the well: the fog lifts and the picture and the key can be
// reached.
TEST_F(cScene11WellTest, TheCrystalLightsTheWell)
{
    WithSound();
    Profile().Found(cScene11::kGlowingCrystal);
    EnterScene();
    Click(kGarden, 11090);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kWell);
    // Looking into the dark well marks interest 3 as discovered, and placing the crystal clears it
    // again further down.
    EXPECT_TRUE(Interest(3));
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(sound.IsSfxPlaying(173)) << "the well's hum";
    Gui().ShowGroup(kWell);
    // In the fog neither object can be clicked, which is why the crystal has to come first.
    EXPECT_FALSE(Enabled(kWell, cScene11::kPictureSlide));
    EXPECT_FALSE(Enabled(kWell, cScene11::kHouseKey));

    Profile().Held(cScene11::kGlowingCrystal);
    Recorder().Clear();
    Click(kWell, 11083);
    EXPECT_TRUE(Bit(4));
    EXPECT_FALSE(Interest(3));
    EXPECT_TRUE(sound.IsSfxPlaying(174));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Visible(kGarden, 1043));
    EXPECT_TRUE(Visible(kGarden, 1044));
    EXPECT_FALSE(Enabled(kWell, 11083));
    EXPECT_TRUE(Enabled(kWell, cScene11::kPictureSlide));
    EXPECT_TRUE(Enabled(kWell, cScene11::kHouseKey));
    ExpectSparkleAt(kWell, cScene11::kPictureSlide, 471, 523);
    ExpectSparkleAt(kWell, cScene11::kHouseKey, 686, 438);
    // The smoke starts to fade 1.3 s after the click. The crystal's own fade of one second is over
    // by then, so its alpha can be tested as full.
    After(1.3, Step(cScene11::kSmokeFade));
    EXPECT_NEAR(Component(kWell, 11073)->GetAlpha(), 1.0f, 1e-3f) << "the crystal faded in over a second";
    iGUIComponent* smoke = Component(kWell, 11082);
    ASSERT_NE(smoke, nullptr);
    Run(0.8);
    EXPECT_NEAR(smoke->GetPosition()->y, pixelToWorld(285, 265).y, 1e-4f) << "the smoke sank";
    EXPECT_LT(smoke->GetAlpha(), 0.75f) << "and fades";
}

// The key is taken from the well; the sticky hand fetches the picture; once both are out,
// the back button closes the well for good.
TEST_F(cScene11WellTest, TheHandFetchesThePictureAndTheEmptyWellCloses)
{
    WithSound();
    // Stands in for the whole crystal step: the bit says that the well is lit, and the used list
    // says that the item is gone.
    Profile().Bit(11, 4).Used(cScene11::kGlowingCrystal);
    EnterScene();
    Gui().ShowGroup(kWell);
    iGUIComponent* key = Component(kWell, cScene11::kHouseKey);
    Recorder().Clear();
    Click(kWell, cScene11::kHouseKey);
    const sRecordedEvent* taken = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->data, key);
    EXPECT_EQ(taken->param, key->GetEventTag());
    EXPECT_FALSE(Visible(kWell, 11076));
    EXPECT_FALSE(Visible(kWell, 11077));

    Click(kWell, cScene11::kPictureSlide);
    EXPECT_EQ(LastText(), L"hand");
    EXPECT_TRUE(Enabled(kWell, cScene11::kPictureSlide));

    Profile().Held(cScene11::kStickyHandItem);
    iGUIComponent* picture = Component(kWell, cScene11::kPictureSlide);
    Recorder().Clear();
    Click(kWell, cScene11::kPictureSlide);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(185));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    // The picture goes off as soon as the hand is sent, long before it is handed out, so a second
    // click cannot send the hand again.
    EXPECT_FALSE(picture->IsEnabled());
    EXPECT_TRUE(Visible(kWell, 11084)) << "the hand reaches down";
    // Three gaps in a row, each measured from the event before: 0.845 s until the picture is gone,
    // 0.585 s until the hand is gone and 0.13 s until the picture is handed out, 1.56 s in all.
    After(0.65 * 1.3, Step(cScene11::kPictureGone));
    EXPECT_FALSE(Visible(kWell, 11080));
    EXPECT_FALSE(Visible(kWell, 11081));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    After(0.45 * 1.3, Step(cScene11::kHandGone));
    EXPECT_FALSE(Visible(kWell, 11084));
    const sRecordedEvent* fetched = After(0.1 * 1.3, EVT_COLLECT_ITEM);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->data, picture);
    EXPECT_EQ(fetched->param, picture->GetEventTag());

    Profile().Found(cScene11::kHouseKey).Found(cScene11::kPictureSlide);
    Recorder().Clear();
    Post(EVT_BACK);
    // Back does not close the empty well at once. The check comes after 0.5 s and switches off the
    // garden's way in, and the close follows another 0.5 s later.
    After(0.5, Step(cScene11::kBackCheck));
    EXPECT_FALSE(Enabled(kGarden, 11090));
    After(0.5, EVT_ZOOM_CLOSE);
}

// Start shows what the well still holds; a picture the hand had caught when the player left
// is handed out 0.7 s into the next visit.
TEST_F(cScene11WellTest, StartRestoresTheWell)
{
    struct sCase {
        const char* name;
        bool picture, key, handUsed;
    };
    const sCase cases[] = {
        {"both in the well", false, false, false},
        {"the picture taken", true, false, false},
        {"the key taken", false, true, false},
        {"both taken", true, true, false},
        {"the hand caught the picture", false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile outlives each visit, so items from the previous case have to be removed
        // before the next entry.
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        Profile().Bit(11, 4).Used(cScene11::kGlowingCrystal);
        if (c.picture)
            Profile().Found(cScene11::kPictureSlide);
        if (c.key)
            Profile().Found(cScene11::kHouseKey);
        if (c.handUsed)
            Profile().Used(cScene11::kStickyHandItem);
        Recorder().Clear();
        EnterScene();
        EXPECT_TRUE(Visible(kGarden, 1043));
        EXPECT_TRUE(Visible(kGarden, 1044));
        EXPECT_FALSE(Enabled(kWell, 11083));
        EXPECT_FLOAT_EQ(Component(kWell, 11073)->GetAlpha(), 1.0f);
        EXPECT_EQ(Enabled(kWell, cScene11::kPictureSlide), !c.picture && !c.handUsed);
        EXPECT_EQ(Visible(kWell, 11080), !c.picture && !c.handUsed);
        // Unlike the two lines above, this part ignores the used hand: it stays visible while a
        // caught picture has yet to be handed out.
        EXPECT_EQ(Visible(kWell, 11081), !c.picture);
        EXPECT_EQ(Enabled(kWell, cScene11::kHouseKey), !c.key);
        EXPECT_EQ(Visible(kWell, 11076), !c.key);
        EXPECT_EQ(Visible(kWell, 11077), !c.key);
        // The way in closes only when both are found. A picture caught by the hand is not found
        // yet, so that case leaves the well open.
        EXPECT_EQ(Enabled(kGarden, 11090), !(c.picture && c.key));
        if (c.handUsed) {
            const sRecordedEvent* fetched = After(0.7, EVT_COLLECT_ITEM);
            ASSERT_NE(fetched, nullptr);
            EXPECT_EQ(fetched->data, Component(kWell, cScene11::kPictureSlide));
        } else {
            // Longer than the 0.7 s delay, so a picture handed out by mistake would show up here.
            Run(1.0);
            EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
        }
        LeaveScene();
    }
}

// The ladder is set up from the hatch or from below it; only the hatch answers without it.
TEST_F(cScene11WellTest, TheLadderGoesUpToTheHatch)
{
    for (const int area : {11091, 11092}) {
        SCOPED_TRACE(area);
        Profile().Get().GetSceneRecord(11).bits = 0;
        Profile().Bit(11, 0).Held(-1);
        Profile().Get().GetSceneRecord(11).map_sceneDiscoveredInterests = 0;
        WithSound();
        EnterScene();
        // Must come after EnterScene, because entering without the ladder wipes this mark. It is
        // set so that placing the ladder has something to reset.
        Profile().Visited(59);
        Recorder().Clear();
        Click(kGarden, area);
        EXPECT_FALSE(Bit(5));
        EXPECT_EQ(LastText(), area == 11091 ? L"ladder" : L"") << "only the hatch says why";

        Profile().Held(cScene11::kLadder);
        Recorder().Clear();
        Click(kGarden, area);
        EXPECT_TRUE(Bit(5));
        EXPECT_TRUE(Interest(0));
        EXPECT_FALSE(Profile().Get().GetSceneRecord(59).visited) << "the hidden scene is new again";
        EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(171));
        EXPECT_NE(Component(kGarden, 1051), nullptr) << "the fireflies mark the hatch";
        iGUIComponent* hatch = Component(kGarden, 11091);
        EXPECT_EQ(hatch->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
        EXPECT_EQ(hatch->OnMouseEnter(0.0f, 0.0f), EVT_UI_SOUND_HOVER);
        Run(0.25);
        EXPECT_NEAR(Component(kGarden, 1024)->GetAlpha(), 1.0f, 1e-3f) << "the ladder faded in";

        Profile().Held(-1);
        Recorder().Clear();
        Click(kGarden, 11091);
        EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(59)));
        LeaveScene();
        CloseSound();
    }
}

// A standing ladder leads up while scene 59 is new, and again once the net says there is more
// to do there (the second round, then the owl lock), unless the key half was found.
TEST_F(cScene11WellTest, TheHatchOpensWhileThereIsSomethingUpThere)
{
    const int net = cScene11::kAnimalNet, half = cScene11::kGateKeyHalf1, owl = cScene11::kOwlLock;
    struct sCase {
        const char* name;
        bool visited59;
        std::vector<int> found;
        bool open;
    };
    // All the rows fit one rule: open if the key half is not found and either scene 59 is new or
    // the net is found. The owl lock alone changes nothing, as the rows with and without it show.
    const sCase cases[] = {
        {"59 new", false, {}, true},
        {"59 visited", true, {}, false},
        {"59 visited, net: the second round waits", true, {net}, true},
        {"59 visited, net and owl lock", true, {net, owl}, true},
        {"59 visited, owl lock without the net", true, {owl}, false},
        {"59 new, net and key half", false, {net, half}, false},
        {"59 visited, net, key half and owl lock", true, {net, half, owl}, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().foundInvObjects.clear();
        // Set before entering, or the entry would clear the visited mark and the rows for a
        // visited scene 59 would test a new one.
        Profile().Bit(11, 5);
        for (int id : c.found)
            Profile().Found(id);
        Profile().Get().GetSceneRecord(59).visited = c.visited59;
        EnterScene();
        EXPECT_EQ(Enabled(kGarden, 11091), c.open);
        // Read without running a frame: a ladder from an earlier visit stands at full alpha at
        // once and does not fade in again.
        EXPECT_FLOAT_EQ(Component(kGarden, 1024)->GetAlpha(), 1.0f) << "the ladder stands";
        EXPECT_EQ(Component(kGarden, 11091)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
        if (c.open) {
            EXPECT_NE(Component(kGarden, 1051), nullptr) << "fireflies";
        } else if (c.found.empty()) {
            EXPECT_EQ(Component(kGarden, 1051), nullptr) << "no fireflies";
        }
        LeaveScene();
    }
}

} // namespace
