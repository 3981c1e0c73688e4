/*
 * Exercises scene 14, its swarm of butterflies and their flight tables by driving hand-built GUI
 * groups frame by frame and reading back windows, recorded events, profile bits and sounds. The
 * scene tests prepare a profile first, then enter the scene, run time or click components, and
 * compare what the event recorder saw with expected steps and times. Because the scene chooses its
 * state on entry from saved bits and from found and held items, that order matters, and several
 * tests leave and enter again to check what was kept. The butterfly tests drive one butterfly
 * without the scene, and the path and table tests need no fixture at all.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenes/scene14/ButterflyPath.h"
#include "game/scenes/scene14/cScene14.h"
#include "game/scenes/scene14/cScene14Butterfly.h"
#include "game/scenes/scene14/cScene14ButterflyTables.h"
#include "game/state/cHintTarget.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Mouse.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

// Group 14 holds the garden itself. The two ids below, built with a second argument, are its
// close-ups of the tree and of the frog statues, so the same component number can be looked up in
// each group separately.
constexpr int kGarden = SceneGroupId(14);
constexpr int kTree = SceneGroupId(14, 1);
constexpr int kFrogs = SceneGroupId(14, 2);
// One frame at 60 frames a second. Recorded frame numbers are multiplied by this to get seconds,
// so a timing check can be no finer than about 0.017 s.
constexpr double kStep = 1.0 / 60.0;
constexpr float kHalfPi = 1.5707963f;

// Scene fixture. Profile bits of scene 14 used throughout: 0 visited, 1 greeting heard, 4 covers
// opened, 5 to 7 rivet placed in frog 0 to 2, 8 to 10 frog 0 to 2 pressed.
class cScene14Test : public HandBuiltSceneTest<cScene14> {
protected:
    // The base fixture is set up first because the pictures and the text file are written into the
    // file tree it provides. Both have to be there before a test calls EnterScene.
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene14/");
        // A UTF-16 little-endian byte order mark. The loop below then follows each character with
        // a zero byte, which is correct UTF-16 as long as the texts stay plain ASCII.
        std::string bytes = "\xFF\xFE";
        // Key and value pairs for the scene's remarks. Tests compare LastText() with the value, so
        // a refused item must give "pitcher" or "rivet" and a click on the shut covers "closed".
        for (const std::string line : {"sun_symbol_unavailable=closed", "need_pitcher=pitcher", "need_rivet=rivet"})
            for (char ch : line + "\r\n") {
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/Scene14/text.txt", bytes);
    }
    // A test that ends inside the scene is left here, before the base fixture takes down what the
    // scene uses. The cursor source is cleared because the frog test installs its own function,
    // which would otherwise carry over into the next test.
    void TearDown() override
    {
        if (m_entered)
            LeaveScene();
        plat::SetCursorPosSource(nullptr);
        HandBuiltSceneTest::TearDown();
    }

    // The tones are written before the sound engine is opened, and tests call this ahead of
    // EnterScene. Tests that expect silence need it too: without a file to play, a quiet sound
    // would prove nothing.
    void WithSound(std::initializer_list<int> ids)
    {
        WriteTones("data/Scene14/", ids, 2);
        OpenSound();
    }
    // Bit 0 makes the visit a later one, so no butterflies are built, and bit 1 marks the greeting
    // as heard, so no dialogue starts. Tests that are not about either use this to keep the record
    // free of those events.
    void LaterVisit() { Profile().Bit(14, 0).Bit(14, 1); }
    // Unlike the Profile().Bit calls in the tests' preparations, this writes the scene record with
    // an explicit on or off, which lets a table of cases clear bits again between rounds.
    void SetBit(int bit, bool on) { Profile().Get().GetSceneRecord(14).SetBit(bit, on); }
    // Compares addresses without reading through the pointer, so the data of an event with some
    // other kind of payload can be passed in as well.
    bool IsButterfly(const void* data)
    {
        for (int i = 0; i < scene14::kButterflyCount; ++i)
            if (data == &m_scene.GetButterfly(i))
                return true;
        return false;
    }
    // Callbacks to the scene's butterflies dispatched from the record index on.
    std::vector<sRecordedEvent> ButterflyCallbacks(size_t first = 0, int param = -2)
    {
        std::vector<sRecordedEvent> found;
        const auto& all = Recorder().All();
        for (size_t i = first; i < all.size(); ++i)
            if (all[i].id == EVT_CALLBACK && IsButterfly(all[i].data) && (param == -2 || all[i].param == param))
                found.push_back(all[i]);
        return found;
    }
};

// --- The butterfly on its own ---

class ButterflyTest : public SceneKitTest {
protected:
    // Reset comes before SetNumber because it puts the number back to -1. The number is even,
    // which decides the pose and the direction of the first beat, and the windows go into a group
    // that has to exist beforehand.
    void SetUp() override
    {
        SceneKitTest::SetUp();
        Gui().AddGroup(kGroup);
        m_butterfly.Reset();
        m_butterfly.SetNumber(1000);
        m_butterfly.CreateDriverWindows(kGroup)
            .CreateBody(&GetNullTexture(), 502, 365)
            .CreateLeftWing(&GetNullTexture(), 481, 372)
            .CreateRightWing(&GetNullTexture(), 509, 372);
    }
    // The event queue refers to the butterfly by address, and the butterfly is a member of this
    // fixture. Its callbacks are cancelled before the base fixture goes down so that none is
    // delivered to an object that is gone.
    void TearDown() override
    {
        m_butterfly.CancelAllCallbacks();
        SceneKitTest::TearDown();
    }

    static constexpr int kGroup = SceneGroupId(14);
    Butterfly m_butterfly;
};

// The first three columns of a row-vector matrix: rows 0 to 2 are where the X, Y and Z axes end
// up, scale included, and row 3 is the move.
struct sMatrixRows {
    float r[4][3];
};

// Compares the twelve values of the rows and the corner element, which must stay 1 whatever the
// scale. The tolerance absorbs the rounding of sines and cosines at a quarter turn.
void ExpectRows(const plat::Matrix& m, const sMatrixRows& e, const char* what)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m.m[row][col], e.r[row][col], 1e-5f) << what << " at " << row << "," << col;
    EXPECT_NEAR(m.m[3][3], 1.0f, 1e-5f) << what;
}

// Worked by hand: scale, then roll about Z, pitch about X, yaw about Y, then the move; each
// wing first turns about Y by minus (left) or plus (right) the flap angle.
TEST_F(ButterflyTest, UpdateFrameGivesTheBodyAndWingsTheirMatrices)
{
    // The angles are listed here as yaw, pitch, roll, whereas a seat takes pitch before yaw; the
    // SetSeat call below swaps them.
    struct sCase {
        float scale, yaw, pitch, roll, x, y, f;
        sMatrixRows body, left, right;
    };
    // In the second case a quarter turn of yaw sends X to -Z, and scale 2 makes row 0 (0, 0, -2);
    // flap 0 leaves the wings equal to the body. In the third the left wing's X first turns by -90
    // degrees about Y to +Z, which the quarter pitch then sends to -Y, giving (0, -1, 0); the
    // right wing turns the other way and ends at +Y. The fourth shows roll before yaw: X goes to
    // Y, and yaw leaves it there.
    const sCase cases[] = {
        {1, 0, 0, 0, 0.2f, -0.1f, 0,
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, -0.1f, 0}}},
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, -0.1f, 0}}},
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, -0.1f, 0}}}},
        {2, kHalfPi, 0, 0, 0, 0, 0,
         {{{0, 0, -2}, {0, 2, 0}, {2, 0, 0}, {0, 0, 0}}},
         {{{0, 0, -2}, {0, 2, 0}, {2, 0, 0}, {0, 0, 0}}},
         {{{0, 0, -2}, {0, 2, 0}, {2, 0, 0}, {0, 0, 0}}}},
        {1, 0, kHalfPi, 0, 0.5f, 0.25f, kHalfPi,
         {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0.5f, 0.25f, 0}}},
         {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0.5f, 0.25f, 0}}},
         {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0.5f, 0.25f, 0}}}},
        {0.5f, kHalfPi, 0, kHalfPi, -0.3f, 0.4f, 0,
         {{{0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {-0.3f, 0.4f, 0}}},
         {{{0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {-0.3f, 0.4f, 0}}},
         {{{0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {-0.3f, 0.4f, 0}}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " yaw " << c.yaw << " pitch " << c.pitch << " roll "
                                        << c.roll << " f " << c.f);
        m_butterfly.SetSeat({2, c.x, c.y, c.pitch, c.yaw, c.roll, 255, 128, 0});
        m_butterfly.SetScale(c.scale);
        // The state is set before the flap driver is placed, because entering kResting moves the
        // driver to the resting flap's low or high end and would overwrite the angle under test.
        // The driver's x is the flap angle in radians.
        m_butterfly.SetState(Butterfly::kResting);
        m_butterfly.GetFlapDriver()->SetPosition({c.f, 0.0f});
        m_butterfly.UpdateFrame(0.0f, 0);
        ExpectRows(m_butterfly.GetBody()->GetTransform3D(), c.body, "body");
        ExpectRows(m_butterfly.GetLeftWing()->GetTransform3D(), c.left, "left wing");
        ExpectRows(m_butterfly.GetRightWing()->GetTransform3D(), c.right, "right wing");
        // The seat's red of 255 must arrive as 1.0 in the wing's colour, which shows that the tint
        // is scaled from bytes to the range 0 to 1.
        const Vec3 colour = m_butterfly.GetLeftWing()->GetColour();
        EXPECT_NEAR(colour.x, 1.0f, 1e-3f);
    }
}

// No SetState call is made, so the butterfly is still in the state Reset left it in. UpdateFrame
// must then leave the 3D transform off even though the seat has position and angles.
TEST_F(ButterflyTest, AnIdleButterflyIsNotTransformed)
{
    m_butterfly.SetSeat({2, 0.3f, 0.3f, 1.0f, 1.0f, 1.0f, 255, 255, 255});
    m_butterfly.UpdateFrame(0.0f, 0);
    EXPECT_FALSE(m_butterfly.GetBody()->IsTransform3DEnabled());
    EXPECT_FALSE(m_butterfly.GetLeftWing()->IsTransform3DEnabled());
}

// Parity sets the pose: an even number starts at the low angle and has to beat up first, an odd
// one starts high and beats down, so neighbours in a swarm do not move in step.
TEST_F(ButterflyTest, EvenNumbersRestLowAndFlapUpFirstOddOnesTheOtherWay)
{
    for (int number : {1000, 1001}) {
        SCOPED_TRACE(number);
        // A local butterfly for each number, since the fixture's own is already even. It gets
        // drivers but no body or wings, which is enough for the beat.
        Butterfly b;
        b.Reset();
        b.SetNumber(number);
        b.CreateDriverWindows(kGroup);
        b.SetState(Butterfly::kResting);
        const bool even = number % 2 == 0;
        EXPECT_FLOAT_EQ(b.GetFlapDriver()->GetPosition()->x, even ? b.GetRestingFlap().low : b.GetRestingFlap().high);
        // Taken after SetState, so the search below looks at beats dispatched during the run and
        // not at anything recorded while setting up.
        const size_t before = Recorder().All().size();
        // The longest resting half period is 3 s, so a first beat is certain to fall within 183
        // frames, three more than it can need.
        Run(3.05);
        const sRecordedEvent* first = nullptr;
        for (size_t i = before; i < Recorder().All().size() && !first; ++i)
            if (Recorder().All()[i].id == EVT_CALLBACK && Recorder().All()[i].data == &b)
                first = &Recorder().All()[i];
        ASSERT_NE(first, nullptr) << "the first beat comes within 3 s";
        EXPECT_EQ(first->param, even ? Butterfly::kFlapUp : Butterfly::kFlapDown);
        // The butterfly goes out of scope at the end of this round while its next beat is still
        // queued, so the callbacks have to be cancelled first.
        b.CancelAllCallbacks();
    }
}

// Each Reset draws fresh random flap values, hence the twenty rounds. At rest the angle stays
// between 36 and 75 degrees with a half period of 1.5 to 3 s; in flight the wings sweep at least
// from 1 to 72 degrees in about a tenth of a second.
TEST_F(ButterflyTest, ResetDrawsNewFlapsWithinTheirRanges)
{
    const ButterflyFlapParams first = m_butterfly.GetRestingFlap();
    m_butterfly.Reset();
    EXPECT_NE(first.halfPeriod, m_butterfly.GetRestingFlap().halfPeriod);
    for (int i = 0; i < 20; ++i) {
        m_butterfly.Reset();
        const ButterflyFlapParams& r = m_butterfly.GetRestingFlap();
        const ButterflyFlapParams& f = m_butterfly.GetFlyingFlap();
        EXPECT_GE(r.halfPeriod, 1.5f);
        EXPECT_LE(r.halfPeriod, 3.0f);
        EXPECT_GE(f.halfPeriod, 0.099f);
        EXPECT_LE(f.halfPeriod, 0.11f);
        EXPECT_GE(r.low, degToRad(36.0f) - 1e-6f);
        EXPECT_LE(r.high, degToRad(75.0f) + 1e-6f);
        EXPECT_LE(f.low, degToRad(1.0f) + 1e-6f);
        EXPECT_GE(f.high, degToRad(72.0f) - 1e-6f);
    }
    // Reset also drops the number and the path, each to -1, so both have to be set again before
    // the butterfly is used.
    EXPECT_EQ(m_butterfly.GetNumber(), -1);
    EXPECT_EQ(m_butterfly.GetPathLength(), -1);
}

// A path of five points (x 1, 2, 4, 7, 11; pitch ten times that) from start 0 has six
// segments. Their control values: (-1, 0, 1, 2), (0, 1, 2, 4), (1, 2, 4, 7), (2, 4, 7, 11),
// (4, 7, 11, 15) and past the end (7, 11, 15, 19); at s = 0.5 Catmull-Rom gives
// (-c0 + 9 c1 + 9 c2 - c3) / 16.
TEST(ButterflyPath, SamplePathPicksTheSegmentAndClampsAtTheEnd)
{
    // On the heap and exactly five long: a read past the end is caught by the sanitizer.
    std::vector<ButterflySeat> path(5);
    const float xs[5] = {1, 2, 4, 7, 11};
    for (int k = 0; k < 5; ++k) {
        // Pitch carries ten times the x values so that reading the wrong member of the seat would
        // show up as a result off by that factor.
        path[static_cast<size_t>(k)].x = xs[k];
        path[static_cast<size_t>(k)].pitch = 10.0f * xs[k];
    }
    struct sCase {
        float t;
        float expected;
    };
    // Time is multiplied by the six segments: 2.5/6 gives 2.5, so segment 2 at s = 0.5 with
    // controls (1, 2, 4, 7), and (-1 + 18 + 36 - 7) / 16 = 46/16. The point past the end continues
    // the last step, 11 + (11 - 7) = 15, which is also where the curve stops for t of 1 or more.
    const sCase cases[] = {
        {0.0f, 0.0f},                // starts at the start
        {0.5f / 6, 0.5f},            // i = 0
        {1.5f / 6, 23.0f / 16},      // i = 1
        {2.5f / 6, 46.0f / 16},      // i = 2 (middle)
        {3.5f / 6, 86.0f / 16},      // i = 3
        {4.5f / 6, 143.0f / 16},     // i = N - 1
        {5.5f / 6, 208.0f / 16},     // i = N, past the last point
        {1.0f, 15.0f},               // the end of segment N, not segment N + 1
        {1.5f, 15.0f},               // clamped
        {-0.5f, 0.0f},               // clamped
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.t);
        // The fourth argument is the start value, here 0, which acts as the control point before
        // the first path point; -1 is the value extrapolated one step before it, 0 - (1 - 0).
        EXPECT_NEAR(SampleButterflyPath(path.data(), 5, c.t, 0.0f, ButterflyField::kX), c.expected, 1e-4f);
        EXPECT_NEAR(SampleButterflyPath(path.data(), 5, c.t, 0.0f, ButterflyField::kPitch), 10 * c.expected, 1e-3f);
    }
    // Paths too short for four control values repeat their ends instead of reading past them.
    std::vector<ButterflySeat> two(2);
    // Two points are fewer than the four controls a segment needs. No exact value is fixed for
    // this case, just that the result is a finite number over the whole range of t.
    two[0].x = 1, two[1].x = 2;
    for (float t : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f})
        EXPECT_TRUE(std::isfinite(SampleButterflyPath(two.data(), 2, t, 0.0f, ButterflyField::kX)));
    // Without a path the start value itself comes back, whatever the length argument says.
    EXPECT_EQ(SampleButterflyPath(nullptr, 5, 0.5f, 3.0f, ButterflyField::kX), 3.0f);
}

TEST_F(ButterflyTest, AFlyingButterflyStartsAtItsSeatAndFollowsItsShiftedPath)
{
    // Four points make five segments, so each takes a fifth of the progress. The points rise
    // evenly, which puts the extrapolated start one step before the first point, at (-0.1, -0.2).
    std::vector<ButterflySeat> path(4);
    for (int k = 0; k < 4; ++k) {
        path[static_cast<size_t>(k)].x = 0.1f * k;
        path[static_cast<size_t>(k)].y = 0.2f * k;
        path[static_cast<size_t>(k)].yaw = 1.0f;
    }
    m_butterfly.SetSeat({2, -0.4f, 0.3f, 0.5f, 0.25f, 0.0f, 255, 255, 255});
    m_butterfly.SetPath(path.data(), 4);
    m_butterfly.SetState(Butterfly::kFlying);
    // Progress is still 0 here, so the body must sit exactly on its seat: take-off may not make it
    // jump to the path's own coordinates.
    m_butterfly.UpdateFrame(0.0f, 0);
    const plat::Matrix& at0 = m_butterfly.GetBody()->GetTransform3D();
    EXPECT_NEAR(at0.m[3][0], -0.4f, 1e-5f);
    EXPECT_NEAR(at0.m[3][1], 0.3f, 1e-5f);
    // Seat angles at the start: the X axis turned by yaw 0.25 and pitch 0.5 (row 2 = (cp sy, -sp, cp cy)).
    EXPECT_NEAR(at0.m[2][1], -std::sin(0.5f), 1e-5f);
    // At 1/5 the flight reaches the first path point, moved by the seat minus the start (-0.1, -0.2).
    m_butterfly.GetProgressDriver()->SetPosition({0.2f, 0.0f});
    m_butterfly.UpdateFrame(0.0f, 0);
    const plat::Matrix& at1 = m_butterfly.GetBody()->GetTransform3D();
    // The shift is seat minus start: (-0.4 + 0.1, 0.3 + 0.2) = (-0.3, 0.5). The first point is (0,
    // 0), so the shifted point is (-0.3, 0.5), one path step away from the seat.
    EXPECT_NEAR(at1.m[3][0], -0.4f + 0.1f, 1e-5f);
    EXPECT_NEAR(at1.m[3][1], 0.3f + 0.2f, 1e-5f);
    // Angles are not shifted as positions are: at the first point the yaw is the path's own 1.0,
    // not the seat's 0.25 plus a difference. With pitch 0 the row's first element is plain sin(1).
    EXPECT_NEAR(at1.m[2][0], std::sin(1.0f), 1e-5f) << "pitch 0 and yaw 1 of the first point";
}

// Three hundred butterflies take off in the first visit: their tweens come with their drivers,
// so the beats and the flight make none while the garden is played.
TEST_F(ButterflyTest, TheDriversBringTheirTweensSoBeatsAndTheFlightMakeNone)
{
    // GetTransformIfMade reports a tween without creating one, so the check itself does not alter
    // the count taken below.
    ASSERT_NE(m_butterfly.GetFlapDriver()->GetTransformIfMade(), nullptr);
    ASSERT_NE(m_butterfly.GetProgressDriver()->GetTransformIfMade(), nullptr);
    const int tweens = Gui().GetTransformCount();
    m_butterfly.SetState(Butterfly::kResting);
    // 3.5 s is longer than the longest resting half period of 3 s, so at least one resting beat
    // comes before the take-off. The run of 4 s then leaves half a second of flight, and the tween
    // count covers both.
    m_butterfly.Schedule(Butterfly::kTakeOff, 3.5f);
    Run(4.0);
    EXPECT_EQ(m_butterfly.GetState(), Butterfly::kFlying);
    EXPECT_NE(m_butterfly.GetProgressDriver()->GetPosition()->x, 0.0f) << "the flight has begun";
    EXPECT_EQ(Gui().GetTransformCount(), tweens);
}

// --- The tables ---

TEST(ButterflyTables, SeatsPathsAndTakeOffsKeepTheKnownValues)
{
    // Spot checks on the first and last seat catch a table that has been shifted or cut short; the
    // loop below then checks the ranges and totals over all rows.
    const ButterflySeat* seats = scene14::ButterflySeats();
    EXPECT_EQ(seats[0].kind, 3);
    EXPECT_FLOAT_EQ(seats[0].x, -0.482f);
    EXPECT_FLOAT_EQ(seats[0].yaw, -2.6f);
    EXPECT_EQ(seats[302].kind, 4);
    EXPECT_FLOAT_EQ(seats[302].y, -0.491f);
    int kinds[5] = {}, white = 0;
    // Collects the distinct colours other than white. With 259 white seats 44 are tinted, in 35
    // different colours, so some tints are shared.
    std::set<std::tuple<int, int, int>> tints;
    for (int i = 0; i < scene14::kButterflyCount; ++i) {
        const ButterflySeat& s = seats[i];
        ASSERT_GE(s.kind, 0);
        ASSERT_LT(s.kind, 5);
        ++kinds[s.kind];
        EXPECT_GE(s.x, -0.942f);
        EXPECT_LE(s.x, 0.954f);
        EXPECT_GE(s.y, -0.547f);
        EXPECT_LE(s.y, 0.549f);
        if (s.red == 255 && s.green == 255 && s.blue == 255)
            ++white;
        else
            tints.insert({s.red, s.green, s.blue});
        // Every butterfly must have a route, since the scene sends all of them off on the first
        // visit.
        const scene14::ButterflyRoute route = scene14::ButterflyRouteOf(i);
        ASSERT_NE(route.path, nullptr);
        EXPECT_GE(route.length, 9);
        EXPECT_LE(route.length, 17);
    }
    // The five counts add up to 303, the number of butterflies, so a seat that changes its kind
    // upsets two of them.
    EXPECT_EQ(kinds[0], 108);
    EXPECT_EQ(kinds[1], 20);
    EXPECT_EQ(kinds[2], 77);
    EXPECT_EQ(kinds[3], 53);
    EXPECT_EQ(kinds[4], 45);
    EXPECT_EQ(white, 259);
    EXPECT_EQ(tints.size(), 35u);
    const scene14::ButterflyRoute first = scene14::ButterflyPath(0);
    ASSERT_EQ(first.length, 10);
    EXPECT_FLOAT_EQ(first.path[0].x, -0.5119f);
    EXPECT_FLOAT_EQ(first.path[9].y, 0.5945f);

    const scene14::ButterflyTakeOff* rows = scene14::ButterflyTakeOffs();
    EXPECT_EQ(rows[0].index, 20);
    EXPECT_FLOAT_EQ(rows[0].delay, 0.109f);
    EXPECT_EQ(rows[4].index, 23);
    EXPECT_FLOAT_EQ(rows[302].delay, 6.227f);
    // A set of 303 entries from 303 rows means no index is repeated, so no butterfly is given two
    // take-offs. The delays must also rise strictly, which makes row 0 the first departure and the
    // last row the last one.
    std::set<int> indexes;
    for (int r = 0; r < scene14::kButterflyCount; ++r) {
        indexes.insert(rows[r].index);
        if (r > 0) {
            EXPECT_GT(rows[r].delay, rows[r - 1].delay) << r;
        }
    }
    EXPECT_EQ(indexes.size(), 303u);
}

// --- The swarm in the scene ---

TEST_F(cScene14Test, TheFirstVisitLetsEveryButterflyTakeOffTwoSecondsAfterItsDelay)
{
    // The profile is still empty, so this is the first visit. Entering sets bit 0 at once, which
    // is why a second visit, even after an early exit, counts as a later one.
    EnterScene();
    EXPECT_TRUE(Bit(0));
    ASSERT_TRUE(m_scene.ButterfliesPresent());
    // The first and last ids span 3030 values, 11101 to 14130, which makes ten for each of the 303
    // butterflies.
    EXPECT_NE(Component(kGarden, 11101), nullptr) << "the first butterfly's flap driver";
    EXPECT_NE(Component(kGarden, 14130), nullptr) << "the last butterfly's right wing";
    EXPECT_TRUE(Recorder().Saw(Step(cScene14::kGreetFirst)));

    // The last row leaves at 6.227 + 2 = 8.227 s, so 8.3 s is just enough to see every take-off.
    Run(8.3);
    const std::vector<sRecordedEvent> takeOffs = ButterflyCallbacks(0, Butterfly::kTakeOff);
    ASSERT_EQ(takeOffs.size(), 303u);
    std::set<const void*> flown;
    for (const sRecordedEvent& e : takeOffs)
        flown.insert(e.data);
    EXPECT_EQ(flown.size(), 303u);
    // Each butterfly leaves at its row's delay + 2 s (to the frame).
    const scene14::ButterflyTakeOff* rows = scene14::ButterflyTakeOffs();
    // Matches by butterfly and not by position in the record, so two departures within the same
    // frame cannot be mistaken for each other. The tolerance is one frame.
    for (int r = 0; r < scene14::kButterflyCount; ++r) {
        const void* target = &m_scene.GetButterfly(rows[r].index);
        const auto e = std::find_if(takeOffs.begin(), takeOffs.end(),
                                    [target](const sRecordedEvent& t) { return t.data == target; });
        ASSERT_NE(e, takeOffs.end()) << r;
        EXPECT_NEAR(e->frame * kStep, rows[r].delay + 2.0, kStep + 1e-6) << "row " << r;
    }
    EXPECT_EQ(takeOffs.front().data, &m_scene.GetButterfly(20));
    EXPECT_NEAR(takeOffs.front().frame * kStep, 2.109, 0.02);
    EXPECT_NEAR(takeOffs.back().frame * kStep, 8.227, 0.02);

    // Butterfly 20 leaves first, at 2.109 s, so its body is hidden at about 6.1 s, well within the
    // run. It stays in the flying state with its transform on; just the visibility goes.
    Butterfly& first = m_scene.GetButterfly(20);
    EXPECT_EQ(first.GetState(), Butterfly::kFlying);
    EXPECT_FALSE(first.GetBody()->IsVisible()) << "hidden 4 s after its take-off";
    EXPECT_TRUE(first.GetBody()->IsTransform3DEnabled());
}

TEST_F(cScene14Test, LeavingCancelsTheTakeOffsAndTheNextVisitHasNoButterflies)
{
    EnterScene();
    // One second is before the first take-off at 2.109 s, so all the take-offs are still queued
    // when the scene is left. The 9 s that follow outlast the latest of them.
    Run(1.0);
    LeaveScene();
    const size_t left = Recorder().All().size();
    Run(9.0);
    EXPECT_TRUE(ButterflyCallbacks(left).empty()) << "no take-off or wing beat after Release";
    // The butterfly objects are still there after the scene is left, but their windows are not, so
    // the body pointer must have been reset to null.
    EXPECT_EQ(m_scene.GetButterfly(0).GetBody(), nullptr) << "no pointer to a removed window is kept";

    EnterScene();
    EXPECT_FALSE(m_scene.ButterfliesPresent());
    for (int id : {11101, 11102, 11108, 14128, 14130})
        EXPECT_EQ(Component(kGarden, id), nullptr) << id;
    // The state is compared with itself three seconds later: on a later visit nothing should drive
    // the butterflies at all.
    const int state = m_scene.GetButterfly(0).GetState();
    const size_t entered = Recorder().All().size();
    Run(3.0);
    EXPECT_TRUE(ButterflyCallbacks(entered).empty());
    EXPECT_EQ(m_scene.GetButterfly(0).GetState(), state);
}

// --- Lights, glitter and ivy ---

TEST_F(cScene14Test, TheLightWaveStepsEveryPointSixSecondsAndTurnsAfterAPause)
{
    LaterVisit();
    EnterScene();
    struct sCase {
        int event, param;
        int nextEvent, nextParam;
        double least, most;
    };
    // The param counts the light, 0 to 4. Within a sweep the next light follows after 0.6 s; after
    // light 4 the direction turns, with a random pause of 2 to 5 s before the lights go out and 1
    // to 3 s before they come in again.
    const int in = Step(cScene14::kLightsIn), out = Step(cScene14::kLightsOut);
    const sCase cases[] = {
        {in, 0, in, 1, 0.6, 0.6},  {in, 3, in, 4, 0.6, 0.6},  {in, 4, out, 0, 2.0, 5.0},
        {out, 2, out, 3, 0.6, 0.6}, {out, 4, in, 0, 1.0, 3.0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.event << " " << c.param);
        // Entering the scene starts a wave of its own, and each case leaves another behind. They
        // are cancelled so that the next light step in the record can come from nothing but the
        // event posted here.
        cEventQueue::Instance().CancelPendingInRange(in, out);
        cEventQueue::Instance().Post(c.event, nullptr, c.param, 0.0f);
        // A zero-delay post is dispatched at once, so the posted event is already in the record
        // and the search from this index finds its successor instead.
        const size_t posted = Recorder().All().size();
        const int start = Recorder().GetFrame();
        const sRecordedEvent* next = nullptr;
        // Six seconds of frames, one more than the longest pause, so a missing step ends the loop
        // with next still null.
        for (int f = 0; f < 6 * 60 && !next; ++f) {
            Frame(kStep);
            for (size_t i = posted; i < Recorder().All().size() && !next; ++i)
                if (Recorder().All()[i].id == in || Recorder().All()[i].id == out)
                    next = &Recorder().All()[i];
        }
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->id, c.nextEvent);
        EXPECT_EQ(next->param, c.nextParam);
        const double after = (next->frame - start) * kStep;
        EXPECT_GE(after, c.least - 0.02);
        EXPECT_LE(after, c.most + 0.02);
    }
    // A light fades to full over 1.4 s, the close-up's light too while the close-up is shut.
    cEventQueue::Instance().CancelPendingInRange(in, out);
    // Component 1070 is the light of param 4 and lives in the tree close-up, which is not open
    // here. Starting it from zero makes the half-way alpha at 0.7 s meaningful, and 1.5 s in total
    // outlasts the 1.4 s fade.
    Component(kTree, 1070)->SetAlpha(0.0f);
    cEventQueue::Instance().Post(in, nullptr, 4, 0.0f);
    Run(0.7);
    const float halfway = Component(kTree, 1070)->GetAlpha();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    Run(0.8);
    EXPECT_NEAR(Component(kTree, 1070)->GetAlpha(), 1.0f, 1e-4f);
}

TEST_F(cScene14Test, TheGlitterFollowsTheLightsAndTheIvyHoldsItsTopRows)
{
    LaterVisit();
    EnterScene();
    // The wave would go on fading the lights by itself, so it is stopped before the alphas are set
    // by hand.
    cEventQueue::Instance().CancelPendingInRange(Step(cScene14::kLightsIn), Step(cScene14::kLightsOut));
    const std::pair<int, int> lights[5] = {{kGarden, 45}, {kGarden, 44}, {kGarden, 42}, {kGarden, 46}, {kTree, 1070}};
    for (float alpha : {1.0f, 0.0f, 0.5f}) {
        // All five lights get the same alpha, so the result shows the overall factor: at 0.5 the
        // glitter must be 0.4375, and with the lights out it disappears.
        for (const auto& [group, id] : lights)
            Component(group, id)->SetAlpha(alpha);
        m_scene.UpdateGlitterAlpha();
        EXPECT_NEAR(Component(kGarden, 47)->GetAlpha(), 0.875f * alpha, 1e-5f);
        EXPECT_NEAR(Component(kGarden, 48)->GetAlpha(), 0.875f * alpha, 1e-5f);
    }

    // The grid keeps the vertices at rest while its mesh holds the moved ones, so the difference
    // between the two is the sway.
    const cMeshGrid32& grid = m_scene.GetIvyGrid();
    cMesh* ivy = grid.GetMesh();
    ASSERT_NE(ivy, nullptr);
    float most = 0.0f, row30 = 0.0f;
    for (float t : {0.3f, 1.1f, 2.6f, 4.0f}) {
        m_scene.SwayIvy(t);
        // Rows 0 to 4 must not move at all, as the ivy hangs from them. The sway is sideways only,
        // so y has to match the resting grid exactly in every row.
        for (int row = 0; row < 32; ++row)
            for (int column : {0, 17, 31}) {
                const float dx = std::fabs(ivy->GetVertex(row, column).x - grid.GetVertex(row, column).x);
                if (row <= 4) {
                    EXPECT_EQ(dx, 0.0f) << "row " << row;
                }
                if (row == 31)
                    most = std::max(most, dx);
                if (row == 30)
                    row30 = std::max(row30, dx);
                EXPECT_EQ(ivy->GetVertex(row, column).y, grid.GetVertex(row, column).y);
            }
    }
    EXPECT_GT(most, 0.0f);
    // The lowest row has to swing at least about as far as its neighbour. Half of row 30's reach
    // is enough here because just four moments are sampled.
    EXPECT_GT(most, row30 * 0.5f);
}

TEST_F(cScene14Test, FlowersKeepTheirDistanceFromTheRockingTree)
{
    LaterVisit();
    EnterScene();
    // The tree turns about this pivot, and a flower fixed to it moves on a circle of radius r,
    // here about 430 pixels (291 across and 317 up). Both points are turned into world units
    // before the distance is taken.
    const Vec2 pivot = pixelToWorldF(863, 503);
    const Vec2 anchor = pixelToWorldF(572, 186);
    const float r = std::hypot(anchor.x - pivot.x, anchor.y - pivot.y);
    for (float t : {0.0f, 0.85f, 1.7f, 3.3f}) {
        SCOPED_TRACE(t);
        m_scene.SwayComponents(t);
        m_scene.SwayTreeFlowers(t);
        const Vec2 p = *Component(kGarden, 31)->GetPosition();
        // The flower also bobs by up to 0.4 pixel on its own, so its distance from the pivot may
        // differ from r by that much and no more.
        const float bob = pixelSizeToWorldF(0.0f, 0.4f).y;
        EXPECT_NEAR(std::hypot(p.x - pivot.x, p.y - pivot.y), r, std::fabs(bob) + 1e-5f);
    }
    m_scene.SwayComponents(0.0f);
    EXPECT_NEAR(Component(kGarden, 19)->GetRotation(), 0.0f, 1e-7f) << "phase 0 rests at t = 0";
    // At t = 0 this part shows its phase alone: 0.4 degrees times sin(-0.4 pi), about -0.38
    // degrees.
    EXPECT_NEAR(Component(kGarden, 18)->GetRotation(), degToRad(0.4f) * std::sin(-0.4f * 3.1415927f), 1e-6f);
}

// --- The frog statues ---

TEST_F(cScene14Test, ARivetGoesIntoTheFreeFrogNearestThePointerHeight)
{
    LaterVisit();
    Profile().Held(cScene14::kRivet2);
    EnterScene();
    // Rivet centres: frog 0 at y 215, frog 1 at 336, frog 2 at 455 (logical pixels).
    struct sCase {
        int pointerY;
        std::vector<int> occupied;
        int chosen; // -1: none
    };
    // With the pointer at 336 and frog 1 full, frog 0 is 121 pixels away and frog 2 is 119, so
    // frog 2 wins. At 600 with frog 2 full, frog 1 is 264 away and frog 0 is 385, so the rivet
    // goes into frog 1. The last case has no free frog.
    const sCase cases[] = {
        {336, {}, 1},  {336, {1}, 2},     {215, {}, 0},     {215, {0}, 1},
        {215, {0, 1}, 2}, {600, {}, 2},   {600, {2}, 1},    {250, {0, 1, 2}, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointerY << ", occupied " << c.occupied.size());
        // The scene is entered once for all the cases, so the bits and the rivet pictures in both
        // views are put back by hand before each one.
        for (int k = 0; k < 3; ++k) {
            SetBit(5 + k, false);
            Component(kFrogs, 1088 + k)->SetVisible(false);
            Component(kGarden, 1053 + k)->SetVisible(false);
        }
        for (int k : c.occupied)
            SetBit(5 + k, true);
        // The pointer's height is copied into the function, which outlives this round of the loop
        // and is replaced in the next.
        plat::SetCursorPosSource([y = c.pointerY] { return plat::ScreenPoint{500, y}; });
        const int consumed = Recorder().Count(EVT_HELD_ITEM_CONSUMED);
        Click(kFrogs, 1097);
        // The held item is reported as consumed in each case, including the one where no frog is
        // free and none of the bits or pictures changes.
        EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), consumed + 1);
        for (int k = 0; k < 3; ++k) {
            const bool wasOccupied = std::find(c.occupied.begin(), c.occupied.end(), k) != c.occupied.end();
            EXPECT_EQ(Bit(5 + k), wasOccupied || k == c.chosen) << "frog " << k;
            // An occupied frog is set up here by its bit alone, so its picture stays hidden; a
            // visible picture therefore marks the frog this click has filled, in the close-up and
            // in the garden alike.
            EXPECT_EQ(Component(kFrogs, 1088 + k)->IsVisible(), k == c.chosen) << "frog " << k;
            EXPECT_EQ(Component(kGarden, 1053 + k)->IsVisible(), k == c.chosen) << "frog " << k;
        }
        // Once it holds a rivet, a frog's own hotspot offers the finger cursor, the sign that it
        // can be pressed.
        if (c.chosen >= 0) {
            EXPECT_EQ(Component(kFrogs, 1098 + c.chosen)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
        }
    }
}

TEST_F(cScene14Test, TheStatuesRefuseAnythingButARivet)
{
    LaterVisit();
    Profile().Held(cScene14::kPitcher);
    EnterScene();
    // The same hotspot as for a rivet, but with the pitcher in hand: the click yields the remark
    // text and neither uses up the item nor fills a frog.
    Click(kFrogs, 1097);
    EXPECT_EQ(LastText(), L"rivet");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Bit(5) || Bit(6) || Bit(7));
}

TEST_F(cScene14Test, PressingTheFrogsPlaysTheirSoundsAndTheThirdOpensTheDoorInBothViews)
{
    WithSound({375, 376});
    LaterVisit();
    // All three rivets are in and no frog has been pressed, so bits 8 to 10 are still clear.
    Profile().Bit(14, 5).Bit(14, 6).Bit(14, 7);
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();

    Click(kFrogs, 1098);
    EXPECT_TRUE(Bit(8));
    EXPECT_TRUE(sound.IsSfxPlaying(376));
    EXPECT_FALSE(sound.IsSfxPlaying(375));
    // The sound is stopped so that, if it is heard after the second click, that click must have
    // started it.
    sound.StopSfx(376, 0.0f);
    Click(kFrogs, 1098);
    EXPECT_FALSE(sound.IsSfxPlaying(376)) << "a second press does nothing";
    Click(kFrogs, 1099);
    Run(1.5);
    EXPECT_FALSE(Component(kFrogs, 1098)->IsEnabled()) << "disabled 1.4 s after its press";
    EXPECT_EQ(Component(kGarden, 38)->GetAlpha(), 0.0f) << "two frogs do not open the door";
    sound.StopSfx(376, 0.0f);

    // The third press completes the set and plays 375 in place of the ordinary press sound 376.
    // The door step follows 1.2 s later.
    Click(kFrogs, 1100);
    EXPECT_TRUE(Bit(10));
    EXPECT_TRUE(sound.IsSfxPlaying(375));
    EXPECT_FALSE(sound.IsSfxPlaying(376));
    const double opens = RunUntil(Step(cScene14::kOpenDoor), 2.0);
    EXPECT_NEAR(opens, 1.2, 0.03);
    // The step has just been dispatched, so the fade is still under way; 0.35 s later the door is
    // fully shown in the close-up and in the garden, and the detonator and the handle can be
    // taken.
    EXPECT_LT(Component(kGarden, 38)->GetAlpha(), 1.0f);
    Run(0.35);
    for (int id : {1072, 1073, 1074, 1075})
        EXPECT_NEAR(Component(kFrogs, id)->GetAlpha(), 1.0f, 1e-4f) << id;
    for (int id : {38, 40})
        EXPECT_NEAR(Component(kGarden, id)->GetAlpha(), 1.0f, 1e-4f) << id;
    EXPECT_TRUE(Component(kFrogs, cScene14::kDetonator)->IsEnabled());
    EXPECT_TRUE(Component(kFrogs, cScene14::kDoorHandle)->IsEnabled());
}

TEST_F(cScene14Test, AFrogWithoutItsRivetCannotBePressed)
{
    WithSound({375, 376});
    LaterVisit();
    EnterScene();
    // Bits 5 to 7 are clear, so the frog has no rivet. Both sounds were provided, so the silence
    // shows that the press was refused.
    Click(kFrogs, 1099);
    EXPECT_FALSE(Bit(9));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(376));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(375));
}

TEST_F(cScene14Test, AnOpenedDoorIsOpenAtOnceOnTheNextVisit)
{
    LaterVisit();
    // Rivets placed and all frogs pressed, as an earlier visit would have left them. With the
    // detonator already found, just the handle remains behind the door.
    for (int bit = 5; bit <= 10; ++bit)
        Profile().Bit(14, bit);
    Profile().Found(cScene14::kDetonator);
    EnterScene();
    // Checked straight after entering, with no time run: the door must be put in its open state on
    // entry instead of fading in again.
    EXPECT_EQ(Component(kGarden, 38)->GetAlpha(), 1.0f);
    EXPECT_EQ(Component(kFrogs, 1072)->GetAlpha(), 1.0f);
    EXPECT_FALSE(Component(kFrogs, cScene14::kDetonator)->IsEnabled());
    EXPECT_FALSE(Component(kFrogs, 1073)->IsVisible());
    EXPECT_TRUE(Component(kFrogs, cScene14::kDoorHandle)->IsEnabled());
    EXPECT_FALSE(Component(kFrogs, 1098)->IsEnabled());
    // The value is -30 degrees in radians, the resting turn of this part once the door is open.
    EXPECT_NEAR(Component(kFrogs, 1076)->GetRotation(), -0.5235988f, 1e-5f);
    EXPECT_TRUE(Component(kGarden, 1)->IsEnabled()) << "the door handle is still to take";
}

// --- Hints ---

TEST_F(cScene14Test, TheFrogStatueHintFollowsTheRivetsPressesAndDoorObjects)
{
    struct sCase {
        const char* what;
        std::vector<int> found, used, bits;
        int point; // index into the points below, -1: no answer
    };
    // The first three points are the frogs from top to bottom, the fourth is the detonator and the
    // fifth the door handle, all in logical pixels.
    const int points[5][2] = {{461, 215}, {556, 335}, {460, 455}, {345, 364}, {614, 413}};
    const int r1 = cScene14::kRivet1, r2 = cScene14::kRivet2, r3 = cScene14::kRivet3;
    // A rivet is left to place when one is found but not yet used, and it points at the first free
    // frog. Otherwise the hint goes to a filled frog that is not pressed, then, with all three
    // pressed, to the detonator and after it the handle. With r1 used, frog 0 pressed and no other
    // rivet, there is nothing to point at and the answer is 0.
    const sCase cases[] = {
        {"a rivet to place, frog 0 free", {r1}, {}, {}, 0},
        {"a rivet to place, frog 0 full", {r1, r2}, {r1}, {5}, 1},
        {"rivets all in, frog 1 unpressed", {}, {r1, r2, r3}, {5, 6, 7, 8}, 1},
        {"a rivet to place but every frog full", {r1, r2, r3}, {r1, r2}, {5, 6, 7, 8, 9}, 2},
        {"all pressed, detonator left", {}, {r1, r2, r3}, {5, 6, 7, 8, 9, 10}, 3},
        {"all pressed, handle left", {cScene14::kDetonator}, {r1, r2, r3}, {5, 6, 7, 8, 9, 10}, 4},
        {"all done", {cScene14::kDetonator, cScene14::kDoorHandle}, {r1, r2, r3}, {5, 6, 7, 8, 9, 10}, -1},
        {"nothing found yet", {}, {}, {}, -1},
        {"one frog pressed only", {}, {r1}, {5, 8}, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene is never entered here: the hint is worked out from the profile, so clearing
        // the bits and both item lists is enough to start each case afresh.
        Profile().Get().GetSceneRecord(14).bits = 0;
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        for (int bit : c.bits)
            SetBit(bit, true);
        cHintTarget hint;
        const int answer = m_scene.FindFrogCloseUpHint(hint);
        if (c.point < 0) {
            EXPECT_EQ(answer, 0);
            continue;
        }
        EXPECT_EQ(answer, EVT_HINT_SHOW_POS);
        const Vec2 p = pixelToWorldF(static_cast<float>(points[c.point][0]), static_cast<float>(points[c.point][1]));
        EXPECT_NEAR(hint.x, p.x, 1e-5f);
        EXPECT_NEAR(hint.y, p.y, 1e-5f);
    }
}

TEST_F(cScene14Test, TheGardenHintPointsAtTheStatuesThenTheFigureThenTheWayOn)
{
    LaterVisit();
    Profile().Found(cScene14::kRivet1);
    EnterScene();
    // The record is cleared before each request so that Last() cannot return an answer from an
    // earlier one. The request is answered within the Post call, so no frame is needed.
    auto ask = [&] {
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
    };
    // An ASSERT that fails in here returns from the lambda and not from the test, so later stages
    // are still checked.
    auto expectAt = [&](int event, float px, float py) {
        const sRecordedEvent* e = Recorder().Last(event);
        ASSERT_NE(e, nullptr);
        const cHintTarget* t = e->Payload<cHintTarget>();
        ASSERT_NE(t, nullptr);
        const Vec2 p = pixelToWorldF(px, py);
        EXPECT_NEAR(t->x, p.x, 1e-5f);
        EXPECT_NEAR(t->y, p.y, 1e-5f);
    };
    ask();
    expectAt(EVT_HINT_SHOW_POS_KEEP, 206, 518);
    // With its one rivet used and that frog pressed, the statues have nothing more to offer, and
    // the hint moves on to the figure.
    Profile().Used(cScene14::kRivet1);
    SetBit(5, true);
    SetBit(8, true);
    ask();
    expectAt(EVT_HINT_SHOW_POS, 340, 302);
    Profile().Found(cScene14::kHideoutFigure);
    ask();
    expectAt(EVT_HINT_SHOW_POS_KEEP, 507, 560);
    // Solving scene 62 opens the covers and would bring up the sun symbol, so it is marked as
    // found too. Nothing is then left to point at, and the empty answer carries the scene's
    // number.
    Profile().Bit(62, 0).Found(cScene14::kSunSymbol);
    ask();
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 14);
}

} // namespace

namespace {

// --- Greetings, covers and close-ups ---

TEST_F(cScene14Test, TheGreetingPlaysOncePerItsVisitRules)
{
    struct sCase {
        const char* what;
        bool firstVisit, heard;
        int dialogue; // -1: none
        double after; // seconds after Start
    };
    // Bit 0 selects between the two greetings and bit 1 silences the later one. The first greeting
    // starts on entry, the later one a second after it.
    const sCase cases[] = {
        {"first visit", true, false, 5038, 0.0},
        {"later visit, not heard", false, false, 5028, 1.0},
        {"later visit, heard", false, true, -1, 0.0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Get().GetSceneRecord(14).bits = 0;
        if (!c.firstVisit)
            SetBit(0, true);
        SetBit(1, c.heard);
        Recorder().Clear();
        EnterScene();
        // Just over the one-second delay of the later greeting, so that for the heard case the
        // absence of a dialogue means something.
        Run(1.1);
        const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
        if (c.dialogue < 0) {
            EXPECT_EQ(avatar, nullptr);
        } else {
            ASSERT_NE(avatar, nullptr);
            EXPECT_EQ(avatar->param, c.dialogue);
            EXPECT_NEAR(avatar->frame * kStep, c.after, 0.03);
        }
        // Closing a close-up says the later greeting only where this visit registered it.
        const int before = Recorder().Count(EVT_DIALOG_AVATAR);
        cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
        Run(1.1);
        EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), before);
        LeaveScene();
        Frame(kStep);
    }
}

TEST_F(cScene14Test, TheFirstGreetingIsHeardAfterTenAndAHalfSecondsUnlessTheVisitEndsFirst)
{
    EnterScene();
    EXPECT_FALSE(Bit(1));
    // The step that marks the greeting as heard is due at 10.5 s, so bit 1 is still clear here.
    // Leaving half a second early must cancel it, and the further second would reveal it if it
    // still ran.
    Run(10.0);
    EXPECT_FALSE(Bit(1));
    LeaveScene();
    Run(1.0);
    EXPECT_FALSE(Bit(1)) << "leaving cancelled the step";
    // The first visit has set bit 0 but not bit 1, so this visit gives the later greeting, which
    // is marked as heard as soon as it starts.
    EnterScene();
    Run(1.05);
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, 5028);
    EXPECT_TRUE(Bit(1));
}

TEST_F(cScene14Test, TheCoversSlideOpenOnceAfterThePotsAreSolved)
{
    WithSound({373});
    LaterVisit();
    EnterScene();
    EXPECT_FALSE(Component(kTree, cScene14::kSunSymbol)->IsEnabled()) << "closed until scene 62 is solved";
    // Component 1071 is the hotspot of the shut covers. It and the sun symbol take turns: one is
    // enabled while the other is off.
    EXPECT_TRUE(Component(kTree, 1071)->IsEnabled());
    Click(kTree, 1071);
    EXPECT_EQ(LastText(), L"closed");
    LeaveScene();
    Frame(kStep);

    Profile().Bit(62, 0);
    EnterScene();
    // Solving scene 62 does not by itself count as opened covers. Bit 4 is set by the step half a
    // second after entry, which also starts the slide and its sound.
    EXPECT_FALSE(Bit(4));
    EXPECT_TRUE(Component(kGarden, 41)->IsVisible());
    EXPECT_FALSE(Component(kGarden, 17)->IsVisible());
    EXPECT_FALSE(Component(kGarden, 2)->IsEnabled());
    EXPECT_NEAR(RunUntil(Step(cScene14::kOpenCovers), 1.0), 0.5, 0.03);
    EXPECT_TRUE(Bit(4));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(373));
    EXPECT_TRUE(Component(kTree, cScene14::kSunSymbol)->IsEnabled());
    EXPECT_FALSE(Component(kTree, 1071)->IsEnabled());
    // Time for the slide to end; the cover must then rest at its open position.
    Run(1.1);
    const Vec2 open = pixelToWorld(574, 306);
    EXPECT_NEAR(Component(kGarden, 14)->GetPosition()->x, open.x, 1e-4f);
    LeaveScene();
    Frame(kStep);

    // Stopped so that hearing 373 during the third visit would mean it had been started again.
    // With bit 4 set the covers are placed open on entry instead.
    cSoundEngine::Instance().StopSfx(373, 0.0f);
    EnterScene();
    EXPECT_NEAR(Component(kTree, 1068)->GetPosition()->x, pixelToWorld(588, 262).x, 1e-5f) << "open at once";
    EXPECT_TRUE(Component(kTree, cScene14::kSunSymbol)->IsEnabled());
    Run(1.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(373)) << "and silently";
}

TEST_F(cScene14Test, OnlyThePitcherTakesTheNectarAndTheFinishedCloseUpClosesOnBack)
{
    LaterVisit();
    // Covers open and sun symbol already taken, so the nectar is all that remains in the tree. The
    // rivet in hand is the wrong item on purpose.
    Profile().Bit(62, 0).Bit(14, 4).Found(cScene14::kSunSymbol).Held(cScene14::kRivet1);
    EnterScene();
    EXPECT_FALSE(Component(kGarden, 16)->IsVisible());
    EXPECT_FALSE(Component(kTree, 1069)->IsVisible());
    Click(kTree, cScene14::kNectar);
    EXPECT_EQ(LastText(), L"pitcher");
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));

    Profile().Held(cScene14::kPitcher);
    Click(kGarden, 0);
    EXPECT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    Frame(kStep);
    Click(kTree, cScene14::kNectar);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kTree, cScene14::kNectar));
    EXPECT_FALSE(Component(kTree, cScene14::kNectar)->IsEnabled());

    // The click only asks for the nectar to be collected; the test records it as found itself.
    // With both items taken the close-up is finished, so Back closes it and the garden's hotspot 0
    // goes off for good.
    Profile().Found(cScene14::kNectar);
    Gui().ShowGroup(kTree, false, false);
    const int closes = Recorder().Count(EVT_ZOOM_CLOSE);
    cEventQueue::Instance().Post(EVT_BACK, nullptr, -1, 0.0f);
    Run(0.9);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), closes + 1);
    EXPECT_FALSE(Component(kGarden, 0)->IsEnabled());
}

TEST_F(cScene14Test, TheFrogsHotspotStaysOffOnceTheDoorIsEmptied)
{
    LaterVisit();
    for (int bit = 5; bit <= 10; ++bit)
        Profile().Bit(14, bit);
    Profile().Found(cScene14::kDetonator).Found(cScene14::kDoorHandle);
    EnterScene();
    // The counterpart of the visit with the handle still to take: with both objects gone there is
    // no reason to open the frogs' close-up, so its hotspot 1 stays off.
    EXPECT_FALSE(Component(kGarden, 1)->IsEnabled());
    EXPECT_FALSE(Component(kFrogs, cScene14::kDoorHandle)->IsEnabled());
    EXPECT_FALSE(Component(kFrogs, 1075)->IsVisible());
}

TEST_F(cScene14Test, ClickingABlinkingFigureStopsItsBlinking)
{
    LaterVisit();
    EnterScene();
    EXPECT_NEAR(RunUntil(Step(cScene14::kBlink0), 1.0), 0.5, 0.03);
    // The click comes while the eyelids are shut, the moment at which a blink that was merely
    // cancelled would leave them showing. They must be hidden along with the stopping.
    EXPECT_TRUE(Component(kGarden, 21)->IsVisible()) << "eyelids shut";
    Click(kGarden, 22);
    EXPECT_FALSE(Component(kGarden, 21)->IsVisible());
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECTIBLE_FOUND));
    // From here on neither a blink nor an unblink of figure 0 may be dispatched, and 6 s leaves
    // room for further ones.
    const size_t clicked = Recorder().All().size();
    Run(6.0);
    for (size_t i = clicked; i < Recorder().All().size(); ++i) {
        EXPECT_NE(Recorder().All()[i].id, Step(cScene14::kBlink0));
        EXPECT_NE(Recorder().All()[i].id, Step(cScene14::kUnblink0));
    }
    EXPECT_TRUE(Recorder().Saw(Step(cScene14::kBlink1))) << "the other figure blinks on";
}

TEST_F(cScene14Test, LeavingTakesTheTalkingHeadsOutOfTheirDialogues)
{
    // A tiny clip of ten frames is enough to give the dialogues a video player. The files are
    // written before the scene is entered, since the players are bound by the time it returns.
    testsupport::TheoraClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 10;
    for (const char* file : {"av_106.ogv", "av_110_112.ogv"})
        Tree().Write(std::string("data/Scene14/") + file, testsupport::MakeTheoraClip(spec));
    LaterVisit();
    EnterScene();
    for (int dialogue : {5029, 5030}) {
        const cNPCDialogBinding* b = cNPCDialogs::Instance().FindBinding(dialogue);
        ASSERT_NE(b, nullptr) << dialogue;
        EXPECT_NE(b->video, nullptr) << dialogue;
    }
    LeaveScene();
    for (int dialogue : {5029, 5030}) {
        // After leaving, either the binding is gone or its video is null; both are accepted, as
        // long as no dialogue still points at a player.
        const cNPCDialogBinding* b = cNPCDialogs::Instance().FindBinding(dialogue);
        EXPECT_TRUE(!b || !b->video) << "no binding keeps a released player: " << dialogue;
    }
}

} // namespace

namespace {

// The lookups of the per-frame sways: a wrong id leaves its plant still or a flower behind
// its tree.
TEST_F(cScene14Test, EverySwayingPartOfTheGardenAndTheTreeMoves)
{
    LaterVisit();
    EnterScene();
    const std::pair<int, int> turning[] = {{kGarden, 19}, {kGarden, 18}, {kGarden, 36}, {kGarden, 8},
                                           {kGarden, 30}, {kGarden, 20}, {kGarden, 43}, {kTree, 1062}};
    const std::pair<int, int> placed[] = {{kGarden, 31}, {kGarden, 32}, {kGarden, 33}, {kGarden, 34},
                                          {kGarden, 35}, {kTree, 1057}, {kTree, 1058}};
    // Turning parts are judged by their largest angle and placed ones by their largest distance
    // from where they started, both over 120 frames. A single reading at the end could catch a
    // sway just as it passes its resting point.
    std::vector<float> turns(std::size(turning), 0.0f);
    std::vector<float> moves(std::size(placed), 0.0f);
    std::vector<Vec2> first;
    for (const auto& [group, id] : placed) {
        ASSERT_NE(Component(group, id), nullptr) << id;
        first.push_back(*Component(group, id)->GetPosition());
    }
    // Both seeds lie outside the alpha range of 0 to 1, so the first frame replaces them.
    float lowGlow = 2.0f, highGlow = -1.0f;
    for (int f = 0; f < 120; ++f) {
        Frame(kStep);
        for (size_t i = 0; i < std::size(turning); ++i) {
            iGUIComponent* c = Component(turning[i].first, turning[i].second);
            ASSERT_NE(c, nullptr) << turning[i].second;
            turns[i] = std::max(turns[i], std::fabs(c->GetRotation()));
        }
        for (size_t i = 0; i < std::size(placed); ++i) {
            const Vec2 p = *Component(placed[i].first, placed[i].second)->GetPosition();
            moves[i] = std::max(moves[i], std::fabs(p.x - first[i].x) + std::fabs(p.y - first[i].y));
        }
        const float glow = Component(kTree, 1059)->GetAlpha();
        lowGlow = std::min(lowGlow, glow);
        highGlow = std::max(highGlow, glow);
    }
    for (size_t i = 0; i < std::size(turning); ++i)
        EXPECT_GT(turns[i], 0.0f) << turning[i].second;
    for (size_t i = 0; i < std::size(placed); ++i)
        EXPECT_GT(moves[i], 0.0f) << placed[i].second;
    EXPECT_GT(highGlow - lowGlow, 0.05f);
    // The sky is the group's first component, where a lookup that falls back would land.
    EXPECT_EQ(Component(kGarden, 3)->GetRotation(), 0.0f);
}

} // namespace

namespace {

// The first visit's greeting hides the HUD's speaker picture; a scene that has been left never
// runs its own step that brings it back. (The music the theme holds comes back with the kit.)
TEST_F(cScene14Test, LeavingDuringTheFirstGreetingGivesBackTheHudPicture)
{
    WithSound({371, 372, 373, 374, 375, 376});
    WriteTones("data/Scene14/", {"melody10.ogg", "av_106.ogg", "av_110.ogg", "av_112.ogg"}, 4);
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    // The HUD group and the speaker picture are not part of the scene, so the test builds them
    // before entering; the greeting needs the picture to exist if it is to hide it.
    ASSERT_NE(Gui().AddGroup(kHudDialogueGroup), nullptr);
    cWindow* picture = Gui().AddWindow(kHudDialogueGroup);
    ASSERT_NE(picture, nullptr);
    picture->Init(0, kHudDialoguePicture, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});

    EnterScene();
    RunWithSound(1.0);
    // The state that leaving has to undo: the theme is playing but held at zero volume by a
    // modifier, and the picture is hidden.
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene14::kTheme));
    ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
    ASSERT_FALSE(picture->IsVisible());
    LeaveScene();
    RunWithSound(1.5);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene14::kTheme));
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);
    EXPECT_FALSE(Bit(1)) << "the greeting was not heard to its end";

    // A later visit neither holds the music nor touches the picture, coming or going.
    picture->SetVisible(false);
    // The picture has been hidden by hand, so a scene that restored it on leaving without having
    // hidden it would show up as a visible picture below.
    EnterScene();
    RunWithSound(1.5);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
    LeaveScene();
    EXPECT_FALSE(picture->IsVisible());
}

} // namespace

namespace {

// Reads one bit of scene 14's mask of interests. Bit 3 stands for the sun symbol and bit 4 for the
// nectar.
bool TreeInterest(cPlayerProfile& profile, int bit)
{
    return (profile.GetSceneRecord(14).map_sceneDiscoveredInterests >> bit) & 1;
}

// Once the covers are open the sun symbol is taken from the hole: it flies to the bag from
// its hotspot, and neither the close-up nor the garden shows it again.
TEST_F(cScene14Test, TheSunSymbolIsTakenFromTheOpenHole)
{
    LaterVisit();
    Profile().Bit(62, 0).Bit(14, 4);
    EnterScene();
    ASSERT_TRUE(Component(kGarden, 16)->IsVisible());
    ASSERT_TRUE(Component(kTree, 1069)->IsVisible());
    // Opening the tree close-up from the garden marks what is still to be found there, so bit 3 is
    // set while the symbol is in the hole.
    Click(kGarden, 0);
    EXPECT_TRUE(TreeInterest(Profile().Get(), 3)) << "the sun symbol is still there";
    Gui().ShowGroup(kTree, false, false);
    iGUIComponent* sun = Component(kTree, cScene14::kSunSymbol);
    ASSERT_TRUE(sun->IsEnabled());
    EXPECT_EQ(sun->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);

    Recorder().Clear();
    Click(kTree, cScene14::kSunSymbol);
    // The collect event carries the symbol's hotspot and the tag of its click, the hotspot being
    // where the flight to the bag begins.
    const sRecordedEvent* taken = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->data, sun);
    EXPECT_EQ(taken->param, sun->GetEventTag()) << "the click's param";
    EXPECT_FALSE(Component(kTree, 1069)->IsVisible());
    EXPECT_FALSE(sun->IsEnabled());
    EXPECT_FALSE(Component(kGarden, 16)->IsVisible());
    EXPECT_FALSE(TreeInterest(Profile().Get(), 3));
    EXPECT_TRUE(TreeInterest(Profile().Get(), 4)) << "the nectar is another matter";
    LeaveScene();
    Frame(kStep);

    // The profile entry is made by the test, standing in for the item's arrival in the bag. From
    // then on the symbol must stay hidden on entry and must no longer be marked as an interest.
    Profile().Found(cScene14::kSunSymbol);
    EnterScene();
    EXPECT_FALSE(Component(kTree, 1069)->IsVisible());
    EXPECT_FALSE(Component(kTree, cScene14::kSunSymbol)->IsEnabled());
    EXPECT_FALSE(Component(kGarden, 16)->IsVisible());
    Click(kGarden, 0);
    EXPECT_FALSE(TreeInterest(Profile().Get(), 3)) << "nothing to mark for a taken symbol";
}

// The sun symbol's hints: in the garden at the tree, in the close-up at the hole.
TEST_F(cScene14Test, HintsLeadToTheSunSymbolOnceTheHoleIsOpen)
{
    auto at = [](int x, int y) { return HintAt(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    auto keep = [](int x, int y) { return HintKeptAt(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    struct sCase {
        const char* name;
        bool tree, solved62;
        std::vector<int> found;
        sHintAnswer answer;
    };
    const int sun = cScene14::kSunSymbol, figure = cScene14::kHideoutFigure, pitcher = cScene14::kPitcher;
    // The symbol comes before the nectar even with the pitcher found, and the nectar is hinted at
    // just when the pitcher is there to hold it. With the symbol taken and no pitcher, both views
    // answer that there is no hint, as does the close-up while the hole is shut.
    const sCase cases[] = {
        {"garden: the symbol at the tree", false, true, {figure}, keep(701, 357)},
        {"garden: the symbol before the pitcher", false, true, {figure, pitcher}, keep(701, 357)},
        {"garden: the symbol taken", false, true, {figure, sun}, NoHint(14)},
        {"garden: the symbol taken, the pitcher", false, true, {figure, sun, pitcher}, keep(632, 254)},
        {"tree: the symbol", true, true, {}, at(546, 397)},
        {"tree: the symbol before the nectar", true, true, {pitcher}, at(546, 397)},
        {"tree: the symbol taken, the nectar", true, true, {sun, pitcher}, at(371, 219)},
        {"tree: the hole still shut", true, false, {}, NoHint(14)},
        {"tree: all taken", true, true, {sun}, NoHint(14)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().foundInvObjects.clear();
        LaterVisit();
        // The third argument can switch the bits off again, which the case with the shut hole
        // needs after the solved ones before it.
        Profile().Bit(62, 0, c.solved62).Bit(14, 4, c.solved62);
        for (int id : c.found)
            Profile().Found(id);
        EnterScene();
        if (c.tree)
            Gui().ShowGroup(kTree, false, false);
        // Entering and showing the group record events of their own, so the record is cleared to
        // leave just the answer to this request.
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
        Frame(kStep);
    }
}

} // namespace
