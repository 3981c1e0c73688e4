#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

#include <memory>

namespace Main::Data {

// A constant from the file: answers its stored value for any port name; activation fires
// every output. The four kinds differ only in how they read "value".
class IData : public INode {
public:
    explicit IData(std::string typeName, std::unique_ptr<Value> value)
        : INode(std::move(typeName)), m_value(std::move(value))
    {
    }
    Value* GetValue(std::string_view) override { return m_value.get(); }

protected:
    void SetStored(std::unique_ptr<Value> value) { m_value = std::move(value); }

private:
    std::unique_ptr<Value> m_value;
};

class CText : public IData {
public:
    CText()
        : IData("Text", NewTextValue(""))
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
};

class CNumber : public IData {
public:
    CNumber()
        : IData("Number", NewNumberValue(0))
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
};

class CFloat : public IData {
public:
    CFloat()
        : IData("Float", NewFloatValue(0.0f))
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
};

// "value": an integer (non-zero is true) or exactly "true" / "false"; anything else is false.
class CLogic : public IData {
public:
    CLogic()
        : IData("Logic", NewLogicValue(false))
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
};

} // namespace Main::Data
