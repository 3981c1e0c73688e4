/*
 * Reads both inputs, leaves the decision to the subclass's Test and fires the matching port.
 */
#include "game/framework/flowgraph/logic/ICompare.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Logic {

void ICompare::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_true = FindOutput("True");
    m_false = FindOutput("False");
}

void ICompare::Activate()
{
    // Called on INode directly: CIsLess and CIsGreater answer null to GetValue, so a virtual call
    // would compare 0 with 0.
    const Value* a = INode::GetValue("A");
    const float left = a ? a->AsFloat() : 0.0f;
    const Value* b = INode::GetValue("B");
    const float right = b ? b->AsFloat() : 0.0f;
    IAnchor* port = Test(left, right) ? m_true : m_false;
    if (port)
        port->Fire();
}

} // namespace Main::Logic
