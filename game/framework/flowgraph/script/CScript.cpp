/*
 * Gives a script node its own Lua state and carries values across its border. Activate writes the
 * inputs as globals, runs the file and fires Sync; GetValue turns globals back into flow values
 * for whoever asks. Timed outputs return through the event queue, where OnEvent maps the parameter
 * to a port. A null host marks a state that could not be made: the node then runs no script but
 * still passes the flow on.
 */
#include "game/framework/flowgraph/script/CScript.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/iScene.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/luaHostFunctions.h"

#include <tinyxml2.h>

namespace Main::Script {

namespace {

// Kinds other than number, float and logic cross as text.
cLuaValue ToLua(const Value& value)
{
    switch (value.GetKind()) {
    case Value::kNumber: return cLuaValue::Int(value.AsInt());
    case Value::kFloat: return cLuaValue::Num(value.AsFloat());
    case Value::kLogic: return cLuaValue::Bool(value.AsBool());
    default: return cLuaValue::Str(value.AsString());
    }
}

} // namespace

CScript::CScript()
    : INode("Script"), m_host(std::make_unique<cLuaHost>())
{
    // On failure the host is dropped below, so the other methods need to test only m_host and
    // never meet a half-made state.
    if (m_host->Init())
        return;
    // A state the scene's bound refused is reported by the host, once for all of them.
    if (!m_host->IsRefused())
        ReportErrorLine("CScript", __LINE__);
    m_host.reset();
}

CScript::~CScript()
{
    // Waiting events hold this node's raw address, so they have to go before the memory does.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_NODE_SYNC, this);
}

void CScript::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    const char* src = element ? element->Attribute("src") : nullptr;
    m_src = src ? src : "";
    m_sync = FindOutput("Sync");
}

void CScript::Activate()
{
    if (m_host) {
        // The Lua state lasts as long as the node. An input without a value sets nothing, which
        // leaves its global as earlier activations left it.
        for (const auto& input : GetInputs()) {
            const std::string& name = input->GetName();
            if (name == "Sync")
                continue;
            // The linked source's value, not a global of our own of the same name.
            if (const Value* value = INode::GetValue(name))
                m_host->SetGlobal(name.c_str(), ToLua(*value));
        }
        const iScene* scene = GetOwnerScene();
        // The parts are joined without a separator, so the folder has to end in one: "scenes/a/"
        // and "intro" give "scenes/a/intro.lua". Without an owner scene the path starts at m_src.
        const std::string path = (scene ? scene->GetFolder() : std::string()) + m_src + ".lua";
        // Set before the file runs, so its top-level code can already read the handle, and after
        // the inputs, so an input of the same name cannot replace it.
        m_host->SetGlobal("__NODE__", cLuaValue::Int(GetHandle()));
        m_host->RunFile(path.c_str());
    }
    // The flow goes on whether or not the script ran.
    if (m_sync)
        m_sync->Fire();
}

// A Lua global takes precedence over a linked input of the same name; nil and kinds with no flow
// counterpart fall back to the input. A converted value is held in m_result, so the next converted
// request destroys it: callers must read the value before asking again.
Value* CScript::GetValue(std::string_view name)
{
    if (!m_host)
        return INode::GetValue(name);
    const cLuaValue global = m_host->GetGlobal(std::string(name).c_str());
    switch (global.kind) {
    case cLuaValue::eKind::Nil:
    case cLuaValue::eKind::Other: return INode::GetValue(name);
    case cLuaValue::eKind::Boolean: m_result = std::make_unique<CLogicValue>(global.boolean); break;
    case cLuaValue::eKind::Integer:
        // A float holds whole numbers exactly only up to 16777216, so 16777217 comes back as
        // 16777216.
        m_result = std::make_unique<CFloatValue>(static_cast<float>(global.integer));
        break;
    case cLuaValue::eKind::Number: m_result = std::make_unique<CFloatValue>(static_cast<float>(global.number)); break;
    case cLuaValue::eKind::String:
        // Text flagged as numeric is answered as a float value, not as text.
        if (global.numeric)
            m_result = std::make_unique<CFloatValue>(static_cast<float>(global.number));
        else
            m_result = std::make_unique<CTextValue>(global.text);
        break;
    }
    return m_result.get();
}

bool CScript::OnEvent(int eventId, void* data, int param)
{
    // The parameter selects the port to fire; 0 and keyboard events are turned away before the
    // lookup.
    if (eventId == EVT_NODE_SYNC && data == this && param != 0 && !IsKeyboardEvent(param)) {
        if (IAnchor* port = PortOfSyncParam(*this, param))
            port->Fire();
    }
    return false;
}

} // namespace Main::Script
