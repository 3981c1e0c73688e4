#pragma once
#include <string>

// Thrown only by the graphics device, for errors that stop the game from starting.
class cException {
public:
    explicit cException(const wchar_t* message);
    const wchar_t* GetMessage() const { return m_message.c_str(); }

private:
    std::wstring m_message;
};
