/*
 * Load reads the text key once; each activation looks the text up again, posts it if there is a
 * key, and fires "Sync" either way.
 */
#include "game/framework/flowgraph/hud/Hint.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

void Hint::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_key = ReadHintKey(element);
    // Tells only that a key was given; one without a table entry still posts, with null text.
    m_hasText = !m_key.empty();
}

void Hint::Activate()
{
    if (m_hasText) {
        // The text belongs to the scene's table, which outlives the dispatch.
        const wchar_t* text = SceneText(NodeScene(*this), m_key);
        cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(text), 0);
    }
    FirePort(m_sync);
}

} // namespace vuzu::Components
