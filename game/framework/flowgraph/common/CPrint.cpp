/*
 * Passes a text input to the debug output, then signals on.
 */
#include "game/framework/flowgraph/common/CPrint.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/lua/cLuaDebugOutput.h"

#include <cstring>

namespace Main::Common {

void CPrint::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CPrint::Activate()
{
    const Value* value = GetValue("text");
    // A missing value and a null text both become an empty string, since std::strlen must not be
    // given null.
    const char* text = value ? value->AsString() : nullptr;
    if (!text)
        text = "";
    cLuaDebugOutput::WritePrint(text, std::strlen(text));
    if (m_sync)
        m_sync->Fire();
}

} // namespace Main::Common
