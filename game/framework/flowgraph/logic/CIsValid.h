#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Logic {

// "result": the "value" input's value, or the "default" input's when "value" has none.
class CIsValid : public INode {
public:
    CIsValid()
        : INode("IsValid")
    {
    }
    void Activate() override {}
    Value* GetValue(std::string_view name) override;
};

} // namespace Main::Logic
