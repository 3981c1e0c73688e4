#pragma once
#include "game/framework/flowgraph/INode.h"

#include <memory>
#include <vector>

namespace Main::Common {

// A node holding child nodes and the links between them. The root group of a graph reads
// only its children; a child group also has ports, a guid and extractOnExit.
class Group : public INode {
public:
    Group();
    // Deletes every child (and with them their ports and links).
    ~Group() override;

    void Start() override { Activate(); }
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Load(const tinyxml2::XMLElement* element) override;
    // Activates the first child whose type name is "Start".
    void Activate() override;
    // Disposes every child, then itself.
    void Dispose() override;

    // Takes ownership; the child gets the group's scene and graph and the group as parent.
    virtual INode* AddChild(std::unique_ptr<INode> node);
    virtual void LoadChildren(const tinyxml2::XMLElement* element);
    virtual void SetRunning() { m_running = true; }
    // Reached by the group's End node.
    virtual void OnEnd();

    bool IsRunning() const { return m_running; }
    bool GetExtractOnExit() const { return m_extractOnExit; }
    const std::vector<std::unique_ptr<INode>>& GetChildren() const { return m_children; }
    INode* FindChild(std::string_view guid) const;

private:
    void LoadLinks(const tinyxml2::XMLElement* links);

    IAnchor* m_sync = nullptr;
    std::vector<std::unique_ptr<INode>> m_children;
    bool m_extractOnExit = false;
    bool m_running = false;
    // Above 0 while the children are being visited: a removal that arrives then waits.
    int m_busy = 0;
};

} // namespace Main::Common
