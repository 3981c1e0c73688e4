/*
 * Runs the node types alone and in chains: loops, delays, comparisons, arithmetic, constants and
 * tables. The small builders at the top write the XML for a node with its usual ports, and the
 * parameterised tests assemble a graph from each case, leaving out a link where the case has an
 * empty text. Signals are pushed from Start along the links, while values are pulled backwards on
 * request, so a printed text shows the state at the moment Print was activated. Many tests skip
 * the signal altogether and ask a node for its value directly.
 */
#include "FlowgraphTestSupport.h"

#include "Engine/dev/core/cTimer.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/lua/cLuaDebugOutput.h"

#include <cmath>
#include <ostream>

namespace {

std::string Float(const std::string& guid, const std::string& value)
{
    // The value goes between the quotes unescaped, so it must not contain a quote or other XML
    // special characters. The same holds for the other builders here.
    return Node("Float", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string Text(const std::string& guid, const std::string& value)
{
    return Node("Text", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string Table(const std::string& guid, const std::string& entries)
{
    // The entries are passed as the node's inner XML, with its attributes left empty. All the
    // usual ports are declared, so a test can link whichever it needs.
    return Node("Table", guid, In("In") + Out("tableRef") + Out("count") + Out("Sync"), "", "<array>" + entries + "</array>");
}
std::string Entry(const std::string& type, const std::string& value)
{
    return "<item type=\"" + type + "\" value=\"" + value + "\"/>";
}
// Offers every input that the arithmetic nodes read: the two-sided ones use A and B, Floor uses
// "In". Inputs that a test leaves unlinked do no harm.
std::string Op(const std::string& type, const std::string& guid)
{
    return Node(type, guid, In("A") + In("B") + In("In") + Out("Result"));
}
std::string Compare(const std::string& type, const std::string& guid)
{
    return Node(type, guid, In("In") + In("A") + In("B") + Out("True") + Out("False"));
}

} // namespace

// One range for the For node. The bounds are texts because they go straight into the XML, and this
// also lets an empty one mean "no link".
struct ForCase {
    const char* start; // empty = not linked
    const char* end;
    std::vector<std::string> printed;
    // The counter after the loop, which is one past the last round and not the last printed
    // number.
    int finalCounter;
};

void PrintTo(const ForCase& c, std::ostream* os) { *os << "start '" << c.start << "' end '" << c.end << "'"; }

class FlowgraphForTest : public FlowgraphTest, public ::testing::WithParamInterface<ForCase> {};

TEST_P(FlowgraphForTest, FiresOncePerCountIncludingTheEnd)
{
    const ForCase& c = GetParam();
    // Print is activated by "Sync" and pulls its text from "value", so each line shows the counter
    // of the round that is running.
    std::string nodes = Start() + Node("For", "f", In("In") + In("start") + In("end") + Out("Sync") + Out("value")) + Print("p");
    std::string links = Link("s", "Out", "f", "In") + Link("f", "Sync", "p", "In") + Link("f", "value", "p", "text");
    // Without the link the For node falls back to its own default for this bound.
    if (*c.start) {
        nodes += Number("a", c.start);
        links += Link("a", "Value", "f", "start");
    }
    if (*c.end) {
        nodes += Number("b", c.end);
        links += Link("b", "Value", "f", "end");
    }
    Load(nodes, links);
    m_graph->Start();
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(Child("f")->GetValue("value")->AsInt(), c.finalCounter);
}

// From 2 to 4 there are three rounds and the counter stops at 5. From 5 to 4 there is none and it
// stays at the start value 5. Without links the range is 0 to 0, one round. With the largest int
// as both bounds the loop must still end after one round, although no int is greater than the end;
// the counter then wraps to the smallest int, written as a subtraction because 2147483648 does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(Ranges, FlowgraphForTest,
                         ::testing::Values(ForCase{ "2", "4", { "2", "3", "4" }, 5 }, ForCase{ "5", "4", {}, 5 },
                                           ForCase{ "", "", { "0" }, 1 },
                                           ForCase{ "2147483647", "2147483647", { "2147483647" }, -2147483647 - 1 }));

TEST_F(FlowgraphTest, PrintTextsShareTheFramesBytesWithTheScriptsDebugTexts)
{
    // A For of 200,000 rounds printing its count.
    Load(Start() + Node("For", "f", In("In") + In("end") + Out("Sync") + Out("value")) + Number("n", "199999") +
             Print("p"),
         Link("s", "Out", "f", "In") + Link("n", "Value", "f", "end") + Link("f", "Sync", "p", "In") +
             Link("f", "value", "p", "text"));
    // Must match the written notice character by character, as it is compared with a whole write
    // below.
    const std::string dropped = "\nPrint: texts past " + std::to_string(cLuaDebugOutput::kFrameBytes) +
                                " bytes in this frame, the frame's others dropped\n";
    m_graph->Start();
    // The script's text comes in the same frame after the limit was passed, so it must be dropped
    // as well.
    cLuaDebugOutput::Write("debug", 5);
    std::string written;
    for (const std::string& w : Writes())
        written += w;
    // Every round would write at least 12 bytes: 9 of prefix, a digit or more, and 2 of suffix.
    // That makes over 2,400,000 bytes in all, and the test needs this to be more than the frame's
    // limit. What is written may exceed the limit by the notice alone.
    EXPECT_LE(written.size(), cLuaDebugOutput::kFrameBytes + dropped.size());
    const std::vector<std::string> printed = Printed();
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[0], "0");
    EXPECT_EQ(printed[1], "1");
    EXPECT_TRUE(written.ends_with(dropped)) << "one line, and nothing after it: not the script's text either";
    EXPECT_EQ(std::count(Writes().begin(), Writes().end(), dropped), 1);

    // Ending the frame gives back the full byte allowance and lets a new notice be written.
    cLuaDebugOutput::EndFrame();
    Writes().clear();
    cLuaDebugOutput::Write("debug", 5);
    EXPECT_EQ(Writes(), (std::vector<std::string>{ "\n", "LUA: '", "debug", "'\n" })) << "the next frame writes again";
}

TEST_F(FlowgraphTest, DelayFiresAfterItsTimeOfQueueTime)
{
    // The delay reads its 1.5 seconds from the "time" input when it is activated; the waiting is
    // then done by the queue.
    Load(Start() + Node("Delay", "d", In("In") + In("time") + Out("Sync")) + Float("t", "1.5") + Print("p"),
         Link("s", "Out", "d", "In") + Link("t", "Value", "d", "time") + Link("d", "Sync", "p", "In"));
    m_graph->Start();
    Tick(1.0);
    EXPECT_TRUE(Printed().empty());
    // Paused time does not count.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Tick(3.0);
    // The freeze is set through a static call and not on this graph, so it has to be taken back
    // before the remaining time can count.
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    EXPECT_TRUE(Printed().empty());
    // Counted time is now 1.0 + 0.6 = 1.6 seconds, past the 1.5. Had the 3 frozen seconds counted,
    // the check above would already have seen a print.
    Tick(0.6);
    EXPECT_EQ(Printed().size(), 1u);
    Tick(5.0);
    // One activation fires once, however much time follows.
    EXPECT_EQ(Printed().size(), 1u);
}

// No "time" input means zero seconds. Both prints must be there without a Tick, and the second
// activation must neither replace nor swallow the first.
TEST_F(FlowgraphTest, DelayOfZeroFiresInsideTheActivationAndTwiceWhenActivatedTwice)
{
    // Reached through two inputs: the same link twice would be refused.
    Load(Start() + Node("Delay", "d", In("In") + In("again") + Out("Sync")) + Print("p"),
         Link("s", "Out", "d", "In") + Link("s", "Out", "d", "again") + Link("d", "Sync", "p", "In"));
    m_graph->Start();
    EXPECT_EQ(Printed().size(), 2u);
}

TEST_F(FlowgraphTest, DeletedDelayNeverFires)
{
    Load(Start() + Node("Delay", "d", In("In") + In("time") + Out("Sync")) + Float("t", "1") + Print("p"),
         Link("s", "Out", "d", "In") + Link("t", "Value", "d", "time") + Link("d", "Sync", "p", "In"));
    m_graph->Start();
    // The delay is pending at this point. Its deletion has to withdraw the waiting call, which
    // would otherwise reach a freed node when the second is over.
    Child("d")->Dispose();
    Tick(0.0);
    EXPECT_EQ(Child("d"), nullptr);
    Tick(2.0);
    EXPECT_TRUE(Printed().empty()) << ::testing::PrintToString(Writes());
}

// Start -> IsGreater(Add(2, 0.5), 2) -> SetValueWithIndex(t[1] := Floor(-1.5)) -> ForEach -> Print.
TEST_F(FlowgraphTest, StartLogicMathDataChainGivesExactValues)
{
    // Start only pushes the signal; the numbers are pulled when needed. IsGreater asks Add for 2 +
    // 0.5 = 2.5, finds it above 2 and fires "True", so "no" stays silent. The set node then pulls
    // Floor(-1.5) = -2 and stores it at index 1 before its "Sync" starts ForEach, which therefore
    // sees the changed table.
    Load(Start() + Number("two", "2") + Float("half", "0.5") + Float("neg", "-1.5") + Number("one", "1") +
             Op("Add", "add") + Op("Floor", "floor") + Compare("IsGreater", "gt") + Print("no") +
             Node("SetValueWithIndex", "set", In("In") + In("tableRef") + In("index") + In("value") + Out("Sync")) +
             Table("t", Entry("number", "10") + Entry("string", "x") + Entry("logic", "yes")) +
             Node("ForEach", "each", In("In") + In("tableRef") + Out("Sync") + Out("onFinish") + Out("value") + Out("index")) +
             Print("p") + Print("done") + Node("Add", "sum", In("A") + In("B") + Out("Result")),
         Link("s", "Out", "gt", "In") + Link("add", "Result", "gt", "A") + Link("two", "Value", "gt", "B") +
             Link("two", "Value", "add", "A") + Link("half", "Value", "add", "B") + Link("gt", "False", "no", "In") +
             Link("gt", "True", "set", "In") + Link("t", "tableRef", "set", "tableRef") +
             Link("one", "Value", "set", "index") + Link("floor", "Result", "set", "value") +
             Link("neg", "Value", "floor", "In") + Link("set", "Sync", "each", "In") +
             Link("t", "tableRef", "each", "tableRef") + Link("each", "Sync", "p", "In") +
             Link("each", "value", "p", "text") + Link("each", "onFinish", "done", "In") +
             Link("each", "index", "sum", "A") + Link("add", "Result", "sum", "B") + Link("sum", "Result", "done", "text"));
    m_graph->Start();
    // The float -2 replaced the text entry; "done" prints the last index 2 plus 2.5.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "10", "-2.000000", "1", "4.500000" }));
    // The node owns the returned value, so it is read here and not freed. An int added to a float
    // gives a float.
    Value* add = Child("add")->GetValue("Result");
    EXPECT_EQ(add->GetKind(), Value::kFloat);
    EXPECT_FLOAT_EQ(add->AsFloat(), 2.5f);
}

// One comparison and the port that must fire. A is built as a Float node and B as a Number node,
// so the linked cases compare across the two kinds.
struct CompareCase {
    const char* type;
    const char* a; // empty = not linked
    const char* b;
    const char* fired;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.type << " A '" << c.a << "' B '" << c.b << "'"; }

class FlowgraphCompareTest : public FlowgraphTest, public ::testing::WithParamInterface<CompareCase> {};

// Two Print nodes hang on the two outputs, each with the port's name as its text. Comparing the
// whole list shows both that the right port fired and that the other did not.
TEST_P(FlowgraphCompareTest, FiresExactlyOneOutput)
{
    const CompareCase& c = GetParam();
    std::string links = Link("s", "Out", "c", "In") + Link("c", "True", "t", "In") + Link("c", "False", "f", "In");
    // Each Print says which port reached it.
    std::string nodes = Start() + Compare(c.type, "c") + Print("t") + Print("f") + Text("tt", "True") + Text("ft", "False");
    links += Link("tt", "Value", "t", "text") + Link("ft", "Value", "f", "text");
    if (*c.a) {
        nodes += Float("a", c.a);
        links += Link("a", "Value", "c", "A");
    }
    if (*c.b) {
        nodes += Number("b", c.b);
        links += Link("b", "Value", "c", "B");
    }
    Load(nodes, links);
    m_graph->Start();
    EXPECT_EQ(Printed(), (std::vector<std::string>{ c.fired }));
}

// An input without a link counts as 0: two missing inputs are equal, and a missing A is greater
// than -1. The pair 3 and 3 shows that IsLess and IsGreater are strict, and 3.5 against 3 shows
// that A is not cut to an integer first.
INSTANTIATE_TEST_SUITE_P(Cases, FlowgraphCompareTest,
                         ::testing::Values(CompareCase{ "IsEqual", "", "", "True" }, CompareCase{ "IsEqual", "3", "3", "True" },
                                           CompareCase{ "isequal", "3.5", "3", "False" },
                                           CompareCase{ "IsLess", "2.5", "3", "True" }, CompareCase{ "IsLess", "3", "3", "False" },
                                           CompareCase{ "IsGreater", "3.5", "3", "True" },
                                           CompareCase{ "IsGreater", "", "-1", "True" }, CompareCase{ "IsGreater", "3", "3", "False" }));

TEST_F(FlowgraphTest, ComparisonsAnswerValuesAsThePartSays)
{
    // Both nodes get the same source on A, so the difference in the answers comes from the node
    // types: IsEqual passes on the input it is asked for, IsLess answers nothing.
    Load(Compare("IsEqual", "eq") + Compare("IsLess", "lt") + Number("n", "4"),
         Link("n", "Value", "eq", "A") + Link("n", "Value", "lt", "A"));
    EXPECT_EQ(Child("eq")->GetValue("A")->AsInt(), 4);
    EXPECT_EQ(Child("lt")->GetValue("A"), nullptr);
}

TEST_F(FlowgraphTest, IsValidFallsBackToDefault)
{
    Load(Node("IsValid", "v", In("value") + In("default") + Out("result")) + Number("seven", "7"),
         Link("seven", "Value", "v", "default"));
    // The "value" input has no source, so "result" takes the 7 from "default". Asking for "value"
    // itself does not fall back and gives null.
    ASSERT_NE(Child("v")->GetValue("result"), nullptr);
    EXPECT_EQ(Child("v")->GetValue("result")->AsInt(), 7);
    EXPECT_EQ(Child("v")->GetValue("value"), nullptr);
}

TEST_F(FlowgraphTest, MathResultsAndDivisionByZero)
{
    Load(Op("Sub", "sub") + Op("Mul", "mul") + Op("Div", "div") + Op("Div", "div0") + Op("Floor", "fl") +
             Op("Add", "lonely") + Number("a", "7") + Float("b", "2") + Text("neg", "-1.5"),
         Link("a", "Value", "sub", "A") + Link("b", "Value", "sub", "B") + Link("a", "Value", "mul", "A") +
             Link("b", "Value", "mul", "B") + Link("a", "Value", "div", "A") + Link("b", "Value", "div", "B") +
             Link("a", "Value", "div0", "A") + Link("neg", "Value", "fl", "In"));
    // The arithmetic nodes answer with their result for any port name, here "x", which is not
    // among their ports.
    EXPECT_FLOAT_EQ(Child("sub")->GetValue("x")->AsFloat(), 5.0f);
    EXPECT_FLOAT_EQ(Child("mul")->GetValue("x")->AsFloat(), 14.0f);
    // 7 / 2 is worked out in floating point; integer division would give 3.
    EXPECT_FLOAT_EQ(Child("div")->GetValue("x")->AsFloat(), 3.5f);
    // The unlinked B counts as 0, and 7 / 0 gives infinity in floating point instead of stopping
    // the program.
    EXPECT_TRUE(std::isinf(Child("div0")->GetValue("x")->AsFloat()));
    // Floor reads the text "-1.5" as a number and rounds down to -2, whereas the values' own AsInt
    // would cut it to -1.
    EXPECT_FLOAT_EQ(Child("fl")->GetValue("x")->AsFloat(), -2.0f);
    EXPECT_FLOAT_EQ(Child("lonely")->GetValue("x")->AsFloat(), 0.0f);
}

// A constant node's type and attribute with the kind and text of the value it must answer. The
// kind is checked too, because 0 from a Number and 0 from a Logic node have the same text.
struct ConstantCase {
    const char* type;
    const char* attribute; // null = no attribute
    int kind;
    const char* text;
};

void PrintTo(const ConstantCase& c, std::ostream* os)
{
    *os << c.type << " value '" << (c.attribute ? c.attribute : "(none)") << "'";
}

class FlowgraphConstantTest : public FlowgraphTest, public ::testing::WithParamInterface<ConstantCase> {};

TEST_P(FlowgraphConstantTest, ReadsItsValueAttribute)
{
    const ConstantCase& c = GetParam();
    Load(Node(c.type, "k", Out("v"), c.attribute ? std::string("value=\"") + c.attribute + "\"" : ""));
    // A constant ignores the port name, so any name must give the value.
    Value* value = Child("k")->GetValue("anything");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), c.kind);
    EXPECT_STREQ(value->AsString(), c.text);
}

// Unreadable or missing numbers become 0 of the node's own kind. For Logic the word counts in
// lower case: "true" gives 1 and "TRUE" gives 0. A number other than zero gives 1, even -2,
// although a number value of -3 answers false to AsBool.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FlowgraphConstantTest,
    ::testing::Values(ConstantCase{ "Number", "42", Value::kNumber, "42" }, ConstantCase{ "Number", "x1", Value::kNumber, "0" },
                      ConstantCase{ "Number", nullptr, Value::kNumber, "0" },
                      ConstantCase{ "Float", "0.25", Value::kFloat, "0.250000" },
                      ConstantCase{ "Float", "junk", Value::kFloat, "0.000000" },
                      ConstantCase{ "Text", "Hello", Value::kText, "Hello" }, ConstantCase{ "Text", nullptr, Value::kText, "" },
                      ConstantCase{ "Logic", "TRUE", Value::kLogic, "0" }, ConstantCase{ "Logic", "true", Value::kLogic, "1" },
                      ConstantCase{ "Logic", "1", Value::kLogic, "1" }, ConstantCase{ "Logic", "-2", Value::kLogic, "1" },
                      ConstantCase{ "Logic", "false", Value::kLogic, "0" }, ConstantCase{ "Logic", nullptr, Value::kLogic, "0" }));

TEST_F(FlowgraphTest, TableSkipsUnknownKindsAndCountsTheRest)
{
    Load(Table("t", Entry("number", "3") + Entry("FLOAT", "1.5") + Entry("color", "red") + Entry("string", "s") +
                        "<item value=\"no type\"/>") +
         Table("empty", ""));
    auto* table = dynamic_cast<Main::Data::CTable*>(Child("t"));
    ASSERT_NE(table, nullptr);
    // Five items are written; "color" and the one without a type are skipped, which leaves 3. The
    // type name "FLOAT" and the port name "Count" are matched without regard to case.
    EXPECT_EQ(table->GetValue("Count")->AsInt(), 3);
    EXPECT_EQ(table->GetValue("tableRef")->AsInt(), table->GetHandle());
    EXPECT_EQ(table->GetValue("other"), nullptr);
    EXPECT_EQ(table->GetEntry(1)->GetKind(), Value::kFloat);
    // Skipped items leave no gap: the string is the fourth item in the file but has index 2.
    EXPECT_STREQ(table->GetEntry(2)->AsString(), "s");
    EXPECT_EQ(Child("empty")->GetValue("count")->AsInt(), 0);
}

// An index as text for the XML and the text of the entry it must lead to, for a table holding the
// number 4 and the string b.
struct IndexCase {
    const char* index; // empty = not linked
    const char* answer; // null = none
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << "index '" << c.index << "'"; }

class FlowgraphGetWithIndexTest : public FlowgraphTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(FlowgraphGetWithIndexTest, AnswersTheEntryInRangeOnly)
{
    const IndexCase& c = GetParam();
    // The node has no "value" input here, so an index out of range has nothing to fall back on.
    std::string nodes = Table("t", Entry("number", "4") + Entry("string", "b")) +
                        Node("GetValueWithIndex", "g", In("tableRef") + In("index") + Out("value"));
    std::string links = Link("t", "tableRef", "g", "tableRef");
    if (*c.index) {
        nodes += Number("i", c.index);
        links += Link("i", "Value", "g", "index");
    }
    Load(nodes, links);
    Value* value = Child("g")->GetValue("value");
    if (!c.answer) {
        EXPECT_EQ(value, nullptr);
    } else {
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value->AsString(), c.answer);
    }
}

// An unlinked index counts as 0 and answers the first entry. With two entries the valid indexes
// are 0 and 1, so -1 and 2 lie just outside at either end.
INSTANTIATE_TEST_SUITE_P(Indexes, FlowgraphGetWithIndexTest,
                         ::testing::Values(IndexCase{ "", "4" }, IndexCase{ "1", "b" }, IndexCase{ "-1", nullptr },
                                           IndexCase{ "2", nullptr }));

// A table's content, the node that supplies the sought value and the expected index, where -1
// means not found.
struct IndexOfCase {
    std::string entries;
    std::string soughtNode; // a node with guid "v"
    int found;
};

void PrintTo(const IndexOfCase& c, std::ostream* os) { *os << c.entries << " / " << c.soughtNode; }

class FlowgraphIndexOfTest : public FlowgraphTest, public ::testing::WithParamInterface<IndexOfCase> {};

TEST_P(FlowgraphIndexOfTest, FindsTheFirstEntryWithTheSameText)
{
    const IndexOfCase& c = GetParam();
    // When a case has no sought node, the link from "v" has no source and the "value" input stays
    // empty.
    Load(Table("t", c.entries) + Node("GetIndexOf", "g", In("tableRef") + In("value") + Out("index")) + c.soughtNode,
         Link("t", "tableRef", "g", "tableRef") + Link("v", "Value", "g", "value"));
    ASSERT_NE(Child("g")->GetValue("index"), nullptr);
    EXPECT_EQ(Child("g")->GetValue("index")->AsInt(), c.found);
}

// Entries are compared by their text. Of two 5s the first is found, at index 1, and "abc" matches
// "ABC" because case is ignored. The number 3 reads "3" while the float 3 reads "3.000000", so
// they do not match and the answer is -1. An empty table or a missing sought value gives -1 as
// well.
INSTANTIATE_TEST_SUITE_P(
    Searches, FlowgraphIndexOfTest,
    ::testing::Values(IndexOfCase{ Entry("number", "3") + Entry("number", "5") + Entry("number", "5"), Number("v", "5"), 1 },
                      IndexOfCase{ Entry("number", "1") + Entry("string", "ABC"), Text("v", "abc"), 1 },
                      IndexOfCase{ "", Number("v", "5"), -1 },
                      // Same kind on both sides: the sought text must not be overwritten by the entry's.
                      IndexOfCase{ Entry("float", "1") + Entry("float", "3"), Float("v", "3"), 1 },
                      IndexOfCase{ Entry("number", "3"), Float("v", "3"), -1 },
                      IndexOfCase{ Entry("number", "3"), "", -1 }));

TEST_F(FlowgraphTest, SetValueWithIndexChangesTheEntryKindButNeverTheSize)
{
    // Three set nodes are activated in one run: "set" writes to index 0, "out" aims at index 5 of
    // a table with two entries, and "noref" has no table at all.
    Load(Start() + Table("t", Entry("number", "1") + Entry("number", "2")) + Text("txt", "hello") + Number("i", "0") +
             Number("far", "5") +
             Node("SetValueWithIndex", "set", In("In") + In("tableRef") + In("index") + In("value") + Out("Sync")) +
             Node("SetValueWithIndex", "out", In("In") + In("tableRef") + In("index") + In("value") + Out("Sync")) +
             Node("SetValueWithIndex", "noref", In("In") + In("value") + Out("Sync")) + Print("p"),
         Link("s", "Out", "set", "In") + Link("s", "Out", "out", "In") + Link("s", "Out", "noref", "In") +
             Link("t", "tableRef", "set", "tableRef") + Link("i", "Value", "set", "index") +
             Link("txt", "Value", "set", "value") + Link("t", "tableRef", "out", "tableRef") +
             Link("far", "Value", "out", "index") + Link("txt", "Value", "out", "value") +
             Link("txt", "Value", "noref", "value") + Link("noref", "Sync", "p", "In"));
    m_graph->Start();
    auto* table = dynamic_cast<Main::Data::CTable*>(Child("t"));
    // The number entry has become a text entry, so the stored kind follows the new value and not
    // the old entry.
    EXPECT_EQ(table->GetEntry(0)->GetKind(), Value::kText);
    EXPECT_STREQ(table->GetEntry(0)->AsString(), "hello");
    // The write to index 5 is dropped; it must not make the table grow.
    EXPECT_EQ(table->GetEntryCount(), 2);
    EXPECT_EQ(table->GetValue("count")->AsInt(), 2);
    EXPECT_EQ(Printed().size(), 1u); // fired "Sync" without a table, silently
    EXPECT_EQ(std::count(Writes().begin(), Writes().end(), "Wrong table reference in flowgraph!\n"), 0);
}

// The loop ends before its first round: "Sync" stays silent and "onFinish" still fires, so
// whatever follows the loop in a graph goes on.
TEST_F(FlowgraphTest, ForEachWithAWrongReferenceOnlyFinishes)
{
    // Handle 0: no table.
    Load(Start() + Number("n", "0") +
             Node("ForEach", "each", In("In") + In("tableRef") + Out("Sync") + Out("onFinish")) + Print("p") +
             Print("fin"),
         Link("s", "Out", "each", "In") + Link("each", "Sync", "p", "In") + Link("each", "onFinish", "fin", "In") +
             Link("n", "Value", "each", "tableRef"));
    m_graph->Start();
    EXPECT_EQ(Printed().size(), 1u);
    // Here the reference is linked but leads to no table, which is reported once.
    EXPECT_EQ(std::count(Writes().begin(), Writes().end(), "Wrong table reference in flowgraph!\n"), 1);
}

// The handle belongs to a live node, so the lookup finds something and has to reject it by its
// class. The node then relays the value asked for from its input of the same name.
TEST_F(FlowgraphTest, TableReferenceToANonTableNodeGivesANeutralAnswer)
{
    Load(Number("notTable", "0") + Node("GetValueWithIndex", "g", In("tableRef") + In("value") + Out("value")) +
             Text("fallback", "fb"),
         Link("fallback", "Value", "g", "value"));
    // A source answering the handle of a live node that is not a table.
    struct HandleSource : INode {
        CNumberValue handle;
        // A Number node cannot play this part: it answers the constant from the XML, while the
        // handle is known only after loading.
        Value* GetValue(std::string_view) override { return &handle; }
    };
    auto source = std::make_unique<HandleSource>();
    source->handle.Set(Child("notTable")->GetHandle());
    // The raw anchor pointer is kept because the unique_ptr is moved away on the next line. The
    // node itself stays where it is on the heap, so the pointer remains valid.
    IAnchor* out = source->AddOutput("ref");
    m_graph->GetRoot()->AddChild(std::move(source));
    out->Connect(Child("g")->FindInput("tableRef"));

    Value* value = Child("g")->GetValue("value");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->AsString(), "fb"); // relayed to the "value" input
    EXPECT_EQ(std::count(Writes().begin(), Writes().end(), "Wrong table reference in flowgraph!\n"), 1);
}
