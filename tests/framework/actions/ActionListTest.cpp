/*
 * Drives the action list and its container actions from small XML snippets. A test loads them with
 * LoadActions, plays actions by id, moves the fake clock with Frame or Run and then reads
 * IsRunning and the recorded events. Time passes only in those two calls, so a check right after
 * Play or Cancel sees what the call itself did. The list is one shared object, made on first use
 * and dropped by ReleaseActions, here or in TearDown.
 */
#include "ActionTestSupport.h"

#include "game/framework/actions/CRepeat.h"
#include "game/framework/actions/CSequence.h"
#include "game/framework/actions/CreateAction.h"

#include <tinyxml2.h>

using namespace actiontest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

// Must equal the eventDesc in the XML and lie outside the action event range, because one test
// expects it to survive the clearing of that range.
constexpr int kGameEvent = 5000;

// Three of seven elements stay: the delay with id 1, one delay without an id, and the Freeze. The
// fade repeats id 1, teleport is an unknown kind and one element has no name. Of the two delays
// without an id only one is kept, with id -1.
TEST_F(ActionTest, TheListKeepsTheFirstOfEachIdAndSkipsUnknownKinds)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="delay" id="1" time="1"/>
        <action name="fade" id="1" time="2"/>
        <action name="delay" time="3"/>
        <action name="DeLaY" time="4"/>
        <action name="teleport" id="7"/>
        <action id="8" time="1"/>
        <action name="Freeze" id="10" time="1"/>)"));
    ASSERT_EQ(List().GetCount(), 3);
    EXPECT_EQ(List().GetAt(0)->GetId(), 1);
    EXPECT_EQ(List().GetAt(1)->GetId(), -1);
    EXPECT_EQ(List().GetAt(2)->GetId(), 10);
    EXPECT_EQ(List().Find(1), List().GetAt(0)) << "the first action with id 1 is the delay";
    EXPECT_EQ(List().Find(7), nullptr);
    EXPECT_FALSE(List().Play(42, false));
    EXPECT_FALSE(List().Cancel(42));
    EXPECT_FALSE(List().IsRunning(42));
}

TEST_F(ActionTest, OnlyTheDataFilesWordsForTrueAutoStart)
{
    const struct {
        const char* text;
        bool autoStarts;
    } cases[] = {{"1", false}, {"yes", true}, {"YEP", true}, {"true", true}, {"auto", false},
                 {"nope", false}, {"0", false}, {"maybe", false}};
    std::string body;
    int id = 1;
    for (const auto& c : cases)
        body += "<action name=\"delay\" time=\"5\" id=\"" + std::to_string(id++) + "\" auto=\"" + c.text + "\"/>\n";
    ASSERT_TRUE(LoadActions(body));
    List().AutoStart();
    // Ids start at 1 again to pair a case with the action built from it. No frame has run since
    // AutoStart, so a started delay is still running.
    id = 1;
    for (const auto& c : cases)
        EXPECT_EQ(List().IsRunning(id++), c.autoStarts) << "auto=\"" << c.text << "\"";
}

// The first play would end at 1.0 s. Restarted at 0.5 s, the delay must end at 1.5 s, so the frame
// that reaches 1.0 s has to leave it running.
TEST_F(ActionTest, PlayOnlyIfIdleLeavesARunningActionAloneAndAReplayIsNotEndedByTheStaleEvent)
{
    ASSERT_TRUE(LoadActions(R"(<action name="delay" id="1" time="1"/>)"));
    Actions::IAction* delay = List().Find(1);
    ASSERT_TRUE(List().Play(1, true));
    Frame(0.5);
    EXPECT_FALSE(List().Play(1, true));
    EXPECT_TRUE(List().IsRunning(1));
    EXPECT_TRUE(List().Play(1, false)) << "restarted";
    Frame(0.5);
    EXPECT_TRUE(List().IsRunning(1)) << "the first run's event no longer ends the second run";
    EXPECT_EQ(Finishes(delay), 0);
    Frame(0.5);
    EXPECT_FALSE(List().IsRunning(1));
    EXPECT_EQ(Finishes(delay), 1);
}

// Both limits of the action event range are posted, since clearing has to include them. A leftover
// event would otherwise be broadcast to the next list's actions.
TEST_F(ActionTest, CreatingOrReleasingTheListCancelsOnlyActionEvents)
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(Actions::EVT_ACTION_DELAY, nullptr, -1, 0.5f);
    queue.Post(EVT_ACTION_RANGE_LAST, nullptr, -1, 0.5f);
    queue.Post(kGameEvent, nullptr, -1, 0.5f);
    ASSERT_FALSE(Actions::ActionList::Exists());
    List();
    EXPECT_EQ(Actions::ActionList::GetLiveCount(), 1);
    queue.Post(EVT_ACTION_RANGE_FIRST, nullptr, -1, 0.5f);
    Actions::ReleaseActions();
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(Actions::ActionList::GetLiveCount(), 0);
    Actions::ReleaseActions(); // nothing without a list
    Frame(1.0);
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(CountEvents(kGameEvent), 1);
}

// The event goes out in the frame that reaches 1.0 s, but the sendevent reports its own end one
// update later, so the sequence is still running then.
TEST_F(ActionTest, ASequenceOfADelayAndASendEventPostsAfterOneSecondAndEndsAnUpdateLater)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="sequence" id="1">
            <action name="delay" time="1"/>
            <action name="sendevent" eventDesc="5000" extraDesc="7"/>
        </action>)"));
    Actions::IAction* sequence = List().Find(1);
    ASSERT_TRUE(List().Play(1, false));
    EXPECT_EQ(Starts(sequence), 1);
    Frame(0.5);
    EXPECT_EQ(CountEvents(kGameEvent), 0);
    Frame(0.5);
    ASSERT_EQ(CountEvents(kGameEvent), 1);
    EXPECT_EQ(Events().back().param, 7);
    EXPECT_EQ(Finishes(sequence), 0);
    EXPECT_TRUE(sequence->IsRunning());
    Frame(0.01);
    EXPECT_EQ(Finishes(sequence), 1);
    EXPECT_FALSE(sequence->IsRunning());
}

// The delays share one clock: the collection ends at 2 s with its longer child, count 3 takes 3 x
// 1 s, and count 1 ends after 1 s.
TEST_F(ActionTest, ContainersEndWhenTheirChildrenAreDone)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="collection" id="1">
            <action name="delay" time="1"/>
            <action name="delay" time="2"/>
        </action>
        <action name="repeat" id="2" count="3"><action name="delay" time="1"/></action>
        <action name="repeat" id="3" count="0"><action name="delay" time="1"/></action>
        <action name="repeat" id="4" count="1"><action name="delay" time="1"/></action>
        <action name="sequence" id="5"/>)"));
    for (int id = 1; id <= 4; ++id)
        List().Play(id, false);
    auto* repeat = static_cast<Actions::CRepeat*>(List().Find(2));
    Run(1.0);
    EXPECT_TRUE(List().IsRunning(1));
    EXPECT_FALSE(List().IsRunning(4)) << "count 1 plays once";
    Run(1.0);
    EXPECT_FALSE(List().IsRunning(1)) << "the collection ends with its last child";
    EXPECT_TRUE(List().IsRunning(2));
    Run(1.0);
    EXPECT_FALSE(List().IsRunning(2));
    EXPECT_EQ(Finishes(repeat->GetChild()), 3);
    Run(5.0);
    EXPECT_TRUE(List().IsRunning(3)) << "count 0 never meets 0";

    // Playing the empty sequence adds exactly one event, which is not its start, so a listener
    // cannot count on a start for every finish.
    const auto before = Events().size();
    List().Play(5, false);
    EXPECT_FALSE(List().IsRunning(5));
    EXPECT_EQ(Starts(List().Find(5)), 0) << "an empty sequence ends without a start event";
    EXPECT_EQ(Events().size(), before + 1);
}

// Without a count the repeat is endless, and a child of zero time could keep it spinning inside
// one call. The next round therefore waits for the next update.
TEST_F(ActionTest, AnEndlessRepeatOfAChildThatEndsAtOnceGoesRoundOncePerUpdate)
{
    ASSERT_TRUE(LoadActions(R"(<action name="repeat" id="1"><action name="delay" time="0"/></action>)"));
    auto* repeat = static_cast<Actions::CRepeat*>(List().Find(1));
    List().Play(1, false);
    EXPECT_TRUE(repeat->IsRunning());
    const int first = Finishes(repeat->GetChild());
    Frame(0.01);
    Frame(0.01);
    EXPECT_EQ(Finishes(repeat->GetChild()), first + 2);
    List().Cancel(1);
    EXPECT_FALSE(repeat->IsRunning());
    Frame(0.01);
    EXPECT_EQ(Finishes(repeat->GetChild()), first + 2) << "a cancelled repeat plays no more";
}

// The finish is counted before a frame has run, so Cancel itself sends it. Running to 2 s passes
// the point where the delay would have ended.
TEST_F(ActionTest, ACancelledDelayEndsAtOnceAndItsEventNoLongerArrives)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="sequence" id="1">
            <action name="delay" time="1"/>
            <action name="sendevent" eventDesc="5000"/>
        </action>)"));
    Actions::IAction* sequence = List().Find(1);
    List().Play(1, false);
    List().Cancel(1);
    EXPECT_EQ(Finishes(sequence), 1);
    Run(2.0);
    EXPECT_EQ(CountEvents(kGameEvent), 0);
    EXPECT_EQ(CountEvents(Actions::EVT_ACTION_DELAY), 0);
}

// The rectangle holds (0, 0) but not (0.7, 0), so a freeze that gave back the whole screen instead
// would be noticed.
TEST_F(ActionTest, FreezeBlocksClicksAndGivesBackTheRectanglesItFound)
{
    Gui().SetInputRect(-0.5f, 0.5f, 0.5f, -0.5f);
    ASSERT_TRUE(LoadActions(R"(
        <action name="freeze" id="1" time="1"/>
        <action name="freeze" id="2" time="3"/>
        <action name="freeze" id="3" time="0"/>)"));
    List().Play(3, false);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "time 0 does not freeze";
    EXPECT_EQ(Starts(List().Find(3)), 0);

    List().Play(1, false);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Run(1.0);
    EXPECT_FALSE(List().IsRunning(1));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_FALSE(Gui().IsPointInInputRects(0.7f, 0.0f)) << "the earlier rectangle, not the whole screen";

    List().Play(2, false);
    Frame(0.5);
    // Only 0.5 s of 3 s have passed, so destroying the action has to lift the block; its end event
    // never comes.
    Actions::ReleaseActions(); // the scene is left mid-freeze
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_EQ(Actions::GetInputBlockCount(), 0);
}

// Action 1 is due at 1.0 s. A restart by the second start, at 0.5 s, would have moved its end to
// 1.5 s.
TEST_F(ActionTest, StartPlaysAnotherActionOnlyWhenIdleAndSurvivesNamingItself)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="delay" id="1" time="1"/>
        <action name="start" id="2" actionId="1"/>
        <action name="start" id="3" actionId="3"/>
        <action name="sendevent" id="4" eventDesc="5000" wait="0.5" nextFrame="true"/>)"));
    List().Play(2, false);
    EXPECT_TRUE(List().IsRunning(1));
    Frame(0.5);
    List().Play(2, false);
    Frame(0.5);
    EXPECT_FALSE(List().IsRunning(1)) << "not restarted by the second start";
    // An action that starts itself must not recurse without end: Play reports true, and the action
    // is over when the call returns.
    EXPECT_TRUE(List().Play(3, false));
    EXPECT_FALSE(List().IsRunning(3));
    EXPECT_EQ(List().Find(4), nullptr) << "a sendevent has no id";
}

// CreateAction is used because the list does not find a sendevent by id; the caller owns the
// result. The event is due at 0.5 s, so it goes out in the frame that reaches 0.6 s.
TEST_F(ActionTest, SendEventWaitGoesBeforeNextFrame)
{
    std::unique_ptr<Actions::IAction> send;
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<action name="sendevent" eventDesc="5000" wait="0.5" nextFrame="true"/>)");
    send.reset(Actions::CreateAction(doc.RootElement()));
    ASSERT_NE(send, nullptr);
    send->Play();
    Frame(0.3);
    EXPECT_EQ(CountEvents(kGameEvent), 0);
    EXPECT_EQ(Finishes(send.get()), 1) << "its end arrives with the next update";
    Frame(0.3);
    EXPECT_EQ(CountEvents(kGameEvent), 1);
    send->Play();
    // Destroying the action has to withdraw the event still waiting, or the count would become 2.
    send.reset(); // destroyed while its event waits
    Frame(1.0);
    EXPECT_EQ(CountEvents(kGameEvent), 1);
}

// The last text is well-formed but holds no usable action, and Load still returns false: a
// readable file is not enough for success.
TEST_F(ActionTest, BrokenFilesLeaveAnEmptyListWithoutCrashing)
{
    const char* const files[] = {
        "",
        "<actions><action name=\"delay\" id=\"1\" time=\"1\"",
        "<?xml version=\"1.0\"?><actions><action name=\"sequence\" id=\"1\"><action name=\"delay\"",
        "<other><action name=\"delay\" id=\"1\"/></other>",
        "not xml at all \x01\x02",
        "<actions><action/><action name=\"\"/><action name=\"zoomzoom\"/></actions>",
    };
    for (const char* text : files) {
        m_dir.Write("broken.anim", text);
        EXPECT_FALSE(List().Load(m_scene.JoinPath("broken.anim").c_str())) << text;
        EXPECT_EQ(List().GetCount(), 0) << text;
    }
    EXPECT_FALSE(List().Load(m_scene.JoinPath("missing.anim").c_str()));
    EXPECT_FALSE(List().Load(nullptr));
    EXPECT_EQ(Actions::CreateAction(nullptr), nullptr);
}

TEST_F(ActionTest, ARepeatWithoutAChildAndContainersOfBrokenChildrenDoNothingHarmful)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="repeat" id="1" count="2"/>
        <action name="sequence" id="2"><action name="nonsense"/><action name="delay" time="abc"/></action>
        <action name="collection" id="3"><action/></action>)"));
    List().Play(1, false);
    EXPECT_FALSE(List().IsRunning(1));
    auto* sequence = static_cast<Actions::CSequence*>(List().Find(2));
    EXPECT_EQ(sequence->GetChildCount(), 1);
    List().Play(2, false);
    EXPECT_FALSE(sequence->IsRunning()) << "a delay without a readable time ends at once, and so the sequence";
    List().Play(3, false);
    Frame(0.1);
    List().Cancel(3);
    List().Clear();
    EXPECT_EQ(List().GetCount(), 0);
}

} // namespace

namespace {

// At 0.5 s the sequence goes on to the sendevent, and the listener releases the list while that
// frame is still handling events. Delay 2 is due in the same frame and must not touch a list that
// is gone. The freeze must not leave input blocked with no action left to lift it.
TEST_F(ActionTest, AnActionWhoseEventMakesTheSceneGoIsNotDestroyedUnderItsFeet)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="sequence" id="1">
            <action name="delay" time="0.5"/>
            <action name="sendevent" eventDesc="5000"/>
            <action name="freeze" time="1"/>
        </action>
        <action name="delay" id="2" time="0.5"/>)"));
    guimgr::OnEvent() = [](int id, void*, int) {
        if (id == kGameEvent)
            Actions::ReleaseActions();
    };
    List().Play(1, false);
    List().Play(2, false);
    Frame(0.5);
    EXPECT_EQ(CountEvents(kGameEvent), 1);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(Actions::ActionList::GetLiveCount(), 0);
    guimgr::OnEvent() = nullptr;
    Run(2.0);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_EQ(Actions::GetInputBlockCount(), 0);
}

} // namespace
