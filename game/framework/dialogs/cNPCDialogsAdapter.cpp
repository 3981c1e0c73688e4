/*
 * Forwards the actions' dialogue calls to the single cNPCDialogs instance.
 */
#include "game/framework/dialogs/cNPCDialogsAdapter.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"

void cNPCDialogsAdapter::Bind(int dialogId, int sceneGuid, void* videoPlayer, iGUIComponent* videoWindow)
{
    // The interface carries the player as void*, so the pointer must have started as a
    // cLibtheoraPlayer*.
    cNPCDialogs::Instance().Bind(dialogId, sceneGuid, static_cast<cLibtheoraPlayer*>(videoPlayer), videoWindow);
}

void cNPCDialogsAdapter::Play(int dialogId)
{
    cNPCDialogs::Instance().Play(dialogId);
}

void cNPCDialogsAdapter::Finish(int dialogId)
{
    cNPCDialogs::Instance().Finish(dialogId);
}

void cNPCDialogsAdapter::Install()
{
    // Static, because its address is still used after this call returns.
    static cNPCDialogsAdapter adapter;
    Actions::SetDialoguePlayer(&adapter);
}
