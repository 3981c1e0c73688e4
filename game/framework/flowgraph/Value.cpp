/*
 * Makes and copies flowgraph values and converts them between text and numbers. The number, float
 * and logic kinds each write their text into a static buffer, so a pointer from AsString holds its
 * text only until the next such call on any value of that class. Text that does not parse as a
 * number reads as 0.
 */
#include "game/framework/flowgraph/Value.h"

#include "game/state/xmlUtils.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr std::size_t kBufferSize = 256;

const char* WriteInt(char (&buffer)[kBufferSize], int value)
{
    // One byte is held back for the terminator, which to_chars does not write. A 32-bit int needs
    // at most 11 characters, so it always fits.
    auto result = std::to_chars(buffer, buffer + kBufferSize - 1, value);
    *result.ptr = '\0';
    return buffer;
}

} // namespace

const char* CNumberValue::AsString() const
{
    static char buffer[kBufferSize];
    return WriteInt(buffer, m_value);
}

int CFloatValue::AsInt() const
{
    return TruncToInt(m_value);
}

const char* CFloatValue::AsString() const
{
    static char buffer[kBufferSize];
    // "%.6f" in the C locale whatever the process locale is.
    auto result = std::to_chars(buffer, buffer + kBufferSize - 1, m_value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        std::snprintf(buffer, kBufferSize, "%s", "0.000000");
        return buffer;
    }
    *result.ptr = '\0';
    return buffer;
}

const char* CLogicValue::AsString() const
{
    static char buffer[kBufferSize];
    // The text is "1" or "0", not a word.
    return WriteInt(buffer, m_value ? 1 : 0);
}

float CTextValue::AsFloat() const
{
    float value = 0.0f;
    return ScanFloat(m_text.c_str(), value) ? value : 0.0f;
}

int CTextValue::AsInt() const
{
    int value = 0;
    return ScanInt(m_text.c_str(), value) ? value : 0;
}

void CTextValue::Set(std::string_view text)
{
    if (text.size() > kMaxLength) {
        // The cut is the index of the first byte dropped. If a three-byte character starts at
        // kMaxLength - 1, the byte at the cut is a continuation byte, so the cut moves back by one
        // and the whole character goes.
        std::size_t cut = kMaxLength;
        // Back off over continuation bytes so a character is never split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut);
    }
    m_text.assign(text);
}

std::unique_ptr<Value> NewTextValue(std::string_view text)
{
    return std::make_unique<CTextValue>(text);
}

std::unique_ptr<Value> NewNumberValue(int value)
{
    return std::make_unique<CNumberValue>(value);
}

std::unique_ptr<Value> NewFloatValue(float value)
{
    return std::make_unique<CFloatValue>(value);
}

std::unique_ptr<Value> NewLogicValue(bool value)
{
    return std::make_unique<CLogicValue>(value);
}

std::unique_ptr<Value> CloneValue(const Value* source)
{
    if (!source)
        return nullptr;
    // Each kind is read through its own type, so a float keeps its fraction and a text its
    // characters.
    switch (source->GetKind()) {
    case Value::kNumber:
        return NewNumberValue(source->AsInt());
    case Value::kFloat:
        return NewFloatValue(source->AsFloat());
    case Value::kText:
        return NewTextValue(source->AsString());
    case Value::kLogic:
        return NewLogicValue(source->AsBool());
    // Other kinds are not copied, so a caller must expect null even for a source that exists.
    default:
        return nullptr;
    }
}
