/*
 * Runs a cartridge scene with an empty window group: Init adds it, Start shows it and announces
 * the scene, Release removes it. The group id and event range both follow from the scene number.
 */
#include "game/scenes/cScenePlaceholder.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"

int cScenePlaceholder::GetGroupId() const
{
    return SceneGroupId(m_sceneNumber);
}

void cScenePlaceholder::Init()
{
    cGUIManager* gui = cGUIManager::Instance();
    // An existing group is kept, so a second Init adds no duplicate.
    if (gui && !gui->FindGroup(GetGroupId()))
        gui->AddGroup(GetGroupId());
}

void cScenePlaceholder::Start()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetGroupId());
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, m_sceneNumber);
}

void cScenePlaceholder::Release()
{
    const int base = SceneEventBase(m_sceneNumber);
    // Both ends belong to the scene's block of 1000 event ids; they are cancelled before the group
    // goes.
    cEventQueue::Instance().CancelScenePrivateRange(base, base + 999);
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->FindGroup(GetGroupId()))
        gui->RemoveGroup(GetGroupId());
}

void cScenePlaceholder::OnEvent(int eventId, void*, int param)
{
    if (eventId == EVT_HINT_REQUEST && !IsKeyboardEvent(param))
        cEventQueue::Instance().Post(EVT_HINT_NONE, nullptr, m_sceneNumber);
}
