// The flowgraph's work per trigger and per frame: loops of links, long For loops and value
// requests that double at every node end within the bounds, with one line each; benign flows
// run whole.
#include "FlowgraphTestSupport.h"

#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "support/Watchdog.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Counts its activations, then fires its outputs as any node does.
class CountNode : public INode {
public:
    CountNode()
        : INode("Count")
    {
    }
    void Activate() override
    {
        ++Activations();
        INode::Activate();
    }
    static int& Activations()
    {
        static int count = 0;
        return count;
    }
};

std::unique_ptr<INode> MakeCountNode()
{
    return std::make_unique<CountNode>();
}

std::string Counter(const std::string& guid, const std::string& outputs = "")
{
    return Node("Count", guid, In("In") + outputs);
}
std::string For(const std::string& guid)
{
    return Node("For", guid, In("In") + In("start") + In("end") + Out("Sync") + Out("value"));
}
// A For counting from 0 to the largest end.
std::string ForToTheLargestEnd(const std::string& guid)
{
    return For(guid) + Number(guid + "End", "2147483647");
}
std::string EndOf(const std::string& guid)
{
    return Link(guid + "End", "Value", guid, "end");
}

std::string ThreeEntries(const std::string& guid)
{
    return Node("Table", guid, In("In") + Out("tableRef") + Out("count") + Out("Sync"), "",
                "<array><item type=\"number\" value=\"1\"/><item type=\"number\" value=\"2\"/>"
                "<item type=\"number\" value=\"3\"/></array>");
}

const std::string kTriggerLine = "Flowgraph work dropped=more than " + std::to_string(ActivationBudget::kPerTrigger) +
                                 " activations in one trigger, the rest of it dropped\r\n";
const std::string kFrameLine = "Flowgraph work dropped=more than " + std::to_string(ActivationBudget::kPerFrame) +
                               " activations in this frame, the rest dropped until the next frame\r\n";

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ActivationBudgetTest : public FlowgraphTest {
protected:
    void SetUp() override
    {
        FlowgraphTest::SetUp();
        RegisterNodeType("Count", &MakeCountNode);
        CountNode::Activations() = 0;
    }
};

// A flow started once: its one trigger.
struct LoopCase {
    const char* name;
    std::string nodes;
    std::string links;
    int counted; // the Count node's activations; -1: only that it ended within the bound
    int refusedLinks;
    int depthLines;
    int triggerLines;
};

void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActivationBudgetLoopTest : public ActivationBudgetTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ActivationBudgetLoopTest, EndsWithinTheTriggersBoundWithOneLineEach)
{
    const LoopCase& c = GetParam();
    // A loop that is not bounded hangs: this ends the test program then, saying which.
    Watchdog watchdog;
    watchdog.Step(c.name);
    Load(c.nodes, c.links);
    EXPECT_EQ(m_log.ErrorsFrom("Group"), c.refusedLinks);
    m_graph->Start();
    if (c.counted >= 0) {
        EXPECT_EQ(CountNode::Activations(), c.counted);
    }
    EXPECT_LE(CountNode::Activations(), ActivationBudget::kPerTrigger);
    const std::string log = m_log.Text();
    EXPECT_EQ(m_log.ErrorsFrom("IAnchor"), c.depthLines);
    EXPECT_EQ(Count(log, kTriggerLine), c.triggerLines) << log.substr(0, 2000);
    EXPECT_EQ(Count(log, kFrameLine), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, ActivationBudgetLoopTest,
    ::testing::Values(
        // Each activation fires two links back into the node: 2^200 activations before.
        LoopCase{"TwoOutputsIntoItsOwnInput", Start() + Counter("c", Out("a") + Out("b")),
                 Link("s", "Out", "c", "In") + Link("c", "a", "c", "In") + Link("c", "b", "c", "In"),
                 ActivationBudget::kPerTrigger, 0, 1, 1},
        // The second link is refused: one loop, stopped at the depth bound; Sync also leads to
        // the counter at every level but the deepest.
        LoopCase{"ForWhoseSyncLeadsTwiceToItsOwnIn", Start() + For("f") + Counter("c"),
                 Link("s", "Out", "f", "In") + Link("f", "Sync", "f", "In") + Link("f", "Sync", "f", "In") +
                     Link("f", "Sync", "c", "In"),
                 IAnchor::kMaxDepth - 1, 1, 1, 0},
        // A round and the counter's activation each count: the trigger's bound, less the
        // For's own activation, in halves.
        LoopCase{"ForToTheLargestEndIntoACounter", Start() + ForToTheLargestEnd("f") + Counter("c"),
                 Link("s", "Out", "f", "In") + EndOf("f") + Link("f", "Sync", "c", "In"),
                 (ActivationBudget::kPerTrigger - 1) / 2, 0, 0, 1},
        LoopCase{"ForToTheLargestEndLeadingNowhere", Start() + ForToTheLargestEnd("f"),
                 Link("s", "Out", "f", "In") + EndOf("f"), 0, 0, 0, 1},
        // Three rounds, each into the ForEach again: 3^200.
        LoopCase{"ForEachWhoseSyncLeadsToItself",
                 Start() + ThreeEntries("t") +
                     Node("ForEach", "each", In("In") + In("tableRef") + Out("Sync") + Out("onFinish")) +
                     Counter("c"),
                 Link("s", "Out", "each", "In") + Link("t", "tableRef", "each", "tableRef") +
                     Link("each", "Sync", "each", "In") + Link("each", "onFinish", "c", "In"),
                 -1, 0, 1, 1},
        // Each round of the For: the round, the ForEach, its three rounds (leading nowhere) and the
        // counter after them.
        LoopCase{"ForToTheLargestEndIntoAForEachOfThree",
                 Start() + ForToTheLargestEnd("f") + ThreeEntries("t") +
                     Node("ForEach", "each", In("In") + In("tableRef") + Out("Sync") + Out("onFinish")) +
                     Counter("c"),
                 Link("s", "Out", "f", "In") + EndOf("f") + Link("f", "Sync", "each", "In") +
                     Link("t", "tableRef", "each", "tableRef") + Link("each", "onFinish", "c", "In"),
                 (ActivationBudget::kPerTrigger - 1) / 6, 0, 0, 1},
        // Benign: a thousand rounds run whole, without a line.
        LoopCase{"ForOfAThousandRounds", Start() + For("f") + Number("first", "1") + Number("last", "1000") +
                                             Counter("c"),
                 Link("s", "Out", "f", "In") + Link("first", "Value", "f", "start") +
                     Link("last", "Value", "f", "end") + Link("f", "Sync", "c", "In"),
                 1000, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(ActivationBudgetTest, EachTriggerHasItsBoundAndTheFrameOneOverThemAll)
{
    Watchdog watchdog;
    Load(Start() + ForToTheLargestEnd("f") + Counter("c"),
         Link("s", "Out", "f", "In") + EndOf("f") + Link("f", "Sync", "c", "In"));
    constexpr int kPerStart = (ActivationBudget::kPerTrigger - 1) / 2;
    constexpr int kWholeTriggers = ActivationBudget::kPerFrame / ActivationBudget::kPerTrigger;
    for (int i = 1; i <= kWholeTriggers; ++i) {
        m_graph->Start();
        EXPECT_EQ(CountNode::Activations(), i * kPerStart) << "a trigger after a spent one runs whole: " << i;
    }
    EXPECT_EQ(Count(m_log.Text(), kTriggerLine), 1) << "one line in a frame";
    EXPECT_EQ(Count(m_log.Text(), kFrameLine), 0);

    m_graph->Start();
    EXPECT_EQ(CountNode::Activations(), kWholeTriggers * kPerStart) << "the frame's activations are spent";
    m_graph->Start();
    EXPECT_EQ(Count(m_log.Text(), kFrameLine), 1);

    ActivationBudget::EndFrame();
    m_graph->Start();
    EXPECT_EQ(CountNode::Activations(), (kWholeTriggers + 1) * kPerStart) << "the next frame runs again";
    EXPECT_EQ(Count(m_log.Text(), kTriggerLine), 2);
    EXPECT_EQ(Count(m_log.Text(), kFrameLine), 1);
}

TEST_F(ActivationBudgetTest, TheDepthLineComesOnceAFrame)
{
    Load(Start() + Counter("c", Out("Out")), Link("s", "Out", "c", "In") + Link("c", "Out", "c", "In"));
    m_graph->Start();
    m_graph->Start();
    EXPECT_EQ(CountNode::Activations(), 2 * IAnchor::kMaxDepth) << "each trigger goes to the depth bound";
    EXPECT_EQ(m_log.ErrorsFrom("IAnchor"), 1);
    ActivationBudget::EndFrame();
    m_graph->Start();
    EXPECT_EQ(m_log.ErrorsFrom("IAnchor"), 2);
}

// Value requests ---------------------------------------------------------------------------

constexpr int kRequestsOf15 = (1 << 16) - 1;
static_assert(kRequestsOf15 < ActivationBudget::kRequestsPerTrigger, "15 levels run whole");
static_assert((1 << 17) - 1 > ActivationBudget::kRequestsPerTrigger, "16 levels meet the trigger's bound");

const std::string kRequestTriggerLine = "Flowgraph work dropped=more than " +
                                        std::to_string(ActivationBudget::kRequestsPerTrigger) +
                                        " value requests in one trigger, the rest of it dropped\r\n";
const std::string kRequestFrameLine = "Flowgraph work dropped=more than " +
                                      std::to_string(ActivationBudget::kRequestsPerFrame) +
                                      " value requests in this frame, the rest dropped until the next frame\r\n";

// A Print of d0, then a Print of "after" and a counter, all from the start in that order.
std::string PrintedChain(int n)
{
    return Start() + DoublingNodes(n) + Print("p") + Print("after") + Node("Text", "afterText", Out("Value"), "value=\"after\"") +
           Counter("c");
}
std::string PrintedChainLinks(int n)
{
    return DoublingLinks(n) + Link("d0", "Value", "p", "text") + Link("afterText", "Value", "after", "text") +
           Link("s", "Out", "p", "In") + Link("s", "Out", "after", "In") + Link("s", "Out", "c", "In");
}

struct ChainCase {
    const char* name;
    int levels;
    std::vector<std::string> printed;
    int counted;
    int lines;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueRequestChainTest : public ActivationBudgetTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ValueRequestChainTest, GivesTheValueWithinTheBoundOrNothingWithOneLine)
{
    const ChainCase& c = GetParam();
    Watchdog watchdog;
    watchdog.Step(c.name);
    Load(PrintedChain(c.levels), PrintedChainLinks(c.levels));
    m_graph->Start();
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(CountNode::Activations(), c.counted);
    EXPECT_EQ(Count(m_log.Text(), kRequestTriggerLine), c.lines) << m_log.Text().substr(0, 2000);
    EXPECT_EQ(Count(m_log.Text(), "Flowgraph work dropped="), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ValueRequestChainTest,
    ::testing::Values(
        // Shared subexpressions as deep as the bound has room for: the value whole, the flow on.
        ChainCase{"FifteenLevelsGiveTheirValue", 15, {"32768.000000", "after"}, 1, 0},
        ChainCase{"ThreeLevelsGiveTheirValue", 3, {"8.000000", "after"}, 1, 0},
        // Past the bound: the Print has no value, and what the trigger had left is dropped.
        ChainCase{"SixteenLevelsMeetTheBound", 16, {""}, 0, 1},
        // The forty levels: 2^41 requests unbounded.
        ChainCase{"FortyLevelsMeetTheBound", 40, {""}, 0, 1}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(ActivationBudgetTest, ValueRequestsHaveTheTriggersBoundAndTheFramesOverThemAll)
{
    Watchdog watchdog;
    Load(PrintedChain(40), PrintedChainLinks(40));
    constexpr int kWholeTriggers = ActivationBudget::kRequestsPerFrame / ActivationBudget::kRequestsPerTrigger;
    for (int i = 1; i <= kWholeTriggers; ++i)
        m_graph->Start();
    EXPECT_EQ(Count(m_log.Text(), kRequestTriggerLine), 1) << "one line in a frame";
    EXPECT_EQ(Count(m_log.Text(), kRequestFrameLine), 0);
    EXPECT_EQ(CountNode::Activations(), 0);

    // The frame's requests are spent: a flow of one request is dropped whole, with one line.
    Writes().clear();
    Load(PrintedChain(1), PrintedChainLinks(1));
    m_graph->Start();
    m_graph->Start();
    EXPECT_EQ(Printed(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CountNode::Activations(), 0);
    EXPECT_EQ(Count(m_log.Text(), kRequestFrameLine), 1);

    ActivationBudget::EndFrame();
    m_graph->Start();
    EXPECT_EQ(Printed(), (std::vector<std::string>{"", "", "2.000000", "after"})) << "the next frame runs again";
    EXPECT_EQ(CountNode::Activations(), 1);
    EXPECT_EQ(Count(m_log.Text(), "Flowgraph work dropped="), 2);
}

TEST_F(ActivationBudgetTest, AValueRequestOutsideAnyFlowIsBoundedAsATriggerOfItsOwn)
{
    Watchdog watchdog;
    Load(Start() + DoublingNodes(40) + Node("Add", "top", In("A") + In("B") + Out("Value")),
         DoublingLinks(40) + Link("d0", "Value", "top", "A"));
    // As a node's frame update asks: no signal is open.
    EXPECT_EQ(Child("top")->GetValue("Value")->AsFloat(), 0.0f);
    EXPECT_EQ(Count(m_log.Text(), kRequestTriggerLine), 1);
    Load(Start() + DoublingNodes(3) + Node("Add", "top", In("A") + In("B") + Out("Value")),
         DoublingLinks(3) + Link("d0", "Value", "top", "A"));
    EXPECT_EQ(Child("top")->GetValue("Value")->AsFloat(), 8.0f) << "the next request is a trigger of its own";
}

} // namespace
