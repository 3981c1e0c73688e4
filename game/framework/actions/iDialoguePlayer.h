#pragma once

class iGUIComponent;

namespace Actions {

// What the dialog action needs of the NPC dialogue player: the dialogue player installs
// itself here; without one the dialog action only keeps its time.
class iDialoguePlayer {
public:
    virtual ~iDialoguePlayer() = default;
    // videoPlayer and videoWindow are null for a dialogue without a talking video.
    virtual void Bind(int dialogId, int sceneGuid, void* videoPlayer, iGUIComponent* videoWindow) = 0;
    virtual void Play(int dialogId) = 0;
    virtual void Finish(int dialogId) = 0;
};

void SetDialoguePlayer(iDialoguePlayer* player);
iDialoguePlayer* GetDialoguePlayer();

} // namespace Actions
