/*
 * Gives nodes one way to read inputs with a fallback, fire ports that may be absent, and find
 * windows by group and id. The input helpers go through the node's virtual GetValue, so a class
 * that overrides it decides what they see.
 */
#include "game/framework/flowgraph/nodeInputs.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/iScene.h"

// Lets a caller tell a missing input from one whose value equals some fallback.
std::optional<int> InputInt(INode& node, std::string_view name)
{
    if (const Value* value = node.GetValue(name))
        return value->AsInt();
    return std::nullopt;
}

int InputInt(INode& node, std::string_view name, int fallback)
{
    const Value* value = node.GetValue(name);
    // The fallback stands in only for a missing value: an input holding 0 gives 0, not the
    // fallback.
    return value ? value->AsInt() : fallback;
}

float InputFloat(INode& node, std::string_view name, float fallback)
{
    const Value* value = node.GetValue(name);
    return value ? value->AsFloat() : fallback;
}

bool InputBool(INode& node, std::string_view name, bool fallback)
{
    const Value* value = node.GetValue(name);
    return value ? value->AsBool() : fallback;
}

bool HasInputValue(INode& node, std::string_view name)
{
    return node.GetValue(name) != nullptr;
}

// A port that was not found is null, and firing it does nothing.
void FirePort(IAnchor* port)
{
    if (port)
        port->Fire();
}

int CurrentSceneGroupId()
{
    const iScene* scene = GetCurrentScene();
    return scene ? scene->GetSceneGuid() : -1;
}

int CurrentSceneNumber()
{
    const iScene* scene = GetCurrentScene();
    return scene ? scene->GetSceneNumber() : -1;
}

// Searches the group itself and returns the first component with exactly this id; a missing
// manager, group or window gives null.
iGUIComponent* FindGuiComponent(int groupId, int componentId)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group)
        return nullptr;
    for (int i = 0; i < group->GetComponentCount(); ++i) {
        iGUIComponent* component = group->GetComponentAt(i);
        // Empty slots are skipped.
        if (component && component->GetId() == componentId)
            return component;
    }
    return nullptr;
}

iGUIComponent* FindNodeTarget(INode& node, int* groupId, int* componentId)
{
    const int group = InputInt(node, "sceneGuid", CurrentSceneGroupId());
    const int id = InputInt(node, "guid", 0);
    // Both out pointers are optional and are filled even when no window is found, so a caller can
    // still report or retry the ids.
    if (groupId)
        *groupId = group;
    if (componentId)
        *componentId = id;
    return FindGuiComponent(group, id);
}
