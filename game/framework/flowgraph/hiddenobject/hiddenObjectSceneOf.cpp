/*
 * Ties a flowgraph node to its hidden-object scene through a checked cast, so callers need just
 * one null test.
 */
#include "game/framework/flowgraph/hiddenobject/hiddenObjectSceneOf.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/framework/sceneobjects/iSceneObject.h"

iHidenObjectScene* HiddenObjectSceneOf(const iSceneObject& node)
{
    return dynamic_cast<iHidenObjectScene*>(node.GetOwnerScene());
}

iGUIComponent* FindOwnWindow(const iSceneObject& node, int id)
{
    iGUIComponent* window = node.FindComponent(id);
    // The id is compared again, because the lookup may answer with another window.
    return window && window->GetId() == id ? window : nullptr;
}
