#pragma once
#include "game/framework/actions/iDialoguePlayer.h"

// Lets the dialog action reach the engine's dialogue player (cNPCDialogs).
class cNPCDialogsAdapter : public Actions::iDialoguePlayer {
public:
    // videoPlayer is the cLibtheoraPlayer of the dialog's cDVideo, or null.
    void Bind(int dialogId, int sceneGuid, void* videoPlayer, iGUIComponent* videoWindow) override;
    void Play(int dialogId) override;
    void Finish(int dialogId) override;

    // Installs the one adapter with Actions::SetDialoguePlayer.
    static void Install();
};
