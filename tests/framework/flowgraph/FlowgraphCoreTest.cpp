/*
 * Builds small flowgraphs from XML fragments and checks how they load, run and delete their nodes;
 * a last group of plain tests covers value objects and type registration without a graph. A
 * typical test passes node and link text to Load, fires Start on the graph, then compares the
 * captured debugger writes or the error lines counted per source. Signals run through the links
 * inside the Start call, while disposal waits for the event queue, so those tests look at a node
 * both before and after a Tick. Node pointers taken earlier are dead once that Tick has deleted
 * the node.
 */
#include "FlowgraphTestSupport.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/common/CStart.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/flowgraph/nodeHandles.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/iFrameworkScene.h"

#include <cmath>
#include <ostream>
#include <limits>

// Print pulls its text through the value link when the signal reaches it, and sends prefix, text
// and suffix as separate writes. Exact comparisons of Writes elsewhere depend on that split.
TEST_F(FlowgraphTest, StartPrintsANumberAsThreeWrites)
{
    Load(Start() + Print("p") + Number("n", "7"), Link("s", "Out", "p", "In") + Link("n", "Value", "p", "text"));
    m_graph->Start();
    EXPECT_EQ(Writes(), (std::vector<std::string>{ "\nPrint: '", "7", "'\n" }));
    // No End node is reached in this graph, so the root group keeps running after the signal has
    // passed through.
    EXPECT_TRUE(m_graph->GetRoot()->IsRunning());
}

TEST_F(FlowgraphTest, LinkOrderDecidesActivationOrderAndANodeReachedTwiceRunsTwice)
{
    // b is reached through two of its inputs; the same link again is refused with a line.
    Load(Start() + Print("a") + Node("Print", "b", In("In") + In("again") + In("text") + Out("Sync")) +
             Number("na", "1") + Number("nb", "2"),
         Link("s", "Out", "b", "In") + Link("s", "Out", "a", "In") + Link("s", "Out", "b", "again") +
             Link("s", "Out", "a", "In") + Link("na", "Value", "a", "text") + Link("nb", "Value", "b", "text"));
    // The one refused link is the second s.Out to a.In. The link to b's "again" input is accepted,
    // because a repeat is judged by both ends and not by the target node alone.
    EXPECT_EQ(m_log.ErrorsFrom("Group"), 1);
    m_graph->Start();
    // The signal follows the link order b, a, b, although a stands before b in the node list. With
    // texts 2 for b and 1 for a this gives 2, 1, 2.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "2", "1", "2" }));
}

TEST_F(FlowgraphTest, TypeGuidAndPortNamesIgnoreCase)
{
    // Type names, guids and port names are each spelled differently here from the way the links or
    // the lookups below write them, so one case-sensitive comparison on the path would lose the
    // printed 5.
    Load(Node("START", "S1", Out("out")) + Node("pRiNt", "P1", In("in") + In("TEXT")) + Number("N1", "5"),
         Link("s1", "OUT", "p1", "IN") + Link("n1", "value", "P1", "text"));
    ASSERT_NE(dynamic_cast<Main::Common::CStart*>(Child("s1")), nullptr);
    EXPECT_EQ(Child("p1")->GetTypeName(), "Print") << "registered types carry their own spelling";
    m_graph->Start();
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "5" }));
}

TEST_F(FlowgraphTest, UnregisteredTypeIsReportedAndRelaysSignalsAndValues)
{
    // Both unknown types become plain relaying nodes.
    Load(Start() + Node("Mystery", "m", In("In") + In("v") + Out("Out") + Out("v")) +
             Node("Unbuilt", "sc", In("In") + Out("Out")) + Print("p") + Number("n", "9"),
         Link("s", "Out", "m", "In") + Link("m", "Out", "sc", "In") + Link("sc", "Out", "p", "In") +
             Link("n", "Value", "m", "v") + Link("m", "v", "p", "text"));
    // One line for each of the two unknown types. Loading goes on, since the rest of the graph
    // must still run.
    EXPECT_EQ(m_log.ErrorsFrom("CreateNode"), 2);
    EXPECT_EQ(Child("m")->GetTypeName(), "Mystery");
    m_graph->Start();
    // The signal reaches Print twice: through the Unbuilt node and along the value link.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "9", "9" }));
}

// Type lookup ignores case, but the relaying of values treats exactly "Sync" as a node without an
// answer. Both nodes have the same ports and the same source, so the spelling of the type is the
// sole difference.
TEST_F(FlowgraphTest, NodeNamedSyncAnswersNothingButLowerCaseSyncRelays)
{
    Load(Number("n", "3") + Node("Sync", "up", In("v") + Out("v")) + Node("sync", "low", In("v") + Out("v")),
         Link("n", "Value", "up", "v") + Link("n", "Value", "low", "v"));
    EXPECT_EQ(Child("up")->GetValue("v"), nullptr);
    ASSERT_NE(Child("low")->GetValue("v"), nullptr);
    EXPECT_EQ(Child("low")->GetValue("v")->AsInt(), 3);
    // The relay looks for an input with the name it was asked for; without such an input there is
    // nothing to pass on.
    EXPECT_EQ(Child("low")->GetValue("other"), nullptr);
}

// An input may have several sources, and the earliest link wins. The link from b is written first,
// so the answer is 2 even though a is the earlier node.
TEST_F(FlowgraphTest, TwoLinksIntoOneInputAnswerTheFirstSource)
{
    Load(Number("a", "1") + Number("b", "2") + Node("Relay", "r", In("v")),
         Link("b", "Value", "r", "v") + Link("a", "Value", "r", "v"));
    EXPECT_EQ(Child("r")->GetValue("v")->AsInt(), 2);
}

TEST_F(FlowgraphTest, DanglingLinksAreReportedAndTheRestRuns)
{
    Load(Start() + Print("p") + Number("n", "4"),
         Link("s", "Out", "ghost", "In") + Link("s", "Nope", "p", "In") + Link("s", "Out", "p", "In") +
             Link("n", "Value", "p", "missing") + Link("n", "Value", "p", "text") + "<link/>");
    // The four lines come from the unknown node "ghost", the unknown output "Nope", the unknown
    // input "missing" and the link without attributes. The two good links between them still
    // connect, which gives the single printed 4.
    EXPECT_EQ(m_log.ErrorsFrom("Group"), 4);
    m_graph->Start();
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "4" }));
}

// Without a delay the signal from a to b and back to a stays inside one call chain, so it would
// recurse until the stack ran out if the anchors did not stop it. The number of error lines is
// left open; at least one must appear.
TEST_F(FlowgraphTest, SignalCycleWithoutDelayStopsWithAnErrorLine)
{
    Load(Start() + Node("Loop", "a", In("In") + Out("Out")) + Node("Loop", "b", In("In") + Out("Out")),
         Link("s", "Out", "a", "In") + Link("a", "Out", "b", "In") + Link("b", "Out", "a", "In"));
    m_graph->Start();
    EXPECT_GE(m_log.ErrorsFrom("IAnchor"), 1);
}

// Each node asks the other for "v" and neither has a value of its own. The request must end in
// null instead of recursing forever.
TEST_F(FlowgraphTest, ValueCycleAnswersNothingWithAnErrorLine)
{
    Load(Node("Relay", "a", In("v") + Out("v")) + Node("Relay", "b", In("v") + Out("v")),
         Link("a", "v", "b", "v") + Link("b", "v", "a", "v"));
    EXPECT_EQ(Child("a")->GetValue("v"), nullptr);
    EXPECT_GE(m_log.ErrorsFrom("INode"), 1);
}

// With no "time" input the delay is zero and fires inside its own activation. Its output leads
// back to its input, so this is the same endless recursion as a plain signal cycle.
TEST_F(FlowgraphTest, DelayCycleAtZeroSecondsStopsToo)
{
    Load(Start() + Node("Delay", "d", In("In") + Out("Sync")), Link("s", "Out", "d", "In") + Link("d", "Sync", "d", "In"));
    m_graph->Start();
    EXPECT_GE(m_log.ErrorsFrom("IAnchor"), 1);
}

// One damaged or incomplete file with the traces it must leave. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct BrokenFile {
    const char* name;
    std::string xml;
    const char* debugText; // expected on the debugger output, or null
    // Compared exactly with the lines logged by "Graph", so 0 means that the file must not be
    // reported there.
    int graphErrors;
};

// GoogleTest finds this overload through the argument type and shows the case name in failures,
// where it would otherwise dump the struct's bytes.
void PrintTo(const BrokenFile& file, std::ostream* os) { *os << file.name; }

class FlowgraphBrokenFileTest : public FlowgraphTest, public ::testing::WithParamInterface<BrokenFile> {};

// Takes each file through load, start, update and a second of queue time, so that a fault in any
// of these stages shows up and not just one in the parser.
TEST_P(FlowgraphBrokenFileTest, LoadsWithoutCrashAndRunsNothingHarmful)
{
    const BrokenFile& file = GetParam();
    LoadText(file.xml);
    // A root must exist for every input, even an empty text. This is an ASSERT because the calls
    // below work on the graph that it belongs to.
    ASSERT_NE(m_graph->GetRoot(), nullptr);
    m_graph->Start();
    m_graph->Update();
    Tick(1.0);
    // A dispose event carrying null names no node, so the graph must answer false.
    EXPECT_FALSE(m_graph->OnEvent(EVT_NODE_DISPOSE, nullptr, 0));
    EXPECT_EQ(m_log.ErrorsFrom("Graph"), file.graphErrors);
    if (file.debugText) {
        // Matches a whole single write, so the expected text has to include its line break where
        // the write has one.
        EXPECT_NE(std::find(Writes().begin(), Writes().end(), file.debugText), Writes().end());
    }
}

// Text that is cut off or has another root element gives one "Graph" error, while a well-formed
// flowgraph with missing parts gives a debugger text and no error. In WrongValueKinds the
// unreadable numbers count as 0, so For runs the single round 0 to 0. That round activates
// ForEach, whose table reference is also 0, and the wrong-reference message follows.
INSTANTIATE_TEST_SUITE_P(
    Files, FlowgraphBrokenFileTest,
    ::testing::Values(
        BrokenFile{ "Empty", "", nullptr, 1 },
        BrokenFile{ "Truncated", "<flowgraph><node><nodes><node name=\"Start\" guid=\"s\"><output na", nullptr, 1 },
        BrokenFile{ "TruncatedAfterNodes",
                    "<flowgraph><node><nodes><node name=\"Print\" guid=\"p\"/></nodes><links><link node1=", nullptr, 1 },
        BrokenFile{ "OtherRoot", "<scene><node/></scene>", nullptr, 1 },
        BrokenFile{ "NoRootNode", "<flowgraph/>", "Invalid flowgraph. Further reading inpossible.", 0 },
        BrokenFile{ "NoNodes", "<flowgraph><node><links><link node1=\"a\"/></links></node></flowgraph>",
                    "Couldn't read flowgraph!", 0 },
        BrokenFile{ "NodesWithoutNamesOrGuids",
                    "<flowgraph><node><nodes><node/><node name=\"Start\"><output/></node><node name=\"Group\"/>"
                    "</nodes><links><link/></links></node></flowgraph>",
                    "Couldn't read flowgraph!", 0 },
        BrokenFile{ "WrongValueKinds",
                    "<flowgraph><node><nodes>"
                    "<node name=\"Start\" guid=\"s\"><output name=\"Out\"/></node>"
                    "<node name=\"Number\" guid=\"n\" value=\"abc\"><output name=\"v\"/></node>"
                    "<node name=\"Float\" guid=\"f\" value=\"\"><output name=\"v\"/></node>"
                    "<node name=\"For\" guid=\"for\"><input name=\"In\"/><input name=\"start\"/>"
                    "<input name=\"end\"/><output name=\"Sync\"/></node>"
                    "<node name=\"ForEach\" guid=\"fe\"><input name=\"In\"/><input name=\"tableRef\"/>"
                    "<output name=\"Sync\"/><output name=\"onFinish\"/></node>"
                    "</nodes><links>"
                    "<link node1=\"s\" anchor1=\"Out\" node2=\"for\" anchor2=\"In\"/>"
                    "<link node1=\"n\" anchor1=\"v\" node2=\"for\" anchor2=\"start\"/>"
                    "<link node1=\"f\" anchor1=\"v\" node2=\"for\" anchor2=\"end\"/>"
                    "<link node1=\"for\" anchor1=\"Sync\" node2=\"fe\" anchor2=\"In\"/>"
                    "<link node1=\"n\" anchor1=\"v\" node2=\"fe\" anchor2=\"tableRef\"/>"
                    "</links></node></flowgraph>",
                    "Wrong table reference in flowgraph!\n", 0 }),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

TEST_F(FlowgraphTest, MissingFileLeavesAnEmptyGraphWithAnErrorLine)
{
    m_graph = std::make_unique<Graph>();
    // Goes past the Load helper, because that one supplies the file and here the path must not
    // exist.
    m_graph->Load(m_dir / "nowhere/flow.xml");
    ASSERT_NE(m_graph->GetRoot(), nullptr);
    EXPECT_TRUE(m_graph->GetRoot()->GetChildren().empty());
    EXPECT_EQ(m_log.ErrorsFrom("Graph"), 1);
    // Starting a graph without children must simply return.
    m_graph->Start();
}

TEST_F(FlowgraphTest, StopDisposesLinkedNodesAtTheNextQueueUpdateAndUnlinksThem)
{
    // The link from the "Stop" port marks its target for deletion and does not activate it, while
    // "Sync" passes the signal on. The node p is also linked to Start directly, which shows
    // whether it can still run while its deletion is pending.
    Load(Start() + Node("Stop", "stop", In("In") + Out("Stop") + Out("Sync")) + Print("p") + Print("after") +
             Number("n", "1"),
         Link("s", "Out", "stop", "In") + Link("stop", "Stop", "p", "In") + Link("stop", "Sync", "after", "In") +
             Link("s", "Out", "p", "In") + Link("n", "Value", "p", "text"));
    m_graph->Start();
    // The empty text comes from "after" through Stop's "Sync"; the 1 is p, reached by the later
    // link from Start.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "", "1" })); // deletion waits for the queue
    ASSERT_NE(Child("p"), nullptr);
    Tick(0.0);
    EXPECT_EQ(Child("p"), nullptr);
    // The Start node's link to the deleted Print is gone with it; the Number no longer leads there.
    EXPECT_EQ(Child("s")->GetOutputs()[0]->GetLinks().size(), 1u);
    EXPECT_TRUE(Child("n")->GetOutputs()[0]->GetLinks().empty());
    Writes().clear();
    m_graph->Start();
    // The second run prints from "after" alone. Stop and Start no longer hold links to p, so
    // neither touches the deleted node.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "" }));
}

// Both requests are made before the queue runs. The second Tick would expose a leftover request
// for memory already freed, and q shows that no neighbour is removed by mistake. The pointer p
// must not be used after the first Tick, hence the lookups by guid.
TEST_F(FlowgraphTest, DisposingTwiceDeletesOnce)
{
    Load(Print("p") + Print("q"));
    INode* p = Child("p");
    p->Dispose();
    p->Dispose();
    Tick(0.0);
    Tick(0.0);
    EXPECT_EQ(Child("p"), nullptr);
    EXPECT_NE(Child("q"), nullptr);
}

TEST_F(FlowgraphTest, ImmediateDisposeFromInsideARunningNodeWaitsForTheQueue)
{
    Load(Start() + Print("p"), Link("s", "Out", "p", "In"));
    INode* p = Child("p");
    // Posted at once while the root group visits its children: deletion must be deferred.
    struct Poster : INode {
        INode* target = nullptr;
        // Runs inside the root group's loop over its children. Erasing the target right here would
        // change the list under that loop.
        void Update() override { cEventQueue::Instance().Post(EVT_NODE_DISPOSE, target); }
    };
    auto poster = std::make_unique<Poster>();
    poster->target = p;
    m_graph->GetRoot()->AddChild(std::move(poster));
    m_graph->Update();
    // Compares addresses, so the original node must still be there and not a replacement.
    EXPECT_EQ(Child("p"), p);
    Tick(0.0);
    EXPECT_EQ(Child("p"), nullptr);
}

TEST_F(FlowgraphTest, NestedGroupEndFiresSyncAndExtractsItself)
{
    // Used for two groups, so the guids "is" and "ie" occur twice in the file. They stay apart
    // because each pair belongs to its own group.
    const std::string inner = "<nodes>" + Start("is") + Node("End", "ie", In("In")) + "</nodes><links>" +
                              Link("is", "Out", "ie", "In") + "</links>";
    Load(Start() + Node("Group", "g", In("In") + Out("Sync"), "extractOnExit=\"yes\"", inner) + Print("p") +
             Node("Group", "keep", In("In"), "extractOnExit=\"true\"", inner),
         Link("s", "Out", "g", "In") + Link("g", "Sync", "p", "In") + Link("s", "Out", "keep", "In"));
    auto* g = dynamic_cast<Main::Common::Group*>(Child("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetChildren().size(), 2u);
    m_graph->Start();
    // The inner Start reaches End, which stops the group and fires its "Sync"; p then prints
    // without a linked text.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "" }));
    EXPECT_FALSE(g->IsRunning());
    // Extraction goes through the queue like any other disposal, so the pointer g is valid up to
    // this line.
    Tick(0.0);
    EXPECT_EQ(Child("g"), nullptr);
    EXPECT_NE(Child("keep"), nullptr); // no "Sync" port: not removed
}

// A handle is a number that can outlive its node, so a lookup must give null for a deleted node,
// for a live node of another class and for 0.
TEST_F(FlowgraphTest, HandlesLeadBackOnlyToLiveNodesOfTheAskedClass)
{
    Load(Node("Table", "t", Out("tableRef")) + Number("n", "1"));
    INode* table = Child("t");
    INode* number = Child("n");
    EXPECT_EQ(FindNodeOf<Main::Data::CTable>(table->GetHandle()), table);
    EXPECT_EQ(FindNodeOf<Main::Data::CTable>(number->GetHandle()), nullptr);
    EXPECT_EQ(FindNodeByHandle(0), nullptr);
    // Saved before the disposal, because the node cannot be asked for it afterwards.
    const int handle = table->GetHandle();
    table->Dispose();
    Tick(0.0);
    EXPECT_EQ(FindNodeByHandle(handle), nullptr);
}

TEST(FlowgraphValue, ConversionsPerKind)
{
    CNumberValue number(-3);
    CFloatValue flt(2.75f);
    CLogicValue logic(true);
    CTextValue text(" 12.5xyz");
    EXPECT_STREQ(number.AsString(), "-3");
    // A negative number is false here, unlike in a C++ condition.
    EXPECT_FALSE(number.AsBool());
    EXPECT_STREQ(flt.AsString(), "2.750000");
    // Conversion cuts toward zero: 2.75 becomes 2 and -2.75 becomes -2, where rounding down would
    // give -3.
    EXPECT_EQ(flt.AsInt(), 2);
    EXPECT_EQ(CFloatValue(-2.75f).AsInt(), -2);
    EXPECT_STREQ(logic.AsString(), "1");
    EXPECT_FLOAT_EQ(logic.AsFloat(), 1.0f);
    // Parsing skips the leading blank and stops at the first character that does not fit, so "
    // 12.5xyz" reads as 12.5 and, as an integer, as 12.
    EXPECT_FLOAT_EQ(text.AsFloat(), 12.5f);
    EXPECT_EQ(text.AsInt(), 12);
    EXPECT_TRUE(text.AsBool());
    EXPECT_EQ(CTextValue("abc").AsInt(), 0);
    // Casting NaN to int is undefined in C++, so the conversion has to settle on a fixed answer,
    // here 0.
    EXPECT_EQ(CFloatValue(std::numeric_limits<float>::quiet_NaN()).AsInt(), 0);
}

TEST(FlowgraphValue, TextKeepsAtMost254Characters)
{
    // AsString returns a pointer tied to the temporary value. Copying it into a std::string within
    // the same expression keeps it from dangling.
    EXPECT_EQ(std::string(CTextValue(std::string(254, 'a')).AsString()).size(), 254u);
    EXPECT_EQ(std::string(CTextValue(std::string(1000, 'b')).AsString()), std::string(254, 'b'));
    // A two-byte character across the limit is left out whole.
    std::string text = std::string(253, 'c') + "\xC3\xA9";
    // The text has 253 + 2 = 255 bytes. A plain cut at 254 would keep the lone lead byte C3, which
    // is not valid UTF-8, so 253 characters remain.
    EXPECT_EQ(std::string(CTextValue(text).AsString()), std::string(253, 'c'));
}

TEST(FlowgraphValue, CloneKeepsKindAndValue)
{
    CTextValue text("hi");
    CFloatValue flt(0.5f);
    auto a = CloneValue(&text);
    auto b = CloneValue(&flt);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetKind(), Value::kText);
    EXPECT_STREQ(a->AsString(), "hi");
    EXPECT_EQ(b->GetKind(), Value::kFloat);
    EXPECT_FLOAT_EQ(b->AsFloat(), 0.5f);
    // Null stands for "no value" throughout, and copying it yields null again.
    EXPECT_EQ(CloneValue(nullptr), nullptr);
}

TEST(FlowgraphFactory, LaterFamiliesRegisterTheirTypes)
{
    struct Custom : INode {
        Custom()
            : INode("Custom")
        {
        }
    };
    // The name given here is the lookup key and is independent of the "Custom" passed to the base
    // class. It is found below in lower case.
    RegisterNodeType("Sparkle", [] { return std::unique_ptr<INode>(std::make_unique<Custom>()); });
    EXPECT_NE(dynamic_cast<Custom*>(CreateNode("sparkle").get()), nullptr);
}

TEST_F(FlowgraphTest, SceneFactoryGivesEveryNodeTheScene)
{
    // Declared before the graph object, so it is destroyed after it and the nodes' pointers to the
    // scene stay valid.
    iFrameworkScene scene;
    // Print sits inside a nested group, so scene and graph have to be handed down more than one
    // level.
    std::string path = m_dir.Write("scene/graph.xml", "<flowgraph><node><nodes>" + Start() +
                                                          "<node name=\"Group\" guid=\"g\"><nodes>" + Print("p") +
                                                          "</nodes></node></nodes></node></flowgraph>");
    // The factory returns a raw pointer, and the caller owns the object.
    std::unique_ptr<iSceneObject> object(MakeSceneGraph(scene, path.c_str()));
    auto* graph = dynamic_cast<Graph*>(object.get());
    ASSERT_NE(graph, nullptr);
    auto* group = dynamic_cast<Main::Common::Group*>(graph->GetRoot()->FindChild("g"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetOwnerScene(), &scene);
    EXPECT_EQ(group->FindChild("p")->GetOwnerScene(), &scene);
    EXPECT_EQ(group->FindChild("p")->GetGraph(), graph);
    EXPECT_EQ(group->FindChild("p")->GetParentGroup(), group);
}
