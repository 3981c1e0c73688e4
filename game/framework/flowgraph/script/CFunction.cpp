/*
 * Turns an activation into a Lua call and, by way of the event queue, into a later firing of Sync.
 * Activate reaches the Lua host through a node handle, gathers the inputs as arguments and posts
 * EVT_NODE_SYNC with this node's address as data. OnEvent recognises that address and fires the
 * port. Load has to run first, since it supplies the function name and the port.
 */
#include "game/framework/flowgraph/script/CFunction.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/nodeHandles.h"
#include "game/framework/flowgraph/script/CScript.h"
#include "game/framework/lua/cLuaHost.h"

#include <tinyxml2.h>

#include <vector>

namespace Main::Script {

CFunction::CFunction()
    : INode("Call")
{
}

CFunction::~CFunction()
{
    // At shutdown the queue may be gone before the nodes, so Instance() is used only while it is
    // alive.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_NODE_SYNC, this);
}

void CFunction::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    const char* funcName = element ? element->Attribute("funcName") : nullptr;
    m_funcName = funcName ? funcName : "";
    m_sync = FindOutput("Sync");
}

void CFunction::Activate()
{
    const Value* ref = GetValue("scriptRef");
    // 0 is the handle CRef answers when its guid matches no node.
    if (!ref || ref->AsInt() == 0)
        return;
    // Only the handle of a live Script node leads anywhere; any other number is ignored.
    CScript* script = FindNodeOf<CScript>(ref->AsInt());
    cLuaHost* host = script ? script->GetHost() : nullptr;
    if (!host || m_funcName.empty())
        return;

    std::vector<cLuaValue> args;
    // Arguments are passed by position, in the order of the input list. An input without a value
    // adds no argument, so with inputs a, b, c and no value for b the function receives (a, c).
    for (const auto& input : GetInputs()) {
        const std::string& name = input->GetName();
        if (name == "Sync" || name == "scriptRef")
            continue;
        const Value* value = GetValue(name);
        if (!value)
            continue;
        switch (value->GetKind()) {
        // Whole numbers travel as Num here, whereas CScript sets its globals with Int.
        case Value::kNumber: args.push_back(cLuaValue::Num(static_cast<double>(value->AsInt()))); break;
        case Value::kFloat: args.push_back(cLuaValue::Num(value->AsFloat())); break;
        case Value::kLogic: args.push_back(cLuaValue::Bool(value->AsBool())); break;
        default: args.push_back(cLuaValue::Str(value->AsString())); break;
        }
    }

    cLuaValue result;
    if (!host->CallGlobal(m_funcName.c_str(), args, &result) || !result.IsNumeric())
        return;
    // An integer result sits in its own field; other numeric results are read from number.
    const double number = result.kind == cLuaValue::eKind::Integer ? static_cast<double>(result.integer) : result.number;
    // Negative or NaN delays fire at once rather than never.
    const float delay = number >= 0.0 ? static_cast<float>(number) : 0.0f;
    // A result of 2.5 posts the event with a delay of 2.5, while -1 posts it with 0. Sync is fired
    // from OnEvent, not from inside Activate.
    cEventQueue::Instance().Post(EVT_NODE_SYNC, this, -1, delay);
}

bool CFunction::OnEvent(int eventId, void* data, int param)
{
    // Other nodes post the same event id, so the data pointer decides whose Sync is due. The
    // result stays false even after firing.
    if (eventId == EVT_NODE_SYNC && data == this && !IsKeyboardEvent(param) && m_sync)
        m_sync->Fire();
    return false;
}

} // namespace Main::Script
