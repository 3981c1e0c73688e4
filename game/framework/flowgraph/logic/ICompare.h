#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Logic {

// Compares the inputs "A" and "B" as floats (no value counts as 0) and fires exactly one of
// "True" and "False".
class ICompare : public INode {
public:
    explicit ICompare(std::string typeName)
        : INode(std::move(typeName))
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

protected:
    virtual bool Test(float a, float b) const = 0;

private:
    IAnchor* m_true = nullptr;
    IAnchor* m_false = nullptr;
};

// Relays value requests like a plain node.
class CIsEqual : public ICompare {
public:
    CIsEqual()
        : ICompare("IsEqual")
    {
    }

protected:
    bool Test(float a, float b) const override { return a == b; }
};

// Answers no value requests.
class CIsLess : public ICompare {
public:
    CIsLess()
        : ICompare("IsLess")
    {
    }
    Value* GetValue(std::string_view) override { return nullptr; }

protected:
    bool Test(float a, float b) const override { return a < b; }
};

// Answers no value requests.
class CIsGreater : public ICompare {
public:
    CIsGreater()
        : ICompare("IsGreater")
    {
    }
    Value* GetValue(std::string_view) override { return nullptr; }

protected:
    bool Test(float a, float b) const override { return a > b; }
};

} // namespace Main::Logic
