/*
 * Turns a node's inputs into the window or scene record they mean. Nodes that need a window for
 * longer keep its ids, not the pointer, and look it up again.
 */
#include "game/framework/flowgraph/components/componentLookup.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cmath>

namespace vuzu::Components {

iGUIComponent* FindOwnerWindow(const INode& node, int id, const char* source, int line)
{
    // A node without an owner scene ends like a missing window: an error line and null.
    const iScene* scene = node.GetOwnerScene();
    iGUIComponent* component = scene ? FindGuiComponent(scene->GetSceneGuid(), id) : nullptr;
    if (!component)
        ReportErrorLine(source, line);
    return component;
}

iGUIComponent* FindCurrentSceneWindow(INode& node, int& groupId, int& id, const char* source, int line)
{
    // Both ids are written before the lookup, so the caller's are replaced even when no window is
    // found.
    groupId = InputInt(node, "sceneGuid", CurrentSceneGroupId());
    id = InputInt(node, "guid", 0);
    iGUIComponent* component = FindGuiComponent(groupId, id);
    if (!component)
        ReportErrorLine(source, line);
    return component;
}

cSceneRecord* FindSceneRecord(INode& node)
{
    const iScene* owner = node.GetOwnerScene();
    // With neither an input nor an owner scene, -1 goes to the profile as the scene number.
    const int scene = InputInt(node, "sceneId", owner ? owner->GetSceneNumber() : -1);
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(scene) : nullptr;
}

} // namespace vuzu::Components
