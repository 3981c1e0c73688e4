#pragma once
#include <memory>
#include <string>
#include <string_view>

// A flowgraph value. Whoever answers a value request owns the value; callers read it before
// asking the same node again and never delete it.
class Value {
public:
    enum Kind { kText = 0, kNumber = 1, kLogic = 2, kFloat = 3 };

    explicit Value(int kind)
        : m_kind(kind)
    {
    }
    virtual ~Value() = default;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    virtual float AsFloat() const = 0;
    virtual int AsInt() const = 0;
    // Number, float and logic texts live in one static buffer per kind: valid until the next
    // AsString of a value of the same kind.
    virtual const char* AsString() const = 0;
    virtual bool AsBool() const = 0;

    int GetKind() const { return m_kind; }

private:
    int m_kind;
};

class CNumberValue : public Value {
public:
    explicit CNumberValue(int value = 0)
        : Value(kNumber), m_value(value)
    {
    }
    float AsFloat() const override { return static_cast<float>(m_value); }
    int AsInt() const override { return m_value; }
    const char* AsString() const override;
    bool AsBool() const override { return m_value > 0; }
    void Set(int value) { m_value = value; }

private:
    int m_value;
};

class CFloatValue : public Value {
public:
    explicit CFloatValue(float value = 0.0f)
        : Value(kFloat), m_value(value)
    {
    }
    float AsFloat() const override { return m_value; }
    int AsInt() const override;
    const char* AsString() const override;
    bool AsBool() const override { return m_value > 0.0f; }
    void Set(float value) { m_value = value; }

private:
    float m_value;
};

class CTextValue : public Value {
public:
    // Longer texts are cut to the limit (never in the middle of a UTF-8 sequence).
    static constexpr std::size_t kMaxLength = 254;

    explicit CTextValue(std::string_view text = {})
        : Value(kText)
    {
        Set(text);
    }
    float AsFloat() const override;
    int AsInt() const override;
    const char* AsString() const override { return m_text.c_str(); }
    bool AsBool() const override { return AsInt() > 0; }
    void Set(std::string_view text);

private:
    std::string m_text;
};

class CLogicValue : public Value {
public:
    explicit CLogicValue(bool value = false)
        : Value(kLogic), m_value(value)
    {
    }
    float AsFloat() const override { return m_value ? 1.0f : 0.0f; }
    int AsInt() const override { return m_value ? 1 : 0; }
    const char* AsString() const override;
    bool AsBool() const override { return m_value; }
    void Set(bool value) { m_value = value; }

private:
    bool m_value;
};

std::unique_ptr<Value> NewTextValue(std::string_view text);
std::unique_ptr<Value> NewNumberValue(int value);
std::unique_ptr<Value> NewFloatValue(float value);
std::unique_ptr<Value> NewLogicValue(bool value);
// A new value of the source's kind holding its value; none for null or an unknown kind.
std::unique_ptr<Value> CloneValue(const Value* source);
