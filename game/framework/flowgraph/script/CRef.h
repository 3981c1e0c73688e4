#pragma once
#include "game/framework/flowgraph/INode.h"

#include <memory>
#include <string>

class CNumberValue;

namespace Main::Script {

// A reference to a node of the root group by guid: answers that node's handle as a number
// (0 when no root-group node has the guid). Call nodes find their Script node through it.
class CRef : public INode {
public:
    CRef();
    ~CRef() override;

    void Load(const tinyxml2::XMLElement* element) override;
    // Looked up anew at every request, so a node added or removed later is seen.
    Value* GetValue(std::string_view name) override;

    const std::string& GetRef() const { return m_ref; }

private:
    std::string m_ref;
    std::unique_ptr<CNumberValue> m_reference;
};

} // namespace Main::Script
