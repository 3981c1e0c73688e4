/*
 * Runs the Script, Ref and Call nodes of a flowgraph on real Lua files and checks what is printed
 * and which values the nodes report. A test writes its script into the folder of the owning scene,
 * loads a graph of nodes and links, then starts it and moves time on with Tick. Linked inputs of a
 * Script node become Lua globals, the script fires the node's outputs through SYNC, and GetValue
 * reads its globals back. A Call node reaches a function of such a script through the handle that
 * a Ref node supplies. The working directory is switched to the temp folder for each test, and it
 * has to be restored afterwards.
 */
#include "FlowgraphTestSupport.h"

#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/script/CScript.h"
#include "game/framework/flowgraph/script/scriptNodeTypes.h"
#include "game/framework/iScene.h"

#include "platform/os/DataPath.h"
#include "support/ScopedLuaLimits.h"
#include "support/Watchdog.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace {

std::string Text(const std::string& guid, const std::string& value)
{
    // The value is pasted between double quotes of an XML attribute, so it must not contain one
    // itself.
    return Node("Text", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string Float(const std::string& guid, const std::string& value)
{
    return Node("Float", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string Script(const std::string& guid, const std::string& src, const std::string& ports)
{
    // The source is a bare name: "calc" stands for calc.lua in the scene's folder, which is where
    // WriteScript puts it.
    return Node("Script", guid, ports, "src=\"" + src + "\"");
}
std::string Ref(const std::string& guid, const std::string& ref)
{
    return Node("Ref", guid, In("In") + Out("ref"), "ref=\"" + ref + "\"");
}
std::string Call(const std::string& guid, const std::string& func, const std::string& extraInputs = "")
{
    // The extra inputs are the arguments of the Lua function, passed in the order of the ports.
    return Node("Call", guid, In("In") + In("scriptRef") + extraInputs + Out("Sync"), "funcName=\"" + func + "\"");
}

} // namespace

// Graphs owned by a scene whose folder holds the Lua files.
class ScriptNodesTest : public FlowgraphTest {
protected:
    // Scripts come from the data folder only: the temp folder is the game folder.
    void SetUp() override
    {
        FlowgraphTest::SetUp();
        RegisterScriptNodeTypes();
        // Saved before the switch, since TearDown has to bring the process back to this folder.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        // Paths resolved under the previous working directory would otherwise still be served from
        // the cache.
        plat::ClearDataPathCache();
        m_scene.SetFolder("data/scene/");
    }
    void TearDown() override
    {
        // Leaves the temp folder before the base TearDown and drops the paths found in it, so that
        // later tests resolve their own.
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        FlowgraphTest::TearDown();
    }
    void WriteScript(const std::string& name, const std::string& lua)
    {
        m_dir.Write("data/scene/" + name + ".lua", lua);
    }
    Graph& LoadInScene(const std::string& nodes, const std::string& links)
    {
        std::string path = m_dir.Write("scene/flow.xml", "<flowgraph><node><nodes>" + nodes + "</nodes><links>" + links +
                                                             "</links></node></flowgraph>");
        m_graph = std::make_unique<Graph>();
        // Set before the graph is loaded and started, because the Script nodes find their files
        // through the folder of this scene.
        m_graph->SetOwnerScene(&m_scene);
        m_graph->Load(path);
        Current() = m_graph.get();
        return *m_graph;
    }
    bool WroteLoadError() const
    {
        // The error line must have arrived as one write with exactly this text; a message split
        // over several writes would not be found.
        for (const std::string& w : Writes())
            if (w == "LUA: Load file error\n")
                return true;
        return false;
    }

    iScene m_scene;
    std::filesystem::path m_previous;
};

TEST_F(ScriptNodesTest, InputsBecomeGlobalsAndSyncFiresOutputsNowAndLater)
{
    // With count 3 and name "key" the label becomes "key:6:nil". The last part is nil because the
    // Sync input is not linked. Lua names are case-sensitive, so the function SYNC and the global
    // Sync do not clash.
    WriteScript("calc", "label = name .. ':' .. (count * 2) .. ':' .. tostring(Sync)\n"
                        "isWhole = count % 1 == 0\n"
                        "SYNC('Now')\n"
                        "SYNC('Later', 1.5)\n");
    LoadInScene(Start() + Number("n", "3") + Text("t", "key") + Text("now", "now") + Text("later", "later") +
                    Text("after", "after") +
                    Script("sc", "calc", In("In") + In("Sync") + In("count") + In("name") + Out("Sync") + Out("Now") + Out("Later")) +
                    Print("p1") + Print("p2") + Print("p3"),
                Link("s", "Out", "sc", "In") + Link("n", "Value", "sc", "count") + Link("t", "Value", "sc", "name") +
                    Link("sc", "Now", "p1", "In") + Link("now", "Value", "p1", "text") + Link("sc", "Sync", "p2", "In") +
                    Link("after", "Value", "p2", "text") + Link("sc", "Later", "p3", "In") + Link("later", "Value", "p3", "text"));
    m_graph->Start();
    // SYNC('Now') prints while the script is still running and the node's own Sync follows when it
    // has ended, hence "now" before "after". "later" waits for its 1.5 seconds.
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "now", "after" }));
    EXPECT_FALSE(WroteLoadError());

    INode* sc = Child("sc");
    const Value* label = sc->GetValue("label");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->AsString(), "key:6:nil");
    const Value* whole = sc->GetValue("isWhole");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetKind(), Value::kLogic);
    EXPECT_TRUE(whole->AsBool());

    // 1.4 seconds is just short of the delay; the next 0.2 bring the total to 1.6 and let it fire.
    Tick(1.4);
    EXPECT_EQ(Printed().size(), 2u);
    Tick(0.2);
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "now", "after", "later" }));
}

TEST_F(ScriptNodesTest, ValueRequestsReadLuaGlobalsByKind)
{
    struct Case {
        const char* lua;
        std::optional<int> kind; // none: relayed to the input
        std::string text;
        float number;
    };
    // A string that reads as a number comes back as a float, other strings as text, and true as a
    // logic value whose float is 1. A table has no matching kind, so the request goes to the
    // linked input, which gives 7. "x = 1" leaves speed as it was pushed, also 7.
    const Case cases[] = {
        { "speed = '2.5'", Value::kFloat, "", 2.5f },
        { "speed = 4", Value::kFloat, "", 4.0f },
        { "speed = 'fast'", Value::kText, "fast", 0.0f },
        { "speed = true", Value::kLogic, "", 1.0f },
        { "speed = {}", std::nullopt, "", 7.0f },
        { "x = 1", std::nullopt, "", 7.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lua);
        WriteScript("v", c.lua);
        LoadInScene(Start() + Number("n", "7") + Script("sc", "v", In("In") + In("speed") + Out("Sync")),
                    Link("s", "Out", "sc", "In") + Link("n", "Value", "sc", "speed"));
        m_graph->Start();
        // The input was pushed as a global first; only the script's own assignment replaces it.
        const Value* v = Child("sc")->GetValue("speed");
        ASSERT_NE(v, nullptr);
        if (c.kind) {
            EXPECT_EQ(v->GetKind(), *c.kind);
            if (*c.kind == Value::kText)
                EXPECT_EQ(std::string(v->AsString()), c.text);
            else
                EXPECT_FLOAT_EQ(v->AsFloat(), c.number);
        } else {
            // speed = 7 (integer input) came back from Lua as a number, or the table relays.
            EXPECT_FLOAT_EQ(v->AsFloat(), c.number);
        }
    }
    // No global and no input of that name: nothing.
    EXPECT_EQ(Child("sc")->GetValue("missing"), nullptr);
}

struct CallCase {
    const char* returned;
    int printedAtOnce;  // "done" printed before Start returned
    double wait;        // then after this many seconds (negative: never)
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << "return '" << c.returned << "'"; }

class ScriptCallTest : public ScriptNodesTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(ScriptCallTest, CallPassesArgumentsAndWaitsForTheReturnedDelay)
{
    const CallCase& c = GetParam();
    // The function leaves the types and values it received in the global "got". It joins b without
    // tostring, so a nil there would raise an error instead of passing unnoticed.
    WriteScript("lib", std::string("function f(a, b) got = type(a) .. ':' .. tostring(a) .. ',' .. type(b) .. ':' .. b\n"
                                   "  return ") + c.returned + " end\n");
    // The Ref asks for "LIB" while the node is "lib", so guids match without regard to case. Sync
    // is linked as an input too, to check that its value 4 is not taken for an argument.
    LoadInScene(Start() + Script("lib", "lib", In("In") + Out("Sync")) + Ref("r", "LIB") + Float("a", "1.5") +
                    Number("m", "4") + Text("b", "x") + Call("c", "f", In("Sync") + In("a") + In("missing") + In("b")) +
                    Text("done", "done") + Print("p"),
                Link("s", "Out", "lib", "In") + Link("lib", "Sync", "c", "In") + Link("r", "ref", "c", "scriptRef") +
                    Link("a", "Value", "c", "a") + Link("b", "Value", "c", "b") + Link("m", "Value", "c", "Sync") +
                    Link("c", "Sync", "p", "In") + Link("done", "Value", "p", "text"));
    m_graph->Start();
    const Value* got = Child("lib")->GetValue("got");
    ASSERT_NE(got, nullptr);
    // Of the four extra inputs only a and b arrive. Sync is left out although it is linked, and
    // the unlinked "missing" is skipped rather than passed as nil, which would have moved "x" to
    // third place.
    EXPECT_STREQ(got->AsString(), "number:1.5,string:x");
    EXPECT_EQ(static_cast<int>(Printed().size()), c.printedAtOnce);
    // For a delay of 2 the first tick stops at 1.9 seconds with nothing printed, and the second
    // reaches 2.1. A wait of 0 takes neither branch, as the print was already checked above.
    if (c.wait > 0.0) {
        Tick(c.wait - 0.1);
        EXPECT_TRUE(Printed().empty());
        Tick(0.2);
        EXPECT_EQ(Printed().size(), 1u);
    } else if (c.wait < 0.0) {
        Tick(100.0);
        EXPECT_TRUE(Printed().empty());
    }
}

// Zero and negative numbers fire Sync at once, and the string '1' counts as one second. Returning
// nothing, a boolean or a string that is not a number leaves Sync unfired, so a script can hold
// the flow back.
INSTANTIATE_TEST_SUITE_P(Returns, ScriptCallTest,
                         ::testing::Values(CallCase{ "0", 1, 0.0 }, CallCase{ "-3", 1, 0.0 }, CallCase{ "2", 0, 2.0 },
                                           CallCase{ "'1'", 0, 1.0 }, CallCase{ "", 0, -1.0 },
                                           CallCase{ "true", 0, -1.0 }, CallCase{ "'soon'", 0, -1.0 }));

TEST_F(ScriptNodesTest, CallWithoutAScriptNodeBehindItsReferenceDoesNothing)
{
    // Sets "called" and returns 0, which would fire Sync at once. If any Call got through to it,
    // both the global and the print would show it.
    WriteScript("lib", "function f() called = (called or 0) + 1 return 0 end\n");
    // Ref to nothing, Ref to a node that is not a Script, a missing function.
    LoadInScene(Start() + Script("lib", "lib", In("In") + Out("Sync")) + Ref("none", "nobody") + Ref("notScript", "p") +
                    Ref("ok", "lib") + Call("c1", "f") + Call("c2", "f") + Call("c3", "nothere") + Text("done", "done") +
                    Print("p"),
                Link("s", "Out", "lib", "In") + Link("lib", "Sync", "c1", "In") + Link("lib", "Sync", "c2", "In") +
                    Link("lib", "Sync", "c3", "In") + Link("none", "ref", "c1", "scriptRef") +
                    Link("notScript", "ref", "c2", "scriptRef") + Link("ok", "ref", "c3", "scriptRef") +
                    Link("c1", "Sync", "p", "In") + Link("c2", "Sync", "p", "In") + Link("c3", "Sync", "p", "In") +
                    Link("done", "Value", "p", "text"));
    m_graph->Start();
    // Time also passes, to rule out a Sync that was merely delayed.
    Tick(5.0);
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(Child("lib")->GetValue("called"), nullptr);
    const Value* none = Child("none")->GetValue("ref");
    ASSERT_NE(none, nullptr);
    // A reference that finds no node is 0, whereas one that finds its node gives that node's
    // handle. Only the port name "ref" is answered; "nodeRef" gives null.
    EXPECT_EQ(none->AsInt(), 0);
    EXPECT_EQ(Child("ok")->GetValue("ref")->AsInt(), Child("lib")->GetHandle());
    EXPECT_EQ(Child("ok")->GetValue("nodeRef"), nullptr);
}

TEST_F(ScriptNodesTest, BrokenOrMissingScriptIsReportedAndTheFlowGoesOn)
{
    // One file does not parse, one does not exist and one raises an error while it runs. All three
    // lead to the same load error line, and Sync still fires.
    for (const char* src : { "broken", "absent", "throws" }) {
        SCOPED_TRACE(src);
        // Without this the second pass would find the error line and the "done" of the first.
        Writes().clear();
        WriteScript("broken", "x = = 1\n");
        WriteScript("throws", "error('boom')\n");
        LoadInScene(Start() + Script("sc", src, In("In") + Out("Sync")) + Text("done", "done") + Print("p"),
                    Link("s", "Out", "sc", "In") + Link("sc", "Sync", "p", "In") + Link("done", "Value", "p", "text"));
        m_graph->Start();
        EXPECT_TRUE(WroteLoadError());
        EXPECT_EQ(Printed(), (std::vector<std::string>{ "done" }));
    }
}

TEST_F(ScriptNodesTest, EachScriptNodeHasItsOwnGlobalsThatLastBetweenRuns)
{
    WriteScript("count", "n = (n or 0) + 1\n");
    // Both nodes use the same file and nothing is linked, so the counts come only from the
    // Activate calls below: two runs give a its 2, and b, with globals of its own, starts again at
    // 1.
    LoadInScene(Script("a", "count", In("In") + Out("Sync")) + Script("b", "count", In("In") + Out("Sync")), "");
    Child("a")->Activate();
    Child("a")->Activate();
    Child("b")->Activate();
    EXPECT_FLOAT_EQ(Child("a")->GetValue("n")->AsFloat(), 2.0f);
    EXPECT_FLOAT_EQ(Child("b")->GetValue("n")->AsFloat(), 1.0f);
}

// A script that fires its own node's output in an endless loop, into a Call node of the same
// script: the calls nested in the run spend its instruction budget, so the run is stopped and
// logged and the flow goes on; the stopped script's runs and calls are skipped for the rest of
// the visit, and the next visit runs it afresh.
TEST_F(ScriptNodesTest, AScriptLoopingThroughACallBackIntoItselfIsStopped)
{
    // Guards the test against hanging if the endless loop is not stopped. Step names the stage
    // that the test has reached.
    Watchdog watchdog;
    // Only the instruction count can stop it, however slow the machine; few of them, so that the
    // script is stopped before its calls back spend the flow's activations.
    ScopedLuaLimits::sLimits few = ScopedLuaLimits::InstructionsOnly();
    few.instructions = 20'000;
    const ScopedLuaLimits limits(few);
    // "looped" is set before the loop is entered, so a further run with the same globals would end
    // at once instead of looping again.
    WriteScript("loop", "function Again() calls = (calls or 0) + 1 end\n"
                        "if not looped then looped = true while true do SYNC('out') end end\n");
    // Used twice: loading again builds a new graph, which stands for a new visit and reads the
    // file as it is then.
    const auto load = [&] {
        LoadInScene(Start() + Script("sc", "loop", In("In") + Out("Sync") + Out("out")) + Ref("r", "sc") +
                        Call("c", "Again") + Text("done", "done") + Print("p"),
                    Link("s", "Out", "sc", "In") + Link("sc", "out", "c", "In") + Link("r", "ref", "c", "scriptRef") +
                        Link("sc", "Sync", "p", "In") + Link("done", "Value", "p", "text"));
    };
    load();
    m_graph->Start();
    const std::string log = m_log.Text();
    const size_t line = log.find("Lua script stopped=data/scene/loop.lua, (main chunk): ");
    ASSERT_NE(line, std::string::npos) << log;
    // Searched from the line found above, so the reason must come at or after that report and not
    // earlier in the log.
    EXPECT_NE(log.find("stopped: more than 20000 instructions in one call", line), std::string::npos) << log;
    EXPECT_NE(log.find("Lua script halted=data/scene/loop.lua: "), std::string::npos) << log;
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "done" }));
    EXPECT_EQ(Child("sc")->GetValue("calls"), nullptr) << "a halted script's globals read as the node's own";

    watchdog.Step("the next run");
    // The Script node still passes the flow on, which prints the second "done". The Call node's
    // Sync is not linked, so it adds nothing to the output.
    Child("sc")->Activate();
    Child("c")->Activate();
    EXPECT_EQ(Printed(), (std::vector<std::string>{ "done", "done" })) << "the flow goes on";
    // Still the one error of the first run: neither the skipped run nor the skipped call logs
    // another.
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1) << "skipped without a line";

    watchdog.Step("the next visit");
    // The new file only defines the function and no longer fires "out", so the single call made by
    // hand below accounts for the whole count of 1.
    WriteScript("loop", "function Again() calls = (calls or 0) + 1 end\n");
    load();
    m_graph->Start();
    Child("c")->Activate();
    ASSERT_NE(Child("sc")->GetValue("calls"), nullptr);
    EXPECT_FLOAT_EQ(Child("sc")->GetValue("calls")->AsFloat(), 1.0f);
}
