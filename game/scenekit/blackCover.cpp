/*
 * Puts a black window over the scene in a GUI group of its own and fades it in on request. The
 * functions share only the group id and look the group up afresh, so AddBlackCover has to run
 * before FadeToBlack, which otherwise returns without starting the fade.
 */
#include "game/scenekit/blackCover.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sceneUtils.h"

void AddBlackCover(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->AddGroup(groupId);
    if (cWindow* black = gui->AddWindow(groupId)) {
        black->Init(0, 0, &GetNullTexture(), sceneOriginWorld(), pixelSizeToWorld(1280, 768));
        black->SetColour(0.0f, 0.0f, 0.0f);
    }
}

void FadeToBlack(int groupId, float seconds, int doneEvent)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group)
        return;
    gui->ShowGroup(groupId, false, false);
    if (!group->HasComponent(0))
        return;
    iGUIComponent* black = group->GetComponent(0);
    // Alpha drops to 0 before the window is made visible, so it cannot show as solid black before
    // the fade starts.
    black->SetAlpha(0.0f);
    black->SetVisible(true);
    FadeComponent(black, 0.0f, 1.0f, seconds, doneEvent, 0);
}

void RemoveBlackCover(int groupId)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        if (gui->FindGroup(groupId))
            gui->RemoveGroup(groupId);
}
