#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Data {

// "value" answers the entry at "index" of the table behind "tableRef" (the entry itself).
class CGetTableWithIndex : public INode {
public:
    CGetTableWithIndex() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Data
