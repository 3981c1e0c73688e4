/*
 * Works on request only: each ask for "result" reads the inputs afresh.
 */
#include "game/framework/flowgraph/logic/CIsValid.h"

#include "game/framework/flowgraph/flowText.h"

namespace Main::Logic {

Value* CIsValid::GetValue(std::string_view name)
{
    if (!FlowEqualsNoCase(name, "result"))
        return nullptr;
    // The qualified call skips this override, which would answer null for "value".
    if (Value* value = INode::GetValue("value"))
        return value;
    return INode::GetValue("default");
}

} // namespace Main::Logic
