/*
 * Turns a guid from the graph data into a live node's handle. Load keeps just the text, and
 * GetValue searches for it on request and writes the answer into one number object that is reused.
 * The returned pointer therefore stays valid as long as this node, but its content may change at
 * the next request.
 */
#include "game/framework/flowgraph/script/CRef.h"

#include "game/framework/flowgraph/Graph.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/common/Group.h"
#include "game/framework/flowgraph/flowText.h"

#include <tinyxml2.h>

namespace Main::Script {

CRef::CRef()
    : INode("Ref"), m_reference(std::make_unique<CNumberValue>(0))
{
}

CRef::~CRef() = default;

void CRef::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    const char* ref = element ? element->Attribute("ref") : nullptr;
    m_ref = ref ? ref : "";
}

Value* CRef::GetValue(std::string_view name)
{
    // Any other name is answered with the handle, whichever one was asked for.
    if (name == "nodeRef")
        return nullptr;
    int handle = 0;
    const Graph* graph = GetGraph();
    const Common::Group* root = graph ? graph->GetRoot() : nullptr;
    if (root) {
        for (const auto& child : root->GetChildren()) {
            // Only direct children of the root group are compared, and the first match wins if a
            // guid occurs twice.
            if (child && FlowEqualsNoCase(child->GetGuid(), m_ref)) {
                handle = child->GetHandle();
                break;
            }
        }
    }
    m_reference->Set(handle);
    return m_reference.get();
}

} // namespace Main::Script
