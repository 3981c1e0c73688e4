#include "game/framework/flowgraph/math/IOp.h"

#include <cmath>

namespace Main::Math {

Value* IOp::GetValue(std::string_view)
{
    // The node's one result value is reused: no allocation per request.
    m_result.Set(Compute());
    return &m_result;
}

float IOp::Operand(std::string_view name)
{
    const Value* value = INode::GetValue(name);
    return value ? value->AsFloat() : 0.0f;
}

float CDiv::Compute()
{
    const float a = Operand("A");
    const float b = Operand("B");
    return a / b;
}

float CFloor::Compute()
{
    return std::floor(Operand("In"));
}

} // namespace Main::Math
