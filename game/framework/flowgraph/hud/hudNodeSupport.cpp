/*
 * Shared helpers that settle a node's scene, text and profile, with fallbacks to the current scene
 * where the node has none. They keep no state, so each call sees the scene and profile of that
 * moment.
 */
#include "game/framework/flowgraph/hud/hudNodeSupport.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::Components {

std::wstring ReadHintKey(const tinyxml2::XMLElement* element)
{
    const char* text = element ? element->Attribute("hint_id") : nullptr;
    std::wstring key = Utf8ToWide(text);
    // A key of 130 characters keeps its first 128; table entries with longer keys cannot be
    // matched.
    if (key.size() > kHintKeyLength)
        key.resize(kHintKeyLength);
    return key;
}

iScene* NodeScene(const INode& node)
{
    iScene* owner = node.GetOwnerScene();
    return owner ? owner : GetCurrentScene();
}

const wchar_t* SceneText(iScene* scene, const std::wstring& key)
{
    if (!scene || key.empty())
        return nullptr;
    // The pointer leads into the scene's table, so it must not be freed or kept beyond the scene.
    return scene->GetTextTable().Get(key.c_str());
}

int SceneNumberOf(const iScene* scene)
{
    return scene ? scene->GetSceneNumber() : CurrentSceneNumber();
}

void PostBackTarget(int sceneNumber)
{
    // The event carries a travel event number, not the scene number itself.
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, SceneNumberToTravelEvent(sceneNumber));
}

cPlayerProfile* CurrentProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

} // namespace vuzu::Components
