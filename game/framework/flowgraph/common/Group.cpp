/*
 * Owns the nodes of one graph level and drives them. Loading builds the children first and then
 * links their ports by guid; activation enters through the "Start" child, and an End child comes
 * back through OnEnd, which fires the group's own "Sync". Updates go to each child, while events
 * go down the list until one child reports them handled. A child is removed by an EVT_NODE_DISPOSE
 * event carrying its address, and m_busy counts the visits in progress so that such a removal can
 * be put off.
 */
#include "game/framework/flowgraph/common/Group.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DebugOutput.h"

#include <tinyxml2.h>

namespace Main::Common {

namespace {

// Keeps the busy count right however the visit ends.
struct BusyScope {
    explicit BusyScope(int& count)
        : m_count(count)
    {
        // A count rather than a flag, because visits can nest: an OnEvent arriving during Update
        // takes it from 1 to 2 and back to 1, so removals still wait for the outer visit.
        ++m_count;
    }
    ~BusyScope() { --m_count; }
    int& m_count;
};

} // namespace

Group::Group()
    : INode("Group")
{
}

Group::~Group()
{
    // Children go first, last to first, while the group's own ports still exist.
    while (!m_children.empty())
        m_children.pop_back();
}

void Group::Update()
{
    BusyScope busy(m_busy);
    // Goes by index and reads the size anew each round, which stays valid if a visited child
    // causes AddChild to grow the vector; an iterator might not.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Update();
}

bool Group::OnEvent(int eventId, void* data, int param)
{
    // The address is only compared with the direct children. One that matches none falls through
    // to the normal delivery below, where a nested group can find it among its own.
    if (eventId == EVT_NODE_DISPOSE && !IsKeyboardEvent(param) && data) {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].get() != data)
                continue;
            if (m_busy > 0) {
                // Posted at once from inside one of our children: delete it when nothing runs.
                cEventQueue::Instance().PostDeferred(eventId, data, param);
                return true;
            }
            // Taken out of the list before it is destroyed, so a destructor that reaches back into
            // the group finds no half-removed entry.
            std::unique_ptr<INode> child = std::move(m_children[i]);
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            child.reset();
            return true;
        }
    }
    BusyScope busy(m_busy);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->OnEvent(eventId, data, param))
            return true;
    }
    return false;
}

void Group::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_extractOnExit = element ? ParseBoolAttribute(element->Attribute("extractOnExit"), false) : false;
    LoadChildren(element);
    m_sync = FindOutput("Sync");
}

void Group::Activate()
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (FlowEqualsNoCase(m_children[i]->GetTypeName(), "Start")) {
            // Nodes that the start node fires directly run inside this call, so the group counts
            // as busy until they return.
            BusyScope busy(m_busy);
            m_children[i]->Activate();
            return;
        }
    }
}

void Group::Dispose()
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Dispose();
    INode::Dispose();
}

INode* Group::AddChild(std::unique_ptr<INode> node)
{
    if (!node)
        return nullptr;
    // Scene, graph and parent are set here, before LoadChildren calls Load on the node, because a
    // Load may already look something up in its owner scene.
    node->SetOwnerScene(GetOwnerScene());
    node->Attach(GetGraph(), this);
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

void Group::LoadChildren(const tinyxml2::XMLElement* element)
{
    if (!element) {
        plat::DebugOutput("Invalid flowgraph. Further reading inpossible.");
        return;
    }
    const tinyxml2::XMLElement* nodes = element->FirstChildElement("nodes");
    if (!nodes) {
        plat::DebugOutput("Couldn't read flowgraph!");
    } else {
        for (const tinyxml2::XMLElement* child = nodes->FirstChildElement("node"); child;
             child = child->NextSiblingElement("node")) {
            const char* typeName = child->Attribute("name");
            INode* node = AddChild(CreateNode(typeName ? typeName : ""));
            node->Load(child);
        }
    }
    // Links come after all nodes, so a link may name a node that stands anywhere in the list.
    LoadLinks(element->FirstChildElement("links"));
}

void Group::LoadLinks(const tinyxml2::XMLElement* links)
{
    if (!links)
        return;
    for (const tinyxml2::XMLElement* link = links->FirstChildElement("link"); link;
         link = link->NextSiblingElement("link")) {
        const char* node1 = link->Attribute("node1");
        const char* anchor1 = link->Attribute("anchor1");
        const char* node2 = link->Attribute("node2");
        const char* anchor2 = link->Attribute("anchor2");
        INode* source = node1 ? FindChild(node1) : nullptr;
        INode* target = node2 ? FindChild(node2) : nullptr;
        IAnchor* output = source && anchor1 ? source->FindOutput(anchor1) : nullptr;
        IAnchor* input = target && anchor2 ? target->FindInput(anchor2) : nullptr;
        if (!output || !input) {
            // A link to a node or port the file does not have: left out.
            ReportErrorLine("Group", __LINE__);
            continue;
        }
        if (!output->Connect(input)) {
            // The same link again: it would only activate its node twice at every signal.
            ReportErrorLine("Group", __LINE__);
        }
    }
}

void Group::OnEnd()
{
    if (m_sync) {
        m_sync->Fire();
        if (m_extractOnExit)
            Dispose();
    }
    // Cleared last, so nodes reached through "Sync" still see the group as running. It also means
    // that Dispose must not delete the group before this call returns.
    m_running = false;
}

INode* Group::FindChild(std::string_view guid) const
{
    // With duplicate guids the first child in load order is found.
    for (const auto& child : m_children) {
        if (FlowEqualsNoCase(child->GetGuid(), guid))
            return child.get();
    }
    return nullptr;
}

} // namespace Main::Common
