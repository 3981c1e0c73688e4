/*
 * Stands in for a data-driven scene: Init makes an empty window group, Start shows it, and other
 * behaviour comes from iFrameworkScene.
 */
#include "game/scenes/cDataScenePlaceholder.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/scenes/cScenePlaceholder.h"

#include <string>

cDataScenePlaceholder::cDataScenePlaceholder(int sceneNumber)
{
    SetSceneNumber(sceneNumber);
    // The scene is its own parent for both map and hints.
    SetMapParentScene(sceneNumber);
    SetHintParentScene(sceneNumber);
    SetSceneGuid(SceneGroupId(sceneNumber));
}

void cDataScenePlaceholder::Init()
{
    // Scene 15 gets data/Scene15/.
    SetFolder(("data/Scene" + std::to_string(GetSceneNumber()) + "/").c_str());
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && !gui->FindGroup(GetSceneGuid()))
        gui->AddGroup(GetSceneGuid());
}

void cDataScenePlaceholder::Start()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetSceneGuid());
    iFrameworkScene::Start();
}

void cDataScenePlaceholder::OnEvent(int eventId, void* data, int param)
{
    // Keyboard events are told apart by param, not by id, and go on to the base.
    if (eventId == EVT_HINT_REQUEST && !IsKeyboardEvent(param)) {
        cEventQueue::Instance().Post(EVT_HINT_NONE, nullptr, GetSceneNumber());
        return;
    }
    iFrameworkScene::OnEvent(eventId, data, param);
}
