#pragma once
#include "game/framework/flowgraph/INode.h"

class iHidenObjectScene;

namespace vuzu::HiddenObject {

// Sets the scene's hidden-object round up (resumed from the profile, or drawn anew) and closes
// it once the found animation of its last object has ended: the scene is marked visited, its
// lists emptied and saved, "onFinish" fires and the reward ("rewardId") is handed over.
// Outside a hidden-object scene the node is refused and does nothing.
class HiddenObjectScene : public INode {
public:
    HiddenObjectScene() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

private:
    bool RoundComplete(iHidenObjectScene& scene, void* data, int param) const;
    void CloseRound(iHidenObjectScene& scene);

    IAnchor* m_sync = nullptr;
    IAnchor* m_onFinish = nullptr;
    IAnchor* m_onHint = nullptr;
    // Set up and not yet closed: a round hands its reward over once.
    bool m_roundOpen = false;
};

} // namespace vuzu::HiddenObject
