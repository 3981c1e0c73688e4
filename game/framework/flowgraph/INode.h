#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class IAnchor;
class Graph;
class Value;
namespace Main::Common {
class Group;
}

// A flowgraph node: named input and output ports, a type name, a guid unique within its group.
// A signal into any input activates the node; values are pulled backward through inputs.
class INode : public iSceneObject {
public:
    explicit INode(std::string typeName = {});
    // Unlinks every port from the ports of other nodes, then deletes the ports.
    ~INode() override;

    bool Init(const tinyxml2::XMLElement*, int, int) override { return false; }
    bool OnEvent(int, void*, int) override { return false; }

    // The value behind the input port of that name (relayed to the linked source); none
    // (null) when nothing answers. The answering node owns the value.
    virtual Value* GetValue(std::string_view name);
    // Guid and ports from the node's element.
    virtual void Load(const tinyxml2::XMLElement* element);
    // Fires every output port in order.
    virtual void Activate();
    // Asks the holding group to delete this node at the next queue update.
    virtual void Dispose();

    IAnchor* FindInput(std::string_view name) const;
    IAnchor* FindOutput(std::string_view name) const;
    IAnchor* AddInput(std::string name);
    IAnchor* AddOutput(std::string name);

    const std::string& GetTypeName() const { return m_typeName; }
    void SetTypeName(std::string name) { m_typeName = std::move(name); }
    const std::string& GetGuid() const { return m_guid; }
    void SetGuid(std::string guid) { m_guid = std::move(guid); }
    Graph* GetGraph() const { return m_graph; }
    // The group holding the node; none for the root group (whose parent is the graph).
    Main::Common::Group* GetParentGroup() const { return m_parent; }
    void Attach(Graph* graph, Main::Common::Group* parent)
    {
        m_graph = graph;
        m_parent = parent;
    }
    const std::vector<std::unique_ptr<IAnchor>>& GetInputs() const { return m_inputs; }
    const std::vector<std::unique_ptr<IAnchor>>& GetOutputs() const { return m_outputs; }

    // The node's handle (never 0 while the node lives); see nodeHandles.h.
    int GetHandle() const { return m_handle; }

private:
    std::vector<std::unique_ptr<IAnchor>> m_inputs;
    std::vector<std::unique_ptr<IAnchor>> m_outputs;
    std::string m_typeName;
    std::string m_guid;
    Graph* m_graph = nullptr;
    Main::Common::Group* m_parent = nullptr;
    int m_handle = 0;
};
