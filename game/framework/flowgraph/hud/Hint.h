#pragma once
#include "game/framework/flowgraph/INode.h"

#include <string>

namespace vuzu::Components {

// Shows the scene's text for "hint_id" in the HUD's text window, then fires "Sync".
class Hint : public INode {
public:
    Hint() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_sync = nullptr;
    std::wstring m_key;
    bool m_hasText = false;
};

} // namespace vuzu::Components
