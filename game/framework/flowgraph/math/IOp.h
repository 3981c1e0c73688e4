#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Math {

// Arithmetic on floats, recomputed at every value request (any port name) from the current
// inputs. The result is owned by the node and overwritten by the next request.
class IOp : public INode {
public:
    explicit IOp(std::string typeName)
        : INode(std::move(typeName))
    {
    }
    void Activate() override {}
    Value* GetValue(std::string_view name) override;

protected:
    // The input of that name as a float; no value counts as 0.
    float Operand(std::string_view name);
    virtual float Compute() = 0;

private:
    CFloatValue m_result;
};

class CAdd : public IOp {
public:
    CAdd()
        : IOp("Add")
    {
    }

protected:
    float Compute() override { return Operand("A") + Operand("B"); }
};

class CSub : public IOp {
public:
    CSub()
        : IOp("Sub")
    {
    }

protected:
    float Compute() override { return Operand("A") - Operand("B"); }
};

class CMul : public IOp {
public:
    CMul()
        : IOp("Mul")
    {
    }

protected:
    float Compute() override { return Operand("A") * Operand("B"); }
};

// Division by zero gives the float result (infinite or not a number), no error.
class CDiv : public IOp {
public:
    CDiv()
        : IOp("Div")
    {
    }

protected:
    float Compute() override;
};

// The greatest whole number not above "In".
class CFloor : public IOp {
public:
    CFloor()
        : IOp("Floor")
    {
    }

protected:
    float Compute() override;
};

} // namespace Main::Math
