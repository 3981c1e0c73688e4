#include "Engine/dev/core/cException.h"

cException::cException(const wchar_t* message)
    : m_message(message ? message : L"Unknown exception.")
{
    // The message box shows at most 511 characters.
    if (m_message.size() > 511)
        m_message.resize(511);
}
