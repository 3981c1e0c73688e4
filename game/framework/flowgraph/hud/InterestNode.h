#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Marks or clears one point of interest ("interest", bit 0..31) of a scene on the travel map,
// then fires "Sync". The scene is "sceneId", else the current framework scene.
class InterestNode : public INode {
public:
    static constexpr int kInterestCount = 32;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    int GetInterest() const { return m_interest; }

protected:
    explicit InterestNode(bool discover)
        : m_discover(discover)
    {
    }

private:
    IAnchor* m_sync = nullptr;
    int m_interest = -1;
    bool m_discover;
};

} // namespace vuzu::Components
