/*
 * Finds the component an animation node names through its inputs, and keeps such a component for
 * later use without relying on the stored pointer alone. TargetRef stores the pointer together
 * with the id of its group. Each later Get looks the group up by that id and asks whether it still
 * contains the pointer before handing it out.
 */
#include "game/framework/flowgraph/animation/TargetRef.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"

#include <optional>

namespace Main::Animation {

namespace {
constexpr const char* kSource = "TargetRef";
}

iGUIComponent* FindAnimationTarget(INode& node, int* componentId)
{
    std::optional<int> groupId = InputInt(node, "sceneGuid");
    const int id = InputInt(node, "guid", 0);
    if (componentId)
        *componentId = id;
    if (!groupId) {
        const iScene* scene = GetCurrentScene();
        if (!scene) {
            // No scene to take the group from: animating some other group's component would
            // be worse than doing nothing.
            ReportErrorLine(kSource, __LINE__);
            return nullptr;
        }
        groupId = scene->GetSceneGuid();
    }
    iGUIComponent* component = FindGuiComponent(*groupId, id);
    if (!component)
        ReportErrorLine(kSource, __LINE__);
    return component;
}

void TargetRef::Set(iGUIComponent* component)
{
    // Cleared first, so passing null or a component without a group also drops the earlier target.
    m_component = nullptr;
    if (!component)
        return;
    const auto lock = cGUIManager::Lock();
    if (cGUIMenu* group = component->GetGroup()) {
        m_component = component;
        m_groupId = group->GetId();
    }
}

iGUIComponent* TargetRef::Get() const
{
    cGUIManager* gui = m_component ? cGUIManager::Instance() : nullptr;
    if (!gui)
        return nullptr;
    const auto lock = cGUIManager::Lock();
    const cGUIMenu* group = gui->FindGroup(m_groupId);
    // The pointer may be stale by now, so Get itself does not dereference it; the group found by
    // id has to confirm it first.
    return group && group->Contains(m_component) ? m_component : nullptr;
}

} // namespace Main::Animation
