#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/components/extraInfoText.h"

namespace vuzu::Components {

// Keeps named texts in a scene's profile record. Activation stores the value of every input
// (other than "Sync" and "sceneID") under the input's name; a value request for a name that is
// one of the node's outputs answers the text stored under it.
class ExtraInfo : public INode {
public:
    ExtraInfo();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

    // The scene worked on; -1 before the first activation.
    int GetSceneNumber() const { return m_scene; }

private:
    // "sceneID", or the current scene's number without a value.
    int ResolveScene();

    IAnchor* m_sync = nullptr;
    ExtraInfoMap m_map;
    int m_scene = -1;
    CTextValue m_answer;
};

} // namespace vuzu::Components
