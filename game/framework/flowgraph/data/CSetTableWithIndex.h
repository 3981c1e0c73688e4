#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Data {

// On activation stores a copy of "value" at "index" of the table, then fires "Sync".
class CSetTableWithIndex : public INode {
public:
    CSetTableWithIndex() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Data
