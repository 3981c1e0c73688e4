/*
 * Passes signals forward and values backward along the links between nodes. Activate fires the
 * outputs, which activate the nodes behind them; GetValue goes from an input to the output that
 * feeds it and asks that port's owner. A nesting depth and ActivationBudget bound both directions.
 * Deletion is deferred: Dispose only posts an event, and the destructor undoes links, handle and
 * any waiting event.
 */
#include "game/framework/flowgraph/INode.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeHandles.h"

#include <tinyxml2.h>

namespace {

// Shared by all nodes, since one chain of requests runs through many of them. Signals count their
// depth separately.
int& RequestDepth()
{
    static int depth = 0;
    return depth;
}

IAnchor* FindPort(const std::vector<std::unique_ptr<IAnchor>>& ports, std::string_view name)
{
    // When two ports have the same name, the first one added is found.
    for (const auto& port : ports) {
        if (FlowEqualsNoCase(port->GetName(), name))
            return port.get();
    }
    return nullptr;
}

} // namespace

INode::INode(std::string typeName)
    : m_typeName(std::move(typeName)), m_handle(RegisterNodeHandle(this))
{
}

INode::~INode()
{
    // Links are plain pointers, so they are taken back while the ports still exist; the port lists
    // themselves are destroyed after this body.
    for (auto& port : m_inputs)
        port->UnlinkAll();
    for (auto& port : m_outputs)
        port->UnlinkAll();
    ReleaseNodeHandle(m_handle);
    // A removal request still waiting must not meet another node born at this address.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_NODE_DISPOSE, this);
}

Value* INode::GetValue(std::string_view name)
{
    if (m_typeName == "Sync")
        return nullptr;
    IAnchor* input = FindInput(name);
    if (!input)
        return nullptr;
    // Only the first back-link with an owner is asked: its answer is final, even when it is null.
    for (IAnchor* source : input->GetBackLinks()) {
        INode* owner = source->GetOwner();
        if (!owner)
            continue;
        int& depth = RequestDepth();
        // The depth starts at 0, so 200 requests may nest and the 201st is refused.
        if (depth >= IAnchor::kMaxDepth) {
            // Values asked around a loop of links: answer nothing instead of recursing.
            if (ActivationBudget::TakeDepthReport())
                ReportErrorLine("INode", __LINE__);
            return nullptr;
        }
        // A request made outside any signal (a node's frame update) is a trigger of its own.
        const ActivationBudget::cTrigger trigger;
        if (!ActivationBudget::TakeRequest())
            return nullptr;
        ++depth;
        // The owner is asked by its output's name. A plain INode then looks for an input of that
        // name, so it relays only when its input and output names match, case aside.
        Value* value = owner->GetValue(source->GetName());
        --depth;
        // Cut short by the bound, the request answers nothing rather than a value made of
        // whatever answered before the cut.
        return ActivationBudget::Spent() ? nullptr : value;
    }
    return nullptr;
}

void INode::Load(const tinyxml2::XMLElement* element)
{
    if (!element)
        return;
    const char* guid = element->Attribute("guid");
    m_guid = guid ? guid : "";
    // Ports are added in file order, which is also the order in which Activate fires the outputs.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* portName = child->Attribute("name");
        if (std::string_view(child->Name()) == "input")
            AddInput(portName ? portName : "");
        else if (std::string_view(child->Name()) == "output")
            AddOutput(portName ? portName : "");
    }
}

void INode::Activate()
{
    // Each output runs its whole chain before the next one fires.
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        m_outputs[i]->Fire();
}

void INode::Dispose()
{
    // A node not attached to a graph ignores the request.
    if (m_graph)
        cEventQueue::Instance().PostDeferred(EVT_NODE_DISPOSE, this);
}

IAnchor* INode::FindInput(std::string_view name) const
{
    return FindPort(m_inputs, name);
}

IAnchor* INode::FindOutput(std::string_view name) const
{
    return FindPort(m_outputs, name);
}

IAnchor* INode::AddInput(std::string name)
{
    m_inputs.push_back(std::make_unique<IAnchor>(std::move(name), this));
    // The pointer stays valid when more ports are added, because the vector moves only the
    // unique_ptrs.
    return m_inputs.back().get();
}

IAnchor* INode::AddOutput(std::string name)
{
    m_outputs.push_back(std::make_unique<IAnchor>(std::move(name), this));
    return m_outputs.back().get();
}
