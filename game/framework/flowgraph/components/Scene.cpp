/*
 * Answers questions about the owner scene at the moment they are asked; activation stores nothing
 * and just passes the flow on.
 */
#include "game/framework/flowgraph/components/Scene.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"

namespace vuzu::Components {

Scene::Scene()
    : INode("Scene")
{
}

void Scene::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void Scene::Activate()
{
    FirePort(m_sync);
}

// "Guid" and "Id" share m_number, so the next request for either overwrites the value behind a
// pointer returned earlier. Unknown names answer null without asking INode.
Value* Scene::GetValue(std::string_view name)
{
    const iScene* scene = GetOwnerScene();
    if (!scene)
        return nullptr;
    if (FlowEqualsNoCase(name, "Guid")) {
        m_number.Set(scene->GetSceneGuid());
        return &m_number;
    }
    if (FlowEqualsNoCase(name, "Id")) {
        m_number.Set(scene->GetSceneNumber());
        return &m_number;
    }
    if (FlowEqualsNoCase(name, "Active")) {
        const cGUIManager* gui = cGUIManager::Instance();
        // Without a GUI manager the scene counts as inactive.
        m_logic.Set(gui && gui->IsGroupActive(scene->GetSceneGuid()));
        return &m_logic;
    }
    return nullptr;
}

} // namespace vuzu::Components
