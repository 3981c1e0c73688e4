#pragma once
#include "game/framework/flowgraph/INode.h"

class iHidenObjectScene;

namespace vuzu::HiddenObject {

// Posted by the object's window when clicked (data = the window, parameter = its tag), and by
// a pair node to take its object (parameter = the object id).
constexpr int EVT_HO_NODE_TAKE = 160000;

// One object of the scene's round: its window ("spriteGuid") joins the hidden-object lists
// with its pictures. A click takes it: through "onTake" when the flowgraph links that port,
// else as a found object (EVT_HO_OBJECT_CLICKED). The node goes once its object is found.
// Outside a hidden-object scene, or without its window, the node is refused and does nothing.
class HiddenObject : public INode {
public:
    HiddenObject() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    // Disposes the node after a click on its object was handled and the object is found.
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;

    int GetObjectId() const { return m_objectId; }
    iGUIComponent* GetWindow() const { return m_window; }
    bool IsTextBased() const { return m_textBased; }
    // The object joined the lists of a hidden-object scene.
    bool IsRegistered() const { return m_window != nullptr; }

protected:
    // The owner scene of a registered node; null otherwise.
    iHidenObjectScene* GetScene() const;
    // Takes the object as a click on its window would.
    void PostTake();

private:
    void Register(const tinyxml2::XMLElement& element);

    IAnchor* m_sync = nullptr;
    IAnchor* m_onTake = nullptr;
    int m_objectId = -1;
    iGUIComponent* m_window = nullptr;
    bool m_textBased = false;
    // A click on the object went to the scene; checked at the next update.
    bool m_clickSeen = false;
};

} // namespace vuzu::HiddenObject
