#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/Graph.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/common/Group.h"
#include "game/framework/lua/cLuaDebugOutput.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A graph loaded from a file written in the test, wired to the event queue as a scene would
// wire it, with the debugger output captured write by write.
class FlowgraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cEventQueue::Instance().Reset();
        Current() = nullptr;
        cEventQueue::Instance().AddListener(&Forward);
        Writes().clear();
        plat::SetDebugOutputSink([](std::string_view text) { Writes().emplace_back(text); });
        // A test begins a frame of its own: a frame's activations and printed bytes are bounded.
        ActivationBudget::EndFrame();
        cLuaDebugOutput::EndFrame();
    }
    void TearDown() override
    {
        Current() = nullptr;
        m_graph.reset();
        plat::SetDebugOutputSink(nullptr);
        cEventQueue::Instance().Reset();
    }

    // Writes <flowgraph><node><nodes>nodes</nodes><links>links</links></node></flowgraph>.
    Graph& Load(const std::string& nodes, const std::string& links = "")
    {
        return LoadText("<flowgraph><node><nodes>" + nodes + "</nodes><links>" + links +
                        "</links></node></flowgraph>");
    }
    Graph& LoadText(const std::string& xml)
    {
        std::string path = m_dir.Write("scene/flow.xml", xml);
        m_graph = std::make_unique<Graph>();
        m_graph->Load(path);
        Current() = m_graph.get();
        return *m_graph;
    }
    INode* Child(const std::string& guid) const { return m_graph->GetRoot()->FindChild(guid); }
    // Every "Print" text, in order, from the captured writes.
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> out;
        const auto& w = Writes();
        for (std::size_t i = 0; i + 2 < w.size(); ++i) {
            if (w[i] == "\nPrint: '" && w[i + 2] == "'\n") {
                out.push_back(w[i + 1]);
                i += 2;
            }
        }
        return out;
    }
    void Tick(double seconds)
    {
        m_clock.Advance(seconds);
        cEventQueue::Instance().Update();
    }

    static std::vector<std::string>& Writes()
    {
        static std::vector<std::string> writes;
        return writes;
    }
    static Graph*& Current()
    {
        static Graph* graph = nullptr;
        return graph;
    }
    static void Forward(int id, void* data, int param)
    {
        if (Current())
            Current()->OnEvent(id, data, param);
    }

    plat::FakeClock m_clock;
    LogCapture m_log;
    TempDir m_dir;
    std::unique_ptr<Graph> m_graph;
};

// Small builders for node and link elements.
inline std::string Node(const std::string& type, const std::string& guid, const std::string& ports,
                        const std::string& attributes = "", const std::string& body = "")
{
    return "<node name=\"" + type + "\" guid=\"" + guid + "\"" + (attributes.empty() ? "" : " " + attributes) +
           ">" + ports + body + "</node>";
}
inline std::string In(const std::string& name) { return "<input name=\"" + name + "\"/>"; }
inline std::string Out(const std::string& name) { return "<output name=\"" + name + "\"/>"; }
inline std::string Link(const std::string& n1, const std::string& a1, const std::string& n2, const std::string& a2)
{
    return "<link node1=\"" + n1 + "\" anchor1=\"" + a1 + "\" node2=\"" + n2 + "\" anchor2=\"" + a2 + "\"/>";
}
inline std::string Start(const std::string& guid = "s") { return Node("Start", guid, Out("Out")); }
inline std::string Print(const std::string& guid) { return Node("Print", guid, In("In") + In("text") + Out("Sync")); }
inline std::string Number(const std::string& guid, const std::string& value)
{
    return Node("Number", guid, Out("Value"), "value=\"" + value + "\"");
}
// Add nodes d0..d<n-1>, each one's inputs A and B linked to the next one's value, the last one's
// to a Number of 1: d0's value is 2^n, asked for with 2^(n+1) - 1 value requests along links.
inline std::string DoublingNodes(int n)
{
    std::string nodes = Number("one", "1");
    for (int k = 0; k < n; ++k)
        nodes += Node("Add", "d" + std::to_string(k), In("A") + In("B") + Out("Value"));
    return nodes;
}
inline std::string DoublingLinks(int n)
{
    std::string links;
    for (int k = 0; k < n; ++k) {
        const std::string self = "d" + std::to_string(k);
        const std::string next = k + 1 < n ? "d" + std::to_string(k + 1) : "one";
        links += Link(next, "Value", self, "A") + Link(next, "Value", self, "B");
    }
    return links;
}
