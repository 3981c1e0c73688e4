// The flowgraph's work per trigger and per frame: loops of links and long For loops end within
// the bounds, with one line each; benign flows run whole.
#include "FlowgraphTestSupport.h"

#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "support/Watchdog.h"

#include <memory>
#include <ostream>
#include <string>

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

} // namespace
