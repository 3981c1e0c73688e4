#pragma once
#include <string>
#include <vector>

class INode;

// A named port of a node. Output ports lead to inputs (links); inputs remember the outputs
// that lead to them (back-links). The owner node deletes its ports; links are plain references
// that the node's destructor takes back.
class IAnchor {
public:
    IAnchor(std::string name, INode* owner)
        : m_name(std::move(name)), m_owner(owner)
    {
    }
    virtual ~IAnchor() = default;
    IAnchor(const IAnchor&) = delete;
    IAnchor& operator=(const IAnchor&) = delete;

    // Activates the owner of every linked port, in link order, each to its end, as far as the
    // trigger's activations go (see ActivationBudget).
    virtual void Fire();
    // Disposes the owner of every linked port, in link order.
    virtual void DisposeLinked();
    // Called on an output port. A second link to the same input is refused (false): each
    // would activate its owner again at every level of a loop.
    bool Connect(IAnchor* input);
    // Takes this port out of the lists of every port it is joined to.
    void UnlinkAll();

    const std::string& GetName() const { return m_name; }
    INode* GetOwner() const { return m_owner; }
    const std::vector<IAnchor*>& GetLinks() const { return m_links; }
    const std::vector<IAnchor*>& GetBackLinks() const { return m_backLinks; }

    // Signals and value requests that nest deeper than this (a cycle without a delay) stop.
    static constexpr int kMaxDepth = 200;

private:
    std::string m_name;
    std::vector<IAnchor*> m_links;
    std::vector<IAnchor*> m_backLinks;
    INode* m_owner;
};
