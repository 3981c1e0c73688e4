#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Plays an animated window of a scene ("sceneGuid", "guid") once from its first frame, fires
// "Sync", and fires "onFinish" when the animation's duration has passed.
class Animation : public INode {
public:
    // Posted with this node as data when the played animation has run its duration.
    static constexpr int EVT_ANIMATION_FINISHED = 239901;

    Animation();
    // A finish still waiting must not reach another node born at this address.
    ~Animation() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

    // The window last played: its group and id (-1 before any).
    int GetPlayedGroup() const { return m_playedGroup; }
    int GetPlayedId() const { return m_playedId; }

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_onFinish = nullptr;
    int m_playedGroup = -1;
    int m_playedId = -1;
};

} // namespace vuzu::Components
