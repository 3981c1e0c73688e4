#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Data {

// "index" answers where the "value" input first appears in the table (compared as text,
// without regard to case), or -1.
class CGetIndexOf : public INode {
public:
    CGetIndexOf() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
    CNumberValue m_found;
};

} // namespace Main::Data
