#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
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

constexpr int kGarden = 131900;
constexpr int kGate = 131901;
constexpr int kDoor = 131902;
constexpr double kStep = 1.0 / 60.0;

int Private(int k)
{
    return ScenePrivateEvent(11, k);
}

float AngleOf(int bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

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

    void WriteTexts(std::initializer_list<std::string> lines)
    {
        std::string bytes = "\xFF\xFE";
        for (const std::string& line : lines)
            for (char ch : line + "\r\n") {
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/Scene11/text.txt", bytes);
    }
    // The scene's own steps and the range it once used, dispatched since the index.
    int OwnStepsSince(size_t first)
    {
        int n = 0;
        const auto& all = Recorder().All();
        for (size_t i = first; i < all.size(); ++i) {
            const int id = all[i].id;
            if ((id >= Private(0) && id < Private(cScene11::kStepCount)) || (id >= 123000 && id <= 123036))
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
    ASSERT_FALSE(Component(kDoor, 11094)->IsEnabled());

    Click(kDoor, 11093);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kDoor, 11093)->IsEnabled());
    EXPECT_TRUE(Component(kDoor, 11094)->IsEnabled());

    Profile().Held(-1);
    Click(kDoor, 11094);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(12).IsOnMap());
    iGUIComponent* doorway = Component(kGarden, 11088);
    EXPECT_EQ(doorway->GetClickEvent(0.0f, 0.0f), 110084);
    EXPECT_FALSE(doorway->IsEnabled()) << "the click that opened the door must not leave";
    EXPECT_FALSE(Component(kGarden, 1014)->IsVisible());
    Frame(kStep);
    EXPECT_TRUE(doorway->IsEnabled());

    Run(1.5);
    EXPECT_TRUE(Component(kDoor, 11064)->IsVisible());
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
    Run(0.5);
    ASSERT_TRUE(Component(kGate, 11057)->IsEnabled());

    Profile().Held(-1);
    Click(kGate, 11057);
    EXPECT_TRUE(Bit(3));
    EXPECT_TRUE(Component(kGarden, 11086)->IsEnabled());
    EXPECT_FALSE(Component(kGarden, 11087)->IsEnabled());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(14).IsOnMap());

    ASSERT_GE(RunUntil(Private(cScene11::kWingStretch), 5.0), 0.0);
    iGUIComponent* holder = Component(kGate, 11055);
    const int closes = Recorder().Count(EVT_ZOOM_CLOSE);
    Frame(kStep);
    EXPECT_NEAR(holder->GetPosition()->x, 1.0f, 0.01f);
    const double close = RunUntil(EVT_ZOOM_CLOSE, 2.0);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), closes + 1);
    EXPECT_NEAR(close, 0.9 - kStep, 2 * kStep);
    Run(0.5);
    EXPECT_NEAR(holder->GetPosition()->x, 1.12f, 1e-4);
    EXPECT_TRUE(Recorder().Saw(Private(cScene11::kWingDone)));
}

TEST_F(cScene11Test, TheBellRingsOnceForTwoHoversAndSwingsDamped)
{
    EnterScene();
    Run(3.2); // the last ring is at clock 0
    const size_t first = Recorder().All().size();
    iGUIComponent* bell = Component(kDoor, cScene11::kBell);
    ASSERT_NE(bell, nullptr);
    cEventQueue::Instance().Post(Private(cScene11::kBellEnter), bell, -1, 0.0f);
    Run(1.0);
    cEventQueue::Instance().Post(Private(cScene11::kBellEnter), bell, -1, 0.0f);
    Run(4.0);

    std::vector<float> angles;
    const auto& all = Recorder().All();
    for (size_t i = first; i < all.size(); ++i)
        if (all[i].id == Private(cScene11::kBellSwing))
            angles.push_back(AngleOf(all[i].param));
    ASSERT_GE(angles.size(), 3u);
    EXPECT_FLOAT_EQ(angles[0], 3.0f);
    EXPECT_FLOAT_EQ(angles[1], -2.25f);
    EXPECT_FLOAT_EQ(angles[2], 1.6875f);
    int starts = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        starts += angles[i] == 3.0f;
        if (i > 0) {
            EXPECT_FLOAT_EQ(angles[i], -0.75f * angles[i - 1]);
        }
    }
    EXPECT_EQ(starts, 1) << "the second hover within 3 s must not ring again";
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
    cEventQueue::Instance().Post(Private(cScene11::kBellEnter), nullptr, -1, 0.0f);
    LeaveScene();
    const size_t first = Recorder().All().size();
    Run(15.0);
    EXPECT_EQ(OwnStepsSince(first), 0);

    // A second visit starts clean and runs its own steps again.
    EnterScene();
    Run(1.5);
    EXPECT_TRUE(Recorder().Saw(Private(cScene11::kRaysDim)));
}

TEST_F(cScene11Test, TheCrystalPlaceAlternatesItsTextsFromTheFogOnEachVisit)
{
    EnterScene();
    std::vector<std::wstring> texts;
    for (int i = 0; i < 3; ++i) {
        Click(131903, 11083);
        texts.push_back(LastText());
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"fog", L"crystal", L"fog"}));
    LeaveScene();
    EnterScene();
    Click(131903, 11083);
    EXPECT_EQ(LastText(), L"fog");
}

TEST_F(cScene11Test, BugsShrinkAwayFromTheMiddle)
{
    EXPECT_FLOAT_EQ(cScene11Bug::ScaleAtDistance(0.0f), 0.45f);
    EXPECT_FLOAT_EQ(cScene11Bug::ScaleAtDistance(1.1f), 0.3f);
}

TEST_F(cScene11Test, EnteringWithoutTheLadderForgetsTheVisitBehindTheHatch)
{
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
        {kGarden, 1037, eMotion::Pulses}, {131903, 11079, eMotion::Turns},  {131903, 11078, eMotion::Turns},
        {131903, 11069, eMotion::Turns},  {131903, 11074, eMotion::Turns},  {131903, 11070, eMotion::Turns},
        {131903, 11072, eMotion::Moves},  {131903, 11073, eMotion::Moves},  {131903, 11071, eMotion::Moves},
        {131903, 11081, eMotion::Pulses}, {131903, 11077, eMotion::Pulses},
    };
    EnterScene();
    struct sSeen {
        iGUIComponent* c;
        float turn = 0.0f, lowAlpha = 2.0f, highAlpha = -1.0f, moved = 0.0f;
        Vec2 first;
    };
    std::vector<sSeen> seen;
    for (const sAnimated& p : parts) {
        iGUIComponent* c = Component(p.group, p.id);
        ASSERT_NE(c, nullptr) << p.id;
        seen.push_back({c, 0.0f, 2.0f, -1.0f, 0.0f, *c->GetPosition()});
    }
    // The ray cycle starts within a second and its first fades take 2 s.
    for (int f = 0; f < 240; ++f) {
        Frame(kStep);
        for (sSeen& s : seen) {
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
    EXPECT_EQ(sky->GetRotation(), 0.0f);
    EXPECT_EQ(sky->GetAlpha(), 1.0f);
}

} // namespace
