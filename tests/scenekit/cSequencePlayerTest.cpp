/*
 * These tests run a cSequencePlayer on the GUI test fixture's event queue and check the order,
 * arguments and timing of its steps. A step appends its name and arguments to m_ran and returns
 * the delay before the next one. Each test starts the player with Advance; from then on the
 * handler set in SetUp answers the player's EVT_SEQUENCE_STEP with Advance(0), so moving the
 * fixture's clock is enough to carry the sequence on.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "game/scenekit/cSequencePlayer.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace guimgr;

namespace {

// The scene's side: every EVT_SEQUENCE_STEP whose data is a player is answered with Advance(0).
class cSequencePlayerTest : public GuiManagerTest {
protected:
    void SetUp() override
    {
        GuiManagerTest::SetUp();
        // The cast is unchecked, so a non-null data of this event must be a cSequencePlayer that
        // is still alive.
        OnEvent() = [](int id, void* data, int) {
            if (id == EVT_SEQUENCE_STEP && data)
                static_cast<cSequencePlayer*>(data)->Advance(0.0f);
        };
    }

    // This helper hides the fixture's own Step, which moves time, so the tests must write
    // GuiManagerTest::Step for that one.
    cSequenceStep Step(const std::string& name, float delay)
    {
        // The two zeros after the lambda are the arguments a and b the step gets unless
        // SetStepArgs replaces them.
        return {[this, name, delay](int a, int b) {
                    m_ran.push_back(name + ":" + std::to_string(a) + "," + std::to_string(b));
                    return delay;
                },
                0, 0};
    }

    std::vector<std::string> m_ran;
};

TEST_F(cSequencePlayerTest, StepsRunAfterTheDelaysTheirPredecessorsReturn)
{
    cSequencePlayer player(false, 1);
    player.AddStep(Step("a", 0.5f));
    player.AddStep(Step("b", 0.0f));
    player.AddStep(Step("c", 1.0f));
    // Step indexes start at 0, so index 1 is b: it logs "b:7,8" while a and c keep "0,0".
    player.SetStepArgs(7, 8, 1);

    player.Advance(0.0f);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a:0,0"})) << "the first step runs at once";
    GuiManagerTest::Step(0.4f);
    EXPECT_EQ(m_ran.size(), 1u);
    // 0.4 + 0.11 = 0.51 s passes a's delay of 0.5 s. As b returns 0, c runs in the same update.
    GuiManagerTest::Step(0.11f);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a:0,0", "b:7,8", "c:0,0"})) << "b after 0.5 s, c right after b";
    GuiManagerTest::Step(1.01f);
    GuiManagerTest::Step(5.0f);
    EXPECT_EQ(m_ran.size(), 3u) << "not looping: nothing after the last step";
    EXPECT_EQ(player.GetIndex(), 3);
    EXPECT_EQ(CountEvents(EVT_SEQUENCE_STEP), 3) << "one after each step; the last one ends it";
    for (const sSeen& e : Events())
        if (e.id == EVT_SEQUENCE_STEP) {
            EXPECT_EQ(e.data, &player);
            EXPECT_EQ(e.param, -1);
        }
}

TEST_F(cSequencePlayerTest, ANonZeroAdvanceOnlyPostsTheStepEvent)
{
    cSequencePlayer player(false, 1);
    player.AddStep(Step("a", 0.0f));
    player.Advance(0.25f);
    EXPECT_TRUE(m_ran.empty());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
    // 0.3 s passes the 0.25 s wait; the handler's Advance(0) then runs the step.
    GuiManagerTest::Step(0.3f);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a:0,0"}));
}

TEST_F(cSequencePlayerTest, ALoopWithARepeatCountRunsItsPassesThenRewindsAndStops)
{
    cSequencePlayer player(true, 2);
    player.AddStep(Step("a", 0.1f));
    player.AddStep(Step("b", 0.1f));
    player.Advance(0.0f);
    // Twenty updates give 2.2 s, far more than the four delays of 0.1 s need, so an unwanted third
    // pass would show up in m_ran.
    for (int i = 0; i < 20; ++i)
        GuiManagerTest::Step(0.11f);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a:0,0", "b:0,0", "a:0,0", "b:0,0"}));
    // Passes count from 0, so two passes end at 1.
    EXPECT_EQ(player.GetPass(), 1);
    EXPECT_EQ(player.GetIndex(), 0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));

    // Without restart a pass ends by rewinding; the scene starts the next one itself.
    m_ran.clear();
    cSequencePlayer held(true, -1);
    held.SetRestart(false);
    held.AddStep(Step("x", 0.0f));
    held.Advance(0.0f);
    EXPECT_EQ(m_ran.size(), 1u);
    held.Advance(0.0f);
    EXPECT_EQ(m_ran.size(), 2u);
}

TEST_F(cSequencePlayerTest, ALoopOfZeroDelayStepsRunsWithoutGrowingTheStackAndYieldsEachUpdate)
{
    cSequencePlayer player(true, -1);
    std::vector<std::uintptr_t> depth;
    cSequenceStep probe{[&depth](int, int) {
                            int local = 0;
                            // The address of a local stands for the stack depth: if each step were
                            // run from inside the previous one, the addresses would differ.
                            depth.push_back(reinterpret_cast<std::uintptr_t>(&local));
                            return 0.0f;
                        },
                        0, 0};
    player.AddStep(probe);
    player.AddStep(probe);
    player.Advance(0.0f);

    ASSERT_GT(depth.size(), 10u);
    EXPECT_LE(depth.size(), static_cast<size_t>(cSequencePlayer::kMaxImmediateSteps));
    for (std::uintptr_t d : depth)
        EXPECT_EQ(d, depth.front()) << "every step runs at the same stack depth";

    // The rest of the endless loop goes on one bounded batch per update.
    const size_t first = depth.size();
    GuiManagerTest::Step(0.016f);
    EXPECT_GT(depth.size(), first);
    // The second batch may be as long as the first, with two steps of slack.
    EXPECT_LE(depth.size(), 2 * first + 2);
}

TEST_F(cSequencePlayerTest, StepsAddedToAnEmptyPlayerBecomeCurrentAndRewindStartsOver)
{
    cSequencePlayer player(false, 1);
    player.Advance(0.0f);
    EXPECT_TRUE(m_ran.empty()) << "an empty player does nothing";
    player.AddStep(Step("a", 0.0f));
    player.AddStep(Step("b", 0.0f));
    player.Advance(0.0f);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a:0,0", "b:0,0"}));
    // The sequence has run to its end and does not loop, so it is rewound to run a and b once
    // more: 2 + 2 = 4 entries.
    player.Rewind();
    player.Advance(0.0f);
    EXPECT_EQ(m_ran.size(), 4u);
}

} // namespace
